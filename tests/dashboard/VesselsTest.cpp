#include "dashboard/VesselsCard.h"
#include "dashboard/V3VesselsListView.h"
#include "dashboard/VesselsModel.h"

#include "platform/fake/FakeAppCatalog.h"
#include "ui_kit/AppIconCache.h"
#include "ui_kit/V3Palette.h"

#include "../ui_kit/RenderHelpers.h"
#include "DashboardFixture.h"

#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::entry;

TEST(VesselsModelTest, TimeText)
{
    const std::pair<double, const char*> cases[] = {
        {0, "0m"}, {45, "0m"}, {119.9, "1m"}, {1800, "30m"}, {3599, "59m"},
        {3600, "1h00"}, {7500, "2h05"}, {-3, "0m"},
    };
    for (const auto& [s, text] : cases)
        EXPECT_EQ(VesselsModel::timeText(s), QString::fromUtf8(text)) << s;
}

// Rows: at most the first ten, bars against the longest, style from the category (media apart).
TEST(VesselsModelTest, RowsFromTodaysList)
{
    EXPECT_TRUE(VesselsModel::rows({}).isEmpty());
    EXPECT_EQ(VesselsModel::topText(0), QStringLiteral("Top 0"));

    const QList<VesselRow> eleven = VesselsModel::rows(test::fixtureDay());
    ASSERT_EQ(eleven.size(), 10);
    EXPECT_EQ(VesselsModel::topText(eleven.size()), QStringLiteral("Top 10"));
    EXPECT_EQ(eleven.first().name, QStringLiteral("Visual Studio Code"));
    EXPECT_EQ(eleven.last().bundleId, QStringLiteral("web.github.com"));

    const QList<VesselRow> two = VesselsModel::rows({entry("web.tiktok.com", "tiktok.com", 3600),
                                                     entry("com.spotify.client", "Spotify", 1800)});
    ASSERT_EQ(two.size(), 2);
    EXPECT_DOUBLE_EQ(two[0].progress, 1.0);
    EXPECT_DOUBLE_EQ(two[1].progress, 0.5);
    EXPECT_EQ(two[0].timeText, QStringLiteral("1h00"));
    EXPECT_EQ(two[1].timeText, QStringLiteral("30m"));
    EXPECT_EQ(two[0].alias, QStringLiteral("Mirror"));
    EXPECT_EQ(two[0].glyph, VesselGlyph::video);
    EXPECT_EQ(two[0].tint, VesselTint::danger);
    EXPECT_EQ(VesselsModel::symbolName(two[0].glyph), QStringLiteral("play.rectangle.fill"));
    EXPECT_EQ(two[1].alias, QStringLiteral("Veil"));
    EXPECT_EQ(two[1].glyph, VesselGlyph::video);
    EXPECT_EQ(two[1].tint, VesselTint::purple);
    EXPECT_NE(two[0].id, two[1].id);

    const QList<VesselRow> dev = VesselsModel::rows({entry("com.microsoft.vscode", "Code", 0.5)});
    EXPECT_EQ(dev[0].alias, QStringLiteral("Forge"));
    EXPECT_EQ(dev[0].tint, VesselTint::teal);
    EXPECT_EQ(VesselsModel::symbolName(dev[0].glyph), QStringLiteral("chevron.left.forwardslash.chevron.right"));
    // Under a second the divisor is 1, so the bar is not full.
    EXPECT_DOUBLE_EQ(dev[0].progress, 0.5);
}

