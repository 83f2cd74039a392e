#include "platform/linux/DpmsPowerLevel.h"

#include <xcb/dpms.h>

#include <cstdlib>

namespace velmora {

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
    xcb_dpms_info_reply_t* info = xcb_dpms_info_reply(c, xcb_dpms_info(c), nullptr);
    if (!info)
        return false;
    const bool asleep = info->state != 0 && info->power_level != XCB_DPMS_DPMS_MODE_ON;
    std::free(info);
    return asleep;
}

} // namespace velmora
