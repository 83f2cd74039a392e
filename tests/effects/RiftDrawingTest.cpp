#include "EyeFields.h"
#include "GalleryImage.h"

#include "effects/CachedTendrilRift.h"
#include "effects/NonTentacleRiftLayer.h"
#include "effects/OctopusEye.h"
#include "effects/RiftCanvas.h"
#include "effects/RiftDrawing.h"
#include "effects/RiftTentacleEyeView.h"
#include "effects/RiftViewState.h"
#include "effects/SanPerfLog.h"
#include "effects/SanRenderDiagnostics.h"
#include "effects/SplitMix64Generator.h"
#include "effects/TendrilRiftCacheStore.h"
#include "effects/TentacleField.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeMonotonicClock.h"
#include "platform/fake/FakeProcessCpuUsage.h"
#include "support/EventLoopWait.h"
#include "support/PooledThreads.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace velmora {
namespace {

using test::EyeFields;
using test::keepForGallery;
using Theme = SanSettings::ThemeKind;
using RiftDrawing::RiftPixel;

constexpr double kBorn = 1.8e9;

Rift riftOf(Theme theme, double radius = 20, quint64 seed = 1, QPointF centre = QPointF(200, 150))
{
    Rift r;
    r.id = QUuid::createUuid();
    r.theme = theme;
    r.color = SanSettings::ThemeColor::purple;
    r.center = centre;
    r.radius = radius;
    r.born = kBorn;
    r.life = 5;
    r.seed = seed;
    return r;
}

QImage transparentImage(QSize size = QSize(400, 300))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Pinned values: a change to the draws or their order moves them, in every run alike.
TEST(RiftDrawingTest, TendrilGeometryFollowsTheSeed)
{
    const CachedTendrilRift a = CachedTendrilRift::generate(1);
    ASSERT_EQ(a.dots.size(), 45u);
    EXPECT_DOUBLE_EQ(a.dots[0].baseAng, 3.8556097211790425);
    EXPECT_DOUBLE_EQ(a.dots[0].rradFrac, 1.0444129103106357);
    EXPECT_TRUE(a.dots[0].isHi);
    EXPECT_EQ(a.tendrils.size(), 26u);

    const CachedTendrilRift b = CachedTendrilRift::generate(1);
    ASSERT_EQ(b.tendrils.size(), a.tendrils.size());
    for (std::size_t i = 0; i < a.tendrils.size(); ++i) {
        const auto& t = a.tendrils[i];
        EXPECT_EQ(t.segDeltas, b.tendrils[i].segDeltas);
        EXPECT_TRUE(t.lengthFrac >= 0.35 && t.lengthFrac <= 0.75);
        EXPECT_TRUE(t.swayFreq >= 0.4 && t.swayFreq <= 0.9);
        EXPECT_TRUE(t.baseW >= 1.4 && t.baseW <= 2.5);
        EXPECT_TRUE(t.rootDots.size() == 2 || t.rootDots.size() == 3);
        // Roots spread evenly round the centre, each within its jitter.
        EXPECT_NEAR(t.baseAngle0, 2 * std::numbers::pi * static_cast<double>(i) / 26.0, 0.14 + 1e-12);
    }
    for (quint64 seed = 2; seed < 40; ++seed) {
        const CachedTendrilRift g = CachedTendrilRift::generate(seed);
        EXPECT_TRUE(g.dots.size() >= 30 && g.dots.size() <= 50);
        EXPECT_TRUE(g.tendrils.size() >= 26 && g.tendrils.size() <= 40);
    }
}

// The tendril rift's core is drawn from an image filled pixel by pixel and kept while the rift
// keeps its size; it must look as the gradient filled straight by the raster engine, at any
// sub-pixel centre and again when reused (a painter moved by a hair's breadth fills it straight).
// The two differ by at most 3 of 255 in the one-pixel rim, where the raster engine's own edge
// coverage and its 1024-step gradient table round differently.
TEST(RiftDrawingTest, ReusedCoreLooksAsTheCoreFilledStraight)
{
    for (const QPointF centre : {QPointF(200, 150), QPointF(120.3, 80.7), QPointF(250.5, 199.25)}) {
        const Rift rift = riftOf(Theme::tendril, 22, 3, centre);
        QImage straight = transparentImage();
        {
            QPainter p(&straight);
            p.translate(1e-9, 0);
            RiftDrawing::drawTendrilRift(p, rift, rift.radius, 2.0);
        }
        for (int pass = 0; pass < 2; ++pass) {
            QImage cached = transparentImage();
            QPainter p(&cached);
            RiftDrawing::drawTendrilRift(p, rift, rift.radius, 2.0);
            p.end();
            int worst = 0;
            for (int y = 0; y < cached.height(); ++y)
                for (int x = 0; x < cached.width(); ++x) {
                    const QRgb a = cached.pixel(x, y);
                    const QRgb b = straight.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                }
            EXPECT_LE(worst, 3) << "centre " << centre.x() << "," << centre.y() << " pass " << pass;
        }
    }
}

TEST(RiftDrawingTest, CacheEvictsTheOldestInsertedSeed)
{
    TendrilRiftCacheStore store;
    for (quint64 seed = 1; seed <= 32; ++seed)
        store.rift(seed);
    EXPECT_EQ(store.size(), 32u);
    const CachedTendrilRift& first = store.rift(1); // a lookup does not refresh
    EXPECT_EQ(first.dots.size(), CachedTendrilRift::generate(1).dots.size());
    store.rift(33);
    EXPECT_EQ(store.size(), 32u);
    EXPECT_FALSE(store.contains(1));
    EXPECT_TRUE(store.contains(2));
    EXPECT_TRUE(store.contains(33));
}

TEST(RiftDrawingTest, DrawnRadiusGrowsInAndShrinksAway)
{
    struct Case
    {
        Theme theme;
        double t;
        std::optional<double> radius;
    };
    const Case cases[] = {
        {Theme::tendril, 0.2, 10},  {Theme::pixel, 0.2, 20},   {Theme::pixel, 0.06, 10},
        {Theme::tendril, 4.7, 10},  {Theme::pixel, 4.91, 10},  {Theme::tendril, 2.5, 20},
        {Theme::tendril, 0.01, {}}, {Theme::tendril, -0.1, {}}, {Theme::pixel, 5.01, {}},
        {Theme::pixel, 4.9995, {}},
    };
    for (const Case& c : cases) {
        const std::optional<double> r = RiftDrawing::drawnRadius(riftOf(c.theme), c.t);
        ASSERT_EQ(r.has_value(), c.radius.has_value()) << c.t;
        if (r) {
            EXPECT_NEAR(*r, *c.radius, 1e-9) << c.t;
        }
    }
}

TEST(RiftDrawingTest, PixelCountsAndBlinking)
{
    EXPECT_EQ(RiftDrawing::pixelHoleCount(11), 60);
    EXPECT_EQ(RiftDrawing::pixelGlowCount(11), 60);
    EXPECT_EQ(RiftDrawing::pixelHoleCount(30), 97);
    EXPECT_EQ(RiftDrawing::pixelGlowCount(30), 107);

    // f = 0.5 Hz, on-share 0.6: shown while (t + φ) mod 2 ≤ 1.2.
    struct Case
    {
        double t, phase;
        bool shown;
    };
    const Case cases[] = {{0, 0, true}, {1.2, 0, true}, {1.21, 0, false}, {1.99, 0, false}, {2.1, 0, true}, {0.5, 0.75, false}};
    for (const Case& c : cases)
        EXPECT_EQ(RiftDrawing::blinkShows(c.t, 0.5, c.phase, 0.6), c.shown) << c.t << " " << c.phase;
}

// Hidden glow pixels make their draws all the same: at any time every square keeps its place.
TEST(RiftDrawingTest, PixelLayoutStaysPutWhilePixelsBlink)
{
    const Rift rift = riftOf(Theme::pixel, 30, 77);
    const std::vector<RiftPixel> early = RiftDrawing::pixelRiftPixels(rift, 30, 0.5);
    const std::vector<RiftPixel> late = RiftDrawing::pixelRiftPixels(rift, 30, 2.9);
    ASSERT_EQ(early.size(), late.size());
    int holes = 0;
    int glow = 0;
    int blinked = 0;
    for (std::size_t i = 0; i < early.size(); ++i) {
        EXPECT_EQ(early[i].rect, late[i].rect) << i;
        holes += early[i].part == RiftPixel::Part::hole;
        glow += early[i].part == RiftPixel::Part::glow;
        blinked += early[i].shown != late[i].shown;
        EXPECT_EQ(early[i].rect.width(), early[i].part == RiftPixel::Part::spark ? 2 : 4);
    }
    EXPECT_EQ(holes, 97);
    EXPECT_EQ(glow, 107);
    EXPECT_GT(blinked, 0);
    const std::size_t sparks = early.size() - 97 - 107;
    EXPECT_TRUE(sparks >= 10 && sparks <= 22);
}

TEST(RiftDrawingTest, LayerDrawsTendrilAndPixelRiftsAndRunsOnlyWhileShownWithRifts)
{
    FakeClock clock(kBorn + 2);
    NonTentacleRiftLayer layer(clock);
    layer.resize(400, 300);
    const Rift tendril = riftOf(Theme::tendril, 30, 5, QPointF(110, 150));
    const Rift pixel = riftOf(Theme::pixel, 30, 6, QPointF(300, 150));
    layer.setRifts({tendril, pixel});
    EXPECT_FALSE(layer.isAnimating()); // not shown
    layer.show();
    EXPECT_TRUE(layer.isAnimating());

    QImage image = transparentImage();
    QPainter painter(&image);
    layer.render(painter);
    painter.end();
    keepForGallery(image, QStringLiteral("rift-tendril-pixel.png"));
    // The tendril core is dark and opaque; the pixel slit is black; the far corner is untouched.
    const QColor core = image.pixelColor(110, 150);
    EXPECT_GT(core.alphaF(), 0.9);
    EXPECT_LT(core.valueF(), 0.2);
    const QColor slit = image.pixelColor(300, 150);
    EXPECT_EQ(slit.alpha(), 255);
    EXPECT_LT(slit.valueF(), 0.1);
    EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(image.pixelColor(395, 295).alpha(), 0);

    // Outside its life a rift leaves nothing.
    clock.set(kBorn + 5.5);
    QImage after = transparentImage();
    QPainter p2(&after);
    layer.render(p2);
    p2.end();
    EXPECT_EQ(after.pixelColor(110, 150).alpha(), 0);

    layer.setRifts({});
    EXPECT_FALSE(layer.isAnimating());
}

TEST(RiftEyeTest, BlinkEnvelopeAndSchedule)
{
    struct Case
    {
        double t, blink;
    };
    const Case cases[] = {{1.925, 1}, {2.1, 0}, {0.2, 0}, {1.75, 0}, {3.675, 1}, {3.85, 0}, {1.8375, std::sin(std::numbers::pi / 4)}};
    for (const Case& c : cases)
        EXPECT_NEAR(RiftTentacleEyeView::blinkEnvelope(c.t, 5), c.blink, 1e-9) << c.t;

    struct Schedule
    {
        double elapsed;
        std::array<double, 4> delays;
    };
    // Shown at birth, late (inside the first window) and after both windows.
    const Schedule schedules[] = {{0, {1.75, 2.1, 3.5, 3.85}}, {1.9, {0, 0.2, 1.6, 1.95}}, {4, {0, 0, 0, 0}}};
    for (const Schedule& s : schedules) {
        const auto changes = RiftTentacleEyeView::blinkSchedule(s.elapsed, 5);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(changes[i].delay, s.delays[i], 1e-9) << s.elapsed << " " << i;
            EXPECT_EQ(changes[i].active, i % 2 == 0);
        }
    }
}

