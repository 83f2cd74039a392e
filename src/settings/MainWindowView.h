#pragma once

#include "settings/AppPickerSheet.h"
#include "settings/ThemePreviewModel.h"

#include <QVariantAnimation>
#include <QWidget>

#include <memory>

class QShortcut;

namespace velmora {

class AppCatalog;
class AutostartBackend;
class DrawerScrim;
class LoginItemManager;
class SanCoordinator;
class SettingsDrawer;
class V3Backdrop;

// The main window's content: the dossier backdrop, the home page filling the window and, on
// request, the settings drawer sliding in from the right over a dark scrim. The owner connects
// the home page's request to openDrawerIfClosed; Esc (only while open), the drawer's close button
// or a press on the scrim close it. Everything inside takes the kit's dark colours.
class MainWindowView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDrawerWidth = 460;
    static constexpr int kAnimationMs = 260;

    // Takes ownership of `homePage`. The coordinator, the autostart backend and the catalog must
    // outlive the view; the catalog and `scan` serve the settings' monitored-list editor. The
    // drawer and its login item are built the first time the drawer opens.
    MainWindowView(SanCoordinator& coordinator, QWidget* homePage, AutostartBackend& autostart,
                   const AppCatalog* catalog, AppScan scan, QWidget* parent = nullptr);
    ~MainWindowView() override;

    // Whether the drawer is out (or on its way out).
    bool isSettingsOpen() const { return m_open; }
    // 0 closed, 1 fully open; in between while it slides.
    double drawerProgress() const { return m_progress; }
    bool isAnimating() const { return m_animation.state() == QAbstractAnimation::Running; }
    int animationsStarted() const { return m_animationsStarted; }

    QWidget* homePage() const { return m_home; }
    SettingsDrawer* drawer() const { return m_drawer; }
    DrawerScrim* scrim() const { return m_scrim; }
    LoginItemManager* loginItem() const { return m_loginItem.get(); }

    // Where the previews take their random numbers; for tests, before the first opening.
    void setPreviewRandom(PreviewRandom random) { m_previewRandom = std::move(random); }

    // The easing of every opening and closing: ease-in-out, the cubic (0.42, 0) (0.58, 1).
    static QEasingCurve drawerEasing();

public Q_SLOTS:
    void openDrawerIfClosed();
    void closeDrawer();

Q_SIGNALS:
    // The drawer has come to rest, open or closed.
    void drawerSettled(bool open);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ensureDrawer();
    void animateTo(double target);
    void applyProgress(double progress);

    SanCoordinator& m_coordinator;
    AutostartBackend& m_autostart;
    const AppCatalog* m_catalog;
    AppScan m_scan;
    V3Backdrop* m_backdrop;
    QWidget* m_home;
    DrawerScrim* m_scrim;
    SettingsDrawer* m_drawer = nullptr;
    std::unique_ptr<LoginItemManager> m_loginItem;
    QShortcut* m_escape;
    QVariantAnimation m_animation;
    PreviewRandom m_previewRandom = systemPreviewRandom();
    bool m_open = false;
    double m_progress = 0;
    int m_animationsStarted = 0;
};

} // namespace velmora
