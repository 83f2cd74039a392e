#include "effects/EffectField.h"

#include "effects/FrameBufferImage.h"
#include "platform/MonotonicClock.h"
#include "platform/OverlaySurface.h"
#include "ui_kit/NativeGeometry.h"

#include <QBackingStore>
#include <QPaintEvent>
#include <QPainter>

#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <utility>

namespace velmora {

EffectField::EffectField(MonotonicClock& clock, int frameIntervalMs, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_frameIntervalMs(std::max(frameIntervalMs, 1)), m_startedAt(clock.seconds())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void EffectField::setResetToken(const QUuid& token)
{
    if (token == m_resetToken)
        return;
    m_resetToken = token;
    resetStartDate();
    resetTokenChanged();
}

void EffectField::resetStartDate()
{
    m_startedAt = m_clock.seconds();
    invalidateFrame();
}

void EffectField::setRetreat(const RetreatTiming& retreat)
{
    if (retreat == m_retreat)
        return;
    m_retreat = retreat;
}

void EffectField::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    syncTimer();
}

void EffectField::setFrameIntervalMs(int ms)
{
    ms = std::max(ms, 1);
    if (ms == m_frameIntervalMs)
        return;
    m_frameIntervalMs = ms;
    if (m_ticker.isActive())
        m_ticker.start(m_frameIntervalMs, this, [this] { step(); });
}

void EffectField::invalidateFrame()
{
    m_prepared = false;
    m_layerCurrent = false;
    if (m_surface) {
        // Only what the frame on screen covers holds pixels; the next step paints and hands
        // over the new frame.
        m_layerDirty += m_shownArea;
        return;
    }
    m_layerDirty = QRegion(rect());
    update();
}

bool EffectField::step()
{
    m_preparedAt = m_clock.seconds();
    const FrameReach reach = prepareFrame(m_preparedAt);
    m_prepared = true;
    if (!reach.changed)
        return false;
    if (m_repaintsWhole) {
        update();
        return true;
    }
    const QRegion dirty = m_shownArea.united(reach.covered);
    m_shownArea = reach.covered;
    m_layerCurrent = false;
    m_layerDirty += dirty;
    if (dirty.isEmpty())
        return false;
    if (!m_surface || !presentStraight(dirty))
        update(dirty);
    return true;
}

void EffectField::renderFrame(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    m_preparedAt = m_clock.seconds();
    m_shownArea += prepareFrame(m_preparedAt).covered;
    m_prepared = true;
    m_layerCurrent = false;
    m_layerDirty = QRegion(rect());
    paintPreparedFrame(painter);
}

void EffectField::paintEvent(QPaintEvent* event)
{
    if (paintThroughLayer(event->region()))
        return;
    QPainter painter(this);
    paintCurrentFrame(painter);
}

void EffectField::paintCurrentFrame(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // A host that paints the field more often than its frame rate shows the same frame again;
    // one that paints it without the steps (its timer not running) gets a frame once one is due.
    const double now = m_clock.seconds();
    if (!m_prepared || now - m_preparedAt >= m_frameIntervalMs / 1000.0) {
        // What the old frame covered outside this paint is cleared by the next step.
        m_shownArea += prepareFrame(now).covered;
        m_prepared = true;
        m_preparedAt = now;
        m_layerCurrent = false;
        m_layerDirty = QRegion(rect());
    }
    paintPreparedFrame(painter);
}

namespace {

// A transparent image whose pages the system hands out zeroed on first use: a screen-sized
// layer costs memory only where something is drawn.
QImage clearImage(const QSize& pixels)
{
    const std::size_t bytesPerLine = static_cast<std::size_t>(pixels.width()) * 4;
    void* bits = std::calloc(static_cast<std::size_t>(pixels.height()) * bytesPerLine, 1);
    if (!bits)
        return {};
    return QImage(static_cast<uchar*>(bits), pixels.width(), pixels.height(), static_cast<qsizetype>(bytesPerLine),
                  QImage::Format_ARGB32_Premultiplied, [](void* p) { std::free(p); }, bits);
}

} // namespace

void EffectField::bringLayerUpToDate(const QSize& pixels, qreal dpr)
{
    if (m_layer.size() != pixels) {
        m_layer = clearImage(pixels);
        m_layerOnSurface = false;
        m_layerCurrent = false;
        m_layerDirty = QRegion();
    }
    m_layer.setDevicePixelRatio(dpr);
    if (!m_prepared) {
        m_preparedAt = m_clock.seconds();
        m_shownArea += prepareFrame(m_preparedAt).covered;
        m_prepared = true;
        m_layerCurrent = false;
        m_layerDirty = QRegion(rect());
    }
    if (m_layerCurrent || m_layer.isNull())
        return;
    const QRect layerBounds(QPoint(0, 0), pixels);
    for (const QRect& r : m_layerDirty) {
        const QRect px = NativeGeometry::scaled(r, dpr).intersected(layerBounds);
        for (int y = px.top(); y <= px.bottom(); ++y)
            std::memset(m_layer.scanLine(y) + px.left() * 4, 0, static_cast<std::size_t>(px.width()) * 4);
    }
    QPainter painter(&m_layer);
    painter.setRenderHint(QPainter::Antialiasing);
    m_paintingLayer = true;
    paintPreparedFrame(painter);
    m_paintingLayer = false;
    m_layerDirty = QRegion();
    m_layerCurrent = true;
}

void EffectField::presentThrough(OverlaySurface* surface)
{
    if (surface == m_surface)
        return;
    m_surface = surface;
    if (std::exchange(m_layerOnSurface, false)) {
        // The old surface's picture is no longer this field's to draw into.
        m_layer = QImage();
        m_layerCurrent = false;
    }
}

void EffectField::adoptSurfaceBuffer(const QSize& pixels)
{
    const OverlaySurface::FrameBuffer buffer = m_surface->frameBuffer();
    if (!buffer.pixels || buffer.size != pixels
        || (buffer.pixels.get() == m_layer.constBits() && m_layer.size() == pixels))
        return;
    // New pixels are transparent: nothing of an earlier frame is left in them to clear. The
    // layer holds them for as long as it shows them.
    m_layer = frameBufferImage(buffer);
    m_layerOnSurface = true;
    m_layerCurrent = false;
    m_layerDirty = QRegion();
}

bool EffectField::presentStraight(const QRegion& dirty)
{
    if (mapTo(window(), QPoint(0, 0)) != QPoint(0, 0))
        return false;
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    adoptSurfaceBuffer(pixels);
    bringLayerUpToDate(pixels, dpr);
    if (m_layer.isNull())
        return false;
    const QRect bounds(QPoint(0, 0), pixels);
    m_presentRects.clear();
    for (const QRect& r : dirty) {
        const QRect px = NativeGeometry::scaled(r, dpr).intersected(bounds);
        if (!px.isEmpty())
            m_presentRects.push_back(px);
    }
    if (!m_presentRects.empty())
        m_surface->present(m_layer.constBits(), m_layer.bytesPerLine(), m_presentRects);
    return true;
}

bool EffectField::paintThroughLayer(const QRegion& region)
{
    // Only where the window's buffer is a premultiplied image that the repaint has cleared to
    // transparent under this field (an overlay window); anywhere else the frame is painted.
    QBackingStore* store = backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    auto* target = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    if (!target || target->format() != QImage::Format_ARGB32_Premultiplied
        || !window()->testAttribute(Qt::WA_TranslucentBackground))
        return false;
    const qreal dpr = target->devicePixelRatio();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (m_surface)
        adoptSurfaceBuffer(pixels);
    bringLayerUpToDate(pixels, dpr);
    if (m_layer.isNull())
        return false;
    const QRect layerBounds(QPoint(0, 0), pixels);
    const QPoint offset = (QPointF(mapTo(window(), QPoint(0, 0))) * dpr).toPoint();
    const QRect targetBounds(QPoint(0, 0), target->size());
    for (const QRect& r : region) {
        const QRect into = NativeGeometry::scaled(r, dpr).intersected(layerBounds).translated(offset).intersected(targetBounds);
        if (into.isEmpty())
            continue;
        const QRect from = into.translated(-offset);
        for (int y = 0; y < into.height(); ++y)
            std::memcpy(target->scanLine(into.top() + y) + into.left() * 4,
                        m_layer.constScanLine(from.top() + y) + from.left() * 4,
                        static_cast<std::size_t>(into.width()) * 4);
    }
    return true;
}

void EffectField::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    syncTimer();
}

void EffectField::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    syncTimer();
}

void EffectField::syncTimer()
{
    if (isVisible() && !m_paused) {
        if (!m_ticker.isActive())
            m_ticker.start(m_frameIntervalMs, this, [this] { step(); });
    } else {
        m_ticker.stop();
    }
}

} // namespace velmora