TEST(RiftEyeTest, EyeGrowsInAndShrinksFromLifeMinusSevenTenthsAfterShowing)
{
    struct Case
    {
        double elapsed, scale, opacity;
    };
    const Case cases[] = {{0, 0.15, 0}, {0.275, 0.575, 0.5}, {0.55, 1, 1}, {4.3, 1, 1}, {4.65, 0.55, 0.5}, {5.0, 0.1, 0}, {6, 0.1, 0}};
    for (const Case& c : cases) {
        const auto a = RiftTentacleEyeView::appearance(c.elapsed, 5);
        EXPECT_NEAR(a.scale, c.scale, 1e-3) << c.elapsed;
        EXPECT_NEAR(a.opacity, c.opacity, 1e-3) << c.elapsed;
    }
}

TEST(RiftEyeTest, EyeViewSquareTentaclesAndArguments)
{
    FakeClock clock(kBorn);
    FakeMonotonicClock animation(100);
    SplitMix64Generator layout(3);
    const Rift rift = riftOf(Theme::tentacle, 20, 9, QPointF(300, 200));
    SanRenderDiagnostics diagnostics(false, {});
    EyeFields fields(animation, diagnostics);
    RiftTentacleEyeView view(rift, clock, animation, layout, fields.services);
    EXPECT_EQ(view.geometry(), QRect(250, 150, 100, 100));
    EXPECT_EQ(view.branches(), 8);
    EXPECT_EQ(view.tentacles().params().debugTag, QStringLiteral("rift-eye"));
    EXPECT_FALSE(view.isBlinkWindowActive());
    clock.set(kBorn + 1.925); // inside the first window, but the window has not opened
    EXPECT_EQ(view.eyeArguments(), std::make_pair(0.0, 0.0));
}

