#include "shell/PresentedOverlayWidget.h"

#include "platform/OverlaySurface.h"
#include "ui_kit/NativeGeometry.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>

#include <vector>

namespace velmora {

PresentedOverlayWidget::PresentedOverlayWidget(std::unique_ptr<OverlaySurface> surface, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), m_surface(std::move(surface))
{
    // Shown as far as Qt knows (children animate, repaints reach the buffer), never mapped by Qt.
    setAttribute(Qt::WA_DontShowOnScreen);
}

PresentedOverlayWidget::~PresentedOverlayWidget()
{
    // Children may hand their frames to the surface straight: they go before it does.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

std::unique_ptr<OverlaySurface> PresentedOverlayWidget::takeSurface()
{
    hide();
    // The children may hold the surface's pixels or hand frames to it.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    m_painted = QRegion();
    return std::move(m_surface);
}

void PresentedOverlayWidget::setContentPresentsItself(bool itself)
{
    if (itself == m_contentPresentsItself)
        return;
    m_contentPresentsItself = itself;
    if (itself)
        return;
    update();
    // What stayed dirty while Qt left the window unpainted counts as already asked for: ask.
    if (isVisible())
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

bool PresentedOverlayWidget::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest && m_contentPresentsItself) {
        // Qt leaves a window it takes for unmapped unpainted, keeping what is dirty for later:
        // nothing is cleared, painted or copied, and the window's buffer is never made.
        const bool mapped = testAttribute(Qt::WA_Mapped);
        setAttribute(Qt::WA_Mapped, false);
        const bool handled = QWidget::event(event);
        setAttribute(Qt::WA_Mapped, mapped);
        m_painted = QRegion();
        return handled;
    }
    const bool handled = QWidget::event(event);
    // A repaint of this window, asked with update() or repaint(), ends here: the top-level is
    // painted first and is handed the whole repainted region.
    if (event->type() == QEvent::UpdateRequest)
        presentPainted();
    return handled;
}

void PresentedOverlayWidget::paintEvent(QPaintEvent* event)
{
    m_painted += event->region();
}

void PresentedOverlayWidget::presentPainted()
{
    if (m_painted.isEmpty() || !m_surface)
        return;
    const QRegion painted = std::exchange(m_painted, QRegion());
    QBackingStore* store = backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto* image = static_cast<const QImage*>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied)
        return;
    const qreal dpr = image->devicePixelRatio();
    const QRect bounds = image->rect();
    std::vector<QRect> rects;
    rects.reserve(std::size_t(painted.rectCount()));
    for (const QRect& r : painted) {
        const QRect px = NativeGeometry::scaled(r, dpr).intersected(bounds);
        if (!px.isEmpty())
            rects.push_back(px);
    }
    if (!rects.empty())
        m_surface->present(image->constBits(), image->bytesPerLine(), rects);
}

void PresentedOverlayWidget::followGeometry()
{
    if (!m_surface)
        return;
    m_surface->setGeometry(NativeGeometry::toNative(geometry()));
}

void PresentedOverlayWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_surface)
        return;
    followGeometry();
    m_surface->show();
    // The surface starts transparent: the first frame is the whole window.
    if (!m_contentPresentsItself)
        update();
}

void PresentedOverlayWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_surface)
        m_surface->hide();
    m_painted = QRegion();
}

void PresentedOverlayWidget::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    followGeometry();
}

void PresentedOverlayWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    followGeometry();
}

} // namespace velmora
