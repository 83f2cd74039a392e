#include "GalleryImage.h"

#include "effects/FrameSchedule.h"
#include "effects/FrameTicker.h"
#include "effects/GlitchField.h"
#include "effects/GlitchGenerator.h"
#include "effects/GlitchRenderer.h"
#include "effects/PixelField.h"
#include "effects/PixelGenerator.h"
#include "effects/SplitMix64Generator.h"
#include "effects/TendrilField.h"
#include "effects/TendrilGenerator.h"
#include "ui_kit/raster/TileCoverage.h"

#include "platform/fake/FakeMonotonicClock.h"
#include "platform/fake/FakeOverlaySurface.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace velmora {
namespace {

using test::keepForGallery;

const QSize kSize(1280, 800);
const QRectF kArea(QPointF(0, 0), kSize);
const EdgeEffectParams kParams{0.6, 0.6, true};

QImage render(EffectField& field)
{
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    field.renderFrame(p);
    p.end();
    return image;
}

// The strongest-covered pixel inside `area`, or an invalid colour when all of it is clear.
QColor strongest(const QImage& image, const QRect& area)
{
    QColor best;
    int bestAlpha = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (const int a = qAlpha(image.pixel(x, y)); a > bestAlpha) {
                bestAlpha = a;
                best = image.pixelColor(x, y);
            }
    return best;
}

bool allClear(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

// Bands 24 px wide along each edge.
std::vector<QRect> edgeBands()
{
    return {QRect(0, 0, kSize.width(), 24), QRect(0, kSize.height() - 24, kSize.width(), 24), QRect(0, 0, 24, kSize.height()),
            QRect(kSize.width() - 24, 0, 24, kSize.height())};
}

double hueDistance(double a, double b)
{
    const double d = std::abs(a - b);
    return std::min(d, 1 - d);
}

// Grown tendrils draw the theme colour along every edge and leave the middle clear.
TEST(EffectFieldTest, TendrilsPaintTheEdgesInTheThemeColour)
{
    FakeMonotonicClock clock;
    TendrilField field(clock);
    field.resize(kSize);
    SplitMix64Generator random(1);
    field.setBranches(TendrilGenerator::makeTendrilBranches(random, kParams, {GrowthMode::inward}, kArea));
    field.setThemeColor(SanSettings::ThemeColor::blue);
    field.setDuration(4);
    EXPECT_TRUE(allClear(render(field), QRect(QPoint(0, 0), kSize))) << "nothing has grown at the start";

    clock.advance(6);
    const QImage image = render(field);
    keepForGallery(image, QStringLiteral("effects-tendril.png"));
    EXPECT_TRUE(allClear(image, QRect(250, 250, kSize.width() - 500, kSize.height() - 500)));
    for (const QRect& band : edgeBands()) {
        const QColor c = strongest(image, band);
        ASSERT_TRUE(c.isValid());
        EXPECT_LT(hueDistance(c.hsvHueF(), SanSettings::themeColorHSB(SanSettings::ThemeColor::blue).hue), 0.05);
    }

    // A finished retreat rewinds everything.
    field.setRetreat({true, clock.seconds() - 3, 2.0});
    EXPECT_TRUE(allClear(render(field), QRect(QPoint(0, 0), kSize)));
}

// Dead pixels appear along every edge in the theme's hues, none in the middle.
TEST(EffectFieldTest, PixelsPaintTheEdgesInTheThemeColour)
{
    FakeMonotonicClock clock;
    PixelField field(clock);
    field.resize(kSize);
    SplitMix64Generator random(2);
    field.setPixels(PixelGenerator::generatePixels(random, kParams, {GrowthMode::inward}, kArea));
    field.setThemeColor(SanSettings::ThemeColor::purple);
    clock.advance(5.5);
    const QImage image = render(field);
    keepForGallery(image, QStringLiteral("effects-pixel.png"));
    EXPECT_TRUE(allClear(image, QRect(200, 200, kSize.width() - 400, kSize.height() - 400)));
    for (const QRect& band : edgeBands()) {
        const QColor c = strongest(image, band);
        ASSERT_TRUE(c.isValid());
        EXPECT_LT(hueDistance(c.hsvHueF(), SanSettings::themeColorHSB(SanSettings::ThemeColor::purple).hue), 0.07);
    }
}

// The glitch ghosts outline the screen; at a loop time without bands or specks in the middle,
// the middle stays clear. A finished retreat fades the whole field out.
TEST(EffectFieldTest, GlitchOutlinesTheEdges)
{
    FakeMonotonicClock clock;
    GlitchField field(clock);
    field.resize(kSize);
    SplitMix64Generator random(3);
    const QRectF target = kArea.adjusted(4, 4, -4, -4);
    const auto elements =
        GlitchGenerator::generateElements(random, kParams, SanSettings::ThemeColor::darkRed, kArea, target, 0, 30);
    field.setElements(elements);
    field.setTotalDuration(30);

    const QRect middle(200, 200, kSize.width() - 400, kSize.height() - 400);
    double quiet = -1;
    for (double t = 0.05; t < 30 && quiet < 0; t += 0.05) {
        const GlitchFrame frame = GlitchRenderer::buildFrame(elements, t);
        bool busy = frame.ghosts.empty();
        for (const auto* buckets : {&frame.blocks, &frame.bands})
            for (const GlitchFrame::Bucket& b : *buckets)
                busy = busy || (b.count > 0 && std::any_of(b.rects.begin(), b.rects.end(), [&](const QRectF& r) { return r.intersects(QRectF(middle)); }));
        if (!busy)
            quiet = t;
    }
    ASSERT_GT(quiet, 0) << "no loop time without pieces in the middle";
    clock.advance(quiet);
    const QImage image = render(field);
    keepForGallery(image, QStringLiteral("effects-glitch.png"));
    EXPECT_TRUE(allClear(image, middle));
    for (const QRect& band : edgeBands())
        EXPECT_TRUE(strongest(image, band).isValid());

    // The busiest moment of the loop, for the gallery.
    double busiest = 0;
    int most = -1;
    for (double t = 0.05; t < 30; t += 0.05) {
        const GlitchFrame frame = GlitchRenderer::buildFrame(elements, t);
        int count = 0;
        for (const GlitchFrame::Bucket& b : frame.blocks)
            count += b.count;
        if (count > most) {
            most = count;
            busiest = t;
        }
    }
    clock.advance(busiest - quiet);
    keepForGallery(render(field), QStringLiteral("effects-glitch-busy.png"));

    field.setRetreat({true, clock.seconds() - 2, 1.0});
    EXPECT_TRUE(allClear(render(field), QRect(QPoint(0, 0), kSize)));
}

// A field animates only while shown (and, for tendrils, not paused).
TEST(EffectFieldTest, TimersRunOnlyWhileShown)
{
    FakeMonotonicClock clock;
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<EffectField>()> make;
        int intervalMs;
    };
    const Case cases[] = {
        {"tendril", [&clock] { return std::make_unique<TendrilField>(clock); }, 66},
        {"pixel", [&clock] { return std::make_unique<PixelField>(clock); }, 83},
        {"glitch", [&clock] { return std::make_unique<GlitchField>(clock); }, 83},
    };
    for (const Case& c : cases) {
        const auto field = c.make();
        field->resize(200, 100);
        EXPECT_FALSE(field->isAnimating()) << c.name;
        EXPECT_EQ(field->frameIntervalMs(), c.intervalMs) << c.name;
        field->show();
        EXPECT_TRUE(field->isAnimating()) << c.name;
        field->setPaused(true);
        EXPECT_FALSE(field->isAnimating()) << c.name;
        field->setPaused(false);
        EXPECT_TRUE(field->isAnimating()) << c.name;
        field->hide();
        EXPECT_FALSE(field->isAnimating()) << c.name;
        field->setPaused(false);
        EXPECT_FALSE(field->isAnimating()) << c.name;
    }
}

// A new reset token restarts the growth clock from the current time.
TEST(EffectFieldTest, ResetTokenRestartsTheClock)
{
    FakeMonotonicClock clock(50);
    PixelField field(clock);
    EXPECT_EQ(field.startedAt(), 50);
    clock.advance(7);
    const QUuid token = QUuid::createUuid();
    field.setResetToken(token);
    EXPECT_EQ(field.startedAt(), 57);
    clock.advance(1);
    field.setResetToken(token);
    EXPECT_EQ(field.startedAt(), 57);
}

// A frame step repaints only what the frame on screen and the new one cover, never the middle
// of the screen the edge effects leave empty, and a frame that looks like the one on screen is
// not repainted at all.
TEST(EffectFieldTest, StepsRepaintOnlyWhatChanges)
{
    FakeMonotonicClock clock;
    const QPoint middle(kSize.width() / 2, kSize.height() / 2);
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<EffectField>()> make;
        bool middleStaysClear; // glitch bands cross the whole screen now and then
    };
    const auto area = [](const QRegion& region) {
        qint64 sum = 0;
        for (const QRect& r : region)
            sum += qint64(r.width()) * r.height();
        return sum;
    };
    SplitMix64Generator random(4);
    const auto tendrils = TendrilGenerator::makeTendrilBranches(random, kParams, {GrowthMode::inward}, kArea);
    const auto pixels = PixelGenerator::generatePixels(random, kParams, {GrowthMode::inward}, kArea);
    const auto glitches = GlitchGenerator::generateElements(random, kParams, SanSettings::ThemeColor::purple, kArea,
                                                            kArea.adjusted(4, 4, -4, -4), 0, 30);
    const Case cases[] = {
        {"tendril", [&] { auto f = std::make_unique<TendrilField>(clock); f->setBranches(tendrils); return std::unique_ptr<EffectField>(std::move(f)); }, true},
        {"pixel", [&] { auto f = std::make_unique<PixelField>(clock); f->setPixels(pixels); return std::unique_ptr<EffectField>(std::move(f)); }, true},
        {"glitch", [&] { auto f = std::make_unique<GlitchField>(clock); f->setElements(glitches); return std::unique_ptr<EffectField>(std::move(f)); }, false},
    };
    for (const Case& c : cases) {
        const auto field = c.make();
        field->resize(kSize);
        for (int i = 0; i < 50; ++i) {
            clock.advance(0.083);
            field->step();
            if (c.middleStaysClear) {
                EXPECT_FALSE(field->shownArea().contains(middle)) << c.name << " frame " << i;
            }
            EXPECT_LT(area(field->shownArea()), qint64(kSize.width()) * kSize.height() / 2) << c.name << " frame " << i;
        }
        // Once retreated the field is empty, and empty frames are not repainted.
        field->setRetreat({true, clock.seconds(), 0.5});
        clock.advance(0.6);
        field->step();
        EXPECT_TRUE(field->shownArea().isEmpty()) << c.name;
        clock.advance(0.083);
        EXPECT_FALSE(field->step()) << c.name;
    }

