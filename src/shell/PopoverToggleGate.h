#pragma once

#include <QtGlobal>

#include <optional>

namespace velmora {

// Decides what a click on the tray icon does to the popover. A click on the icon while the
// popup is open first reaches the popup as a press outside it (Qt closes the popup), and only
// then activates the tray icon; without this gate that activation would open the popup again.
class PopoverToggleGate final
{
public:
    enum class Action { open, close, ignore };

    // An activation this soon after an outside press closed the popup is that same click.
    static constexpr qint64 kSameClickMs = 400;

    // The popup was closed by a mouse press outside it at `nowMs` (monotonic milliseconds).
    void noteOutsidePressClose(qint64 nowMs) { m_outsideCloseAt = nowMs; }

    // What an activation of the tray icon at `nowMs` does.
    Action onTrayActivated(bool popupShown, qint64 nowMs);

private:
    std::optional<qint64> m_outsideCloseAt;
};

} // namespace velmora
