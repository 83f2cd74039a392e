#include "dashboard/detail/OrbPainter.h"

#include "ui_kit/CardIconCache.h"
#include "ui_kit/Shadow.h"
#include "ui_kit/TemplateImage.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace velmora::OrbPainter {

namespace {

const QString kRingName = QStringLiteral("cthulhu_ring_frame");

QPainterPath circle(const OrbGeometry& g)
{
    QPainterPath path;
    path.addEllipse(g.flaskRect());
    return path;
}

// Text centred on a point, with a stack of glows (colour and radius), first one lowest.
void drawGlowingText(QPainter& p, const QString& text, const QFont& font, const QColor& color, QPointF centre,
                     std::initializer_list<std::pair<QColor, double>> glows)
{
    const QFontMetricsF fm(font);
    const QRectF box(centre.x() - fm.horizontalAdvance(text) / 2 - 2, centre.y() - fm.height() / 2,
                     fm.horizontalAdvance(text) + 4, fm.height());
    auto draw = [&](QPainter& tp) {
        tp.setFont(font);
        tp.setPen(color);
        tp.drawText(box, Qt::AlignCenter, text);
    };
    for (const auto& [glow, radius] : glows)
        Shadow::paintShadowOnly(p, box.adjusted(-3 * radius, -3 * radius, 3 * radius, 3 * radius), radius, glow,
                                QPointF(0, 0), draw);
    draw(p);
}

} // namespace

double overhang(double orbSize)
{
    // The ring is 3.2R = 1.28 S wide, 0.14 S past each side; its glow reaches 10 points further.
    return 0.14 * orbSize + 24;
}

void paintBack(QPainter& p, const OrbGeometry& g)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 10, 38));
    p.drawEllipse(g.flaskRect());
    if (std::shared_ptr<QSvgRenderer> ring = CardIconCache::shared().image(kRingName)) {
        const double edge = 3.2 * g.radius;
        const QRectF frame(g.centre.x() - edge / 2, g.centre.y() - edge / 2, edge, edge);
        Shadow::paintWithShadow(p, frame.adjusted(-30, -30, 30, 30), 10, V3Palette::withOpacity(V3Palette::purple(), 0.55),
                                QPointF(0, 0), [&](QPainter& rp) {
                                    TemplateImage::paint(rp, *ring, QStringLiteral("orb-ring"), frame,
                                                         V3Palette::purpleLight(), TemplateImage::Mode::Multiply);
                                });
    }
    p.restore();
}

void paintLiquid(QPainter& p, const OrbGeometry& g, const SanColorScheme& c, double san, double backPhase,
                 double frontPhase)
{
    if (g.unit <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPainterPath flask = circle(g);
    const QRectF bounds(QPointF(0, 0), g.size);
    const double level = g.level(san);

    QLinearGradient back(bounds.topLeft(), bounds.bottomLeft());
    back.setStops({{0, c.backTop}, {1, c.backBottom}});
    p.setBrush(back);
    p.setClipPath(flask, Qt::IntersectClip);
    p.drawPath(g.liquidPath(g.backWave(level), backPhase));

    QLinearGradient front(bounds.topLeft(), bounds.bottomLeft());
    front.setStops({{0, c.liquidTop}, {0.55, c.liquidMid}, {1, c.liquidBottom}});
    p.setBrush(front);
    p.drawPath(g.liquidPath(g.frontWave(level), frontPhase));
    p.restore();
}

void paintFront(QPainter& p, const OrbGeometry& g, const SanColorScheme& s, int roundedSan)
{
    const double d = g.unit;
    if (d <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double cx = g.centre.x();
    const double cy = g.centre.y();

    // The readout: the number over "SANITY", 4 points apart less, centred 2 points below the centre.
    const QFont numberFont = V3Font::engraved(52 * d, QFont::Bold);
    const QFont wordFont = V3Font::tracked(V3Font::display(true, 11 * d), 3);
    const double numberHeight = QFontMetricsF(numberFont).height();
    const double wordHeight = QFontMetricsF(wordFont).height();
    const double stackHeight = numberHeight - 4 + wordHeight;
    const double top = cy + 2 - stackHeight / 2;
    drawGlowingText(p, QString::number(roundedSan), numberFont, s.textColor,
                    QPointF(cx, top + numberHeight / 2),
                    {{V3Palette::withOpacity(s.textShadow, 0.95), 12}, {QColor(0, 0, 0, 153), 4}});
    drawGlowingText(p, QStringLiteral("SANITY"), wordFont, V3Palette::withOpacity(s.textColor, 0.78),
                    QPointF(cx, top + numberHeight - 4 + wordHeight / 2 + 4),
                    {{V3Palette::withOpacity(s.textShadow, 0.95), 4}});

    // The notch: a small diamond on top of the flask, with a purple glow.
    QPainterPath notch;
    notch.moveTo(cx, cy - 86 * d);
    notch.lineTo(cx + 4 * d, cy - 82 * d);
    notch.lineTo(cx, cy - 78 * d);
    notch.lineTo(cx - 4 * d, cy - 82 * d);
    notch.closeSubpath();
    const QRectF notchArea = notch.boundingRect().adjusted(-20, -20, 20, 20);
    Shadow::paintWithShadow(p, notchArea, 6, V3Palette::purple(), QPointF(0, 0),
                            [&](QPainter& np) { np.fillPath(notch, V3Palette::purpleLight()); });

    // The tick across the top of the circle.
    QPen tick(V3Palette::withOpacity(V3Palette::purple(), 0.6), 0.8, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    tick.setMiterLimit(10);
    p.setPen(tick);
    p.drawLine(QPointF(cx - 8 * d, cy - 80 * d), QPointF(cx + 8 * d, cy - 80 * d));
    p.restore();
}

} // namespace velmora::OrbPainter
