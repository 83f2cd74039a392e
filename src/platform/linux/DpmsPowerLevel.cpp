#include "platform/linux/DpmsPowerLevel.h"

#include <xcb/dpms.h>

namespace velmora {

namespace {
// Polled on the main thread once a second: a grabbed server must not hold it up for long.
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
    const XcbReply<xcb_dpms_info_reply_t> info(static_cast<xcb_dpms_info_reply_t*>(
        m_connection->waitForReply(xcb_dpms_info(c).sequence, kReplyTimeoutMs)));
    if (!info)
        return m_connection->isUsable() && m_asleep;
    m_asleep = info->state != 0 && info->power_level != XCB_DPMS_DPMS_MODE_ON;
    return m_asleep;
}

} // namespace velmora
