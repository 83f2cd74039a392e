#include "dashboard/InvestigatorTitle.h"
#include "dashboard/PollutionRadarModel.h"

#include "core/AppCategoryMap.h"

#include "DashboardFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

using test::entry;

// Identifiers the tables below rely on, one per category.
constexpr const char* kShortVideo = "web.tiktok.com";
constexpr const char* kMedia = "com.spotify.client";
constexpr const char* kMessage = "org.telegram.desktop";
constexpr const char* kBrowser = "firefox-esr";
constexpr const char* kDev = "com.microsoft.vscode";
constexpr const char* kSocial = "web.twitter.com";
constexpr const char* kNews = "uk.co.bbc.news";

// The fixture identifiers sort into the categories the tests assume.
TEST(PollutionRadarModelTest, FixtureIdsHaveTheirCategories)
{
    const std::pair<const char*, PollutionCategory> cases[] = {
        {kShortVideo, PollutionCategory::shortVideo}, {kMedia, PollutionCategory::media},
        {kMessage, PollutionCategory::instantMessage}, {kBrowser, PollutionCategory::browser},
        {kDev, PollutionCategory::dev},               {kSocial, PollutionCategory::socialMedia},
        {kNews, PollutionCategory::news},
    };
    for (const auto& [id, category] : cases)
        EXPECT_EQ(AppCategoryMap::categoryFor(QString::fromUtf8(id)), category) << id;
    EXPECT_EQ(PollutionRadarModel::radarCategory(QString::fromUtf8(kMedia)), PollutionCategory::shortVideo);
}

