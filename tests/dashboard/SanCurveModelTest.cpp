// The curve's values: samples of the day, the labelled spans, the canvas mapping and hover.
#include "core/SanMath.h"
#include "dashboard/SanCurveModel.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace SanCurveModel;

// Midnight of a fixed day; readings are given in hours after it.
constexpr double kMidnight = 1741305600; // 2025-03-07 00:00 UTC

SanReading reading(double hour, double value)
{
    SanReading r;
    r.timestamp = kMidnight + hour * 3600;
    r.value = value;
    return r;
}

QList<SanReading> readings(std::initializer_list<std::pair<double, double>> list)
{
    QList<SanReading> out;
    for (const auto& [hour, value] : list)
        out.append(reading(hour, value));
    return out;
}

TEST(SanCurveModelTest, PlaceholderWaveWithoutHistory)
{
    const std::vector<Sample> s = samples({}, kMidnight, std::nullopt);
    ASSERT_EQ(s.size(), 25u);
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_DOUBLE_EQ(s[i].hour, double(i));
        EXPECT_GE(s[i].value, 84);
        EXPECT_LE(s[i].value, 96);
    }
    EXPECT_TRUE(events({}, kMidnight).empty());
}

// The climb from the previous closing value to 100 over at most six hours, only when the day's
// first reading comes later than the climb ends.
TEST(SanCurveModelTest, RampFromThePreviousClosingValue)
{
    struct Case
    {
        std::optional<double> previous;
        QList<SanReading> day;
        std::vector<Sample> expected;
    };
    const Case cases[] = {
        {40, readings({{4, 70}, {5, 65}}), {{0, 40}, {3.6, 100}, {4, 70}, {5, 65}}},
        {40, readings({{2, 70}}), {{0, 40}, {2, 70}}},
        {100, readings({{4, 70}}), {{0, 100}, {4, 70}}},
        {99.84, readings({{4, 70}}), {{0, 99.84}, {4, 70}}},
        {120, {}, {{0, 100}}},
        {70, {}, {{0, 70}, {1.8, 100}}},
        {std::nullopt, readings({{3, 55}, {4, 50}}), {{0, 55}, {3, 55}, {4, 50}}},
    };
    for (const Case& c : cases) {
        const std::vector<Sample> got = samples(c.day, kMidnight, c.previous);
        ASSERT_EQ(got.size(), c.expected.size()) << (c.previous ? *c.previous : -1);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].hour, c.expected[i].hour, 1e-9);
            EXPECT_NEAR(got[i].value, c.expected[i].value, 1e-9);
        }
    }
}

TEST(SanCurveModelTest, SlotLabels)
{
    struct Case
    {
        int hour;
        double delta;
        double rise;
        const char* label;
    };
    const Case cases[] = {
        {10, -1.4, 0, ""},
        {10, -1.5, 0, "屏 幕 凝 视"},
        {6, -3, 0, "深 夜 凝 视"},
        {7, -3, 0, "屏 幕 凝 视"},
        {23, -3, 0, "深 夜 凝 视"},
        {10, 20, 20, "恢 复 剂"},
        {10, 8, 5, "冥 想"},
        {10, 3, 2, "远 离 屏 幕"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(slotLabel(c.hour, c.delta, c.rise), QString::fromUtf8(c.label)) << c.hour << " " << c.delta;
}

TEST(SanCurveModelTest, BucketsMakeSlots)
{
    // 80, 79, 78.6: a change of -1.4 makes no slot; 80 to 78.5 does.
    EXPECT_TRUE(events(readings({{10.1, 80}, {10.5, 79}, {10.9, 78.6}}), kMidnight).empty());
    ASSERT_EQ(events(readings({{10.1, 80}, {10.9, 78.5}}), kMidnight).size(), 1u);
    // Rises of 20 (potion), 3 then 5 (meditation), 1 then 2 (time away).
    const struct
    {
        QList<SanReading> day;
        const char* label;
        double delta;
    } rises[] = {
        {readings({{9.1, 50}, {9.2, 70}}), "恢 复 剂", 20},
        {readings({{9.1, 50}, {9.2, 53}, {9.3, 58}}), "冥 想", 8},
        {readings({{9.1, 50}, {9.2, 51}, {9.3, 53}}), "远 离 屏 幕", 3},
    };
    for (const auto& r : rises) {
        const std::vector<Event> e = events(r.day, kMidnight);
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].label, QString::fromUtf8(r.label));
        EXPECT_DOUBLE_EQ(e[0].delta, r.delta);
        EXPECT_DOUBLE_EQ(e[0].hourStart, 9);
        EXPECT_DOUBLE_EQ(e[0].hourEnd, 10);
    }
    // A lone reading in an hour, or readings before the day, make nothing.
    EXPECT_TRUE(events(readings({{-0.5, 90}, {-0.2, 60}, {3.5, 50}}), kMidnight).empty());
}

