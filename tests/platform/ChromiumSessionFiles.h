#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

namespace velmora::test {

// A Chromium-family session file ("SNSS") written record by record, as the browser appends them:
// a little-endian uint16 size that counts the command id, the id, then the payload.
class SnssWriter
{
public:
    explicit SnssWriter(qint32 version = 3) : m_bytes("SNSS") { m_bytes += le(version); }

    SnssWriter& tabWindow(qint32 window, qint32 tab) { return record(0, le(window) + le(tab)); }
    SnssWriter& tabIndex(qint32 tab, qint32 index) { return record(2, le(tab) + le(index)); }
    // A navigation entry as a pickle: payload size, tab, index, URL and title (each padded to 4),
    // then a little of what the browser keeps after them.
    SnssWriter& navigation(qint32 tab, qint32 index, const QByteArray& url, const QString& title = {})
    {
        QByteArray body = le(tab) + le(index) + le(qint32(url.size())) + url;
        pad(body);
        body += le(qint32(title.size()));
        for (QChar c : title)
            body += le(quint16(c.unicode()));
        pad(body);
        body += le(qint32(0)) + le(qint32(-1));
        return record(6, le(quint32(body.size())) + body);
    }
    SnssWriter& selectedNavigation(qint32 tab, qint32 index) { return record(7, le(tab) + le(index)); }
    SnssWriter& selectedTab(qint32 window, qint32 index) { return record(8, le(window) + le(index)); }
    SnssWriter& windowType(qint32 window, qint32 type) { return record(9, le(window) + le(type)); }
    SnssWriter& tabClosed(qint32 tab, qint64 time = 0) { return record(16, le(tab) + le(qint32(0)) + le(time)); }
    SnssWriter& windowClosed(qint32 window, qint64 time = 0) { return record(17, le(window) + le(qint32(0)) + le(time)); }
    SnssWriter& activeWindow(qint32 window) { return record(20, le(window)); }
    SnssWriter& lastActive(qint32 tab, qint64 time) { return record(21, le(tab) + le(qint32(0)) + le(time)); }
    SnssWriter& marker() { return record(255, {}); }

    // A tab of its own window at `index`, showing `url` as its only page.
    SnssWriter& openTab(qint32 window, qint32 tab, qint32 index, const QByteArray& url)
    {
        return tabWindow(window, tab).tabIndex(tab, index).navigation(tab, 0, url).selectedNavigation(tab, 0);
    }

    SnssWriter& record(quint8 command, const QByteArray& payload)
    {
        m_bytes += le(quint16(payload.size() + 1));
        m_bytes += char(command);
        m_bytes += payload;
        return *this;
    }

    QByteArray bytes() const { return m_bytes; }

private:
    template <typename T>
    static QByteArray le(T value)
    {
        QByteArray out(sizeof(T), Qt::Uninitialized);
        qToLittleEndian(value, out.data());
        return out;
    }
    static void pad(QByteArray& bytes)
    {
        while (bytes.size() % 4 != 0)
            bytes += '\0';
    }

    QByteArray m_bytes;
};

} // namespace velmora::test
