#include "effects/AlignedRectFill.h"
#include "effects/GlitchGenerator.h"
#include "effects/GlitchRenderer.h"
#include "effects/SplitMix64Generator.h"
#include "effects/SystemRandomSource.h"
#include "support/PooledThreads.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace velmora {
namespace {

using Kind = GlitchElement::Kind;

const QRectF kBounds(0, 0, 1440, 900);
const QRectF kTarget = kBounds.adjusted(4, 4, -4, -4);

struct Census
{
    int ghosts = 0;
    int wideGhosts = 0;
    int flashes = 0;
    int clusters = 0;
    int noise = 0;
    int slices = 0;
    int thin = 0;
};

// Reads the phases back from a list: the ghost outlines by kind and life, the clusters by their
// shared times, and the last three phases from the tail of the list.
Census census(const std::vector<GlitchElement>& list)
{
    Census c;
    std::size_t i = 0;
    for (; i < list.size() && list[i].kind == Kind::ghostBorder; ++i) {
        const GlitchElement& e = list[i];
        if (e.t1 == 1e9)
            (e.lineWidth < 2 ? c.ghosts : c.wideGhosts) += 1;
        else
            c.flashes += 1;
    }
    std::set<std::pair<double, double>> clusterTimes;
    for (const GlitchElement& e : list)
        if (e.kind == Kind::block && e.t1 - e.t0 >= 0.5)
            clusterTimes.insert({e.t0, e.t1});
    c.clusters = int(clusterTimes.size());
    std::size_t end = list.size();
    while (end > 0 && list[end - 1].kind == Kind::sliceBand) {
        --end;
        (list[end].rect.height() >= 2 ? c.slices : c.thin) += 1;
    }
    // Noise specks: the squares before the bands, each alive 0.03 to 0.18 s within the loop.
    const auto isSpeck = [](const GlitchElement& e) {
        const double life = e.t1 - e.t0;
        return e.kind == Kind::block && e.t0 >= 0 && life >= 0.03 - 1e-9 && life <= 0.18 + 1e-9 &&
               e.rect.width() >= 0.8 && e.rect.width() <= 2.2 && e.rect.width() == e.rect.height();
    };
    while (end > 0 && isSpeck(list[end - 1])) {
        --end;
        ++c.noise;
    }
    return c;
}

// The phase counts for the cases the effect is tuned by.
TEST(GlitchGeneratorTest, PhaseCounts)
{
    struct Case
    {
        double intensity, density, duration;
        int ghosts, wide, flashes, clusters, noise, slices, thin;
    };
    const Case cases[] = {
        {0.6, 0.6, 30, 3, 1, 8, 2, 141, 15, 21},
        {1.0, 1.0, 30, 10, 5, 22, 7, 360, 42, 54},
        {0.1, 0.6, 30, 0, 0, 0, 2, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SplitMix64Generator random(42);
        const auto list = GlitchGenerator::generateElements(random, {c.intensity, c.density, true},
                                                            SanSettings::ThemeColor::purple, kBounds, kTarget, 0, c.duration);
        const Census n = census(list);
        EXPECT_EQ(n.ghosts, c.ghosts) << c.intensity;
        EXPECT_EQ(n.wideGhosts, c.wide) << c.intensity;
        EXPECT_EQ(n.flashes, c.flashes) << c.intensity;
        EXPECT_EQ(n.clusters, c.clusters) << c.intensity;
        EXPECT_EQ(n.slices, c.slices) << c.intensity;
        EXPECT_EQ(n.thin, c.thin) << c.intensity;
        // The speck count read back may include a cluster's scatter specks just before them.
        EXPECT_GE(n.noise, c.noise) << c.intensity;
        EXPECT_LE(n.noise, c.noise + 24) << c.intensity;
    }
}

// The cluster count stays within 2 … 28 whatever the loop length and density.
TEST(GlitchGeneratorTest, ClusterCountIsBounded)
{
    struct Case
    {
        double density, duration;
        int clusters;
    };
    for (const Case& c : {Case{1, 1000, 28}, Case{0, 5, 2}, Case{1, 100, 28}, Case{0.6, 60, 11}}) {
        SplitMix64Generator random(8);
        const auto list =
            GlitchGenerator::generateElements(random, {1, c.density, true}, SanSettings::ThemeColor::blue, kBounds, kTarget, 8, c.duration);
        EXPECT_EQ(census(list).clusters, c.clusters) << c.density << " " << c.duration;
    }
}

// Every colour comes from the theme's glitch palette, a fringe colour or a varied row colour;
// ghosts carry the target and corner radius; bands span the bounds.
TEST(GlitchGeneratorTest, ElementsUseTheirInputs)
{
    SplitMix64Generator random(77);
    const QRectF target(200, 150, 640, 480);
    const auto list = GlitchGenerator::generateElements(random, {0.8, 0.7, true}, SanSettings::ThemeColor::darkRed, kBounds,
                                                        target, 8, 30);
    const auto palette = SanSettings::glitchPalette(SanSettings::ThemeColor::darkRed);
    int paletteGhosts = 0;
    for (const GlitchElement& e : list) {
        if (e.kind == Kind::ghostBorder) {
            EXPECT_EQ(e.rect, target);
            EXPECT_EQ(e.cornerRadius, 8);
            for (const ColorRGB& c : palette)
                paletteGhosts += c.red == e.r && c.green == e.g && c.blue == e.b;
        }
        if (e.kind == Kind::sliceBand) {
            EXPECT_EQ(e.rect.left(), 0);
            EXPECT_EQ(e.rect.width(), 1440);
            EXPECT_EQ(e.offset.height(), 0);
        }
        EXPECT_GE(e.r, 0);
        EXPECT_LE(e.r, 1);
        EXPECT_LE(e.t0, e.t1);
    }
    EXPECT_EQ(paletteGhosts, census(list).ghosts + census(list).wideGhosts + census(list).flashes);
}

// Inputs a caller should not pass give an empty list at once: a vanished monitor, a loop of no
// length, a strength too low to show.
TEST(GlitchGeneratorTest, GuardsGiveEmptyLists)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    SystemRandomSource& random = SystemRandomSource::forThisThread();
    struct Case
    {
        const char* what;
        EdgeEffectParams params;
        QRectF bounds;
        QRectF target;
        double duration;
    };
    const Case cases[] = {
        {"empty bounds", {0.6, 0.6, true}, QRectF(), QRectF(), 30},
        {"zero-height bounds", {0.6, 0.6, true}, QRectF(0, 0, 1440, 0), kTarget, 30},
        {"NaN bounds", {0.6, 0.6, true}, QRectF(nan, 0, 10, 10), kTarget, 30},
        {"NaN target", {0.6, 0.6, true}, kBounds, QRectF(0, nan, 10, 10), 30},
        {"zero loop", {0.6, 0.6, true}, kBounds, kTarget, 0},
        {"negative loop", {0.6, 0.6, true}, kBounds, kTarget, -30},
        {"NaN loop", {0.6, 0.6, true}, kBounds, kTarget, nan},
        {"endless loop", {0.6, 0.6, true}, kBounds, kTarget, inf},
        {"faint", {0.07, 0.6, true}, kBounds, kTarget, 30},
        {"NaN intensity", {nan, 0.6, true}, kBounds, kTarget, 30},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(GlitchGenerator::generateElements(random, c.params, SanSettings::ThemeColor::purple, c.bounds, c.target,
                                                      0, c.duration)
                        .empty())
            << c.what;
    // An empty target inside real bounds still works: all its edge points are the same point.
    EXPECT_FALSE(GlitchGenerator::generateElements(random, {0.6, 0.6, true}, SanSettings::ThemeColor::purple, kBounds,
                                                   QRectF(300, 300, 0, 0), 0, 30)
                     .empty());
}

// Edge points lie near the target's edges or inside the bounds.
TEST(GlitchGeneratorTest, EdgePointsStayNearTheTargetOrInBounds)
{
    SplitMix64Generator random(5);
    const QRectF target(400, 300, 200, 100);
    const QRectF bounds(0, 0, 1000, 800);
    for (int i = 0; i < 2000; ++i) {
        const QPointF p = GlitchGenerator::randomEdgePoint(random, target, bounds);
        const bool nearTarget = target.adjusted(-95, -95, 95, 95).contains(p);
        ASSERT_TRUE(nearTarget || bounds.contains(p)) << p.x() << "," << p.y();
    }
}

// Blocks and bands go to a bucket by colour: greys to 0, then by the largest component.
TEST(GlitchRendererTest, ColorBuckets)
{
    struct Case
    {
        double r, g, b;
        int bucket;
    };
    const Case cases[] = {
        {0.5, 0.5, 0.5, 0}, {0.9, 0.8, 0.75, 0}, {0.95, 0.15, 0.3, 1}, {0.95, 0.55, 0.2, 2},
        {0.2, 0.9, 0.5, 3}, {0.5, 0.9, 0.2, 4},  {0.1, 0.9, 0.95, 6},  {0.05, 0.85, 0.95, 6},
        {0.3, 0.2, 0.95, 5}, {0.2, 0.3, 0.95, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlitchRenderer::colorBucket(c.r, c.g, c.b), c.bucket) << c.r << " " << c.g << " " << c.b;
}

GlitchElement timedBlock(double t0, double t1)
{
    GlitchElement e;
    e.kind = Kind::block;
    e.rect = QRectF(10, 10, 2, 2);
    e.r = 0.95;
    e.g = 0.15;
    e.b = 0.3;
    e.alpha = 0.8;
    e.t0 = t0;
    e.t1 = t1;
    return e;
}

// Elements fade in and out over a tenth of their life (at most 0.04 s); at their ends they are clear.
TEST(GlitchRendererTest, EdgeFade)
{
    struct Case
    {
        double t0, t1, t, factor;
    };
    const Case cases[] = {
        {0, 1, 0, 0},      {0, 1, 1, 0},       {0, 1, 0.02, 0.5}, {0, 1, 0.5, 1}, {0, 1, 0.99, 0.25},
        {0, 0.2, 0.01, 0.5}, {2, 2.0005, 2.00005, 0.5}, {0, 1e9, 0.04, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GlitchRenderer::edgeFade(timedBlock(c.t0, c.t1), c.t), c.factor, 1e-9) << c.t0 << " " << c.t;
}

// A frame holds the elements alive at t; a first cluster with a negative time shows from the loop start.
TEST(GlitchRendererTest, FrameHoldsLiveElements)
{
    const std::vector<GlitchElement> list{timedBlock(-0.3, 0.4), timedBlock(-0.9, -0.2), timedBlock(5, 6)};
    const GlitchFrame at0 = GlitchRenderer::buildFrame(list, 0.2);
    EXPECT_EQ(at0.blocks[1].count, 1);
    EXPECT_NEAR(at0.blocks[1].opacity, 0.8, 1e-12);
    EXPECT_EQ(GlitchRenderer::buildFrame(list, 5.5).blocks[1].count, 1);
    EXPECT_EQ(GlitchRenderer::buildFrame(list, 3).blocks[1].count, 0);

    GlitchElement ghost = timedBlock(0, 1e9);
    ghost.kind = Kind::ghostBorder;
    ghost.offset = QSizeF(3, -2);
    ghost.blinkFreq = 1;
    ghost.blinkOnFraction = 0.5;
    const std::vector<GlitchElement> ghosts{ghost};
    const GlitchFrame on = GlitchRenderer::buildFrame(ghosts, 10.25);
    ASSERT_EQ(on.ghosts.size(), 1u);
    EXPECT_EQ(on.ghosts[0].rect, QRectF(13, 8, 2, 2));
    EXPECT_TRUE(GlitchRenderer::buildFrame(ghosts, 10.75).ghosts.empty());
}

// Frames at full strength and fading, around a window (the window layer's corner radius) and along
// the screen's edges, are drawn without Qt's pooled threads: a fill large enough for the raster
// engine to split over them wakes them at every frame.
TEST(GlitchRendererTest, FramesWakeNoPooledThread)
{
    struct Case
    {
        QRectF target;
        double cornerRadius;
    };
    for (const Case& c : {Case{QRectF(420, 190, 600, 520), 8}, Case{kTarget, 0}}) {
        SplitMix64Generator random(5);
        const auto list = GlitchGenerator::generateElements(random, {1, 1, true}, SanSettings::ThemeColor::purple,
                                                            kBounds, c.target, c.cornerRadius, 30);
        QImage image(kBounds.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        const test::PooledThreadWatch pool;
        for (double t = 0; t < 30; t += 1.0 / 12) {
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setOpacity(0.8);
            GlitchRenderer::drawElements(painter, list, t);
        }
        EXPECT_FALSE(pool.woke()) << c.target.width() << " " << c.cornerRadius;
    }
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// The hand-made antialiased rectangle matches the painter's own antialiased fill pixel for pixel
// (within rounding), for fractional edges, a tall shape split into bands, a scaled painter and
// pictures of whole and fractional pixel ratios.
TEST(AlignedRectFillTest, MatchesThePaintersAntialiasedFill)
{
    struct Case
    {
        QRectF rect;
        double scale;
        double pixelRatio = 1;
    };
    const QColor color(200, 40, 90, 170);
    for (const Case& c : {Case{QRectF(10.25, 20.5, 3.5, 300.75), 1}, Case{QRectF(4.6, 7.3, 0.4, 0.5), 1},
                          Case{QRectF(30, 40, 20, 10), 1}, Case{QRectF(3.3, 2.2, 5.25, 70.1), 2},
                          Case{QRectF(10.25, 20.5, 3.5, 100.75), 1, 2}, Case{QRectF(3.3, 2.2, 5.25, 70.1), 1, 1.5},
                          Case{QRectF(30, 40, 20, 10), 1, 1.5}, Case{QRectF(4.6, 7.3, 0.4, 0.5), 2, 1.5}}) {
        QImage expected(120, 400, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        expected.setDevicePixelRatio(c.pixelRatio);
        QImage actual = expected;
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(c.scale, c.scale);
            p.fillRect(c.rect, color);
        }
        {
            QPainter p(&actual);
            p.scale(c.scale, c.scale);
            AlignedRectFill::fill(p, c.rect, color);
        }
        int worst = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                worst = std::max(worst, std::abs(qAlpha(expected.pixel(x, y)) - qAlpha(actual.pixel(x, y))));
        EXPECT_LE(worst, 3) << c.rect.x() << "," << c.rect.y() << " at pixel ratio " << c.pixelRatio;
    }
}

} // namespace
} // namespace velmora
