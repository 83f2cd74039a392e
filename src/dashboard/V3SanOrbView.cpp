#include "dashboard/V3SanOrbView.h"

#include "core/SanMath.h"
#include "dashboard/detail/OrbPainter.h"
#include "dashboard/detail/PaintRatio.h"
#include "ui_kit/RegionPaint.h"
#include "ui_kit/TextInk.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace velmora {

namespace {

double monotonicSeconds()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// The colour as the 8-bit layer shows it: finer steps of SAN that round to the same colour
// leave the cached readout as it is.
QString colorKey(const QColor& c)
{
    return QString::number(c.rgba(), 16);
}

} // namespace

V3SanOrbView::V3SanOrbView(QWidget* parent)
    : QWidget(parent)
    , m_scheme(SanColorScheme::forSan(m_san))
    , m_layerColors(m_scheme.withLayerOpacities())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    applyMotion();
}

void V3SanOrbView::setSan(double san)
{
    if (san == m_san || (std::isnan(san) && std::isnan(m_san)))
        return;
    m_san = san;
    m_scheme = SanColorScheme::forSan(san);
    m_layerColors = m_scheme.withLayerOpacities();
    applyMotion();
    syncTicking();
    update();
}

void V3SanOrbView::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    applyMotion();
    syncTicking();
    update();
}

void V3SanOrbView::setOrbSize(double size)
{
    if (!std::isfinite(size) || size < 0 || size == m_orbSize)
        return;
    m_orbSize = size;
    applyMotion();
    syncTicking();
    update();
}

double V3SanOrbView::viewSizeFor(double orbSize)
{
    return orbSize + 2 * OrbPainter::overhang(orbSize);
}

QRectF V3SanOrbView::orbRect() const
{
    const QPointF c = QRectF(rect()).center();
    return {c.x() - m_orbSize / 2, c.y() - m_orbSize / 2, m_orbSize, m_orbSize};
}

QRect V3SanOrbView::waveBand() const
{
    const QRectF orb = orbRect();
    if (orb.width() <= 1 || orb.height() <= 1)
        return {};
    const OrbGeometry g = OrbGeometry::forSize(orb.size());
    const QRectF band = g.motionBand(g.level(m_motion.san()));
    if (band.isEmpty())
        return {};
    return band.translated(orb.topLeft()).toAlignedRect().intersected(rect());
}

QRect V3SanOrbView::flaskArea() const
{
    const QRectF orb = orbRect();
    const QRectF flask = OrbGeometry::forSize(orb.size()).flaskRect().translated(orb.topLeft());
    // The disc's antialiased edge reaches a fraction of a point past the circle.
    return flask.adjusted(-2, -2, 2, 2).toAlignedRect().intersected(rect());
}

QList<TextBox> V3SanOrbView::textBoxes() const
{
    const QRectF orb = orbRect();
    QList<TextBox> boxes;
    for (const TextRun& run : OrbPainter::readout(OrbGeometry::forSize(orb.size()), SanMath::roundedSan(m_san),
                                                        devicePixelRatioF())) {
        TextBox box = TextInk::box(run);
        box.ink.translate(orb.topLeft());
        boxes << box;
    }
    return boxes;
}

QPainterPath V3SanOrbView::artShape() const
{
    const QRectF orb = orbRect();
    const OrbGeometry g = OrbGeometry::forSize(orb.size());
    QPainterPath ring;
    if (g.radius <= 0)
        return ring;
    ring.addEllipse(OrbPainter::ringFrame(g).translated(orb.topLeft()));
    ring.addEllipse(g.flaskRect().translated(orb.topLeft()));
    return ring; // odd-even: the flask is the hole
}

QPainterPath V3SanOrbView::opaqueShape() const
{
    const QRectF orb = orbRect();
    const OrbGeometry g = OrbGeometry::forSize(orb.size());
    QPainterPath disc;
    if (g.radius > 0)
        disc.addEllipse(g.flaskRect().translated(orb.topLeft()));
    return disc;
}

void V3SanOrbView::setTimeSource(std::function<double()> source)
{
    m_timeSource = std::move(source);
    m_motion = OrbMotion();
    applyMotion();
    update();
}

double V3SanOrbView::now() const
{
    return m_timeSource ? m_timeSource() : monotonicSeconds();
}

void V3SanOrbView::applyMotion()
{
    m_motion.update(m_san, m_paused, QSizeF(m_orbSize, m_orbSize), now());
}

