// The orb widget alone: its square, its frame timer and the repaint of one frame.
#include "dashboard/V3SanOrbView.h"

#include "dashboard/detail/OrbPainter.h"
#include "ui_kit/raster/CoverageFill.h"
#include "support/GalleryPicture.h"
#include "support/TextFaces.h"
#include "ui_kit/BundledFonts.h"

#include "../ui_kit/RenderHelpers.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cstdio>

#include <QDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The widget leaves room around the orb square for the ring and its glow, and the square stays
// centred; the frames step only while shown, not paused and with the waves in sight: near SAN
// 100 they roll above the flask, which the liquid fills, and nothing moves.
TEST(OrbViewTest, SquareAndTimer)
{
    V3SanOrbView orb;
    orb.setOrbSize(120);
    const double view = V3SanOrbView::viewSizeFor(120);
    EXPECT_GE(view, 120 * 1.28 + 20) << "the ring is 3.2 R wide, with a glow of 10";
    orb.resize(int(view), int(view));
    EXPECT_EQ(orb.orbRect().center(), QRectF(orb.rect()).center());
    EXPECT_DOUBLE_EQ(orb.orbRect().width(), 120);

    orb.setSan(60);
    EXPECT_FALSE(orb.isTicking()) << "not shown";
    orb.show();
    EXPECT_TRUE(orb.isTicking());
    orb.setPaused(true);
    EXPECT_FALSE(orb.isTicking());
    orb.setPaused(false);
    EXPECT_TRUE(orb.isTicking());

    struct Case
    {
        double san;
        bool moves;
    };
    for (const Case& c : {Case{100, false}, Case{99, false}, Case{97, true}, Case{50, true}, Case{0, true}}) {
        orb.setSan(c.san);
        EXPECT_EQ(orb.isTicking(), c.moves) << c.san;
        EXPECT_EQ(orb.waveBand().isEmpty(), !c.moves) << c.san;
    }
    orb.hide();
    EXPECT_FALSE(orb.isTicking());
}

// A frame of the waves draws only the band they sweep into the flask's picture, and the result
// is the picture drawn whole at that moment: the same pixels, at pixel ratio 1 and 2.
TEST(OrbViewTest, AFrameRedrawsOnlyTheWaveBand)
{
    for (const qreal dpr : {1.0, 2.0}) {
        double now = 100;
        auto orbAt = [&](V3SanOrbView& orb) {
            orb.setTimeSource([&] { return now; });
            orb.setOrbSize(150);
            const int view = int(V3SanOrbView::viewSizeFor(150));
            orb.resize(view, view);
            orb.setSan(60);
        };
        V3SanOrbView rolling;
        V3SanOrbView fresh; // drawn once, at the end
        orbAt(rolling);
        orbAt(fresh);
        test::renderWidget(rolling, dpr);
        EXPECT_EQ(rolling.flaskRenders(), 1);
        const QRect band = rolling.waveBand();
        ASSERT_FALSE(band.isEmpty());
        EXPECT_LT(band.height(), rolling.orbRect().height() / 4) << "a band, not the flask";
        for (int frame = 1; frame <= 3; ++frame) {
            now += 1.0 / 30;
            QImage image = test::blankImage(rolling.size(), dpr);
            rolling.render(&image, QPoint(), QRegion(band), QWidget::DrawChildren);
            EXPECT_EQ(rolling.bandRenders(), frame);
        }
        EXPECT_EQ(rolling.flaskRenders(), 1) << "the flask is not drawn whole again";
        EXPECT_EQ(test::renderWidget(rolling, dpr), test::renderWidget(fresh, dpr)) << "ratio " << dpr;
    }
}

// A surface as the painter draws it: its liquid's outline filled with its gradient, antialiased.
void paintWaveThroughThePainter(QPainter& p, const OrbGeometry& g, const SanColorScheme& colors, double san,
                                OrbPainter::Surface surface, double phase)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(OrbPainter::waveGradient(g, colors, surface));
    const double level = g.level(san);
    p.drawPath(g.liquidPath(surface == OrbPainter::Surface::back ? g.backWave(level) : g.frontWave(level), phase));
    p.restore();
}

