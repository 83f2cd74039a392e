#include "dashboard/detail/OrbPainter.h"

#include "ui_kit/CardIconCache.h"
#include "ui_kit/Shadow.h"
#include "ui_kit/TemplateImage.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"
#include "ui_kit/raster/CoverageFill.h"
#include "ui_kit/raster/PixelBlend.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTransform>

#include <algorithm>

namespace velmora::OrbPainter {

namespace {

const QString kRingName = QStringLiteral("cthulhu_ring_frame");

// A run drawn centred in its box, with a stack of glows (colour and radius), first one lowest.
void drawGlowingText(QPainter& p, const TextRun& run, const QColor& color,
                     std::initializer_list<std::pair<QColor, double>> glows)
{
    auto draw = [&](QPainter& tp) {
        tp.setFont(run.font);
        tp.setPen(color);
        tp.drawText(run.box, run.flags, run.text);
    };
    for (const auto& [glow, radius] : glows)
        Shadow::paintShadowOnly(p, run.box.adjusted(-3 * radius, -3 * radius, 3 * radius, 3 * radius), radius, glow,
                                QPointF(0, 0), draw);
    draw(p);
}

// A run of `text` centred on a point.
TextRun centredRun(const QString& text, const QFont& font, QPointF centre)
{
    const QFontMetricsF fm(font);
    const double width = fm.horizontalAdvance(text) + 4;
    return {text, font, QRectF(centre.x() - width / 2, centre.y() - fm.height() / 2, width, fm.height()),
            Qt::AlignCenter};
}

void paintRing(QPainter& p, const OrbGeometry& g)
{
    std::shared_ptr<QSvgRenderer> ring = CardIconCache::shared().image(kRingName);
    if (!ring)
        return;
    const QRectF frame = ringFrame(g);
    Shadow::paintWithShadow(p, frame.adjusted(-30, -30, 30, 30), 10, V3Palette::withOpacity(V3Palette::purple(), 0.55),
                            QPointF(0, 0), [&](QPainter& rp) {
                                TemplateImage::paint(rp, *ring, QStringLiteral("orb-ring"), frame,
                                                     V3Palette::purpleLight(), TemplateImage::Mode::Multiply);
                            });
}

} // namespace

double overhang(double orbSize)
{
    // The ring is 3.2R = 1.28 S wide, 0.14 S past each side; its glow reaches 10 points further.
    return 0.14 * orbSize + 24;
}

QRectF ringFrame(const OrbGeometry& g)
{
    const double edge = 3.2 * g.radius;
    return {g.centre.x() - edge / 2, g.centre.y() - edge / 2, edge, edge};
}

void paintBack(QPainter& p, const OrbGeometry& g)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 10, 38));
    p.drawEllipse(g.flaskRect());
    p.restore();
}

QLinearGradient waveGradient(const OrbGeometry& g, const SanColorScheme& c, Surface surface)
{
    const QRectF bounds(QPointF(0, 0), g.size);
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    if (surface == Surface::back)
        gradient.setStops({{0, c.backTop}, {1, c.backBottom}});
    else
        gradient.setStops({{0, c.liquidTop}, {0.55, c.liquidMid}, {1, c.liquidBottom}});
    return gradient;
}

QImage waveRowColours(const OrbGeometry& g, const SanColorScheme& c, Surface surface, qreal dpr, QPointF orbAt,
                      int rows)
{
    // A column of the picture filled with the gradient: it runs straight down, so every pixel
    // of a row takes the colour the column's pixel does.
    QImage column(1, std::max(rows, 1), QImage::Format_ARGB32_Premultiplied);
    column.fill(Qt::transparent);
    column.setDevicePixelRatio(dpr);
    QPainter p(&column);
    p.translate(orbAt);
    p.fillRect(QRectF(-orbAt.x() - 1, -orbAt.y() - 1, 2 + 2 / dpr, rows / dpr + 2), waveGradient(g, c, surface));
    p.end();
    column.setDevicePixelRatio(1);
    return column;
}