void V3SanOrbView::syncTicking()
{
    // Nothing to step while nobody can see it, while paused, or while the waves roll above the
    // flask (the liquid then fills it and stands still).
    const bool run = isVisible() && !m_paused && !waveBand().isEmpty();
    if (run && !m_ticker.isActive())
        m_ticker.start(kFrameIntervalMs, this, [this] { frame(); });
    else if (!run)
        m_ticker.stop();
}

void V3SanOrbView::frame()
{
    // Only the band where the two surfaces roll changes from one frame to the next.
    const QRect band = waveBand();
    if (band.isEmpty()) {
        syncTicking();
        return;
    }
    if (phasesAt(now()) != m_flaskPhases && !(m_frameSink && m_frameSink(QRegion(band))))
        update(band);
}

std::pair<double, double> V3SanOrbView::phasesAt(double t) const
{
    const OrbGeometry g = OrbGeometry::forSize(orbRect().size());
    const double level = g.level(m_motion.san());
    return {m_motion.phase(g.backWave(level).period, t), m_motion.phase(g.frontWave(level).period, t)};
}

V3SanOrbView::FlaskKey V3SanOrbView::flaskKey(qreal dpr) const
{
    const QRect area = flaskArea();
    const QRectF orb = orbRect();
    FlaskKey key;
    key.pixels = QSize(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr)));
    key.orb = orb.translated(-QPointF(area.topLeft()));
    key.level = OrbGeometry::forSize(orb.size()).level(m_motion.san());
    const SanColorScheme& c = m_layerColors;
    key.colors = {c.liquidTop.rgba(), c.liquidMid.rgba(), c.liquidBottom.rgba(), c.backTop.rgba(), c.backBottom.rgba()};
    return key;
}

bool V3SanOrbView::renderFlask(qreal dpr, std::pair<double, double> phases)
{
    const FlaskKey key = flaskKey(dpr);
    if (key.pixels.isEmpty())
        return false;
    const bool whole = m_flask.isNull() || !(key == m_flaskKey) || !qFuzzyCompare(m_flask.devicePixelRatio(), dpr);
    if (!whole && phases == m_flaskPhases)
        return false;
    QRect pixels;
    if (whole) {
        m_flask = QImage(key.pixels, QImage::Format_ARGB32_Premultiplied);
        m_flask.setDevicePixelRatio(dpr);
        pixels = m_flask.rect();
        ++m_flaskRenders;
    } else {
        // The waves moved on at the same level: only the rows they sweep change.
        const QRectF band = QRectF(waveBand().translated(-flaskArea().topLeft()));
        pixels = QRectF(band.topLeft() * dpr, band.size() * dpr).toAlignedRect().intersected(m_flask.rect());
        ++m_bandRenders;
    }
    if (!pixels.isEmpty()) {
        const OrbGeometry g = OrbGeometry::forSize(key.orb.size());
        // Each part is drawn into a picture that begins where the flask's does, so that every
        // pixel meets the same grid (and gradient) as in the flask drawn whole; only the rows
        // down to the band's end are made, only the band's are touched.
        const QSize reach(m_flask.width(), pixels.bottom() + 1);
        const QRectF clip(QPointF(pixels.topLeft()) / dpr, QSizeF(pixels.size()) / dpr);
        auto draw = [&](QImage& image, const std::function<void(QPainter&)>& paint) {
            const std::size_t bytes = static_cast<std::size_t>(pixels.width()) * 4;
            for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                std::memset(image.scanLine(y) + pixels.left() * 4, 0, bytes);
            image.setDevicePixelRatio(dpr);
            {
                QPainter pp(&image);
                pp.setClipRect(clip);
                pp.translate(key.orb.topLeft());
                paint(pp);
            }
            image.setDevicePixelRatio(1);
        };
        // The disc under the band, the circle's cover and the surfaces' colours are the same at
        // every frame: they are drawn once and kept.
        if (whole || m_discRect != pixels || m_disc.isNull()) {
            QImage scratch(reach, QImage::Format_ARGB32_Premultiplied);
            draw(scratch, [&](QPainter& pp) { OrbPainter::paintBack(pp, g); });
            m_disc = scratch.copy(pixels);
            draw(scratch, [&](QPainter& pp) { OrbPainter::paintFlaskCover(pp, g); });
            m_cover = scratch.copy(pixels);
            m_discRect = pixels;
        }
        if (whole || m_rowColours[0].height() != m_flask.height()) {
            m_rowColours[0] = OrbPainter::waveRowColours(g, m_layerColors, OrbPainter::Surface::back, dpr,
                                                         key.orb.topLeft(), m_flask.height());
            m_rowColours[1] = OrbPainter::waveRowColours(g, m_layerColors, OrbPainter::Surface::front, dpr,
                                                         key.orb.topLeft(), m_flask.height());
        }
        // The disc, then each surface cut to the circle and laid over it, in the flask's own
        // pixels.
        auto band = [&](QImage& image) {
            return QImage(image.scanLine(pixels.top()) + pixels.left() * 4, pixels.width(), pixels.height(),
                          image.bytesPerLine(), image.format());
        };
        const std::size_t rowBytes = static_cast<std::size_t>(pixels.width()) * 4;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            std::memcpy(m_flask.scanLine(y) + pixels.left() * 4, m_disc.constScanLine(y - pixels.top()), rowBytes);
        QImage flaskBand = band(m_flask);
        // Kept between frames: only the band's rows are cleared and read (where the crests rise
        // above the flask, the fill also reaches rows above the band, which nothing reads).
        if (m_wave.size() != reach)
            m_wave = QImage(reach, QImage::Format_ARGB32_Premultiplied);
        const QTransform toPixels(dpr, 0, 0, dpr, key.orb.left() * dpr, key.orb.top() * dpr);
        const std::pair<OrbPainter::Surface, double> surfaces[] = {{OrbPainter::Surface::back, phases.first},
                                                                   {OrbPainter::Surface::front, phases.second}};
        for (const auto& [surface, phase] : surfaces) {
            for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                std::memset(m_wave.scanLine(y), 0, static_cast<std::size_t>(m_wave.bytesPerLine()));
            OrbPainter::fillWaveCoverage(m_wave, g, m_motion.san(), surface, phase, toPixels, m_fill);
            const QImage& colours = m_rowColours[surface == OrbPainter::Surface::back ? 0 : 1];
            OrbPainter::layInFlask(flaskBand, band(m_wave), m_cover,
                                   reinterpret_cast<const QRgb*>(colours.constBits()) + pixels.top());
        }
        if (whole) {
            // The band's are kept, once a frame draws the band.
            m_disc = QImage();
            m_cover = QImage();
            m_wave = QImage();
        }
    }
    m_flaskKey = key;
    m_flaskPhases = phases;
    return true;
}

