#include "dashboard/MainWindowVisibility.h"

#include "platform/WindowCoverageSource.h"

#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QWindow>

namespace velmora {

MainWindowVisibility::MainWindowVisibility(QObject* parent) : QObject(parent) {}

MainWindowVisibility& MainWindowVisibility::shared()
{
    static MainWindowVisibility instance;
    return instance;
}

void MainWindowVisibility::setCoverageSource(WindowCoverageSource* source)
{
    if (source == m_coverage)
        return;
    if (m_coverage)
        disconnect(m_coverage, nullptr, this, nullptr);
    m_coverage = source;
    if (m_coverage) {
        connect(m_coverage, &WindowCoverageSource::coverageChanged, this, &MainWindowVisibility::scheduleRecompute);
        if (m_handle)
            m_coverage->watch(m_handle->winId());
    }
    scheduleRecompute();
}

void MainWindowVisibility::attach(QWidget* window)
{
    disconnect(m_destroyedConnection);
    if (m_window)
        m_window->removeEventFilter(this);
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = nullptr;
    m_window = window;
    if (m_window) {
        m_window->installEventFilter(this);
        m_destroyedConnection =
            connect(m_window, &QObject::destroyed, this, &MainWindowVisibility::scheduleRecompute);
        watchWindowHandle();
    }
    recompute();
}

bool MainWindowVisibility::isOnScreen(const QWidget* window, bool fullyCovered)
{
    if (!window || !window->isVisible() || window->isMinimized())
        return false;
    const QWindow* handle = window->windowHandle();
    return handle && handle->isExposed() && !fullyCovered;
}

void MainWindowVisibility::recompute()
{
    m_recomputeQueued = false;
    watchWindowHandle();
    const bool onScreen = isOnScreen(m_window, m_coverage && m_coverage->isFullyCovered());
    if (onScreen == m_isAnimating)
        return;
    m_isAnimating = onScreen;
    Q_EMIT isAnimatingChanged(m_isAnimating);
}

void MainWindowVisibility::watchWindowHandle()
{
    // The native window exists only once the widget was first shown; it is watched from then on.
    QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
    if (handle == m_handle)
        return;
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = handle;
    if (m_handle)
        m_handle->installEventFilter(this);
    if (m_coverage)
        m_coverage->watch(m_handle ? m_handle->winId() : 0);
}

bool MainWindowVisibility::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
    case QEvent::Close:
        scheduleRecompute();
        break;
    case QEvent::PlatformSurface:
        // A new native window under the same QWindow is watched afresh.
        if (m_coverage && watched == m_handle &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated)
            m_coverage->watch(m_handle->winId());
        scheduleRecompute();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void MainWindowVisibility::scheduleRecompute()
{
    // Evaluated on the next turn of the event loop, when the window's state has settled.
    if (m_recomputeQueued)
        return;
    m_recomputeQueued = true;
    QMetaObject::invokeMethod(this, &MainWindowVisibility::recompute, Qt::QueuedConnection);
}

} // namespace velmora