    // Fully grown dead pixels stand still until they start to blink.
    PixelField still(clock);
    still.resize(kSize);
    still.setPixels(pixels);
    still.setDuration(3.5); // the last appear at 4.375 s, the blinking starts at 5 s
    clock.advance(4.5);
    still.step();
    clock.advance(0.05);
    EXPECT_FALSE(still.step()) << "nothing changed between two frames";
    EXPECT_FALSE(still.shownArea().isEmpty());
}

// A field that fills the window an overlay surface shows hands every changed frame straight to
// the surface: the surface shows what the frame paints, and once the field has retreated
// nothing of it is left there. Where the surface offers a picture of its own, the frames are
// drawn into it, and a new picture (after the window hid) still shows whole frames.
TEST(EffectFieldTest, PresentsChangedFramesStraightToItsSurface)
{
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "drawn into the surface's picture" : "copied to the surface");
        FakeMonotonicClock clock;
        SplitMix64Generator random(5);
        TendrilField field(clock);
        field.resize(kSize);
        field.setBranches(TendrilGenerator::makeTendrilBranches(random, kParams, {GrowthMode::inward}, kArea));
        FakeOverlaySurface surface;
        surface.setGeometry(QRect(QPoint(0, 0), kSize));
        surface.offerFrameBuffer(inPlace);
        field.presentThrough(&surface);
        ASSERT_EQ(field.devicePixelRatioF(), 1.0);

        const auto surfaceMatches = [&surface](const QImage& expected, int& differing) {
            differing = 0;
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x)
                    differing += surface.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
            return differing == 0;
        };
        const double start = clock.seconds();
        for (const double at : {0.5, 2.0, 5.0}) {
            while (clock.seconds() - start < at) {
                clock.advance(0.067);
                field.step();
            }
            ASSERT_GT(surface.presents(), 0);
            EXPECT_EQ(surface.presentsInPlace(), inPlace ? surface.presents() : 0);
            // The same frame, painted whole into an empty image.
            int differing = 0;
            EXPECT_TRUE(surfaceMatches(render(field), differing)) << differing << " pixels differ at " << at << " s";
            for (const QRect& r : surface.lastRects())
                EXPECT_FALSE(r.contains(kSize.width() / 2, kSize.height() / 2)) << "the empty middle is never handed over";
            // The window hides and shows again: its next picture is a new, empty one.
            surface.hide();
            surface.show();
        }

        field.setRetreat({true, clock.seconds(), 0.5});
        clock.advance(0.6);
        field.step();
        QImage empty(kSize, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        int differing = 0;
        EXPECT_TRUE(surfaceMatches(empty, differing)) << differing << " pixels left behind";
    }
}

