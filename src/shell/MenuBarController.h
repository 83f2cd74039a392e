#pragma once

#include "shell/PopoverToggleGate.h"
#include "shell/TrayTitle.h"
#include "ui_kit/Appearance.h"

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>
#include <optional>

namespace velmora {

class MenuBarPopoverView;
class SanCoordinator;

// The program's tray item: SAN drawn into the icon in its band colour, "SAN NN" as the tooltip,
// and a popover that any click on the icon opens or closes. Lives as long as the program.
class MenuBarController final : public QObject
{
    Q_OBJECT

public:
    // Creates the tray icon, shows the current title at once and shows the icon.
    explicit MenuBarController(SanCoordinator& coordinator, QObject* parent = nullptr);
    ~MenuBarController() override;

    // Rebuilds the icon and tooltip from the coordinator when the title changed; cheap when it
    // did not (called every second).
    void refreshTitle();
    // The title shown now; none before the first refresh.
    std::optional<TrayTitle> title() const { return m_title; }

    // Closes a shown popover, else opens a fresh one.
    void togglePopover();
    void showPopover();
    void closePopover();
    // The popover while it exists (shown, or closed but not yet deleted).
    MenuBarPopoverView* popover() const { return m_popover; }
    bool isPopoverShown() const;

    QSystemTrayIcon& trayIcon() { return m_tray; }

    // A click on the tray icon as the tray reports it. Left, right and middle clicks toggle.
    void handleActivation(QSystemTrayIcon::ActivationReason reason);

    // Tests drive the same-click guard with their own monotonic milliseconds.
    void setMonotonicClock(std::function<qint64()> clock) { m_monotonicMs = std::move(clock); }

Q_SIGNALS:
    // The popover's quit button. With nobody connected the application quits directly.
    void quitRequested();

private:
    SanCoordinator& m_coordinator;
    QSystemTrayIcon m_tray;
    QPointer<MenuBarPopoverView> m_popover;
    std::optional<TrayTitle> m_title;
    std::optional<Appearance> m_iconAppearance;
    PopoverToggleGate m_gate;
    std::function<qint64()> m_monotonicMs;
};

} // namespace velmora