// An eye shown late, inside its first blink window, opens the window at once.
TEST(RiftEyeTest, LateShownEyeBlinksAtOnce)
{
    FakeClock clock(kBorn + 1.8);
    FakeMonotonicClock animation(100);
    SplitMix64Generator layout(3);
    SanRenderDiagnostics diagnostics(false, {});
    EyeFields fields(animation, diagnostics);
    RiftTentacleEyeView view(riftOf(Theme::tentacle, 20), clock, animation, layout, fields.services);
    ASSERT_TRUE(test::waitUntil([&] { return view.isBlinkWindowActive(); }));
    clock.set(kBorn + 1.925);
    const auto [t, blink] = view.eyeArguments();
    EXPECT_NEAR(t, 1.925, 1e-6); // the clock counts from 1970
    EXPECT_NEAR(blink, 1, 1e-6);
}

// A whole life of the largest eye (grown in, blinking, shrinking away), at whole and fractional
// pixel ratios, is drawn without Qt's pooled threads: the eye scaled with antialiased edges is
// enough spans for the raster engine to split over them at every frame of its growth.
TEST(RiftEyeTest, FramesWakeNoPooledThread)
{
    for (const qreal dpr : {1.0, 1.5, 2.0}) {
        FakeClock clock(kBorn);
        FakeMonotonicClock animation(100);
        SplitMix64Generator layout(3);
        SanRenderDiagnostics diagnostics(false, {});
        EyeFields fields(animation, diagnostics);
        const Rift rift = riftOf(Theme::tentacle, 30);
        RiftTentacleEyeView view(rift, clock, animation, layout, fields.services);
        const test::PooledThreadWatch pool;
        for (double t = 0; t < rift.life; t += 1.0 / 24) {
            QImage image(view.size() * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            view.render(painter);
            animation.advance(1.0 / 24);
            clock.advance(1.0 / 24);
        }
        EXPECT_FALSE(pool.woke()) << dpr;
    }
}

TEST(RiftEyeTest, OctopusEyeLeavesEverythingOutsideTheEyeTransparent)
{
    const ColorHSB tint = SanSettings::themeColorHSB(SanSettings::ThemeColor::purple);
    const ColorHSB glitch{29.0 / 30.0, 0.82, 1.0};
    for (double blink : {0.0, 0.5, 1.0}) {
        const QImage eye = octopusEye(QSize(100, 100), 1, 1.9, blink, tint, glitch);
        ASSERT_FALSE(eye.isNull());
        for (const QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 99), QPoint(99, 99), QPoint(50, 20), QPoint(20, 50)})
            EXPECT_EQ(eye.pixelColor(corner).alpha(), 0) << blink;
        EXPECT_EQ(eye.pixelColor(50, 50).alpha(), 255) << blink;
    }
    // Open, the slit pupil is black; closed, the lid covers it.
    EXPECT_LT(octopusEye(QSize(100, 100), 1, 0, 0, tint, glitch).pixelColor(50, 50).valueF(), 0.05);
    EXPECT_GT(octopusEye(QSize(100, 100), 1, 0, 1, tint, glitch).pixelColor(50, 50).valueF(), 0.05);
    EXPECT_TRUE(octopusEye(QSize(0, 100), 1, 0, 0, tint, glitch).isNull());
}

