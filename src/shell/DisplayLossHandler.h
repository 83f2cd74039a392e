#pragma once

#include <QtGlobal>

#include <functional>

class QMessageLogContext;
class QString;

namespace velmora {

// Qt's X11 platform ends the process with exit(1) as soon as it finds its connection to the X
// server broken (the session ended, the server crashed), which would lose what the program holds
// in memory. Qt logs a warning just before; this handler sits in front of the message handler
// that was there, and when a message comes on the main thread while the connection is broken it
// saves everything and ends the process with 0, as the session's SIGTERM would. Everything is
// still alive at that moment, unlike in a handler that exit() itself runs. One at a time.
class DisplayLossHandler final
{
public:
    // `save` writes what the program holds. `broken` tells whether the display connection is
    // broken (empty: Qt's own X11 connection; nothing is watched on another platform); `end`
    // ends the process (empty: at once, with status 0).
    explicit DisplayLossHandler(std::function<void()> save, std::function<bool()> broken = {},
                                std::function<void()> end = {});
    ~DisplayLossHandler();
    DisplayLossHandler(const DisplayLossHandler&) = delete;
    DisplayLossHandler& operator=(const DisplayLossHandler&) = delete;

    bool isWatching() const { return m_installed; }

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void checkConnection();

    std::function<void()> m_save;
    std::function<bool()> m_broken;
    std::function<void()> m_end;
    QtMessageHandler m_previous = nullptr;
    bool m_installed = false;
    bool m_ending = false;
};

} // namespace velmora
