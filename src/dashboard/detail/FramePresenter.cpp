#include "dashboard/detail/FramePresenter.h"

#include "dashboard/detail/DirectPaint.h"
#include "effects/FrameBufferImage.h"
#include "ui_kit/NativeGeometry.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace velmora {

FramePresenter::FramePresenter(QWidget* owner, QWidget* lowest, std::function<QRect()> area,
                               std::function<bool()> animating)
    : QObject(owner), m_owner(owner), m_lowest(lowest), m_areaOf(std::move(area)), m_animating(std::move(animating))
{
}

FramePresenter::~FramePresenter()
{
    setFiltering(false);
    release();
}

void FramePresenter::setSurfaceFactory(ChildSurfaceFactory factory)
{
    if (m_shown)
        withdraw();
    release();
    m_failedParent = 0;
    m_factory = std::move(factory);
}

QWidget* FramePresenter::window() const
{
    return m_owner->window();
}

bool FramePresenter::usable() const
{
    const QWidget* top = window();
    if (!m_factory || !m_owner->isVisible() || top->isMinimized() || !top->internalWinId())
        return false;
    // The surface's pixels must meet whole device pixels of the window.
    const qreal dpr = top->devicePixelRatioF();
    if (dpr < 1 || dpr != std::floor(dpr))
        return false;
    if (quint32(top->internalWinId()) == m_failedParent || !m_animating())
        return false;
    return !visibleArea().isEmpty();
}

QRect FramePresenter::visibleArea() const
{
    const QWidget* top = window();
    QRect area = m_areaOf().translated(m_owner->mapTo(top, QPoint(0, 0)));
    // Qt clips every widget to its parents: the card, the page's scrolled view, the window.
    for (const QWidget* w = m_owner; w; w = w->parentWidget()) {
        area &= QRect(w->mapTo(top, QPoint(0, 0)), w->size());
        if (w == top)
            break;
    }
    return area;
}

bool FramePresenter::show(const QWidget* from, const QRegion& region)
{
    if (!usable()) {
        if (m_shown)
            withdraw();
        return false;
    }
    // A frame's change comes as tiles: rendering their bounding rectangle once costs less than
    // painting every layer once per tile.
    m_pendingFrames += region.boundingRect().translated(from->mapTo(window(), QPoint(0, 0)));
    scheduleFlush();
    return true;
}

void FramePresenter::sync()
{
    if (m_shown && !usable())
        withdraw();
}

void FramePresenter::scheduleFlush()
{
    if (std::exchange(m_flushQueued, true))
        return;
    // After the frames of this wake-up and Qt's own repaints: one hand-over for all of them.
    QMetaObject::invokeMethod(this, [this] { flush(); }, Qt::QueuedConnection);
}

void FramePresenter::flush()
{
    m_flushQueued = false;
    QWidget* top = window();
    const QRegion frames = std::exchange(m_pendingFrames, QRegion());
    const QRegion repaints = std::exchange(m_pendingRepaints, QRegion());
    if (!usable()) {
        if (m_shown)
            withdraw();
        top->update(frames + repaints);
        return;
    }
    const quint32 parent = quint32(top->internalWinId());
    if (m_surface && m_surfaceParent != parent) {
        // The window was made again: the old surface went with the old window.
        m_shown = false;
        release();
    }
    const qreal dpr = top->devicePixelRatioF();
    const QRect area = visibleArea();
    const QRect pixels = NativeGeometry::scaled(area, dpr);
    if (!m_surface) {
        m_surface = m_factory(parent, pixels);
        if (!m_surface) {
            m_failedParent = parent;
            top->update(frames + repaints);
            return;
        }
        m_surfaceParent = parent;
    }
    // A new pixel ratio moves every pixel even where the area stays.
    bool whole = !m_shown || area != m_area || m_image.size() != pixels.size();
    if (whole) {
        if (m_shown && area != m_area)
            top->update(m_area); // what the surface no longer covers, Qt paints afresh
        if (m_underlay.size() != pixels.size())
            m_underlay = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        if (m_image.size() != pixels.size())
            m_image = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        m_area = area;
        dropUnderlay();
        m_surface->setGeometry(pixels);
    }
    // New pixels of the surface's own hold nothing yet: the whole square goes into them.
    if (adoptSurfaceBuffer(pixels.size()))
        whole = true;
    m_image.setDevicePixelRatio(dpr);
    const QRegion changed = whole ? QRegion(area) : (frames + repaints) & area;
    if (changed.isEmpty())
        return;
    // The paint events of the render tell what lies under the animated layers.
    setFiltering(true);
    // Frames alone, over what is kept and nothing from outside the owner: the layers suffice.
    const bool layersSuffice = !whole && repaints.isEmpty()
        && (changed - (m_underlayKept - m_coveredFromOutside)).isEmpty();
    if (layersSuffice)
        renderLayers(changed);
    else
        renderWindow(changed);
    if (!m_shown) {
        m_shown = true;
        m_surface->show();
    }
    present(changed);
}