// Every surface steps on the one frame timer, which runs only while one of them is shown.
TEST(EffectFieldTest, FieldsShareOneTimerThatRunsOnlyWhileShown)
{
    FakeMonotonicClock clock;
    FrameTicker& ticker = FrameTicker::shared();
    const int before = ticker.joined();
    TendrilField a(clock);
    PixelField b(clock);
    a.show();
    b.show();
    EXPECT_EQ(ticker.joined(), before + 2);
    EXPECT_TRUE(ticker.isRunning());
    a.hide();
    b.hide();
    EXPECT_EQ(ticker.joined(), before);
    EXPECT_EQ(ticker.isRunning(), before > 0);
}

// Surfaces of different rates, or of one rate joined at different moments, wake the program
// together at the fastest one's frames; each keeps its own rate on average and steps within
// half a fast frame of its own frame time.
TEST(EffectFieldTest, ScheduleSharesWakeUpsAcrossRates)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<double, double>> members; // interval, joined at
        double wakesPerSecond;
    };
    const Case cases[] = {
        {"rift layer and tendrils", {{42, 0}, {1000.0 / 15, 5}}, 1000.0 / 42},
        {"rift layer, eye and pixels", {{42, 0}, {42, 17}, {1000.0 / 12, 30}}, 1000.0 / 42},
        {"tendrils alone", {{1000.0 / 15, 3}}, 15},
    };
    for (const Case& c : cases) {
        FrameSchedule schedule;
        for (std::size_t i = 0; i < c.members.size(); ++i)
            schedule.add(i + 1, c.members[i].first, c.members[i].second);
        std::vector<int> steps(c.members.size(), 0);
        std::vector<double> worstShift(c.members.size(), 0);
        int wakes = 0;
        const double seconds = 20;
        double now = 0;
        while ((now = schedule.nextWake()) < seconds * 1000) {
            ++wakes;
            for (const FrameSchedule::Id id : schedule.take(now)) {
                const std::size_t i = id - 1;
                const auto [interval, joined] = c.members[i];
                const double ideal = joined + interval * (steps[i] + 1);
                worstShift[i] = std::max(worstShift[i], std::abs(now - ideal));
                ++steps[i];
            }
        }
        EXPECT_NEAR(wakes / seconds, c.wakesPerSecond, 0.2) << c.name;
        for (std::size_t i = 0; i < c.members.size(); ++i) {
            EXPECT_NEAR(steps[i] / seconds, 1000 / c.members[i].first, 0.2) << c.name << " member " << i;
            EXPECT_LE(worstShift[i], 21.0 + 1e-9) << c.name << " member " << i;
        }
    }
}

