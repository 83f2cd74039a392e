#include "ui_kit/raster/BandedImageDraw.h"
#include "ui_kit/raster/CoverageFill.h"
#include "ui_kit/raster/Hairline.h"
#include "effects/SplitMix64Generator.h"
#include "effects/TentacleEnhance.h"
#include "effects/TentacleFrameBuilder.h"
#include "effects/TentacleGenerator.h"
#include "effects/TentacleSim.h"

#include "platform/fake/FakeMonotonicClock.h"
#include "support/ImageDifference.h"
#include "support/PooledThreads.h"
#include "support/VariedImage.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {
namespace {

const QColor kBody(120, 30, 160);
const QColor kRim(210, 190, 255, 69);

QImage clearImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

using test::compareImages;
using Difference = test::ImageDifference;

// A frame of real tentacles grown from `branches` for 30 frames.
TentacleRenderFrame grownFrame(const std::vector<Branch>& branches)
{
    SplitMix64Generator random(3);
    FakeMonotonicClock clock;
    TentacleSim::Services services;
    services.random = &random;
    services.clock = &clock;
    TentacleSim sim(0, services);
    sim.install(branches, 0);
    for (int i = 1; i <= 30; ++i)
        sim.step(i / 24.0);
    return TentacleFrameBuilder::makeRenderFrame(sim, {}, std::nullopt, 2);
}

// The outlines of a grown frame of real tentacles.
std::vector<std::vector<QPointF>> outlines(const std::vector<Branch>& branches)
{
    std::vector<std::vector<QPointF>> result;
    for (const TentacleRenderChain& part : grownFrame(branches).chainFrames)
        result.push_back(part.outline);
    return result;
}

struct Scene
{
    const char* name;
    std::vector<std::vector<QPointF>> shapes;
    QSize size; // in the scene's own points
    double scale; // device pixels per point
};

std::vector<Scene> scenes()
{
    SplitMix64Generator layout(7);
    const QRectF screen(0, 0, 960, 540);
    const auto edge = outlines(TentacleGenerator::makeEdgeTentacleBranches(layout, {0.6, 0.6, true}, screen));
    const auto rift = outlines(TentacleGenerator::makeRadialBranches(layout, 8, std::nullopt, 150));
    const auto centre = outlines(TentacleGenerator::makeRadialBranches(layout, 12, std::nullopt, 320));
    // A body that crosses itself: a five-pointed star, whose middle winds twice.
    std::vector<QPointF> star;
    for (int i = 0; i < 5; ++i) {
        const double a = i * 4 * M_PI / 5;
        star.emplace_back(40 + 30 * std::sin(a), 40 - 30 * std::cos(a));
    }
    // A body reaching past every side of the image.
    const std::vector<QPointF> past{{-20.3, 10.2}, {50.6, -15.1}, {95.5, 40.7}, {60.2, 97.9}, {-8.8, 70.4}};
    return {
        {"screen edge", edge, screen.size().toSize(), 1},
        {"screen edge at 2", edge, screen.size().toSize(), 2},
        {"rift eye", rift, QSize(150, 150), 1},
        {"rift eye growing in", rift, QSize(150, 150), 0.63},
        {"rift eye at 2", rift, QSize(150, 150), 2},
        {"centre eye in its square", centre, QSize(320, 320), 0.8},
        {"centre eye at 2", centre, QSize(320, 320), 1.6},
        {"crossing itself", {star}, QSize(80, 80), 1},
        {"crossing itself at 2", {star}, QSize(80, 80), 2},
        {"clipped at the edges", {past}, QSize(80, 80), 1},
    };
}

QImage sceneImage(const Scene& s)
{
    return clearImage(QSize(int(std::ceil(s.size.width() * s.scale)), int(std::ceil(s.size.height() * s.scale))));
}

// Each body of a scene filled by the raster engine and by the coverage fill looks the same: the
// interiors agree to the level and only antialiased edges differ, by a few levels at most.
TEST(CoverageFillTest, BodiesFillAsTheRasterEngineFillsThem)
{
    for (const Scene& s : scenes()) {
        QImage qt = sceneImage(s);
        QImage own = qt.copy();
        const QTransform scale = QTransform::fromScale(s.scale, s.scale);
        {
            QPainter p(&qt);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(kBody);
            p.setTransform(scale);
            for (const auto& shape : s.shapes)
                p.drawPolygon(shape.data(), int(shape.size()), Qt::WindingFill);
        }
        CoverageFill fill;
        for (const auto& shape : s.shapes) {
            fill.begin(own.size());
            fill.addPolygon(shape.data(), shape.size(), scale);
            fill.fill(own, qPremultiply(kBody.rgba()));
        }
        const Difference d = compareImages(qt, own);
        std::printf("[ bodies   ] %-26s %7d drawn, %5d differ by more than 2, at most by %d\n", s.name, d.drawn, d.overTwo,
                    d.worst);
        EXPECT_GT(d.drawn, 100) << s.name;
        EXPECT_LE(d.worst, 24) << s.name;
        EXPECT_LT(d.overTwo, d.drawn / 50 + 5) << s.name;
    }
}

// The sheen's rims drawn straight into the image look as the painter's 1 pt lines along the
// outlines (a clip around the whole image sends them through the painter): the same amount of
// colour along the same path, the raster engine's thinnest line where the scale is 1 or less.
TEST(CoverageFillTest, RimsLieWhereThePainterStrokesThem)
{
    for (const Scene& s : scenes()) {
        TentacleRenderFrame frame;
        for (const auto& shape : s.shapes) {
            TentacleRenderChain part;
            part.outline = shape;
            frame.add(part);
        }
        const auto draw = [&](bool throughPainter) {
            QImage image = sceneImage(s);
            QPainter p(&image);
            if (throughPainter)
                p.setClipRect(image.rect());
            p.scale(s.scale, s.scale);
            TentacleEnhance::apply(p, frame, 1, 0.9, SanSettings::themeColorHSB(SanSettings::ThemeColor::purple));
            return image;
        };
        const QImage qt = draw(true);
        const QImage own = draw(false);
        const Difference d = compareImages(qt, own);
        double sumQt = 0, sumOwn = 0;
        for (int y = 0; y < qt.height(); ++y)
            for (int x = 0; x < qt.width(); ++x) {
                sumQt += qAlpha(qt.pixel(x, y));
                sumOwn += qAlpha(own.pixel(x, y));
            }
        std::printf("[ rims     ] %-26s %7d drawn, %5d differ by more than 2, at most by %d; colour %.0f against %.0f\n",
                    s.name, d.drawn, d.overTwo, d.worst, sumOwn, sumQt);
        EXPECT_GT(d.drawn, 50) << s.name;
        EXPECT_LT(d.overTwo, d.drawn / 4) << s.name;
        // Thin lines may light a pixel at a sharp corner that the painter leaves dark, or the
        // other way round; wider rims differ only where the painter's joins differ.
        if (s.scale > 1) {
            EXPECT_LE(d.worst, 48) << s.name;
        }
        EXPECT_NEAR(sumOwn, sumQt, 0.03 * sumQt) << s.name;
    }
}

// Outlines that enclose nothing draw nothing; points that are no numbers draw nothing; points
// far off the image neither crash nor hang, and a shape around the whole image covers all of it.
TEST(CoverageFillTest, DegenerateAndFarOutlines)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        std::vector<QPointF> points;
        int covered; // pixels of the 20 × 20 image expected drawn
    };
    const std::vector<Case> cases{
        {"one point", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, 0},
        {"on one line", {{1, 1}, {8, 8}, {15, 15}, {4, 4}}, 0},
        {"two points", {{1, 1}, {9, 9}}, 0},
        {"not a number", {{1, 1}, {nan, 9}, {15, 2}}, 0},
        {"infinite", {{1, 1}, {inf, 9}, {15, 2}}, 0},
        {"huge around the image", {{-1e300, -1e300}, {1e300, -1e300}, {1e300, 1e300}, {-1e300, 1e300}}, 400},
        {"far beyond it", {{1e9, 1e9}, {2e9, 1e9}, {2e9, 3e9}}, 0},
        {"a sliver across", {{-1e12, 10}, {1e12, 10.5}, {1e12, 10.6}}, -1},
    };
    CoverageFill fill;
    for (const Case& c : cases) {
        QImage image = clearImage(QSize(20, 20));
        fill.begin(image.size());
        fill.addPolygon(c.points.data(), c.points.size(), QTransform());
        fill.fill(image, qPremultiply(kBody.rgba()));
        int covered = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                covered += qAlpha(image.pixel(x, y)) > 0;
        if (c.covered >= 0) {
            EXPECT_EQ(covered, c.covered) << c.name;
        }
    }
    // Thin lines: no number draws nothing, far ends neither crash nor hang, a line through the
    // image draws one pixel's worth of colour per column.
    for (const auto& [a, b] : std::vector<std::pair<QPointF, QPointF>>{
             {{2, 2}, {nan, 3}}, {{inf, 2}, {3, 3}}, {{5, 5}, {5, 5}}, {{1e300, -1e300}, {-1e300, 1e300}}, {{3e9, 4}, {4e9, 5}}}) {
        QImage image = clearImage(QSize(20, 20));
        Hairline::draw(image, a, b, qPremultiply(kBody.rgba()));
    }
    {
        QImage image = clearImage(QSize(20, 20));
        Hairline::draw(image, {-1e9, 10.5}, {1e9, 10.5}, qPremultiply(kBody.rgba()));
        for (int x = 0; x < 20; ++x) {
            EXPECT_EQ(image.pixel(x, 10), kBody.rgba()) << x;
            EXPECT_EQ(qAlpha(image.pixel(x, 9)) + qAlpha(image.pixel(x, 11)), 0) << x;
        }
    }
    // A line that is no number spoils its whole rim, and draws nothing.
    QImage image = clearImage(QSize(20, 20));
    fill.begin(image.size());
    fill.addLine({2, 2}, {15, 15}, 1);
    fill.addLine({15, 15}, {nan, 3}, 1);
    fill.fill(image, qPremultiply(kRim.rgba()));
    EXPECT_EQ(image, clearImage(QSize(20, 20)));
    // A shape is forgotten once filled: the next fill starts empty.
    fill.begin(image.size());
    fill.addLine({2, 2}, {15, 15}, 1);
    fill.fill(image, qPremultiply(kRim.rgba()));
    const QImage once = image.copy();
    fill.begin(image.size());
    fill.fill(image, qPremultiply(kRim.rgba()));
    EXPECT_EQ(image, once);
}