void V3SanOrbView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyMotion();
    syncTicking();
}

void V3SanOrbView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    syncTicking();
}

void V3SanOrbView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    syncTicking();
}

void V3SanOrbView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    paintOnto(p, event->region());
}

void V3SanOrbView::paintOnto(QPainter& p, const QRegion& exposed)
{
    const QRectF orb = orbRect();
    if (orb.width() <= 1 || orb.height() <= 1)
        return;
    const qreal dpr = paintRatio(p);

    // The waves move on only in a repaint of their whole band, so that a repaint of part of the
    // orb (the eye moving behind it) never shows two phases side by side.
    const QRect band = waveBand();
    const bool bandExposed = !band.isEmpty() && (QRegion(band) - exposed).isEmpty();
    const bool fresh = m_flask.isNull() || m_flaskPhases.first < 0;
    renderFlask(dpr, bandExposed || fresh ? phasesAt(now()) : m_flaskPhases);

    const OrbGeometry g = OrbGeometry::forSize(orb.size());
    const int shown = SanMath::roundedSan(m_san);
    const QString frontKey = QString::number(m_orbSize, 'f', 2) + u'|' + QString::number(shown) + u'|' +
                             colorKey(m_scheme.textColor) + u'|' + colorKey(m_scheme.textShadow);
    const QPixmap& front = m_front.layer(size(), devicePixelRatioF(), frontKey, [&](QPainter& lp) {
        lp.translate(orb.topLeft());
        OrbPainter::paintFront(lp, g, m_scheme, shown);
    });
    const QPointF flaskAt(flaskArea().topLeft());
    paintByRects(p, exposed, [&] { p.drawImage(flaskAt, m_flask); });
    // The front (ring, readout, notch) is mostly clear: it is copied only where it has ink.
    paintByRects(p, exposed & m_front.ink(), [&] { p.drawPixmap(0, 0, front); });
}

} // namespace velmora
