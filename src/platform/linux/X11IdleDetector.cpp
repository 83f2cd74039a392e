#include "platform/linux/X11IdleDetector.h"

#include "platform/linux/BootClock.h"
#include "platform/linux/PlatformLog.h"
#include "platform/linux/XcbConnection.h"

#include <QSocketNotifier>

#include <xcb/screensaver.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>

namespace velmora {

namespace {

// Asked on the main thread: a server grabbed by another client must not hold it up for long.
constexpr int kReplyTimeoutMs = 250;

// The server time of a raw key or button press (the two events share their head), or none.
std::optional<uint32_t> pressTime(const xcb_generic_event_t* event, uint8_t xinputOpcode)
{
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
        return std::nullopt;
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if (generic->extension != xinputOpcode
        || (generic->event_type != XCB_INPUT_RAW_KEY_PRESS && generic->event_type != XCB_INPUT_RAW_BUTTON_PRESS))
        return std::nullopt;
    return reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event)->time;
}

} // namespace

X11IdleDetector::X11IdleDetector(const QByteArray& display)
    : m_connection(std::make_unique<XcbConnection>(display)), m_startedAt(bootClockSeconds())
{
    if (!m_connection->isUsable()) {
        qCWarning(lcPlatform) << "idle detector: cannot connect to the X server" << display;
        return;
    }
    xcb_connection_t* c = m_connection->get();
    // Ask for both replies before waiting for either.
    xcb_prefetch_extension_data(c, &xcb_input_id);
    xcb_prefetch_extension_data(c, &xcb_screensaver_id);
    m_hasScreenSaver = m_connection->extension(&xcb_screensaver_id) != nullptr;
    selectRawEvents();
    if (!usesXInput2())
        qCInfo(lcPlatform) << "idle detector: no XInput2, using the MIT-SCREEN-SAVER idle time";

    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { readOnWake(); });
}

X11IdleDetector::~X11IdleDetector() = default;

void X11IdleDetector::selectRawEvents()
{
    const xcb_query_extension_reply_t* xinput = m_connection->extension(&xcb_input_id);
    if (!xinput)
        return;
    xcb_connection_t* c = m_connection->get();
    // XInput2 events travel as generic events: without that extension none would ever arrive.
    static constexpr char kGenericEvents[] = "Generic Event Extension";
    XcbReply<xcb_query_extension_reply_t> generic(xcb_query_extension_reply(
        c, xcb_query_extension(c, sizeof(kGenericEvents) - 1, kGenericEvents), nullptr));
    if (!generic || !generic->present)
        return;
    // Raw events reach the root window of every client that selects them, grabs or not, from 2.1.
    XcbReply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!version || version->major_version < 2)
        return;

    struct
    {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{};
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, m_connection->root(), 1, &mask.head));
    if (error) {
        std::free(error);
        return;
    }
    m_xinputOpcode = xinput->major_opcode;
}

bool X11IdleDetector::isListening() const
{
    return m_notifier && m_notifier->isEnabled();
}

bool X11IdleDetector::isConnected() const
{
    return m_connection->isUsable();
}

void X11IdleDetector::notePress(uint32_t serverMs) const
{
    const double now = bootClockSeconds();
    if (!m_pressAnchor) {
        m_pressAnchor = std::pair(serverMs, now);
        m_lastInputAt = now;
        return;
    }
    // Server milliseconds wrap after 49 days; the difference in 32 bits does not care.
    const auto since = static_cast<int32_t>(serverMs - m_pressAnchor->first);
    const double at = std::min(m_pressAnchor->second + since / 1000.0, now);
    if (!m_lastInputAt || at > *m_lastInputAt)
        m_lastInputAt = at;
}

void X11IdleDetector::readOnWake()
{
    // A press read as it arrives is placed by our own clock, and places those read later.
    m_pressAnchor.reset();
    const std::optional<double> before = m_lastInputAt;
    drainEvents();
    if (m_notifier && m_lastInputAt != before && m_connection->isUsable())
        m_notifier->setEnabled(false);
}

void X11IdleDetector::drainEvents() const
{
    if (m_connection->isUsable()) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection->get())) {
            if (m_xinputOpcode)
                if (const std::optional<uint32_t> time = pressTime(event, *m_xinputOpcode))
                    notePress(*time);
            std::free(event);
        }
    }
    if (!m_connection->isUsable() && !m_reportedBrokenConnection) {
        m_reportedBrokenConnection = true;
        if (m_notifier)
            m_notifier->setEnabled(false); // a closed socket would fire forever
        qCWarning(lcPlatform) << "idle detector: lost the X server connection";
    }
}

std::optional<double> X11IdleDetector::screenSaverIdleSeconds() const
{
    if (!m_hasScreenSaver || !m_connection->isUsable())
        return std::nullopt;
    xcb_connection_t* c = m_connection->get();
    XcbReply<xcb_screensaver_query_info_reply_t> info(static_cast<xcb_screensaver_query_info_reply_t*>(
        m_connection->waitForReply(xcb_screensaver_query_info(c, m_connection->root()).sequence, kReplyTimeoutMs)));
    const double now = bootClockSeconds();
    if (info) {
        m_saverIdle = info->ms_since_user_input / 1000.0;
        m_saverAnsweredAt = now;
    }
    if (!m_saverIdle)
        return std::nullopt;
    return *m_saverIdle + (now - m_saverAnsweredAt);
}

double X11IdleDetector::secondsSinceLastInput() const
{
    if (!m_connection->isUsable())
        return 0.0;
    if (!usesXInput2()) {
        const double idle = screenSaverIdleSeconds().value_or(0.0);
        drainEvents(); // waiting for the reply may have queued events that the notifier never sees
        return idle;
    }
    drainEvents();
    // Presses wake the program again, once.
    if (m_notifier && !m_reportedBrokenConnection)
        m_notifier->setEnabled(true);
    if (!m_lastInputAt && !m_noPressSince) {
        // No press seen since we started: the last one is at least that old, and at least as old
        // as the server's own idle time (which also counts motion, so it can only be shorter).
        // One answer of the server is enough: every later press reaches us as an event, so the
        // server is not asked again every second.
        const std::optional<double> saverIdle = screenSaverIdleSeconds();
        const bool answered = m_saverIdle.has_value();
        drainEvents(); // a press may have come in while we waited for the server
        if (!m_lastInputAt) {
            const double now = bootClockSeconds();
            const double since = std::min(m_startedAt, now - saverIdle.value_or(0.0));
            if (answered || !m_hasScreenSaver)
                m_noPressSince = since;
            return std::max(0.0, now - since);
        }
    }
    return std::max(0.0, bootClockSeconds() - m_lastInputAt.value_or(m_noPressSince.value_or(m_startedAt)));
}

} // namespace velmora
