#include "shell/DurationFormat.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora;

namespace {

// Whole-second durations drop seconds past a minute and minutes show beside hours.
TEST(DurationFormat, FormatDurationTable)
{
    const std::pair<qint64, const char*> cases[] = {
        {0, "0s"}, {59, "59s"}, {60, "1m"}, {3599, "59m"}, {3600, "1h 0m"}, {3661, "1h 1m"}, {-5, "0s"},
        {90061, "25h 1m"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DurationFormat::formatDuration(in), QString::fromLatin1(out)) << in;
}

// Usage durations round first (halves away from zero) and decide the form on the rounded value.
TEST(DurationFormat, FormatUsageDurationTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, const char*> cases[] = {
        {5.4, "5s"},      {59.5, "1m 0s"},   {61, "1m 1s"},  {3599.4, "59m 59s"}, {3599.5, "1h 0m"},
        {3725.6, "1h 2m"}, {0.5, "1s"},      {-3, "0s"},     {nan, "0s"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DurationFormat::formatUsageDuration(in), QString::fromLatin1(out)) << in;
    EXPECT_FALSE(DurationFormat::formatUsageDuration(inf).isEmpty());
}

} // namespace
