#include "dashboard/V3SanOrbView.h"

#include "core/SanMath.h"
#include "dashboard/detail/OnScreenTimer.h"
#include "dashboard/detail/OrbPainter.h"
#include "ui_kit/TextInk.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace velmora {

namespace {

double monotonicSeconds()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

QString colorKey(const QColor& c)
{
    return QString::number(c.rgba64(), 16);
}

} // namespace

V3SanOrbView::V3SanOrbView(QWidget* parent)
    : QWidget(parent)
    , m_scheme(SanColorScheme::forSan(m_san))
    , m_layerColors(m_scheme.withLayerOpacities())
    , m_frameTimer(new OnScreenTimer(this, kFrameIntervalMs, [this] { frame(); }))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool V3SanOrbView::isTicking() const
{
    return m_frameTimer->isActive();
}

void V3SanOrbView::setSan(double san)
{
    if (san == m_san || (std::isnan(san) && std::isnan(m_san)))
        return;
    m_san = san;
    m_scheme = SanColorScheme::forSan(san);
    m_layerColors = m_scheme.withLayerOpacities();
    applyMotion();
    update();
}

void V3SanOrbView::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    applyMotion();
    m_frameTimer->setPaused(paused);
    update();
}

void V3SanOrbView::setOrbSize(double size)
{
    if (!std::isfinite(size) || size < 0 || size == m_orbSize)
        return;
    m_orbSize = size;
    applyMotion();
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

QList<TextBox> V3SanOrbView::textBoxes() const
{
    const QRectF orb = orbRect();
    QList<TextBox> boxes;
    for (const TextRun& run : OrbPainter::readout(OrbGeometry::forSize(orb.size()), SanMath::roundedSan(m_san))) {
        TextBox box = TextInk::box(run);
        box.ink.translate(orb.topLeft());
        boxes << box;
    }
    return boxes;
}

void V3SanOrbView::setTimeSource(std::function<double()> source)
{
    m_timeSource = std::move(source);
    m_motion = OrbMotion();
    applyMotion();
}

double V3SanOrbView::now() const
{
    return m_timeSource ? m_timeSource() : monotonicSeconds();
}

void V3SanOrbView::applyMotion()
{
    m_motion.update(m_san, m_paused, QSizeF(m_orbSize, m_orbSize), now());
}

void V3SanOrbView::frame()
{
    // Only the band where the two surfaces roll changes from one frame to the next.
    const QRectF orb = orbRect();
    const OrbGeometry g = OrbGeometry::forSize(orb.size());
    const QRectF band = g.motionBand(g.level(m_motion.san()));
    if (!band.isEmpty())
        update(band.translated(orb.topLeft()).toAlignedRect());
}

void V3SanOrbView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyMotion();
}

void V3SanOrbView::paintEvent(QPaintEvent* event)
{
    const QRectF orb = orbRect();
    if (orb.width() <= 1 || orb.height() <= 1)
        return;
    const OrbGeometry g = OrbGeometry::forSize(orb.size());
    const qreal dpr = devicePixelRatioF();
    const QString sizeKey = QString::number(m_orbSize, 'f', 2);

    QPainter p(this);
    p.setClipRegion(event->region());
    const QPixmap& back = m_back.layer(size(), dpr, sizeKey, [&](QPainter& lp) {
        lp.translate(orb.topLeft());
        OrbPainter::paintBack(lp, g);
    });
    p.drawPixmap(0, 0, back);

    const double t = now();
    p.save();
    p.translate(orb.topLeft());
    const double level = g.level(m_motion.san());
    OrbPainter::paintLiquid(p, g, m_layerColors, m_motion.san(), m_motion.phase(g.backWave(level).period, t),
                            m_motion.phase(g.frontWave(level).period, t));
    p.restore();

    const int shown = SanMath::roundedSan(m_san);
    const QString frontKey =
        sizeKey + u'|' + QString::number(shown) + u'|' + colorKey(m_scheme.textColor) + u'|' + colorKey(m_scheme.textShadow);
    const QPixmap& front = m_front.layer(size(), dpr, frontKey, [&](QPainter& lp) {
        lp.translate(orb.topLeft());
        OrbPainter::paintFront(lp, g, m_scheme, shown);
    });
    p.drawPixmap(0, 0, front);
}

} // namespace velmora
