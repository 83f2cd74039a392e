#include "shell/PopoverToggleGate.h"

#include <utility>

namespace velmora {

PopoverToggleGate::Action PopoverToggleGate::onTrayActivated(bool popupShown, qint64 nowMs)
{
    const std::optional<qint64> closedAt = std::exchange(m_outsideCloseAt, std::nullopt);
    if (popupShown)
        return Action::close;
    if (closedAt && nowMs >= *closedAt && nowMs - *closedAt < kSameClickMs)
        return Action::ignore;
    return Action::open;
}

} // namespace velmora