// Only a plain image painter is drawn into straight; anything else goes through the painter.
TEST(CoverageFillTest, PlainTargetsOnly)
{
    QImage image = clearImage(QSize(10, 10));
    QImage rgb(10, 10, QImage::Format_RGB32);
    struct Case
    {
        const char* name;
        QImage* device;
        void (*setUp)(QPainter&);
        bool plain;
    };
    const Case cases[] = {
        {"plain", &image, [](QPainter&) {}, true},
        {"scaled and moved", &image, [](QPainter& p) { p.translate(3, 4); p.scale(2, 2); }, true},
        {"another format", &rgb, [](QPainter&) {}, false},
        {"rotated", &image, [](QPainter& p) { p.rotate(10); }, false},
        {"stretched", &image, [](QPainter& p) { p.scale(2, 1); }, false},
        {"mirrored", &image, [](QPainter& p) { p.scale(-1, -1); }, false},
        {"clipped", &image, [](QPainter& p) { p.setClipRect(0, 0, 10, 10); }, false},
        {"translucent", &image, [](QPainter& p) { p.setOpacity(0.5); }, false},
        {"another composition", &image, [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Plus); }, false},
    };
    for (const Case& c : cases) {
        QPainter p(c.device);
        c.setUp(p);
        EXPECT_EQ(CoverageFill::plainTarget(p) != nullptr, c.plain) << c.name;
    }
}