TEST(SanCurveModelTest, NeighbouringHoursMerge)
{
    // Drains at 05 and 06 share a label and merge; 06 and 07 have different labels.
    const std::vector<Event> merged = events(readings({{5.1, 90}, {5.9, 85}, {6.1, 84}, {6.9, 80}}), kMidnight);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].label, QStringLiteral("深 夜 凝 视"));
    EXPECT_DOUBLE_EQ(merged[0].hourStart, 5);
    EXPECT_DOUBLE_EQ(merged[0].hourEnd, 7);
    EXPECT_DOUBLE_EQ(merged[0].delta, -9);

    const std::vector<Event> apart = events(readings({{6.1, 90}, {6.9, 85}, {7.1, 84}, {7.9, 80}}), kMidnight);
    ASSERT_EQ(apart.size(), 2u);
    EXPECT_EQ(apart[0].label, QStringLiteral("深 夜 凝 视"));
    EXPECT_EQ(apart[1].label, QStringLiteral("屏 幕 凝 视"));
    EXPECT_NE(apart[0].id, apart[1].id);
}

// Six spans, two hours apart so none merge: the four largest remain, in hour order; of two
// equal ones the earlier wins.
TEST(SanCurveModelTest, FourLargestInHourOrder)
{
    QList<SanReading> day;
    const double drops[] = {2, 9, 3, 7, 3, 8}; // at hours 8, 10, 12, 14, 16, 18
    for (int i = 0; i < 6; ++i) {
        day.append(reading(8 + 2 * i + 0.1, 80));
        day.append(reading(8 + 2 * i + 0.5, 80 - drops[i]));
    }
    const std::vector<Event> e = events(day, kMidnight);
    ASSERT_EQ(e.size(), 4u);
    const double starts[] = {10, 12, 14, 18};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(e[i].hourStart, starts[i]);
}

TEST(SanCurveModelTest, ValueAtHour)
{
    const std::vector<Sample> s = {{2, 50}, {4, 70}, {4, 30}, {8, 90}};
    EXPECT_DOUBLE_EQ(valueAtHour({}, 5), 100);
    EXPECT_DOUBLE_EQ(valueAtHour(s, 0), 50);
    EXPECT_DOUBLE_EQ(valueAtHour(s, 3), 60);
    EXPECT_DOUBLE_EQ(valueAtHour(s, 4), 70);
    EXPECT_DOUBLE_EQ(valueAtHour(s, 6), 60);
    EXPECT_DOUBLE_EQ(valueAtHour(s, 20), 90);
    EXPECT_DOUBLE_EQ(valueAtHour({{3, 40}}, 1), 40);

    const std::vector<Sample> n = normalised({{30, 120}, {-2, -5}, {5, 50}});
    ASSERT_EQ(n.size(), 3u);
    EXPECT_EQ(n[0], (Sample{0, 0}));
    EXPECT_EQ(n[1], (Sample{5, 50}));
    EXPECT_EQ(n[2], (Sample{24, 100}));
}

