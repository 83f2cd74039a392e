// Media (an idle inhibitor held) as logind, GNOME's session manager and KDE report it on
// private buses, always answered from the cache without blocking.
#include "BusStall.h"
#include "platform/linux/LinuxMediaActivityDetector.h"
#include "support/DbusFixture.h"
#include "support/EventLoopWait.h"

#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace velmora::test {
namespace {

using Bus = DbusFixture::Bus;

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

struct BlockerCase
{
    std::string name;
    QString what;
    QString mode;
    bool counts;
};

void PrintTo(const BlockerCase& c, std::ostream* os)
{
    *os << c.name;
}

class IdleBlockerRule : public ::testing::TestWithParam<BlockerCase>
{};

// Only a blocking inhibitor whose operation list names "idle" exactly counts as media.
TEST_P(IdleBlockerRule, Classifies)
{
    EXPECT_EQ(LinuxMediaActivityDetector::isIdleBlocker(GetParam().what, GetParam().mode), GetParam().counts);
}

INSTANTIATE_TEST_SUITE_P(
    Inhibitors, IdleBlockerRule,
    ::testing::Values(BlockerCase{"idleBlock", QStringLiteral("idle"), QStringLiteral("block"), true},
                      BlockerCase{"idleInList", QStringLiteral("sleep:idle"), QStringLiteral("block"), true},
                      BlockerCase{"idleDelay", QStringLiteral("idle"), QStringLiteral("delay"), false},
                      BlockerCase{"sleepOnly", QStringLiteral("sleep:shutdown"), QStringLiteral("block"), false},
                      BlockerCase{"lidSwitch", QStringLiteral("handle-lid-switch"), QStringLiteral("block"), false},
                      BlockerCase{"idlePrefix", QStringLiteral("idleness"), QStringLiteral("block"), false},
                      BlockerCase{"empty", QString(), QStringLiteral("block"), false}),
    [](const ::testing::TestParamInfo<BlockerCase>& info) { return info.param.name; });

// Waits until every query has been answered once more, then reads the cached answer.
bool freshAnswer(LinuxMediaActivityDetector& detector)
{
    QSignalSpy refreshed(&detector, &LinuxMediaActivityDetector::refreshed);
    detector.isMediaPlaying(); // starts a refresh (the cache is always stale at 0 s)
    EXPECT_TRUE(refreshed.count() > 0 || refreshed.wait(kGenerousWaitMs));
    return detector.isMediaPlaying();
}

class LogindMediaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VELMORA_REQUIRE_STARTED(dbus.startBus(Bus::System));
        VELMORA_REQUIRE_STARTED(dbus.startTemplate(Bus::System, QStringLiteral("logind"), kLogind));
    }

    // The returned descriptor is the inhibitor: it holds until every copy is closed.
    std::optional<QDBusUnixFileDescriptor> inhibit(const QString& what, const QString& mode)
    {
        const QDBusMessage reply = dbus.call(Bus::System, kLogind, kManagerPath, kManager, QStringLiteral("Inhibit"),
                                             {what, QStringLiteral("player"), QStringLiteral("video"), mode});
        if (reply.type() != QDBusMessage::ReplyMessage) {
            ADD_FAILURE() << qPrintable(reply.errorMessage());
            return std::nullopt;
        }
        return reply.arguments().value(0).value<QDBusUnixFileDescriptor>();
    }

    DbusFixture dbus;
};

// An "idle" blocker reads as media; once its holder lets go, it no longer does.
TEST_F(LogindMediaTest, IdleBlockerIsMediaUntilReleased)
{
    LinuxMediaActivityDetector detector(dbus.connection(Bus::System), dbus.connection(Bus::Session), 0.0);
    EXPECT_FALSE(freshAnswer(detector));

    auto fd = inhibit(QStringLiteral("idle"), QStringLiteral("block"));
    ASSERT_TRUE(fd && fd->isValid());
    EXPECT_TRUE(waitUntil([&] { return detector.isMediaPlaying(); }));

    fd.reset();
    EXPECT_TRUE(waitUntil([&] { return !detector.isMediaPlaying(); }));
}

// Inhibitors of other operations, or that only delay, are not media.
TEST_F(LogindMediaTest, OtherInhibitorsAreNotMedia)
{
    auto sleep = inhibit(QStringLiteral("sleep:shutdown"), QStringLiteral("block"));
    auto delay = inhibit(QStringLiteral("idle"), QStringLiteral("delay"));
    LinuxMediaActivityDetector detector(dbus.connection(Bus::System), dbus.connection(Bus::Session), 0.0);
    EXPECT_FALSE(freshAnswer(detector));
}

