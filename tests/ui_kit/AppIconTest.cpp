#include "ui_kit/AppIconCache.h"
#include "ui_kit/AppIconView.h"

#include "platform/fake/FakeAppCatalog.h"

#include "RenderHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace velmora {
namespace {

using test::at;

// Counts the lookups that reach the catalog.
class CountingCatalog final : public AppCatalog
{
public:
    explicit CountingCatalog(QList<DesktopApp> apps) : m_inner(std::move(apps)) {}
    std::optional<DesktopApp> app(const QString& id) const override
    {
        asked.append(id);
        return m_inner.app(id);
    }
    QList<DesktopApp> apps() const override { return m_inner.apps(); }
    mutable QStringList asked;

private:
    FakeAppCatalog m_inner;
};

// A folder with a solid red PNG icon and a file that is not an image.
struct IconFiles
{
    IconFiles()
    {
        QImage red(64, 64, QImage::Format_ARGB32);
        red.fill(QColor(220, 20, 20));
        red.save(dir.filePath(QStringLiteral("red.png")));
        QFile text(dir.filePath(QStringLiteral("notes.png")));
        text.open(QIODevice::WriteOnly);
        text.write("not an image");
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

DesktopApp app(const QString& id, const QString& icon)
{
    DesktopApp a;
    a.id = id;
    a.name = id;
    a.icon = icon;
    return a;
}

// Found or not, an id is asked of the catalog once; the second lookup answers from memory.
TEST(AppIconCacheTest, RemembersHitsAndMisses)
{
    IconFiles files;
    CountingCatalog catalog({app(QStringLiteral("org.example.Red"), files.path(QStringLiteral("red.png")))});
    AppIconCache cache(&catalog);
    EXPECT_TRUE(cache.icon(QStringLiteral("org.example.Red")));
    EXPECT_TRUE(cache.icon(QStringLiteral("org.example.Red")));
    EXPECT_FALSE(cache.icon(QStringLiteral("org.example.Gone")));
    EXPECT_FALSE(cache.icon(QStringLiteral("org.example.Gone")));
    EXPECT_EQ(catalog.asked, (QStringList{QStringLiteral("org.example.Red"), QStringLiteral("org.example.Gone")}));
    // Ids are used exactly as given: another letter case is another key; an empty id is looked up.
    EXPECT_FALSE(cache.icon(QStringLiteral("org.example.red")));
    EXPECT_FALSE(cache.icon(QString()));
    EXPECT_FALSE(cache.icon(QString()));
    EXPECT_EQ(catalog.asked.size(), 4);
}

// Ids come from window properties any program can set: one with "/", a NUL or a leading "." is a
// remembered miss that never reaches the catalog (nor, through it, a file path).
TEST(AppIconCacheTest, UnsafeIdsNeverReachTheCatalog)
{
    CountingCatalog catalog({app(QStringLiteral(".hidden"), QStringLiteral("folder"))});
    AppIconCache cache(&catalog);
    const QString ids[] = {QStringLiteral("../../etc/passwd"), QStringLiteral("a/b"), QStringLiteral(".hidden"),
                           QStringLiteral(".."), QString::fromUtf16(u"evil\0id", 7), QStringLiteral("/abs")};
    for (const QString& id : ids) {
        EXPECT_FALSE(cache.icon(id)) << id.toStdString();
        EXPECT_TRUE(cache.contains(id)) << "remembered: " << id.toStdString();
        EXPECT_FALSE(AppIconCache::isSafeAppId(id));
    }
    EXPECT_TRUE(catalog.asked.isEmpty());
    EXPECT_TRUE(AppIconCache::isSafeAppId(QStringLiteral("org.gnome.Terminal")));
}

// Icon= is an absolute path to a loadable image or a bare theme name; anything else is no icon.
TEST(AppIconCacheTest, IconEntryForms)
{
    IconFiles files;
    const struct { QString value; bool found; } rows[] = {
        {files.path(QStringLiteral("red.png")), true},
        {files.path(QStringLiteral("missing.png")), false},
        {files.path(QStringLiteral("notes.png")), false},
        {files.dir.path(), false},
        {QStringLiteral("icons/red.png"), false},
        {QStringLiteral("../red"), false},
        {QStringLiteral(".red"), false},
        {QString(), false},
        {QStringLiteral("velmora-no-such-theme-icon"), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AppIconCache::iconFromEntry(row.value).has_value(), row.found) << row.value.toStdString();
}

class IconViewAtRatio : public ::testing::TestWithParam<qreal>
{
};

INSTANTIATE_TEST_SUITE_P(Dpr, IconViewAtRatio, ::testing::Values(1.0, 2.0));

// A 20-point view clips the icon to a rounded square of radius 3.6: the corner pixel stays clear,
// the middle shows the icon.
TEST_P(IconViewAtRatio, ClipsIconToRoundedSquare)
{
    IconFiles files;
    FakeAppCatalog catalog({app(QStringLiteral("red"), files.path(QStringLiteral("red.png")))});
    AppIconCache cache(&catalog);
    AppIconView view(QStringLiteral("red"), QStringLiteral("🌀"), 20);
    view.setCache(&cache);
    view.resize(view.sizeHint());
    EXPECT_EQ(view.sizeHint(), QSize(20, 20));
    EXPECT_DOUBLE_EQ(AppIconView::cornerRadius(20), 3.6);
    const QImage img = test::renderWidget(view, GetParam());
    EXPECT_EQ(at(img, 0.2, 0.2).alpha(), 0);
    EXPECT_EQ(at(img, 19.8, 19.8).alpha(), 0);
    EXPECT_TRUE(test::near(at(img, 10, 10), QColor(220, 20, 20), 2));
    EXPECT_TRUE(test::near(at(img, 10, 0.5), QColor(220, 20, 20), 2)) << "straight edges are not clipped";
}

// Without an icon the fallback emoji is drawn (at 0.85 x size) in the middle of the square.
TEST(AppIconViewTest, FallsBackToEmoji)
{
    FakeAppCatalog catalog;
    AppIconCache cache(&catalog);
    AppIconView view(QStringLiteral("web.example.com"), QStringLiteral("🌀"), 20);
    view.setCache(&cache);
    view.resize(view.sizeHint());
    EXPECT_DOUBLE_EQ(AppIconView::emojiPixelSize(20), 17);
    const QImage img = test::renderWidget(view);
    int drawn = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            drawn += img.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    EXPECT_GT(drawn, 20);
}

// A size that is not a finite number, or negative, gives an empty view rather than a huge one.
TEST(AppIconViewTest, UnusableSizes)
{
    EXPECT_EQ(AppIconView::sanitizedSize(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(AppIconView::sanitizedSize(-5), 0);
    EXPECT_EQ(AppIconView::sanitizedSize(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(AppIconView::sanitizedSize(1e9), 1024);
    AppIconView view(QStringLiteral("x"), QStringLiteral("x"), std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(view.sizeHint(), QSize(0, 0));
}

} // namespace
} // namespace velmora