// A view wider than the canvas keeps it undistorted and centred; points and hover use the same
// scale and offset.
TEST(SanCurveModelTest, MappingAndPlotPoints)
{
    const Mapping m = Mapping::forView(QSizeF(1640, 220));
    EXPECT_DOUBLE_EQ(m.k, 1);
    EXPECT_DOUBLE_EQ(m.ox, 410);
    EXPECT_DOUBLE_EQ(m.oy, 0);
    EXPECT_EQ(m.point(0, 100), QPointF(430, 16));
    EXPECT_EQ(m.point(24, 0), QPointF(1210, 178));
    EXPECT_TRUE(Mapping::forView(QSizeF(0, 100)).isEmpty());

    const std::vector<Sample> s = {{0, 80}, {6, 60}, {12, 40}};
    const std::vector<QPointF> pts = plotPoints(s, 9, m);
    ASSERT_EQ(pts.size(), 3u) << "samples after now are not drawn; the line ends at now";
    EXPECT_EQ(pts[2], m.point(9, 50));
    EXPECT_EQ(plotPoints(s, 6, m).size(), 2u) << "a last sample at now is not repeated";
}

TEST(SanCurveModelTest, Hover)
{
    const Mapping m = Mapping::forView(QSizeF(820, 220));
    const double nowHour = 12;
    const double plotY = 100;
    // Left of the plot, at its height: hour 0.
    EXPECT_EQ(hoverHour(m, QPointF(5, plotY), nowHour), 0.0);
    EXPECT_NEAR(*hoverHour(m, QPointF(20 + 780 * 0.25, plotY), nowHour), 6, 1e-9);
    // Right of now, below the plot over the hour labels, or in a view with no size: nothing.
    EXPECT_FALSE(hoverHour(m, QPointF(20 + 780 * 0.75, plotY), nowHour));
    EXPECT_FALSE(hoverHour(m, QPointF(100, 184), nowHour));
    EXPECT_FALSE(hoverHour(m, QPointF(100, 10), nowHour));
    EXPECT_FALSE(hoverHour(Mapping::forView(QSizeF(0, 0)), QPointF(0, 0), nowHour));
    // Past the plot's right end counts as hour 24.
    EXPECT_EQ(hoverHour(m, QPointF(815, plotY), 24), 24.0);
}

// The NOW label rounds as the orb's number does, so the two show the same SAN.
TEST(SanCurveModelTest, Texts)
{
    EXPECT_EQ(nowLabel(57.9), QStringLiteral("NOW · 58"));
    EXPECT_EQ(nowLabel(57.49), QStringLiteral("NOW · 57"));
    EXPECT_EQ(nowLabel(99.96), QStringLiteral("NOW · %1").arg(SanMath::roundedSan(99.96)));
    EXPECT_EQ(tooltipText(9.5, 57.9), QStringLiteral("09:30 · SAN 58"));
    EXPECT_EQ(tooltipText(0, 84.5), QStringLiteral("00:00 · SAN 85"));
    EXPECT_EQ(deltaText(2.5), QStringLiteral("+3"));
    EXPECT_EQ(deltaText(-2.5), QStringLiteral("-3"));
}

// On a day that starts at a daylight-saving change the hour of a moment is the time since the
// local midnight, as the samples count it.
TEST(SanCurveModelTest, HourOfDayCountsFromMidnight)
{
    EXPECT_DOUBLE_EQ(hourOfDay(kMidnight + 5400, kMidnight), 1.5);
    EXPECT_DOUBLE_EQ(hourOfDay(kMidnight - 60, kMidnight), 0);
    EXPECT_DOUBLE_EQ(hourOfDay(kMidnight + 25 * 3600, kMidnight), 24);
}

} // namespace
} // namespace velmora
