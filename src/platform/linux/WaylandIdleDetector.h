#pragma once

#include "platform/IdleDetector.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct wl_seat;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;

namespace velmora {

// Idle time on Wayland compositors that offer ext-idle-notify-v1 (KWin, wlroots compositors and
// others), through a connection to the compositor of our own beside Qt's. The compositor says
// when the seat has had no input for `timeoutMs` (idled) and when input comes back (resumed); the
// seconds since the last input are counted from those events on the boot clock, and read 0 while
// the seat is not idle. Compositors count pointer motion as input. Where the protocol offers it
// (version 2) the input-only notification is asked for, which idle inhibitors do not hold back;
// with version 1 an inhibitor keeps the seat from going idle. Main thread.
class WaylandIdleDetector final : public IdleDetector
{
public:
    static constexpr std::uint32_t timeoutMs = 5000;

    // display: a Wayland display name or socket path; empty means $WAYLAND_DISPLAY.
    explicit WaylandIdleDetector(const QByteArray& display = {});
    ~WaylandIdleDetector() override;
    WaylandIdleDetector(const WaylandIdleDetector&) = delete;
    WaylandIdleDetector& operator=(const WaylandIdleDetector&) = delete;

    double secondsSinceLastInput() const override;

    // Connected, and the compositor gave a seat and an idle notification.
    bool isWatching() const { return m_notification != nullptr && !m_broken; }
    // The notifier version bound (0 before binding): 2 asks for input-only notifications.
    std::uint32_t notifierVersion() const { return m_notifierVersion; }

private:
    struct Listeners;
    friend struct Listeners;

    // Waits (at most timeoutMs) until the compositor has answered everything sent so far.
    bool roundtrip(int timeoutMs);
    // Reads and handles whatever the compositor has sent, without waiting.
    void drainEvents() const;
    // Reads what has arrived within timeoutMs and handles it; false once the connection failed.
    bool readEvents(int timeoutMs) const;
    void markBroken() const;

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    ext_idle_notifier_v1* m_notifier = nullptr;
    ext_idle_notification_v1* m_notification = nullptr;
    std::unique_ptr<QSocketNotifier> m_socketNotifier;
    std::uint32_t m_seatName = 0;
    std::uint32_t m_notifierName = 0;
    std::uint32_t m_notifierVersion = 0;
    // Set while the seat is idle: the time of the last input, `timeoutMs` before the idled event.
    mutable std::optional<double> m_lastInputAt;
    mutable bool m_broken = false;
};

} // namespace velmora
