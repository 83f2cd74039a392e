#include "dashboard/MainWindowVisibility.h"

#include <QEvent>
#include <QWindow>

namespace velmora {

MainWindowVisibility::MainWindowVisibility(QObject* parent) : QObject(parent) {}

MainWindowVisibility& MainWindowVisibility::shared()
{
    static MainWindowVisibility instance;
    return instance;
}

void MainWindowVisibility::attach(QWidget* window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = nullptr;
    m_window = window;
    if (m_window) {
        m_window->installEventFilter(this);
        connect(m_window, &QObject::destroyed, this, &MainWindowVisibility::scheduleRecompute);
        watchWindowHandle();
    }
    recompute();
}

bool MainWindowVisibility::isOnScreen(const QWidget* window)
{
    if (!window || !window->isVisible() || window->isMinimized())
        return false;
    const QWindow* handle = window->windowHandle();
    return handle && handle->isExposed();
}

void MainWindowVisibility::recompute()
{
    m_recomputeQueued = false;
    watchWindowHandle();
    const bool onScreen = isOnScreen(m_window);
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
}

bool MainWindowVisibility::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
    case QEvent::Close:
    case QEvent::PlatformSurface:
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