void fillWaveCoverage(QImage& coverage, const OrbGeometry& g, double san, Surface surface, double phase,
                      const QTransform& toPixels, CoverageFill& fill)
{
    if (g.unit <= 0)
        return;
    const double level = g.level(san);
    const QList<QPointF> outline =
        g.liquidOutline(surface == Surface::back ? g.backWave(level) : g.frontWave(level), phase);
    fill.begin(coverage.size());
    fill.addPolygon(outline.constData(), std::size_t(outline.size()), toPixels);
    fill.fill(coverage, 0xffffffff);
}

void paintFlaskCover(QPainter& p, const OrbGeometry& g)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(g.flaskRect());
    p.setClipPath(circle, Qt::IntersectClip);
    p.fillRect(QRectF(QPointF(0, 0), g.size).adjusted(-1, -1, 1, 1), Qt::black);
    p.restore();
}

void layInFlask(QImage& picture, const QImage& coverage, const QImage& cover, const QRgb* rowColours)
{
    const int width = std::min({picture.width(), coverage.width(), cover.width()});
    const int height = std::min({picture.height(), coverage.height(), cover.height()});
    for (int y = 0; y < height; ++y) {
        const quint32 colour = rowColours[y];
        const auto* covered = reinterpret_cast<const quint32*>(coverage.constScanLine(y));
        const auto* through = reinterpret_cast<const quint32*>(cover.constScanLine(y));
        auto* out = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Filled in white, every channel of the coverage is the share covered.
            const quint32 share = covered[x] & 0xff;
            const quint32 cut = qAlpha(through[x]);
            if (share == 0 || cut == 0)
                continue;
            // As a fill of the gradient at that coverage, then cut by the circle, then laid over.
            quint32 source = share == 255 ? colour : PixelBlend::byteMul(colour, share);
            if (cut != 255)
                source = PixelBlend::byteMul(source, cut);
            out[x] = PixelBlend::over(out[x], source, 255);
        }
    }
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

    paintRing(p, g);

    // The readout: the number over "SANITY", each with its glows.
    const QList<TextRun> texts = readout(g, roundedSan, p.device() ? p.device()->devicePixelRatioF() : 1.0);
    drawGlowingText(p, texts[0], s.textColor,
                    {{V3Palette::withOpacity(s.textShadow, 0.95), 12}, {QColor(0, 0, 0, 153), 4}});
    if (texts.size() > 1)
        drawGlowingText(p, texts[1], V3Palette::withOpacity(s.textColor, 0.78),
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

QFont numberFont(const OrbGeometry& g)
{
    return V3Font::engraved(52 * g.unit, QFont::Bold);
}

QFont wordFont(const OrbGeometry& g)
{
    return V3Font::tracked(V3Font::display(true, 11 * g.unit), 3);
}

bool showsWord(const OrbGeometry& g, qreal devicePixelRatio)
{
    // The metrics are logical pixels; what reads is decided by the pixels that draw it.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    return g.unit > 0 && QFontMetricsF(wordFont(g)).capHeight() * ratio >= kLeastWordCapHeight;
}

QList<TextRun> readout(const OrbGeometry& g, int roundedSan, qreal devicePixelRatio)
{
    const QFont number = numberFont(g);
    const double numberHeight = QFontMetricsF(number).height();
    const QString digits = QString::number(roundedSan);
    if (!showsWord(g, devicePixelRatio)) {
        // The number alone, where the pair's centre would be.
        return {centredRun(digits, number, QPointF(g.centre.x(), g.centre.y() + 2))};
    }
    // The number over "SANITY", 4 points closer than their lines, the pair centred 2 points
    // below the centre; the word is then moved down 4 points.
    const QFont word = wordFont(g);
    const double wordHeight = QFontMetricsF(word).height();
    const double top = g.centre.y() + 2 - (numberHeight - 4 + wordHeight) / 2;
    return {centredRun(digits, number, QPointF(g.centre.x(), top + numberHeight / 2)),
            centredRun(QStringLiteral("SANITY"), word,
                       QPointF(g.centre.x(), top + numberHeight - 4 + wordHeight / 2 + 4))};
}

} // namespace velmora::OrbPainter
