// The zone file is read once and read again when it changes: local dates follow a new zone
// without the C library checking the file at every conversion.
#include "platform/DateHelpers.h"
#include "platform/linux/TimeZoneFollower.h"

#include "support/EventLoopWait.h"
#include "support/ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

// 2026-12-16 20:00 UTC: 05:00 the next day in Tokyo, 12:00 in Los Angeles.
constexpr double kInstant = 1797451200.0;

// Copies a zone in as a zone tool does it: a new file renamed over the old one.
bool copyZone(const QString& zone, const QString& to)
{
    const QString staged = to + u".new"_s;
    QFile::remove(staged);
    return QFile::copy(u"/usr/share/zoneinfo/"_s + zone, staged)
        && std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(to).constData()) == 0;
}

TEST(TimeZoneFollower, FollowsAReplacedZoneFile)
{
    if (!QFile::exists(u"/usr/share/zoneinfo/Asia/Tokyo"_s))
        GTEST_SKIP() << "no time-zone data in /usr/share/zoneinfo";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString zoneFile = dir.filePath(u"localtime"_s);
    ASSERT_TRUE(copyZone(u"Asia/Tokyo"_s, zoneFile));

    test::ScopedEnv tz("TZ", std::nullopt);
    TimeZoneFollower follower(zoneFile);
    ASSERT_TRUE(follower.isFollowing());
    EXPECT_EQ(DateHelpers::dayKey(kInstant), u"2026-12-17"_s);
    EXPECT_EQ(DateHelpers::localHour(kInstant), 5);

    ASSERT_TRUE(copyZone(u"America/Los_Angeles"_s, zoneFile));
    EXPECT_TRUE(test::waitUntil([] { return DateHelpers::localHour(kInstant) == 12; }));
    EXPECT_EQ(DateHelpers::dayKey(kInstant), u"2026-12-16"_s);
}

TEST(TimeZoneFollower, LeavesTheUsersOwnZoneAlone)
{
    test::ScopedEnv tz("TZ", QByteArray("Asia/Tokyo"));
    QTemporaryDir dir;
    TimeZoneFollower follower(dir.filePath(u"localtime"_s));
    EXPECT_FALSE(follower.isFollowing());
    EXPECT_EQ(qgetenv("TZ"), QByteArray("Asia/Tokyo"));
}

} // namespace