// Offscreen probe of a whole eye view: its corners stay clear, its centre is the eye.
TEST(RiftEyeTest, EyeViewCornersAreClearAndItsCentreIsNot)
{
    FakeClock clock(kBorn + 1);
    FakeMonotonicClock animation(100);
    SplitMix64Generator layout(3);
    RiftViewState state;
    SanRenderDiagnostics diagnostics(false, {});
    EyeFields fields(animation, diagnostics);
    RiftCanvas canvas(state, clock, animation, layout, fields.services);
    canvas.resize(400, 300);
    const Rift eyeRift = riftOf(Theme::tentacle, 30, 9, QPointF(120, 150));
    const Rift pixelRift = riftOf(Theme::pixel, 20, 4, QPointF(300, 150));
    state.setRifts({eyeRift});
    EXPECT_FALSE(canvas.layerPresent());
    ASSERT_EQ(canvas.eyeCount(), 1);
    RiftTentacleEyeView* eye = canvas.eyeView(eyeRift.id);
    QImage image = transparentImage(eye->size());
    {
        QPainter first(&image); // plants the tentacles
        eye->render(first);
    }
    for (int i = 0; i < 60; ++i) { // grown in, tentacles out
        animation.advance(1.0 / 24);
        QPainter frame(&image);
        eye->render(frame);
    }
    image = transparentImage(eye->size());
    QPainter painter(&image);
    eye->render(painter);
    painter.end();
    EXPECT_EQ(eye->tentacles().lastChains(), 8);
    keepForGallery(image, QStringLiteral("rift-eye.png"));
    const int s = image.width();
    for (const QPoint corner : {QPoint(0, 0), QPoint(s - 1, 0), QPoint(0, s - 1), QPoint(s - 1, s - 1)})
        EXPECT_EQ(image.pixelColor(corner).alpha(), 0);
    EXPECT_EQ(image.pixelColor(s / 2, s / 2).alpha(), 255);

    // Over pixels that are not empty (another rift, a window without a compositor's clearing)
    // the eye lies as a picture does: what lies beneath shows through where it is clear and
    // stays opaque under it.
    QImage over(eye->size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb ground = qRgb(40, 200, 60);
    over.fill(ground);
    {
        QPainter p(&over);
        eye->render(p);
    }
    int seeThrough = 0;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x)
            seeThrough += qAlpha(over.pixel(x, y)) != 255 ? 1 : 0;
    EXPECT_EQ(seeThrough, 0) << "pixels of the eye that let the desktop through what lay beneath";
    EXPECT_EQ(over.pixel(0, 0), ground);
    EXPECT_NE(over.pixel(s / 2, s / 2), ground);

    // Re-publishing keeps the eye; a pixel rift brings the layer; an empty list clears both.
    state.setRifts({eyeRift, pixelRift});
    EXPECT_EQ(canvas.eyeView(eyeRift.id), eye);
    EXPECT_TRUE(canvas.layerPresent());
    state.setRifts({});
    EXPECT_EQ(canvas.eyeCount(), 0);
    EXPECT_FALSE(canvas.layerPresent());
}

