#include "effects/Branch.h"
#include "ui_kit/raster/DiscStamps.h"
#include "effects/SplitMix64Generator.h"
#include "effects/TentacleEnhance.h"
#include "effects/TentacleFrameBuilder.h"
#include "effects/TentacleSim.h"

#include "platform/fake/FakeMonotonicClock.h"
#include "support/ImageDifference.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace velmora {
namespace {

struct FrameFixture
{
    FrameFixture()
    {
        services.random = &random;
        services.clock = &clock;
        sim = std::make_unique<TentacleSim>(0, services);
    }
    // Installs straight tentacles of the given joint counts, each growing over [t0, t0 + 0.42].
    void install(const std::vector<int>& joints, double t0 = 0, double hueShift = 0)
    {
        std::vector<Branch> branches;
        for (std::size_t c = 0; c < joints.size(); ++c) {
            Branch b;
            for (int i = 0; i < joints[c]; ++i)
                b.points.emplace_back(50.0 + 4 * i, 40.0 + 30 * double(c));
            b.width = 8;
            b.alpha = 0.8;
            b.hueShift = hueShift;
            b.swayDirY = 1;
            b.t0 = t0;
            b.t1 = t0 + 0.42;
            branches.push_back(b);
        }
        sim->install(branches, 0);
    }
    int suckers(const TentacleRenderFrame& f) const
    {
        return f.suckerCounts[0] + f.suckerCounts[1] + f.suckerCounts[2] + f.suckerCounts[3];
    }