// The tiles a set of rectangles touches, as rows of runs clipped to the area.
TEST(EffectFieldTest, TileCoverageKeepsRunsPerRow)
{
    struct Case
    {
        const char* name;
        std::vector<QRectF> rects;
        std::vector<QRect> runs;
    };
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one tile", {QRectF(3, 3, 2, 2)}, {QRect(0, 0, 32, 32)}},
        {"a tile's edge is the next tile", {QRectF(0, 0, 32, 32)}, {QRect(0, 0, 32, 32)}},
        {"two rows stay two runs", {QRectF(10, 10, 60, 40)}, {QRect(0, 0, 96, 32), QRect(0, 32, 96, 18)}},
        {"clipped to the area", {QRectF(90, 40, 500, 500)}, {QRect(64, 32, 36, 18)}},
        {"outside", {QRectF(-50, -50, 10, 10), QRectF(200, 0, 5, 5)}, {}},
        {"no area", {QRectF(5, 5, 0, 10), QRectF(nan, 0, 10, 10)}, {}},
        {"gaps split a row", {QRectF(1, 1, 1, 1), QRectF(70, 1, 1, 1)}, {QRect(0, 0, 32, 32), QRect(64, 0, 32, 32)}},
    };
    for (const Case& c : cases) {
        TileCoverage tiles(QSize(100, 50), 32);
        for (const QRectF& r : c.rects)
            tiles.add(r);
        EXPECT_EQ(tiles.runs(), c.runs) << c.name;
        EXPECT_EQ(tiles.isEmpty(), c.runs.empty()) << c.name;
        EXPECT_EQ(tiles.region().rectCount(), static_cast<int>(c.runs.size())) << c.name;
    }
}