// The liquid filled by its coverage and its rows' colours, cut by the circle's kept cover and
// laid over the disc, is the liquid drawn over the disc with its gradient through a clip to the
// circle: the same outside the circle, within a rounding step or two inside it and on its
// antialiased edge, within a few levels on the surfaces' own antialiased edges, for levels from
// low to high and at ratio 1 and 2.
TEST(OrbViewTest, TheDiscCutsTheLiquidAsAClipToTheCircleWould)
{
    const QSize size(150, 150);
    const OrbGeometry g = OrbGeometry::forSize(QSizeF(size));
    int worstInside = 0;
    int worstEdge = 0;
    int worstSurfaceEdge = 0;
    int edgePixels = 0;
    int surfaceEdgePixels = 0;
    CoverageFill fill;
    for (const qreal dpr : {1.0, 2.0}) {
        for (const double san : {90.0, 60.0, 30.0, 5.0}) {
            const SanColorScheme colors = SanColorScheme::forSan(san).withLayerOpacities();
            const double back = 0.3 + san / 100;
            const double front = 1.7 - san / 200;
            const std::pair<OrbPainter::Surface, double> surfaces[] = {{OrbPainter::Surface::back, back},
                                                                       {OrbPainter::Surface::front, front}};
            const QImage clipped = test::paintImage(size, dpr, [&](QPainter& p) {
                OrbPainter::paintBack(p, g);
                QPainterPath circle;
                circle.addEllipse(g.flaskRect());
                p.setClipPath(circle);
                for (const auto& [surface, phase] : surfaces)
                    paintWaveThroughThePainter(p, g, colors, san, surface, phase);
            });
            QImage cut = test::paintImage(size, dpr, [&](QPainter& p) { OrbPainter::paintBack(p, g); });
            QImage cover = test::paintImage(size, dpr, [&](QPainter& p) { OrbPainter::paintFlaskCover(p, g); });
            cut.setDevicePixelRatio(1);
            cover.setDevicePixelRatio(1);
            // Where either surface's edge passes: its pixels are partly covered.
            QImage surfaceEdge(cut.size(), QImage::Format_Grayscale8);
            surfaceEdge.fill(0);
            for (const auto& [surface, phase] : surfaces) {
                QImage coverage(cut.size(), QImage::Format_ARGB32_Premultiplied);
                coverage.fill(Qt::transparent);
                OrbPainter::fillWaveCoverage(coverage, g, san, surface, phase, QTransform::fromScale(dpr, dpr), fill);
                const QImage rows = OrbPainter::waveRowColours(g, colors, surface, dpr, QPointF(0, 0), cut.height());
                ASSERT_EQ(rows.height(), cut.height());
                OrbPainter::layInFlask(cut, coverage, cover, reinterpret_cast<const QRgb*>(rows.constBits()));
                for (int y = 0; y < cut.height(); ++y)
                    for (int x = 0; x < cut.width(); ++x) {
                        const int share = qAlpha(coverage.pixel(x, y));
                        // A pixel next to a partly covered one may be partly covered in the
                        // painter's own rasterising.
                        if (share > 0 && share < 255)
                            for (int dy = -1; dy <= 1; ++dy)
                                for (int dx = -1; dx <= 1; ++dx)
                                    if (surfaceEdge.valid(x + dx, y + dy))
                                        surfaceEdge.scanLine(y + dy)[x + dx] = 1;
                    }
            }
            ASSERT_EQ(cut.size(), clipped.size());
            for (int y = 0; y < cut.height(); ++y) {
                for (int x = 0; x < cut.width(); ++x) {
                    const QRgb a = cut.pixel(x, y);
                    const QRgb b = clipped.pixel(x, y);
                    const int through = qAlpha(cover.pixel(x, y));
                    if (through == 0) {
                        ASSERT_EQ(a, b) << x << "," << y << " san " << san << " ratio " << dpr;
                        continue;
                    }
                    const int difference =
                        std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                    if (surfaceEdge.scanLine(y)[x]) {
                        ++surfaceEdgePixels;
                        worstSurfaceEdge = std::max(worstSurfaceEdge, difference);
                        continue;
                    }
                    if (through == 255) {
                        // Blended in two steps (cut, then laid over) instead of one: rounding.
                        worstInside = std::max(worstInside, difference);
                        continue;
                    }
                    ++edgePixels;
                    worstEdge = std::max(worstEdge, difference);
                }
            }
        }
    }
    EXPECT_GT(edgePixels, 0);
    EXPECT_GT(surfaceEdgePixels, 0);
    EXPECT_LE(worstInside, 2) << "inside the circle";
    EXPECT_LE(worstEdge, 2) << "on the circle's antialiased edge";
    EXPECT_LE(worstSurfaceEdge, 4) << "on the surfaces' antialiased edges";
    std::printf("worst difference inside %d, on %d edge pixels %d, on %d pixels of the surfaces' edges %d of 255\n",
                worstInside, edgePixels, worstEdge, surfaceEdgePixels, worstSurfaceEdge);
}

