#include "shell/MainWindow.h"

#include "effects/TentacleFrameBuilder.h"
#include "shell/FontEngineCache.h"

#include "ui_kit/LayerCache.h"
#include "ui_kit/V3Backdrop.h"

#include <QCloseEvent>
#include <QPixmapCache>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

#include <malloc.h>

namespace velmora {

MainWindow::MainWindow(TrayProbe trayAvailable, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_trayAvailable(trayAvailable ? std::move(trayAvailable) : TrayProbe([] {
        return QSystemTrayIcon::isSystemTrayAvailable();
    }))
{
    setWindowTitle(QStringLiteral("Velmora"));
    // Hiding must never destroy it: the dashboard keeps its state between two shows.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setContent(new V3Backdrop(this));
}

void MainWindow::setContent(QWidget* content)
{
    if (content == m_content)
        return;
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    if (m_content)
        layout()->addWidget(m_content);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_quitting) {
        event->accept();
        return;
    }
    event->ignore();
    if (m_trayAvailable())
        hide();
    else
        showMinimized();
}

void MainWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Our own hide (a close to the tray), not a minimise; released once the hide has settled.
    if (!event->spontaneous() && !m_quitting)
        QTimer::singleShot(0, this, [this] { releaseWhileHidden(); });
}

void MainWindow::releaseWhileHidden()
{
    if (isVisible())
        return;
    LayerCache::releaseAll();
    QPixmapCache::clear();
    // The centre eye's disc masks (megabytes at its scale); screen effects still running draw
    // the few they need again.
    TentacleFrameBuilder::releaseDiscStamps();
    // The native window goes, and with it the window buffer (shared memory with the X
    // server) that only destroying the widget's window lets go of; the next show makes both.
    destroy();
    // The faces only the window drew with (the bold CJK face among them) go with their glyph
    // caches and their mapped files.
    FontEngineCache::releaseUnused();
    // Freed pictures leave holes in the heap that the C library keeps unless asked.
    malloc_trim(0);
}

} // namespace velmora