// A whole edge frame with its sheen, drawn straight into the image, looks as the painter draws it
// (a clip around the whole image sends every body and rim through the painter).
TEST(CoverageFillTest, EdgeFrameLooksAsThroughThePainter)
{
    SplitMix64Generator layout(11);
    const QRectF screen(0, 0, 960, 540);
    const TentacleRenderFrame frame =
        grownFrame(TentacleGenerator::makeEdgeTentacleBranches(layout, {0.6, 0.6, true}, screen));
    for (const double dpr : {1.0, 2.0}) {
        const auto draw = [&](bool throughPainter) {
            QImage image = clearImage((screen.size() * dpr).toSize());
            image.setDevicePixelRatio(dpr);
            QPainter p(&image);
            if (throughPainter)
                p.setClipRect(screen);
            QImage layer;
            TentacleFrameBuilder::drawFrame(p, frame, SanSettings::ThemeColor::purple, layer, true);
            TentacleEnhance::apply(p, frame, 1, 0.9, SanSettings::themeColorHSB(SanSettings::ThemeColor::purple));
            return image;
        };
        const Difference d = compareImages(draw(true), draw(false));
        std::printf("[ frame    ] edge frame at %.0f %7d drawn, %5d differ by more than 2, at most by %d\n", dpr, d.drawn,
                    d.overTwo, d.worst);
        EXPECT_GT(d.drawn, 1000);
        // A thin rim's pixel at a sharp corner, and the rims of discs stamped rather than filled
        // (at the screen's edge, where the painter clips them).
        EXPECT_LE(d.worst, 96);
        EXPECT_LT(d.overTwo, d.drawn / 4);
    }
}