// Tiles of a side that is no power of two count as those of one that is; a rectangle reaching
// past a tile's edge by the least amount touches the tile beyond, one ending on it does not.
TEST(EffectFieldTest, TileCoverageOfAnySide)
{
    struct Case
    {
        const char* name;
        int tile;
        QRectF rect;
        std::vector<QRect> runs;
    };
    const Case cases[] = {
        {"a tile of 24", 24, QRectF(0, 0, 24, 24), {QRect(0, 0, 24, 24)}},
        {"across tiles of 24", 24, QRectF(23.5, 47.9, 1, 0.2), {QRect(0, 24, 48, 24), QRect(0, 48, 48, 2)}},
        {"the last tiles of 24, cut", 24, QRectF(97, 1, 2, 1), {QRect(96, 0, 4, 24)}},
        {"just short of a tile's edge", 32, QRectF(0, 0, 63.999999, 1), {QRect(0, 0, 64, 32)}},
        {"on a tile's edge", 32, QRectF(0, 0, 64, 1), {QRect(0, 0, 64, 32)}},
        {"just past a tile's edge", 32, QRectF(0, 0, 64.000001, 1), {QRect(0, 0, 96, 32)}},
        {"tiles of 1", 1, QRectF(2.5, 3, 1, 0.5), {QRect(2, 3, 2, 1)}},
    };
    for (const Case& c : cases) {
        TileCoverage tiles(QSize(100, 50), c.tile);
        tiles.add(c.rect);
        EXPECT_EQ(tiles.runs(), c.runs) << c.name;
    }
}

} // namespace
} // namespace velmora
