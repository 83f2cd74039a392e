#include "platform/linux/WaylandIdleDetector.h"

#include "platform/linux/BootClock.h"
#include "platform/linux/PlatformLog.h"

#include "ext-idle-notify-v1-client-protocol.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>

#include <wayland-client.h>

#include <poll.h>

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

// Connecting and binding happen on the main thread at start-up: a compositor that does not
// answer must not hold the program up for long.
constexpr int kRoundtripTimeoutMs = 2000;

#ifdef EXT_IDLE_NOTIFIER_V1_GET_INPUT_IDLE_NOTIFICATION_SINCE_VERSION
constexpr std::uint32_t kNewestNotifier = EXT_IDLE_NOTIFIER_V1_GET_INPUT_IDLE_NOTIFICATION_SINCE_VERSION;
#else
constexpr std::uint32_t kNewestNotifier = 1;
#endif

} // namespace

struct WaylandIdleDetector::Listeners
{
    static WaylandIdleDetector* self(void* data) { return static_cast<WaylandIdleDetector*>(data); }

    static void global(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version)
    {
        WaylandIdleDetector* d = self(data);
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && d->m_seatName == 0) {
            d->m_seatName = name; // the first seat: desktops have one
        } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && d->m_notifierName == 0) {
            d->m_notifierName = name;
            d->m_notifierVersion = std::min(version, kNewestNotifier);
        }
    }
    static void globalRemove(void*, wl_registry*, std::uint32_t) {}

    static void idled(void* data, ext_idle_notification_v1*)
    {
        self(data)->m_lastInputAt = bootClockSeconds() - WaylandIdleDetector::timeoutMs / 1000.0;
    }
    static void resumed(void* data, ext_idle_notification_v1*) { self(data)->m_lastInputAt.reset(); }

    static void done(void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }

    static constexpr wl_registry_listener registry{&global, &globalRemove};
    static constexpr ext_idle_notification_v1_listener notification{&idled, &resumed};
    static constexpr wl_callback_listener callback{&done};
};

WaylandIdleDetector::WaylandIdleDetector(const QByteArray& display)
    : m_display(wl_display_connect(display.isEmpty() ? nullptr : display.constData()))
{
    if (!m_display) {
        qCInfo(lcPlatform) << "idle detector: cannot connect to the Wayland compositor" << display;
        return;
    }
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &Listeners::registry, this);
    if (!roundtrip(kRoundtripTimeoutMs))
        return;
    if (m_notifierName == 0 || m_seatName == 0) {
        qCInfo(lcPlatform) << "idle detector: the Wayland compositor offers no ext-idle-notify-v1";
        return;
    }
    m_seat = static_cast<wl_seat*>(wl_registry_bind(m_registry, m_seatName, &wl_seat_interface, 1));
    m_notifier = static_cast<ext_idle_notifier_v1*>(
        wl_registry_bind(m_registry, m_notifierName, &ext_idle_notifier_v1_interface, m_notifierVersion));
#ifdef EXT_IDLE_NOTIFIER_V1_GET_INPUT_IDLE_NOTIFICATION_SINCE_VERSION
    if (m_notifierVersion >= EXT_IDLE_NOTIFIER_V1_GET_INPUT_IDLE_NOTIFICATION_SINCE_VERSION)
        m_notification = ext_idle_notifier_v1_get_input_idle_notification(m_notifier, timeoutMs, m_seat);
    else
#endif
        m_notification = ext_idle_notifier_v1_get_idle_notification(m_notifier, timeoutMs, m_seat);
    ext_idle_notification_v1_add_listener(m_notification, &Listeners::notification, this);
    wl_display_flush(m_display);

    m_socketNotifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(m_display), QSocketNotifier::Read);
    QObject::connect(m_socketNotifier.get(), &QSocketNotifier::activated, m_socketNotifier.get(),
                     [this] { drainEvents(); });
}

WaylandIdleDetector::~WaylandIdleDetector()
{
    m_socketNotifier.reset();
    if (m_notification)
        ext_idle_notification_v1_destroy(m_notification);
    if (m_notifier)
        ext_idle_notifier_v1_destroy(m_notifier);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display) {
        wl_display_flush(m_display);
        wl_display_disconnect(m_display);
    }
}

double WaylandIdleDetector::secondsSinceLastInput() const
{
    drainEvents();
    if (!isWatching() || !m_lastInputAt)
        return 0.0;
    return std::max(0.0, bootClockSeconds() - *m_lastInputAt);
}

bool WaylandIdleDetector::roundtrip(int timeoutMs)
{
    bool done = false;
    wl_callback* callback = wl_display_sync(m_display);
    wl_callback_add_listener(callback, &Listeners::callback, &done);
    const QDeadlineTimer deadline(timeoutMs);
    while (!done && !m_broken && !deadline.hasExpired())
        readEvents(int(std::max<qint64>(1, deadline.remainingTime())));
    // The callback is ours to destroy once answered; an answer that comes later finds it gone and
    // is dropped.
    wl_callback_destroy(callback);
    if (!done) {
        if (!m_broken)
            qCWarning(lcPlatform) << "idle detector: the Wayland compositor did not answer in time";
        markBroken();
    }
    return done;
}

void WaylandIdleDetector::drainEvents() const
{
    if (m_display && !m_broken)
        readEvents(0);
}

bool WaylandIdleDetector::readEvents(int timeoutMs) const
{
    if (m_broken)
        return false;
    // Handlers of events that were read earlier run first; then the socket is read once.
    while (wl_display_prepare_read(m_display) != 0)
        wl_display_dispatch_pending(m_display);
    wl_display_flush(m_display);
    pollfd socket{wl_display_get_fd(m_display), POLLIN, 0};
    if (poll(&socket, 1, timeoutMs) > 0) {
        if (wl_display_read_events(m_display) < 0) {
            markBroken();
            return false;
        }
    } else {
        wl_display_cancel_read(m_display);
    }
    if (wl_display_dispatch_pending(m_display) < 0 || wl_display_get_error(m_display) != 0) {
        markBroken();
        return false;
    }
    return true;
}

void WaylandIdleDetector::markBroken() const
{
    if (m_broken)
        return;
    m_broken = true;
    m_lastInputAt.reset();
    if (m_socketNotifier)
        m_socketNotifier->setEnabled(false); // a closed socket would fire forever
    if (m_notification)
        qCWarning(lcPlatform) << "idle detector: lost the Wayland compositor connection";
}

} // namespace velmora