// Every category has its alias, symbol and bar.
TEST(VesselsModelTest, CategoryTable)
{
    struct Case
    {
        PollutionCategory category;
        const char* alias;
        VesselGlyph glyph;
        VesselTint tint;
    };
    const Case cases[] = {
        {PollutionCategory::shortVideo, "Mirror", VesselGlyph::video, VesselTint::danger},
        {PollutionCategory::socialMedia, "Choir", VesselGlyph::generic, VesselTint::danger},
        {PollutionCategory::instantMessage, "Hermetic", VesselGlyph::message, VesselTint::purple},
        {PollutionCategory::news, "Whisper", VesselGlyph::generic, VesselTint::purple},
        {PollutionCategory::browser, "Compass", VesselGlyph::browser, VesselTint::purple},
        {PollutionCategory::productivity, "Tome", VesselGlyph::code, VesselTint::purple},
        {PollutionCategory::dev, "Forge", VesselGlyph::code, VesselTint::teal},
        {PollutionCategory::media, "Veil", VesselGlyph::video, VesselTint::purple},
        {PollutionCategory::system, "Sigil", VesselGlyph::generic, VesselTint::purple},
        {PollutionCategory::other, "Echo", VesselGlyph::generic, VesselTint::purple},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VesselsModel::alias(c.category), QString::fromUtf8(c.alias));
        EXPECT_EQ(VesselsModel::glyph(c.category), c.glyph) << c.alias;
        EXPECT_EQ(VesselsModel::tint(c.category), c.tint) << c.alias;
    }
}

// The card shows the empty state with "Top 0", or the list with its count.
TEST(VesselsCardTest, EmptyStateOrList)
{
    VesselsCard card;
    card.resize(353, 306);
    card.show();
    EXPECT_EQ(card.topLabel()->text(), QStringLiteral("Top 0"));
    EXPECT_TRUE(card.emptyState()->isVisible());
    EXPECT_FALSE(card.scrollArea()->isVisible());

    card.setEntries({entry("web.tiktok.com", "tiktok.com", 45)});
    EXPECT_EQ(card.topLabel()->text(), QStringLiteral("Top 1"));
    EXPECT_FALSE(card.emptyState()->isVisible());
    EXPECT_TRUE(card.scrollArea()->isVisible());
    EXPECT_EQ(card.list()->rows().size(), 1);
}

// Bars are drawn to their progress: the longest full, half of it half, the glyph where no icon.
TEST(VesselsListViewTest, BarsHaveTheirLengths)
{
    QTemporaryDir files;
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(files.filePath(QStringLiteral("red.png"))));
    FakeAppCatalog catalog({DesktopApp{QStringLiteral("org.example.Red"), QStringLiteral("Red"),
                                       files.filePath(QStringLiteral("red.png")), {}, {}}});
    AppIconCache icons(&catalog);

    V3VesselsListView view;
    view.setIconCache(&icons);
    view.setRows(VesselsModel::rows({entry("org.example.Red", "Red", 3600), entry("web.tiktok.com", "tiktok.com", 1800),
                                     entry("firefox-esr", "Firefox", 360)}));
    view.resize(320, view.heightForWidth(320));
    const QImage image = test::renderWidget(view);

    EXPECT_TRUE(view.showsIcon(0));
    EXPECT_FALSE(view.showsIcon(1));
    const double fractions[] = {1.0, 0.5, 0.1};
    for (int i = 0; i < 3; ++i) {
        const QRectF track = view.trackRect(i);
        const QRectF fill = view.fillRect(i);
        EXPECT_NEAR(fill.width(), track.width() * fractions[i], 1e-6) << i;
        const double y = track.center().y();
        // Inside the fill: the tint's colours, bright; past its end: the dark track.
        const QColor inside = test::at(image, fill.right() - 4, y);
        EXPECT_GT(inside.value(), 120) << i;
        if (fractions[i] < 1) {
            const QColor beyond = test::at(image, fill.right() + 12, y);
            EXPECT_LT(beyond.value(), 110) << i;
        }
    }
    // The application's own icon fills the middle of its tile.
    EXPECT_TRUE(test::near(test::at(image, view.tileRect(0).center().x(), view.tileRect(0).center().y()), QColor(Qt::red), 8));
    // A site shows its symbol in purpleLight somewhere in its tile.
    const QRectF tile = view.tileRect(1);
    bool symbolSeen = false;
    for (double x = tile.left() + 6; x < tile.right() - 6 && !symbolSeen; x += 1)
        for (double y = tile.top() + 6; y < tile.bottom() - 6 && !symbolSeen; y += 1)
            symbolSeen = test::near(test::at(image, x, y), V3Palette::purpleLight(), 20);
    EXPECT_TRUE(symbolSeen);
}

} // namespace
} // namespace velmora
