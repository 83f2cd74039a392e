#include "platform/linux/DpmsPowerLevel.h"

#include <xcb/dpms.h>
#include <xcb/xcbext.h>

#include <cstdlib>

namespace velmora {

namespace {
// The first answer is waited for on the main thread: a grabbed server must not hold it up for long.
constexpr int kReplyTimeoutMs = 250;
} // namespace

DpmsPowerLevel::DpmsPowerLevel(const QByteArray& display)
    : m_connection(std::make_unique<XcbConnection>(display))
{
    m_hasExtension = m_connection->extension(&xcb_dpms_id) != nullptr;
}

DpmsPowerLevel::~DpmsPowerLevel() = default;

bool DpmsPowerLevel::isDisplayAsleep() const
{
    if (!m_hasExtension || !m_connection->isUsable())
        return false;
    xcb_connection_t* c = m_connection->get();
    xcb_dpms_info_reply_t* reply = nullptr;
    if (m_pending) {
        // The question asked at the previous call has had a second to be answered: take the
        // answer if it is there, without waiting (and without waking up when it comes).
        xcb_generic_error_t* error = nullptr;
        void* answer = nullptr;
        if (!xcb_poll_for_reply(c, *m_pending, &answer, &error))
            return m_connection->isUsable() && m_asleep; // not answered yet: ask nothing new
        std::free(error);
        m_pending.reset();
        reply = static_cast<xcb_dpms_info_reply_t*>(answer);
    } else {
        reply = static_cast<xcb_dpms_info_reply_t*>(
            m_connection->waitForReply(xcb_dpms_info(c).sequence, kReplyTimeoutMs));
    }
    const XcbReply<xcb_dpms_info_reply_t> info(reply);
    if (info)
        m_asleep = info->state != 0 && info->power_level != XCB_DPMS_DPMS_MODE_ON;
    m_pending = xcb_dpms_info(c).sequence;
    xcb_flush(c);
    return m_connection->isUsable() && m_asleep;
}

} // namespace velmora