bool FramePresenter::adoptSurfaceBuffer(const QSize& pixels)
{
    const OverlaySurface::FrameBuffer buffer = m_surface->frameBuffer();
    if (!buffer.pixels || buffer.size != pixels
        || (buffer.pixels.get() == m_image.constBits() && m_image.size() == pixels))
        return false;
    m_image = frameBufferImage(buffer);
    return true;
}

void FramePresenter::renderWindow(const QRegion& region)
{
    ++m_windowRenders;
    m_pass = Pass::window;
    m_passRegion = region;
    m_lowestPainted = false;
    m_coveredFromOutside -= region;
    // Everything the window shows there, back to front, as its own repaint would draw it.
    window()->render(&m_image, region.boundingRect().topLeft() - m_area.topLeft(), region,
                     QWidget::DrawWindowBackground | QWidget::DrawChildren);
    if (!m_lowestPainted)
        m_underlayKept -= region; // nothing told where the layers begin
    m_pass = Pass::none;
}

void FramePresenter::renderLayers(const QRegion& region)
{
    ++m_layerRenders;
    copyRects(m_underlay, m_image, region);
    const QPoint ownerAt = m_owner->mapTo(window(), QPoint(0, 0));
    if (paintLayersDirectly(region.translated(-ownerAt))) {
        ++m_directLayerPaints;
        return;
    }
    m_pass = Pass::layers;
    m_lowestPainted = false;
    m_owner->render(&m_image, region.boundingRect().topLeft() - m_area.topLeft(), region.translated(-ownerAt),
                    QWidget::DrawChildren);
    m_pass = Pass::none;
}

bool FramePresenter::paintLayersDirectly(const QRegion& region)
{
    struct Layer
    {
        QWidget* widget;
        DirectPaint* paint; // none: rendered by Qt
        QRegion exposed;
    };
    // The owner's children from the lowest animated one up, in the order Qt stacks (and
    // renders) them; the owner itself paints nothing under them that is not kept.
    Layer layers[8];
    int count = 0;
    int rendered = 0;
    bool fromLowest = false;
    for (QObject* child : m_owner->children()) {
        if (child == m_lowest)
            fromLowest = true;
        if (!fromLowest || !child->isWidgetType())
            continue;
        auto* widget = static_cast<QWidget*>(child);
        if (widget->isHidden() || widget->isWindow())
            continue;
        const QRegion exposed = region & widget->geometry();
        if (exposed.isEmpty())
            continue;
        if (count == int(std::size(layers)))
            return false;
        auto* paint = dynamic_cast<DirectPaint*>(widget);
        // A layer with an effect or children of its own on screen is rendered by Qt, which
        // paints them.
        if (paint && widget->graphicsEffect())
            paint = nullptr;
        for (const QObject* inner : widget->children())
            if (paint && inner->isWidgetType() && !static_cast<const QWidget*>(inner)->isHidden())
                paint = nullptr;
        rendered += paint ? 0 : 1;
        layers[count++] = {widget, paint, exposed.translated(-widget->pos())};
    }
    // Nothing to gain where every layer the frame reaches is rendered anyway.
    if (!fromLowest || (count > 0 && rendered == count))
        return false;
    QPainter p(&m_image);
    const QPoint ownerAt = m_owner->mapTo(window(), QPoint(0, 0)) - m_area.topLeft();
    for (int i = 0; i < count; ++i) {
        const Layer& layer = layers[i];
        p.save();
        p.translate(ownerAt + layer.widget->pos());
        if (layer.paint) {
            // As the widget's own painter would start: its pen, background and font.
            const QPalette& palette = layer.widget->palette();
            p.setPen(QPen(palette.brush(layer.widget->foregroundRole()), 1));
            p.setBackground(palette.brush(layer.widget->backgroundRole()));
            p.setFont(layer.widget->font());
            layer.paint->paintOnto(p, layer.exposed);
        } else {
            // Its paint events are the layers' own, neither kept under them nor Qt's repaints.
            m_pass = Pass::layers;
            m_lowestPainted = true;
            layer.widget->render(&p, QPoint(), layer.exposed, QWidget::DrawChildren);
            m_pass = Pass::none;
        }
        p.restore();
    }
    return true;
}