// A repaint of part of the orb that leaves out the band (the eye moving behind it) keeps the
// waves where they are; the next repaint of the whole band moves them on.
TEST(OrbViewTest, APartialRepaintKeepsTheWavesStill)
{
    double now = 100;
    V3SanOrbView orb;
    orb.setTimeSource([&] { return now; });
    orb.setOrbSize(150);
    const int view = int(V3SanOrbView::viewSizeFor(150));
    orb.resize(view, view);
    orb.setSan(45);
    const QImage before = test::renderWidget(orb);
    const int renders = orb.flaskRenders() + orb.bandRenders();

    now += 0.5;
    const QRect band = orb.waveBand();
    const QRect corner(band.left(), band.bottom() + 4, band.width(), 20);
    QImage part = test::blankImage(orb.size(), 1);
    orb.render(&part, corner.topLeft(), QRegion(corner), QWidget::DrawChildren);
    EXPECT_EQ(orb.flaskRenders() + orb.bandRenders(), renders);
    for (int y = corner.top(); y < corner.bottom(); y += 3)
        for (int x = corner.left(); x < corner.right(); x += 3)
            ASSERT_EQ(part.pixel(x, y), before.pixel(x, y)) << x << "," << y;

    EXPECT_NE(test::renderWidget(orb), before) << "the waves move on in a repaint of their band";
    EXPECT_EQ(orb.bandRenders(), 1);
}

// The SAN number is drawn in the engraved face the program ships (Cinzel), whose digits are
// lining figures: the ink of "100", "18" and "5" stands as tall as the face's capitals, so it
// never reads as "IOO" or "I8".
TEST(OrbViewTest, NumberInTheShippedEngravedFace)
{
    ASSERT_TRUE(BundledFonts::ensureRegistered().contains(QStringLiteral("Cinzel")));
    for (const double size : {75.0, 150.0}) {
        V3SanOrbView orb;
        orb.setOrbSize(size);
        orb.resize(int(V3SanOrbView::viewSizeFor(size)), int(V3SanOrbView::viewSizeFor(size)));
        const QFont font = OrbPainter::numberFont(OrbGeometry::forSize(QSizeF(size, size)));
        const double cap = QFontMetricsF(font).capHeight();
        for (const int san : {100, 18, 5}) {
            orb.setSan(san);
            const QList<TextBox> boxes = orb.textBoxes();
            ASSERT_FALSE(boxes.isEmpty());
            EXPECT_EQ(boxes[0].text, QString::number(san));
            EXPECT_EQ(test::facesDrawing(boxes[0].text, font), QStringList{QStringLiteral("Cinzel")});
            EXPECT_NEAR(boxes[0].ink.height(), cap, 0.15 * cap) << san << " at " << size;
            EXPECT_TRUE(orb.orbRect().contains(boxes[0].ink)) << san;
        }
    }
}