// Between refreshes the answer comes from the cache: a new inhibitor is not seen before the
// refresh interval has passed, and the call never waits for the bus.
TEST_F(LogindMediaTest, AnswersFromCacheWithinRefreshInterval)
{
    LinuxMediaActivityDetector detector(dbus.connection(Bus::System), dbus.connection(Bus::Session), 3600.0);
    QSignalSpy refreshed(&detector, &LinuxMediaActivityDetector::refreshed);
    ASSERT_TRUE(refreshed.wait(kGenerousWaitMs));
    auto fd = inhibit(QStringLiteral("idle"), QStringLiteral("block"));
    EXPECT_FALSE(detector.isMediaPlaying());
    // A call to logind behind any query that the read above could have sent, on the detector's
    // own connection: once it is answered, such a query's answer is in the event queue.
    const QDBusMessage fence = dbus.call(Bus::System, kLogind, kManagerPath, kManager, QStringLiteral("ListInhibitors"));
    ASSERT_EQ(fence.type(), QDBusMessage::ReplyMessage) << qPrintable(fence.errorMessage());
    QCoreApplication::processEvents();
    EXPECT_FALSE(detector.isMediaPlaying());
    EXPECT_EQ(refreshed.count(), 1);
}

// logind announcing a change of its blocked operations refreshes the answer at once, even while
// the cache is young: a caller that asks once a minute must not get last minute's answer.
TEST_F(LogindMediaTest, BlockInhibitedChangeRefreshesAtOnce)
{
    LinuxMediaActivityDetector detector(dbus.connection(Bus::System), dbus.connection(Bus::Session), 3600.0);
    QSignalSpy refreshed(&detector, &LinuxMediaActivityDetector::refreshed);
    ASSERT_TRUE(refreshed.wait(kGenerousWaitMs));
    EXPECT_FALSE(detector.isMediaPlaying());

    auto fd = inhibit(QStringLiteral("idle"), QStringLiteral("block"));
    ASSERT_TRUE(fd && fd->isValid());
    const QDBusMessage emitted = dbus.call(
        Bus::System, kLogind, kManagerPath, DbusFixture::mockInterface(), QStringLiteral("EmitSignal"),
        {QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
         QStringLiteral("sa{sv}as"),
         QVariantList{kManager, QVariantMap{{QStringLiteral("BlockInhibited"), QStringLiteral("idle")}},
                      QStringList()}});
    ASSERT_EQ(emitted.type(), QDBusMessage::ReplyMessage) << qPrintable(emitted.errorMessage());
    EXPECT_TRUE(waitUntil([&] { return detector.isMediaPlaying(); }));
}

// A hung bus daemon holds up neither construction nor the answer (from the cache); once the
// bus answers again, so does the detector.
TEST_F(LogindMediaTest, HungBusHoldsNothingUp)
{
    ASSERT_TRUE(dbus.startBus(Bus::Session).started());
    auto fd = inhibit(QStringLiteral("idle"), QStringLiteral("block"));
    ASSERT_TRUE(fd && fd->isValid());
    std::unique_ptr<LinuxMediaActivityDetector> detector;
    {
        BusStall systemStall(dbus, Bus::System);
        BusStall sessionStall(dbus, Bus::Session);
        ASSERT_TRUE(systemStall.isStalled() && sessionStall.isStalled());
        detector = std::make_unique<LinuxMediaActivityDetector>(dbus.connection(Bus::System),
                                                                dbus.connection(Bus::Session), 0.0);
        const bool media = detector->isMediaPlaying();
        const bool waited = systemStall.resumed() || sessionStall.resumed();
        EXPECT_FALSE(waited);
        EXPECT_FALSE(media); // nothing answered yet
    }
    EXPECT_TRUE(waitUntil([&] { return detector->isMediaPlaying(); }));
}

struct GnomeCase
{
    std::string name;
    uint inhibitedActions;
    bool media;
};

void PrintTo(const GnomeCase& c, std::ostream* os)
{
    *os << c.name;
}

class GnomeInhibitedActions : public ::testing::TestWithParam<GnomeCase>
{};