bool FramePresenter::paintWhileRendering(QWidget* widget, const QRegion& region)
{
    if (widget == m_lowest && !m_lowestPainted) {
        m_lowestPainted = true;
        // Everything under the layers is painted and nothing of them yet: keep it.
        if (m_pass == Pass::window) {
            copyRects(m_image, m_underlay, m_passRegion);
            m_underlayKept += m_passRegion;
        }
        return false;
    }
    if (m_pass == Pass::layers)
        return !m_lowestPainted; // what lies under the layers comes from the kept picture
    if (m_lowestPainted && widget != m_owner && !m_owner->isAncestorOf(widget))
        m_coveredFromOutside += region.translated(widget->mapTo(window(), QPoint(0, 0))) & m_passRegion;
    return false;
}

void FramePresenter::copyRects(const QImage& from, QImage& to, const QRegion& region) const
{
    const qreal dpr = m_image.devicePixelRatio();
    const QRect bounds = to.rect();
    for (const QRect& r : region.translated(-m_area.topLeft())) {
        const QRect px = NativeGeometry::scaled(r, dpr).intersected(bounds);
        const std::size_t bytes = std::size_t(px.width()) * 4;
        for (int y = px.top(); y <= px.bottom(); ++y)
            std::memcpy(to.scanLine(y) + px.left() * 4, from.constScanLine(y) + px.left() * 4, bytes);
    }
}

void FramePresenter::dropUnderlay()
{
    m_underlayKept = QRegion();
    m_coveredFromOutside = QRegion();
}

void FramePresenter::present(const QRegion& region)
{
    const qreal dpr = m_image.devicePixelRatio();
    std::vector<QRect> rects;
    rects.reserve(std::size_t(region.rectCount()));
    for (const QRect& r : region.translated(-m_area.topLeft()))
        rects.push_back(NativeGeometry::scaled(r, dpr));
    m_surface->present(m_image.constBits(), m_image.bytesPerLine(), rects);
}

void FramePresenter::setFiltering(bool on)
{
    if (on == m_filtering || !qApp)
        return;
    m_filtering = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool FramePresenter::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (m_pass != Pass::none)
        return event->type() == QEvent::Paint && widget->window() == window()
            && paintWhileRendering(widget, static_cast<QPaintEvent*>(event)->region());
    if (!m_shown)
        return false;
    switch (event->type()) {
    case QEvent::Paint:
        // Qt repainted part of the window (a clock's second, a headline, something over the
        // square): its window buffer has it, the screen under the surface does not.
        if (widget->window() == window()) {
            const QRegion inside =
                static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(window(), QPoint(0, 0))) & m_area;
            if (!inside.isEmpty()) {
                m_pendingRepaints += inside;
                scheduleFlush();
            }
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // The square may have moved in the window (the page scrolled), and the page under it.
        if (widget == m_owner || widget->isAncestorOf(m_owner)) {
            dropUnderlay();
            scheduleFlush();
        }
        break;
    case QEvent::Hide:
    case QEvent::WinIdChange:
        // A hidden main window may let its native window go, and the surface with it.
        if (widget == window()) {
            m_shown = false;
            setFiltering(false);
            dropUnderlay();
            release();
            // A closed window keeps no pictures of its square; the next frame makes them again.
            m_image = QImage();
            m_underlay = QImage();
            window()->update(m_area); // repainted by Qt when the window shows again
        }
        break;
    default:
        break;
    }
    return false;
}

void FramePresenter::withdraw()
{
    m_shown = false;
    setFiltering(false);
    dropUnderlay();
    if (m_surface)
        m_surface->hide();
    // Qt's window buffer never saw the frames the surface showed.
    window()->update(m_area);
}

void FramePresenter::release()
{
    m_surface.reset();
    m_surfaceParent = 0;
}

} // namespace velmora