// Each eye's tentacle field counts in the render diagnostics as a "rift-eye" field while the eye
// is on screen: it appears when the rift window shows it, disappears when its rift goes or the
// window hides, and records its loop once.
TEST(RiftEyeTest, EyesReportTheirTentacleFieldsToTheRenderDiagnostics)
{
    FakeClock clock(kBorn);
    FakeMonotonicClock animation(100);
    SplitMix64Generator layout(3);
    QStringList lines;
    SanRenderDiagnostics diagnostics(true, [&lines](const QString& line) { lines.append(line); });
    const auto eyes = [&] { return diagnostics.fields().value(QStringLiteral("rift-eye")); };
    const auto flushed = [&] {
        diagnostics.flush();
        const QString line = lines.isEmpty() ? QString() : lines.last();
        const qsizetype at = line.indexOf(QStringLiteral("rift-eye{"));
        return at < 0 ? QString() : line.mid(at, line.indexOf(u',', line.indexOf(QStringLiteral("disappear="), at)) - at);
    };

    RiftViewState state;
    EyeFields fields(animation, diagnostics);
    RiftCanvas canvas(state, clock, animation, layout, fields.services);
    canvas.resize(400, 300);
    const Rift first = riftOf(Theme::tentacle, 20, 9, QPointF(100, 150));
    const Rift second = riftOf(Theme::tentacle, 20, 4, QPointF(300, 150));
    state.setRifts({first, second});
    EXPECT_TRUE(eyes().activeIDs.isEmpty()) << "counted before the window shows the eyes";

    canvas.show();
    EXPECT_EQ(flushed(), QStringLiteral("rift-eye{active=2,appear=2,disappear=0"));
    // Each eye records its loop once, though it both got its tentacles and appeared.
    ASSERT_TRUE(test::waitUntil([&] { return eyes().loopBuilds >= 2; }));
    EXPECT_EQ(eyes().loopBuilds, 2);

    state.setRifts({second});
    EXPECT_EQ(flushed(), QStringLiteral("rift-eye{active=1,appear=0,disappear=1"));
    canvas.hide();
    EXPECT_EQ(flushed(), QStringLiteral("rift-eye{active=0,appear=0,disappear=1"));
    canvas.show();
    EXPECT_EQ(flushed(), QStringLiteral("rift-eye{active=1,appear=1,disappear=0"));
}

} // namespace
} // namespace velmora
