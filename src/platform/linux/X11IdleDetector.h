#pragma once

#include "platform/IdleDetector.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class QSocketNotifier;

namespace velmora {

class XcbConnection;

// Idle time on X11 from XInput2 raw key and button presses (scroll wheels are buttons 4 to 7)
// selected on the root window through a connection of our own. Only the time of the last press
// is kept, never which key. Pointer motion is not selected, so moving the mouse leaves the user
// idle. Without XInput2 the MIT-SCREEN-SAVER idle time is used (it also counts motion).
// A press wakes the program once: the detector then stops listening until it is next asked
// (once a second), and reads the presses that came meanwhile with the server's times of them,
// so typing costs at most one wake-up a second whatever its rate.
class X11IdleDetector final : public IdleDetector
{
public:
    // display: an X display name; empty means $DISPLAY.
    explicit X11IdleDetector(const QByteArray& display = {});
    ~X11IdleDetector() override;

    double secondsSinceLastInput() const override;

    bool isConnected() const;
    bool usesXInput2() const { return m_xinputOpcode.has_value(); }
    // Whether a press would wake the program now (false after a press until the next answer).
    bool isListening() const;

private:
    void selectRawEvents();
    // Reads every event that has arrived; called by the socket notifier and before each answer,
    // so an answer never lags behind input that is already on the socket.
    void drainEvents() const;
    // The notifier's read: after a press, the socket is left alone until the next answer.
    void readOnWake();
    // Books a press at the server time `serverMs`.
    void notePress(uint32_t serverMs) const;
    // The server's idle time; when the server does not answer in time, the last answer grown
    // by the time since it came.
    std::optional<double> screenSaverIdleSeconds() const;

    std::unique_ptr<XcbConnection> m_connection;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::optional<uint8_t> m_xinputOpcode;
    bool m_hasScreenSaver = false;
    double m_startedAt = 0.0;
    mutable std::optional<double> m_lastInputAt;
    // A press's server time and our clock's time when it was read, to place presses read later.
    mutable std::optional<std::pair<uint32_t, double>> m_pressAnchor;
    // Before the first press: the time the last press is known to be older than.
    mutable std::optional<double> m_noPressSince;
    mutable std::optional<double> m_saverIdle;
    mutable double m_saverAnsweredAt = 0.0;
    mutable bool m_reportedBrokenConnection = false;
};

} // namespace velmora