// An eye growing in draws through the bodies' own layer at a scale no kept disc mask fits: its
// joints are filled as one shape with their body, and the frame looks as the painter draws it.
TEST(CoverageFillTest, EyeGrowingInLooksAsThroughThePainter)
{
    SplitMix64Generator layout(5);
    const TentacleRenderFrame frame = grownFrame(TentacleGenerator::makeRadialBranches(layout, 8, std::nullopt, 150));
    ASSERT_FALSE(frame.chainFrames.empty());
    for (const double scale : {0.63, 0.8, 1.37}) {
        const auto draw = [&](bool throughLayer) {
            QImage image = clearImage(QSize(150, 150));
            QPainter p(&image);
            if (!throughLayer)
                p.setClipRect(image.rect()); // the painter draws bodies and joints, then fades them
            p.translate(75, 75);
            p.scale(scale, scale);
            p.translate(-75, -75);
            QImage layer;
            TentacleFrameBuilder::drawFrame(p, frame, SanSettings::ThemeColor::purple, layer, !throughLayer);
            return image;
        };
        const Difference d = compareImages(draw(false), draw(true));
        std::printf("[ eye      ] at %.2f %7d drawn, %5d differ by more than 2, at most by %d\n", scale, d.drawn, d.overTwo,
                    d.worst);
        EXPECT_GT(d.drawn, 300) << scale;
        EXPECT_LE(d.worst, 48) << scale;
        EXPECT_LT(d.overTwo, d.drawn / 10) << scale;
    }
}

// Rows whose coverage does not change take one colour all along, up to and past the image's
// sides, and what lies between two parts of a shape is left as it was: a band across the whole
// image, cut in two, with a row three quarters covered at its top and one half covered at its
// bottom, over a picture whose every pixel differs.
TEST(CoverageFillTest, EvenRowsTakeOneColourUpToTheSides)
{
    const QSize size(30, 12);
    const QImage under = test::variedImage(size, 3);
    const std::vector<QPointF> left{{-5, 2.25}, {12, 2.25}, {12, 9.5}, {-5, 9.5}};
    const std::vector<QPointF> right{{18, 2.25}, {35, 2.25}, {35, 9.5}, {18, 9.5}};
    // The coverage of each row, in 255ths (the share rounded to the nearest).
    const auto rowCover = [](int y) { return y == 2 ? 191U : y >= 3 && y <= 8 ? 255U : y == 9 ? 128U : 0U; };
    CoverageFill fill;
    for (const QRgb colour : {qRgba(120, 30, 160, 255), qPremultiply(qRgba(120, 30, 160, 217)), qRgba(0, 0, 1, 3)})
        for (const PixelBlend::Mode mode : {PixelBlend::Mode::over, PixelBlend::Mode::toward}) {
            QImage image = under.copy();
            fill.begin(size);
            fill.addPolygon(left.data(), left.size(), QTransform());
            fill.addPolygon(right.data(), right.size(), QTransform());
            fill.fill(image, colour, mode);
            int wrong = 0;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    const quint32 cover = x >= 12 && x < 18 ? 0 : rowCover(y);
                    const QRgb was = under.pixel(x, y);
                    wrong += image.pixel(x, y) != (cover == 0 ? was : PixelBlend::blend(was, colour, cover, mode));
                }
            EXPECT_EQ(wrong, 0) << std::hex << colour << ", mode " << int(mode);
        }
}