    SplitMix64Generator random{1};
    FakeMonotonicClock clock;
    TentacleSim::Services services;
    std::unique_ptr<TentacleSim> sim;
};

// Fully grown: 14 segments and 4 suckers for 15 joints, 9 suckers for 40 (the tenth lies past 0.85).
TEST(TentacleFrameTest, SegmentsAndSuckersOfGrownChains)
{
    struct Case
    {
        int joints;
        int segments;
        int suckers;
    };
    for (const Case& c : {Case{15, 15, 4}, Case{40, 40, 9}, Case{5, 5, 3}, Case{2, 2, 3}}) {
        FrameFixture f;
        f.install({c.joints});
        const TentacleRenderFrame frame = TentacleFrameBuilder::makeRenderFrame(*f.sim, {}, std::nullopt, 1);
        EXPECT_EQ(frame.chains, 1) << c.joints;
        EXPECT_EQ(frame.segments, c.segments) << c.joints;
        EXPECT_EQ(f.suckers(frame), c.suckers) << c.joints;
    }
}

// Growth windows: nothing before t0, full length at t1; a single joint draws nothing.
TEST(TentacleFrameTest, GrowthWindowsAndShortChains)
{
    FrameFixture f;
    f.install({15, 1}, 0.25);
    struct Case
    {
        double clock;
        int chains;
        int segments;
    };
    for (const Case& c : {Case{0.25, 0, 0}, Case{0.46, 1, 8}, Case{0.67, 1, 15}, Case{5, 1, 15}}) {
        const TentacleRenderFrame frame = TentacleFrameBuilder::makeRenderFrame(*f.sim, {}, std::nullopt, c.clock);
        EXPECT_EQ(frame.chains, c.chains) << c.clock;
        EXPECT_EQ(frame.segments, c.segments) << c.clock;
        if (c.chains == 0) {
            EXPECT_EQ(f.suckers(frame), 0);
        }
    }
}

// Half-way through a retreat bodies are half as long and suckers fewer and smaller; at 0 nothing.
TEST(TentacleFrameTest, RetreatFactorShrinks)
{
    FrameFixture f;
    f.install({40});
    const TentacleRenderFrame half = TentacleFrameBuilder::makeRenderFrame(*f.sim, {}, 0.5, 1);
    EXPECT_EQ(half.segments, 20); // ⌊0.5 × 39⌋ + 1 joints
    EXPECT_EQ(f.suckers(half), 3); // 39 / 3 × 0.5^2.2 = 2.83, rounded
    const TentacleRenderFrame none = TentacleFrameBuilder::makeRenderFrame(*f.sim, {}, 0.0, 1);
    EXPECT_EQ(none.chains, 0);
    EXPECT_EQ(f.suckers(none), 0);

    TentacleFrameStyle override;
    override.lengthOverride = 0.5;
    EXPECT_EQ(TentacleFrameBuilder::makeRenderFrame(*f.sim, override, std::nullopt, 0).segments, 20);
}

// Sucker buckets by hue offset; bodies by the tentacle's place in the frame, the eleventh in 0.
TEST(TentacleFrameTest, Buckets)
{
    struct Case
    {
        double shift;
        int bucket;
    };
    for (const Case& c : {Case{-0.05, 0}, Case{-0.026, 0}, Case{-0.024, 1}, Case{0.0, 2}, Case{0.05, 3}, Case{0.3, 3}})
        EXPECT_EQ(TentacleFrameBuilder::suckerBucket(c.shift), c.bucket) << c.shift;

    FrameFixture f;
    f.install(std::vector<int>(11, 6));
    const TentacleRenderFrame frame = TentacleFrameBuilder::makeRenderFrame(*f.sim, {}, std::nullopt, 1);
    ASSERT_EQ(frame.chainFrames.size(), 11u);
    EXPECT_EQ(frame.chainFrames[9].bodyBucket, 9);
    EXPECT_EQ(frame.chainFrames[10].bodyBucket, 0);
    EXPECT_EQ(frame.chainFrames[10].segments, 6);
    EXPECT_EQ(frame.chainFrames[10].suckerCounts[2], 3);

    TentacleFrameStyle bare;
    bare.drawSuckers = false;
    const TentacleRenderFrame bodies = TentacleFrameBuilder::makeRenderFrame(*f.sim, bare, std::nullopt, 1);
    EXPECT_EQ(f.suckers(bodies), 0);
    EXPECT_EQ(bodies.chainFrames.size(), 11u);
}

// A drawn frame paints the theme colour over the tentacle and nothing elsewhere.
TEST(TentacleFrameTest, DrawsTheBodies)
{
    FrameFixture f;
    f.install({15});
    const TentacleRenderFrame frame = TentacleFrameBuilder::makeRenderFrame(*f.sim, {}, std::nullopt, 1);
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QImage layer;
    TentacleFrameBuilder::drawFrame(p, frame, SanSettings::ThemeColor::darkRed, layer);
    p.end();
    const QColor root = image.pixelColor(52, 42);
    EXPECT_GT(root.alpha(), 150);
    EXPECT_EQ(qAlpha(image.pixel(150, 90)), 0);
}

// The sheen breathes with the field's own seconds (not a coarse wall-clock float) and lies on
// the tentacles only.
TEST(TentacleEnhanceTest, RimFollowsTheFieldClockOnTheBodiesOnly)
{
    EXPECT_NEAR(TentacleEnhance::rimOpacity(0, 0.9), 0.27, 1e-12);
    EXPECT_NE(TentacleEnhance::rimOpacity(0.5, 0.9), TentacleEnhance::rimOpacity(0.6, 0.9));
    EXPECT_EQ(TentacleEnhance::rimOpacity(std::nan(""), 0.9), TentacleEnhance::rimOpacity(0, 0.9));
    EXPECT_EQ(TentacleEnhance::rimOpacity(3, 0), 0);

    FrameFixture f;
    f.install({15});
    const TentacleRenderFrame frame = TentacleFrameBuilder::makeRenderFrame(*f.sim, {}, std::nullopt, 1);
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    TentacleEnhance::apply(p, frame, 1, 0.9, SanSettings::themeColorHSB(SanSettings::ThemeColor::blue));
    p.end();
    int painted = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    EXPECT_GT(painted, 20);
    EXPECT_EQ(qAlpha(image.pixel(150, 90)), 0);
}

using test::compareImages;
using test::ImageDifference;

// Drawn straight onto an empty image, a frame looks as drawn through the bodies' own layer:
// overlapping bodies are one surface at 0.85 and the suckers lie over them. The small discs are
// stamped there, placed within an eighth of a pixel: only their rims' antialiasing may differ.
TEST(TentacleFrameTest, DrawnOntoAnEmptyImageLooksAsThroughTheLayer)
{
    FrameFixture f;
    f.install({15, 22, 30});
    // The second tentacle crosses the others.
    f.sim->chains[1].pos = {};
    for (int i = 0; i < 22; ++i)
        f.sim->chains[1].pos.emplace_back(60.0 + 3 * i, 20.0 + 4 * i);
    const TentacleRenderFrame frame = TentacleFrameBuilder::makeRenderFrame(*f.sim, {}, std::nullopt, 1);
    const auto draw = [&frame](bool ontoClear) {
        QImage image(240, 160, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QImage layer;
        TentacleFrameBuilder::drawFrame(p, frame, SanSettings::ThemeColor::purple, layer, ontoClear);
        p.end();
        return image;
    };
    const QImage throughLayer = draw(false);
    const QImage straight = draw(true);
    const ImageDifference d = compareImages(throughLayer, straight);
    EXPECT_LE(d.worst, 48);
    // The discs' rims are a large share of so small a scene.
    EXPECT_LT(d.overTwo, d.drawn / 5) << d.overTwo << " of " << d.drawn << " drawn pixels differ by more than 2";
    // Inside the bodies, away from any rim, the two agree.
    const QRgb inside = throughLayer.pixel(58, 40);
    EXPECT_GT(qAlpha(inside), 150) << "the first body is drawn";
    EXPECT_NEAR(qAlpha(straight.pixel(58, 40)), qAlpha(inside), 2);
}

// A stamped disc covers what a filled one covers: the same amount of colour, with only the
// antialiasing of its rim off by the eighth of a pixel it may be moved.
TEST(TentacleFrameTest, StampedDiscsCoverAsFilledOnes)
{
    DiscStamps stamps;
    for (const double radius : {0.45, 1.0, 1.6, 2.7, 4.2, 9.5})
        for (const QPointF centre : {QPointF(10, 10), QPointF(10.3, 10.77), QPointF(9.94, 10.06)}) {
            QImage filled(24, 24, QImage::Format_ARGB32_Premultiplied);
            filled.fill(Qt::transparent);
            QImage stamped = filled.copy();
            const QColor colour(200, 40, 90, 180);
            {
                QPainter p(&filled);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(colour);
                Disc{centre, radius}.draw(p);
            }
            stamps.stamp(stamped, Disc{centre, radius}, qPremultiply(colour.rgba()));
            const ImageDifference d = compareImages(filled, stamped);
            double sumFilled = 0;
            double sumStamped = 0;
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 24; ++x) {
                    sumFilled += qAlpha(filled.pixel(x, y));
                    sumStamped += qAlpha(stamped.pixel(x, y));
                }
            EXPECT_LE(d.worst, 48) << radius;
            EXPECT_NEAR(sumStamped, sumFilled, 0.04 * sumFilled + 40) << radius << " at " << centre.x() << ", " << centre.y();
        }
    // Discs at or past the image's edges are clipped, never written outside it.
    QImage small(4, 4, QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    stamps.stamp(small, Disc{QPointF(-1, 2), 3}, qPremultiply(QColor(255, 0, 0).rgba()));
    stamps.stamp(small, Disc{QPointF(50, 50), 3}, qPremultiply(QColor(255, 0, 0).rgba()));
    EXPECT_GT(qAlpha(small.pixel(0, 2)), 200);
    EXPECT_EQ(qAlpha(small.pixel(3, 3)), 0);
}

// A frame started again holds only the parts added since, with their sums, whether it gets
// fewer parts than it had or more.
TEST(TentacleFrameTest, RestartedFrameHoldsOnlyItsNewParts)
{
    const auto part = [](int n) {
        TentacleRenderChain p;
        p.sourceChain = std::size_t(n);
        p.segments = n;
        for (int i = 0; i < n; ++i) {
            p.outline.emplace_back(i, n);
            p.joints.push_back(Disc{QPointF(i, n), 0.5 * n});
        }
        p.shSuckers[std::size_t(n % 4)].push_back(Disc{QPointF(n, n), 1});
        p.shAlphaAccum[std::size_t(n % 4)] = 0.1 * n;
        p.hiAlphaAccum[std::size_t(n % 4)] = 0.2 * n;
        p.suckerCounts[std::size_t(n % 4)] = n;
        return p;
    };
    const auto same = [](const TentacleRenderFrame& a, const TentacleRenderFrame& b) {
        bool equal = a.chainFrames.size() == b.chainFrames.size() && a.shAlphaAccum == b.shAlphaAccum
            && a.hiAlphaAccum == b.hiAlphaAccum && a.suckerCounts == b.suckerCounts && a.chains == b.chains
            && a.segments == b.segments;
        for (std::size_t i = 0; equal && i < a.chainFrames.size(); ++i) {
            const TentacleRenderChain& p = a.chainFrames[i];
            const TentacleRenderChain& q = b.chainFrames[i];
            equal = p.sourceChain == q.sourceChain && p.outline == q.outline && p.joints == q.joints
                && p.shSuckers == q.shSuckers && p.hiSuckers == q.hiSuckers && p.segments == q.segments;
        }
        return equal;
    };
    TentacleRenderFrame frame;
    for (const int n : {7, 3, 9})
        frame.add(part(n));
    for (const std::vector<int>& parts : std::vector<std::vector<int>>{{2}, {5, 1, 8, 4}, {}, {6, 2}}) {
        frame.restart();
        TentacleRenderFrame fresh;
        for (const int n : parts) {
            frame.add(part(n));
            fresh.add(part(n));
        }
        EXPECT_TRUE(same(frame, fresh)) << parts.size() << " parts";
    }
}

} // namespace
} // namespace velmora