void expectValues(const QList<double>& actual, const QList<double>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (qsizetype i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " axis " << i;
}

// Axis values: defaults for a day of 1 s or less, else each share of all time stretched so that
// 40 % reaches 0.95, with media on the short-video axis and other categories in the whole only.
TEST(PollutionRadarModelTest, AxisValuesFollowTheSharesOfTheDay)
{
    const QList<double> defaults = {0.82, 0.74, 0.70, 0.86, 0.62};
    struct Case
    {
        const char* what;
        QList<AppUsageEntry> entries;
        QList<double> expected;
    };
    const Case cases[] = {
        {"empty", {}, defaults},
        {"exactly 1 s", {entry(kShortVideo, "a", 0.4), entry(kDev, "b", 0.6)}, defaults},
        {"2 s of short video", {entry(kShortVideo, "a", 2)}, {0.95, 0.15, 0.15, 0.15, 0.15}},
        {"all news", {entry(kNews, "n", 5000)}, {0.15, 0.15, 0.15, 0.15, 0.15}},
        {"shares 0.2 and 0.4",
         {entry(kMessage, "m", 40), entry(kBrowser, "b", 20), entry(kNews, "n", 40)},
         {0.15, 0.95, 0.55, 0.15, 0.15}},
        {"share above 0.4 caps", {entry(kDev, "d", 90), entry(kNews, "n", 10)}, {0.15, 0.15, 0.15, 0.95, 0.15}},
        {"media raises axis 0", {entry(kMedia, "s", 10), entry(kNews, "n", 90)}, {0.35, 0.15, 0.15, 0.15, 0.15}},
    };
    for (const Case& c : cases)
        expectValues(PollutionRadarModel::values(c.entries), c.expected, c.what);
}

// Totals count every category, media under short video.
TEST(PollutionRadarModelTest, CategoryTotalsCoverEveryCategory)
{
    const auto totals = PollutionRadarModel::categoryTotals(
        {entry(kShortVideo, "a", 10), entry(kMedia, "b", 5), entry(kNews, "n", 7), entry("", "nameless", 3)});
    EXPECT_DOUBLE_EQ(totals.value(PollutionCategory::shortVideo), 15);
    EXPECT_DOUBLE_EQ(totals.value(PollutionCategory::news), 7);
    EXPECT_DOUBLE_EQ(totals.value(PollutionCategory::other), 3);
    EXPECT_FALSE(totals.contains(PollutionCategory::media));
}

// Each axis lists its six longest entries, longest first, equal times in list order.
TEST(PollutionRadarModelTest, AxisListsHoldTheSixLongest)
{
    QList<AppUsageEntry> list;
    const double seconds[] = {30, 70, 50, 50, 10, 90, 20};
    for (int i = 0; i < 7; ++i)
        list.append(entry(kMessage, QStringLiteral("im%1").arg(i).toUtf8().constData(), seconds[i]));
    list.append(entry(kDev, "code", 5));
    const auto lists = PollutionRadarModel::axisApps(list);
    ASSERT_EQ(lists.size(), 5);
    const QList<AxisApp>& im = lists[1];
    ASSERT_EQ(im.size(), 6);
    const QStringList names = {QStringLiteral("im5"), QStringLiteral("im1"), QStringLiteral("im2"),
                               QStringLiteral("im3"), QStringLiteral("im0"), QStringLiteral("im6")};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(im[i].name, names[i]) << i;
    EXPECT_EQ(AxisPopoverText::totalSeconds(im), 90 + 70 + 50 + 50 + 30 + 20);
    EXPECT_TRUE(lists[0].isEmpty());
    EXPECT_EQ(lists[3].size(), 1);
    EXPECT_NE(im[0].id, im[1].id);
}

// The title: unmarked up to 60 s, adrift below a 30 % top share, else the top category's title;
// news and other categories are left out of the title's sums.
TEST(PollutionRadarModelTest, InvestigatorTitleFollowsTheTopCategory)
{
    struct Case
    {
        const char* what;
        QList<AppUsageEntry> entries;
        const char* english;
    };
    const Case cases[] = {
        {"empty", {}, "Unmarked Wanderer"},
        {"exactly 60 s", {entry(kDev, "d", 60)}, "Unmarked Wanderer"},
        {"61 s", {entry(kDev, "d", 61)}, "Smith of Runes"},
        {"news only", {entry(kNews, "n", 9000)}, "Unmarked Wanderer"},
        {"top share 0.25",
         {entry(kShortVideo, "v", 25), entry(kSocial, "s", 20), entry(kMessage, "m", 20), entry(kBrowser, "b", 20),
          entry(kDev, "d", 15)},
         "Drifter Adrift"},
        {"top share 0.30",
         {entry(kSocial, "s", 30), entry(kShortVideo, "v", 20), entry(kMessage, "m", 20), entry(kBrowser, "b", 15),
          entry(kDev, "d", 15)},
         "Hierophant of the Mass"},
        {"media is short video", {entry(kMedia, "s", 100), entry(kDev, "d", 50)}, "Abyss Gazer"},
        {"messages", {entry(kMessage, "m", 100)}, "Apostle of Whispers"},
        {"browsing", {entry(kBrowser, "b", 100)}, "Wanderer of the Archive"},
        {"news does not dilute", {entry(kBrowser, "b", 100), entry(kNews, "n", 1000)}, "Wanderer of the Archive"},
        {"tie goes to the earlier in title order", {entry(kDev, "d", 100), entry(kMessage, "m", 100)},
         "Apostle of Whispers"},
        {"tie of social and short video", {entry(kSocial, "s", 100), entry(kShortVideo, "v", 100)}, "Abyss Gazer"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InvestigatorTitle::forEntries(c.entries).english, QString::fromUtf8(c.english)) << c.what;
    EXPECT_EQ(InvestigatorTitle::forEntries({}).chinese, QStringLiteral("未 标 记 行 者"));
    EXPECT_EQ(InvestigatorTitle::forEntries({entry(kDev, "d", 61)}).chinese, QStringLiteral("符 文 锻 铸 者"));
}

// A day of corrupt figures still gives a title and values, never a crash.
TEST(PollutionRadarModelTest, NonFiniteSecondsGiveDefaults)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QList<AppUsageEntry> list = {entry(kDev, "d", nan)};
    EXPECT_EQ(PollutionRadarModel::values(list), PollutionRadarModel::defaultValues());
    EXPECT_EQ(InvestigatorTitle::forEntries(list).english, QStringLiteral("Unmarked Wanderer"));
    EXPECT_EQ(AxisPopoverText::wholeSeconds(nan), 0);
    EXPECT_EQ(AxisPopoverText::wholeSeconds(1e300), qint64(9.2e18));
}

TEST(PollutionRadarModelTest, DurationText)
{
    const std::pair<qint64, const char*> cases[] = {
        {0, "0s"}, {45, "45s"}, {59, "59s"}, {60, "1m"}, {125, "2m"}, {3599, "59m"},
        {3600, "1h00"}, {3725, "1h02"}, {7260, "2h01"}, {-5, "0s"},
    };
    for (const auto& [s, text] : cases)
        EXPECT_EQ(AxisPopoverText::durationText(s), QString::fromUtf8(text)) << s;
    EXPECT_EQ(AxisPopoverText::compactLabel(QStringLiteral("视 频 漩 涡")), QStringLiteral("视频漩涡"));
}

// The popover's arrow edge is the label's edge facing the centre.
TEST(PollutionRadarModelTest, ArrowEdgesFaceTheCentre)
{
    const RadarGeometry five(QSizeF(280, 220), 5);
    const PopoverArrowEdge expected[] = {PopoverArrowEdge::bottom, PopoverArrowEdge::leading, PopoverArrowEdge::top,
                                         PopoverArrowEdge::top, PopoverArrowEdge::trailing};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(five.arrowEdge(i), expected[i]) << i;
    const RadarGeometry four(QSizeF(280, 220), 4);
    EXPECT_EQ(four.arrowEdge(1), PopoverArrowEdge::leading);
    EXPECT_EQ(four.arrowEdge(2), PopoverArrowEdge::top);
    EXPECT_EQ(four.arrowEdge(3), PopoverArrowEdge::trailing);
}

// The canvas keeps its proportion: scale from the tighter side, centred; small values sit 8 out.
TEST(PollutionRadarModelTest, GeometryScalesTheDesignCanvas)
{
    const RadarGeometry g(QSizeF(560, 220), 5);
    EXPECT_DOUBLE_EQ(g.scale(), 1.0);
    EXPECT_EQ(g.centre(), QPointF(280, 110));
    EXPECT_NEAR(g.point(0, 88).y(), 22, 1e-9);
    const QPointF v = g.vertex(2, 0.0);
    EXPECT_NEAR(std::hypot(v.x() - 280, v.y() - 110), 8, 1e-9);
    const QPointF n = g.vertex(2, std::numeric_limits<double>::quiet_NaN());
    EXPECT_NEAR(std::hypot(n.x() - 280, n.y() - 110), 8, 1e-9);
    EXPECT_NEAR(g.labelCentre(0).y(), 110 - 109, 1e-9);
}

// Entering takes the hover over; leaving lets it go only while still hovered.
TEST(PollutionRadarModelTest, HoverFollowsTheLastLabelEntered)
{
    RadarHover hover;
    EXPECT_TRUE(hover.enter(2));
    EXPECT_TRUE(hover.enter(3));
    EXPECT_FALSE(hover.leave(2));
    EXPECT_EQ(hover.hovered(), 3);
    EXPECT_TRUE(hover.leave(3));
    EXPECT_FALSE(hover.hovered().has_value());
}

} // namespace
} // namespace velmora