// GNOME's session manager counts as media when its inhibited actions include idle (8).
TEST_P(GnomeInhibitedActions, IdleBitIsMedia)
{
    DbusFixture dbus;
    VELMORA_REQUIRE_STARTED(dbus.startBus(Bus::Session));
    const QString service = QStringLiteral("org.gnome.SessionManager");
    const QString path = QStringLiteral("/org/gnome/SessionManager");
    VELMORA_REQUIRE_STARTED(dbus.startMock(Bus::Session, service, path, service));
    const QDBusMessage added =
        dbus.call(Bus::Session, service, path, DbusFixture::mockInterface(), QStringLiteral("AddProperty"),
                  {service, QStringLiteral("InhibitedActions"),
                   QVariant::fromValue(QDBusVariant(GetParam().inhibitedActions))});
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << qPrintable(added.errorMessage());

    LinuxMediaActivityDetector detector(dbus.connection(Bus::System), dbus.connection(Bus::Session), 0.0);
    EXPECT_EQ(freshAnswer(detector), GetParam().media);
}

INSTANTIATE_TEST_SUITE_P(Flags, GnomeInhibitedActions,
                         ::testing::Values(GnomeCase{"none", 0, false}, GnomeCase{"idle", 8, true},
                                           GnomeCase{"idleAndSuspend", 12, true},
                                           GnomeCase{"suspendOnly", 4, false}, GnomeCase{"logoutSwitch", 3, false}),
                         [](const ::testing::TestParamInfo<GnomeCase>& info) { return info.param.name; });

// KDE's PowerDevil reports a screen-power inhibition; a change signal refreshes at once even
// while the cache is young.
TEST(KdeMediaTest, ScreenInhibitionIsMediaAndChangeSignalRefreshes)
{
    DbusFixture dbus;
    VELMORA_REQUIRE_STARTED(dbus.startBus(Bus::Session));
    const QString service = QStringLiteral("org.kde.Solid.PowerManagement");
    const QString path = QStringLiteral("/org/kde/Solid/PowerManagement/PolicyAgent");
    const QString interface = QStringLiteral("org.kde.Solid.PowerManagement.PolicyAgent");
    VELMORA_REQUIRE_STARTED(dbus.startMock(Bus::Session, service, path, interface));
    const auto answer = [&](bool inhibited) {
        // The screen-settings policy is 4; anything else asked for answers false.
        const QString code = inhibited ? QStringLiteral("ret = args[0] == 4") : QStringLiteral("ret = False");
        const QDBusMessage added = dbus.call(Bus::Session, service, path, DbusFixture::mockInterface(),
                                             QStringLiteral("AddMethod"),
                                             {interface, QStringLiteral("HasInhibition"), QStringLiteral("u"),
                                              QStringLiteral("b"), code});
        ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << qPrintable(added.errorMessage());
    };
    answer(false);
    LinuxMediaActivityDetector detector(dbus.connection(Bus::System), dbus.connection(Bus::Session), 3600.0);
    QSignalSpy refreshed(&detector, &LinuxMediaActivityDetector::refreshed);
    ASSERT_TRUE(refreshed.wait(kGenerousWaitMs));
    EXPECT_FALSE(detector.isMediaPlaying());

    answer(true);
    const QDBusMessage emitted =
        dbus.call(Bus::Session, service, path, DbusFixture::mockInterface(), QStringLiteral("EmitSignal"),
                  {interface, QStringLiteral("InhibitionsChanged"), QStringLiteral("a(ss)as"),
                   QVariantList{QVariant::fromValue(QVariantList()), QVariant::fromValue(QStringList())}});
    ASSERT_EQ(emitted.type(), QDBusMessage::ReplyMessage) << qPrintable(emitted.errorMessage());
    EXPECT_TRUE(waitUntil([&] { return detector.isMediaPlaying(); }));
}

// With no inhibitor service anywhere, the answer is no media, and it comes at once.
TEST(LinuxMediaActivityDetectorTest, NoServicesMeansNoMedia)
{
    DbusFixture dbus;
    VELMORA_REQUIRE_STARTED(dbus.startBus(Bus::System));
    VELMORA_REQUIRE_STARTED(dbus.startBus(Bus::Session));
    LinuxMediaActivityDetector detector(dbus.connection(Bus::System), dbus.connection(Bus::Session), 0.0);
    EXPECT_FALSE(detector.isMediaPlaying());
    EXPECT_FALSE(freshAnswer(detector));
}

} // namespace
} // namespace velmora::test
