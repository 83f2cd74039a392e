#include "GalleryImage.h"

#include "effects/GlitchField.h"
#include "effects/GlitchGenerator.h"
#include "effects/GlitchRenderer.h"
#include "effects/PixelField.h"
#include "effects/PixelGenerator.h"
#include "effects/SplitMix64Generator.h"
#include "effects/TendrilField.h"
#include "effects/TendrilGenerator.h"

#include "platform/fake/FakeMonotonicClock.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

} // namespace
} // namespace velmora
