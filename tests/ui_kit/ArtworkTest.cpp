#include "ui_kit/CardIconCache.h"
#include "ui_kit/SystemSymbol.h"
#include "ui_kit/V3ResourceIcon.h"

#include "RenderHelpers.h"

#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace velmora {
namespace {

int opaquePixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 0 ? 1 : 0;
    return n;
}

// Every symbol name the windows draw has artwork, and each one renders something.
TEST(SystemSymbolTest, EveryNameTheWindowsUseRenders)
{
    const char* used[] = {
        "app", "app.dashed", "bell.badge", "brain.head.profile", "bubble.left.fill", "calendar", "checkmark",
        "checkmark.circle.fill", "checkmark.seal.fill", "chevron.left.forwardslash.chevron.right", "circle.dotted",
        "cross.vial.fill", "eye", "eye.trianglebadge.exclamationmark", "eye.trianglebadge.exclamationmark.fill",
        "figure.walk", "gauge.with.dots.needle.50percent", "gearshape", "globe", "globe.americas.fill",
        "globe.badge.chevron.backward", "hourglass", "leaf", "leaf.circle", "lungs.fill",
        "magnifyingglass", "minus.circle.fill", "mountain.2.fill", "play.rectangle.fill", "plus", "power", "safari",
        "seal.fill", "square.grid.2x2.fill", "star.fill", "window.frame", "xmark", "xmark.circle.fill",
    };
    for (const char* name : used) {
        const QString n = QString::fromLatin1(name);
        ASSERT_TRUE(SystemSymbol::contains(n)) << name;
        const QPixmap pm = SystemSymbol::pixmap(n, 24, Qt::black, 2);
        ASSERT_FALSE(pm.isNull()) << name;
        EXPECT_EQ(pm.size(), QSize(48, 48));
        EXPECT_GT(opaquePixels(pm.toImage()), 40) << name;
        EXPECT_FALSE(SystemSymbol::icon(n, Qt::black).isNull()) << name;
    }
}

// Symbols are single-colour templates: every drawn pixel takes the colour asked for.
TEST(SystemSymbolTest, DrawnInTheGivenColour)
{
    const QImage img = SystemSymbol::pixmap(QStringLiteral("checkmark.circle.fill"), 24, QColor(10, 200, 90), 1).toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() > 128) {
                ASSERT_TRUE(test::near(QColor(c.red(), c.green(), c.blue()), QColor(10, 200, 90), 2)) << x << "," << y;
            }
        }
    // The check is cut out of the filled circle: its centre stays clear.
    EXPECT_EQ(img.pixelColor(11, 14).alpha(), 0);
}

// An unknown symbol draws nothing and gives no image, whatever the name looks like.
TEST(SystemSymbolTest, UnknownNamesDrawNothing)
{
    for (const QString& name : {QStringLiteral("no.such.symbol"), QStringLiteral("../images/sanity"), QString()}) {
        EXPECT_FALSE(SystemSymbol::contains(name));
        EXPECT_TRUE(SystemSymbol::pixmap(name, 24, Qt::black).isNull());
        const QImage img = test::paintImage({24, 24}, 1, [&](QPainter& p) {
            SystemSymbol::paint(p, name, QRectF(0, 0, 24, 24), Qt::black);
        });
        EXPECT_EQ(opaquePixels(img), 0);
    }
}

// The program's pictures load by name; a name without one is not remembered as found.
TEST(CardIconCacheTest, PicturesLoadByName)
{
    for (const char* name : {"sanity", "sanity_curve", "pollution_web", "vessel", "daily_quests", "cthulhu_ring_frame",
                             "appicon", "AppIcon"}) {
        const auto image = CardIconCache::shared().image(QString::fromLatin1(name));
        ASSERT_TRUE(image) << name;
        EXPECT_TRUE(image->isValid());
        EXPECT_EQ(CardIconCache::shared().image(QString::fromLatin1(name)), image) << "loaded once";
    }
    const qsizetype cached = CardIconCache::shared().cachedCount();
    EXPECT_FALSE(CardIconCache::shared().image(QStringLiteral("no_such_card")));
    EXPECT_FALSE(CardIconCache::shared().image(QStringLiteral(":/velmora/images/sanity.svg")));
    EXPECT_EQ(CardIconCache::shared().cachedCount(), cached);
}

// A card picture is drawn as a template in the tint, stretched to its frame.
TEST(V3ResourceIconTest, TemplateInTint)
{
    const QImage img = test::paintImage({128, 128}, 1, [](QPainter& p) {
        V3ResourceIcon::paint(p, QStringLiteral("vessel"), QRectF(0, 0, 128, 128), QColor(200, 158, 255), false);
    });
    int tinted = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() > 200) {
                ++tinted;
                ASSERT_TRUE(test::near(QColor(c.red(), c.green(), c.blue()), QColor(200, 158, 255), 2));
            }
        }
    EXPECT_GT(tinted, 500);
}

} // namespace
} // namespace velmora