// An outline's thin rim drawn at once is its lines drawn one by one, the closing line from the
// last point to the first included, through the outline's scale and wherever the image's sides
// cut it.
TEST(CoverageFillTest, ThinOutlineIsItsLines)
{
    SplitMix64Generator random(4);
    std::vector<QPointF> outline;
    for (int i = 0; i < 60; ++i)
        outline.emplace_back(random.uniform(-20, 90), random.uniform(-20, 70));
    outline.emplace_back(outline.back()); // a line of no length
    const QTransform transform = QTransform::fromTranslate(1.5, -0.25).scale(0.74, 0.74);
    const QRgb colour = qPremultiply(kRim.rgba());
    QImage atOnce = test::variedImage(QSize(60, 45), 8);
    QImage oneByOne = atOnce.copy();
    Hairline::drawClosed(atOnce, outline.data(), outline.size(), transform, colour);
    QPointF previous = transform.map(outline.back());
    for (const QPointF& p : outline) {
        Hairline::draw(oneByOne, previous, transform.map(p), colour);
        previous = transform.map(p);
    }
    EXPECT_TRUE(atOnce == oneByOne);
    EXPECT_FALSE(atOnce == test::variedImage(QSize(60, 45), 8)) << "the rim is drawn";
    // No points, and no opacity, draw nothing.
    Hairline::drawClosed(atOnce, outline.data(), 0, transform, colour);
    Hairline::drawClosed(atOnce, outline.data(), outline.size(), transform, 0);
    EXPECT_TRUE(atOnce == oneByOne);
}

// Drawn in bands, a picture scaled under an antialiasing, smoothly scaling painter lands as the
// painter's own drawing of it in one go, within 1/255 (growing and shrinking, at fractional
// places, at whole and fractional pixel ratios, over pixels that are not empty, under a clip of
// the caller's), without waking Qt's pooled threads.
TEST(BandedImageDrawTest, MatchesThePaintersDrawImageWithoutThePool)
{
    struct Case
    {
        double scale;
        QPointF centre;
        qreal dpr;
        bool clipped;
    };
    const QImage picture = test::variedImage(QSize(130, 130), 3);
    const QRect source(2, 1, 124, 126);
    for (const Case& c : {Case{0.15, QPointF(75, 75), 1, false}, Case{0.575, QPointF(75, 75), 1, false},
                          Case{0.93, QPointF(75.5, 74.5), 1, false}, Case{1.3, QPointF(60.25, 80.75), 1, false},
                          Case{0.55, QPointF(75, 75), 2, false}, Case{0.8, QPointF(75.5, 75.5), 1.5, false},
                          Case{0.7, QPointF(75, 75), 1, true}, Case{1, QPointF(75, 75), 1, false}}) {
        QImage expected = test::variedImage(QSize(300, 300), 7);
        expected.setDevicePixelRatio(c.dpr);
        QImage actual = expected;
        const auto paint = [&c, &picture, &source](QImage& into, bool banded) {
            QPainter p(&into);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            if (c.clipped)
                p.setClipRect(QRect(20, 37, 100, 61));
            p.translate(c.centre);
            p.scale(c.scale, c.scale);
            p.translate(-c.centre);
            const QRectF target(QPointF(source.topLeft()) / c.dpr, QSizeF(source.size()) / c.dpr);
            if (banded)
                BandedImageDraw::draw(p, target, picture, source);
            else
                p.drawImage(target, picture, QRectF(source));
        };
        paint(expected, false);
        const test::PooledThreadWatch pool;
        paint(actual, true);
        EXPECT_FALSE(pool.woke()) << c.scale << " " << c.dpr;
        // The bilinear filter's rounding moves a channel by 1 at a few pixels.
        EXPECT_LE(test::compareImages(expected, actual).worst, 1) << c.scale << " " << c.dpr << " " << c.clipped;
    }
}

} // namespace
} // namespace velmora
