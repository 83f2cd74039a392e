#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QStringList>

namespace velmora::test {

// Collects the messages of one logging category written while it lives; other messages pass on.
// Captures of different categories may live at the same time.
class LogCapture
{
public:
    explicit LogCapture(const char* category) : m_category(category)
    {
        if (s_active.isEmpty())
            s_previous = qInstallMessageHandler(&LogCapture::handle);
        s_active.append(this);
    }
    ~LogCapture()
    {
        s_active.removeOne(this);
        if (s_active.isEmpty())
            qInstallMessageHandler(s_previous);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        bool taken = false;
        for (LogCapture* capture : std::as_const(s_active)) {
            if (context.category && qstrcmp(context.category, capture->m_category) == 0) {
                capture->m_lines.append(message);
                taken = true;
            }
        }
        if (!taken && s_previous)
            s_previous(type, context, message);
    }

    const char* m_category;
    QStringList m_lines;
    static inline QList<LogCapture*> s_active;
    static inline QtMessageHandler s_previous = nullptr;
};

// The storage lines ("[SAN-STORE] ...").
class StorageLogCapture final : public LogCapture
{
public:
    StorageLogCapture() : LogCapture("velmora.storage") {}
};

} // namespace velmora::test