// "SANITY" under the number is drawn where its capitals stand at least 4.5 device pixels tall:
// the orb of a 1920 x 1080 screen's window (150 points) shows it at pixel ratio 1, the smaller
// orb of the 1366 x 768 and 1280 x 720 screens' windows (72.8) leaves it out there, where it
// would be a smudge, and every orb of the main window shows it at ratio 2 (a 60-point orb would
// not). The number keeps its place at the centre either way.
TEST(OrbViewTest, TheWordShowsOnlyWhereItReads)
{
    ASSERT_TRUE(BundledFonts::ensureRegistered().contains(QStringLiteral("Cormorant Garamond")));
    struct Case
    {
        double size;
        qreal ratio;
        bool shows;
    };
    const Case cases[] = {
        {72.8, 1, false}, {93, 1, false}, {120, 1, false}, {150, 1, true}, {200, 1, true},
        {60, 2, false},   {72.8, 2, true}, {93, 2, true},  {120, 2, true}, {150, 2, true},
        {72.8, 1.5, false}, {120, 1.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " points at ratio " << c.ratio);
        const OrbGeometry g = OrbGeometry::forSize(QSizeF(c.size, c.size));
        const double cap = QFontMetricsF(OrbPainter::wordFont(g)).capHeight();
        EXPECT_EQ(OrbPainter::showsWord(g, c.ratio), c.shows) << "cap height " << cap * c.ratio << " device pixels";
        const QList<TextRun> runs = OrbPainter::readout(g, 72, c.ratio);
        ASSERT_EQ(runs.size(), c.shows ? 2 : 1);
        EXPECT_EQ(runs[0].text, QStringLiteral("72"));
        EXPECT_NEAR(runs[0].box.center().x(), g.centre.x(), 0.5);
        if (c.shows) {
            EXPECT_EQ(runs[1].text, QStringLiteral("SANITY"));
        }
    }

    // The view decides by its own pixel ratio (1 here) and reports the word where it draws it.
    for (const double size : {93.0, 150.0}) {
        V3SanOrbView orb;
        orb.setOrbSize(size);
        orb.resize(int(V3SanOrbView::viewSizeFor(size)), int(V3SanOrbView::viewSizeFor(size)));
        orb.setSan(72);
        ASSERT_EQ(orb.devicePixelRatioF(), 1.0);
        const bool reads = OrbPainter::showsWord(OrbGeometry::forSize(QSizeF(size, size)), 1.0);
        const QList<TextBox> boxes = orb.textBoxes();
        ASSERT_EQ(boxes.size(), reads ? 2 : 1) << size;
        EXPECT_EQ(boxes[0].text, QStringLiteral("72"));
        if (reads) {
            EXPECT_EQ(boxes[1].text, QStringLiteral("SANITY"));
            // Capitals alone: the word's ink is as tall as its capitals.
            EXPECT_GE(boxes[1].ink.height(), OrbPainter::kLeastWordCapHeight - 0.5) << size;
        }
        EXPECT_NEAR(boxes[0].ink.center().x(), orb.orbRect().center().x(), 2) << size;
    }
}

// The orb draws nothing outside the ring's reach and something at its centre, for any size.
TEST(OrbViewTest, PaintsInsideItsReach)
{
    for (double size : {120.0, 150.0, 200.0}) {
        V3SanOrbView orb;
        orb.setOrbSize(size);
        const int view = int(V3SanOrbView::viewSizeFor(size));
        orb.resize(view, view);
        const QImage image = test::renderWidget(orb);
        EXPECT_EQ(test::at(image, 0, 0).alpha(), 0) << size;
        EXPECT_EQ(test::at(image, view - 1, view - 1).alpha(), 0) << size;
        const QPointF c = orb.orbRect().center();
        EXPECT_EQ(test::at(image, c.x() - size * 0.2, c.y() + size * 0.2).alpha(), 255) << size;
    }
}

// The orb close up at pixel ratio 2, at SAN 100, 50 and 10, for a person to look at:
// <build>/gallery/orb@2x.png.
TEST(OrbViewTest, GalleryCloseUp)
{
    const int view = int(V3SanOrbView::viewSizeFor(200));
    QImage sheet = test::blankImage(QSize(view * 3, view), 2);
    sheet.fill(QColor(20, 10, 38));
    QPainter p(&sheet);
    int x = 0;
    for (double san : {100.0, 50.0, 10.0}) {
        V3SanOrbView orb;
        orb.setTimeSource([] { return 0.0; }); // the waves at their starting phase, every run alike
        orb.setOrbSize(200);
        orb.resize(view, view);
        orb.setSan(san);
        orb.render(&p, QPoint(x, 0), QRegion(), QWidget::DrawChildren);
        x += view;
    }
    p.end();
    ASSERT_TRUE(test::saveGalleryPicture(sheet, QStringLiteral("orb@2x.png")));
}

} // namespace
} // namespace velmora
