#include "settings/MainWindowView.h"

#include "settings/LoginItemManager.h"
#include "settings/SettingsDrawer.h"
#include "settings/detail/DrawerScrim.h"
#include "ui_kit/DossierStyle.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/V3Backdrop.h"
#include "ui_kit/V3Palette.h"

#include <QShortcut>

#include <cmath>

namespace velmora {

MainWindowView::MainWindowView(SanCoordinator& coordinator, QWidget* homePage, AutostartBackend& autostart,
                               const AppCatalog* catalog, AppScan scan, QWidget* parent)
    : QWidget(parent)
    , m_coordinator(coordinator)
    , m_autostart(autostart)
    , m_catalog(catalog)
    , m_scan(std::move(scan))
    , m_backdrop(new V3Backdrop(this))
    , m_home(homePage ? homePage : new QWidget)
    , m_scrim(new DrawerScrim(this))
    , m_escape(new QShortcut(QKeySequence(Qt::Key_Escape), this))
{
    setPalette(DossierStyle::darkPalette());
    m_home->setParent(this);
    m_scrim->hide();
    m_scrim->raise();

    m_escape->setContext(Qt::WindowShortcut);
    m_escape->setEnabled(false); // Esc closes the drawer only while it is out
    connect(m_escape, &QShortcut::activated, this, &MainWindowView::closeDrawer);
    connect(m_scrim, &DrawerScrim::tapped, this, &MainWindowView::closeDrawer);

    m_animation.setDuration(kAnimationMs);
    m_animation.setEasingCurve(drawerEasing());
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyProgress(value.toDouble()); });
    connect(&m_animation, &QAbstractAnimation::finished, this, [this] {
        applyProgress(m_open ? 1.0 : 0.0);
        Q_EMIT drawerSettled(m_open);
    });
}

MainWindowView::~MainWindowView()
{
    // The page holds the login item by reference: the widgets go first.
    delete m_drawer;
    m_drawer = nullptr;
}

QEasingCurve MainWindowView::drawerEasing()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

void MainWindowView::openDrawerIfClosed()
{
    if (m_open)
        return;
    m_open = true;
    ensureDrawer();
    m_escape->setEnabled(true);
    animateTo(1.0);
}

void MainWindowView::closeDrawer()
{
    if (!m_open)
        return;
    m_open = false;
    m_escape->setEnabled(false);
    animateTo(0.0);
}

void MainWindowView::ensureDrawer()
{
    if (m_drawer)
        return;
    m_loginItem = std::make_unique<LoginItemManager>(m_autostart);
    m_drawer = new SettingsDrawer(m_coordinator, *m_loginItem, m_catalog, m_scan, m_previewRandom, this);
    connect(m_drawer, &SettingsDrawer::closeRequested, this, &MainWindowView::closeDrawer);
    m_drawer->hide();
    applyProgress(m_progress);
}

void MainWindowView::animateTo(double target)
{
    // A reversal starts from where the drawer is now.
    m_animation.stop();
    if (m_progress == target) {
        applyProgress(target);
        Q_EMIT drawerSettled(m_open);
        return;
    }
    ++m_animationsStarted;
    m_animation.setStartValue(m_progress);
    m_animation.setEndValue(target);
    m_animation.start();
}

void MainWindowView::applyProgress(double progress)
{
    m_progress = progress;
    const bool visible = progress > 0.0;
    const double left = width() - progress * kDrawerWidth;
    m_scrim->setGeometry(rect());
    m_scrim->setProgress(progress, left);
    m_scrim->setVisible(visible);
    if (m_drawer) {
        m_drawer->setGeometry(int(std::lround(left)), 0, kDrawerWidth, height());
        m_drawer->setVisible(visible);
        m_drawer->raise();
    }
}

void MainWindowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_backdrop->setGeometry(rect());
    m_home->setGeometry(rect());
    applyProgress(m_progress);
}

void MainWindowView::hideEvent(QHideEvent* event)
{
    // Nothing slides off screen: a drawer on its way comes to rest at once.
    if (isAnimating()) {
        m_animation.stop();
        applyProgress(m_open ? 1.0 : 0.0);
        Q_EMIT drawerSettled(m_open);
    }
    QWidget::hideEvent(event);
}

} // namespace velmora
