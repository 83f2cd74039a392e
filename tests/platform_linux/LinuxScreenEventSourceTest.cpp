// Lock and display-sleep events from logind, the screen savers, Mutter and DPMS, each on a
// private bus or X server, arrive as ScreenEventSource signals, once per change.
#include "BusStall.h"
#include "platform/linux/LinuxScreenEventSource.h"
#include "support/DbusFixture.h"
#include "support/EventLoopWait.h"
#include "support/ScopedEnv.h"
#include "support/XServerFixture.h"

#include <QDBusVariant>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::test {
namespace {

using Bus = DbusFixture::Bus;

const QString kLogindName = QStringLiteral("org.freedesktop.login1");
const QString kLogindManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSessionInterface = QStringLiteral("org.freedesktop.login1.Session");

// Every signal of a source, in order, as short words.
class EventLog
{
public:
    explicit EventLog(ScreenEventSource& source)
    {
        QObject::connect(&source, &ScreenEventSource::screenLocked, &source, [this] { m_events.push_back("locked"); });
        QObject::connect(&source, &ScreenEventSource::screenUnlocked, &source, [this] { m_events.push_back("unlocked"); });
        QObject::connect(&source, &ScreenEventSource::displaySlept, &source, [this] { m_events.push_back("slept"); });
        QObject::connect(&source, &ScreenEventSource::displayWoke, &source, [this] { m_events.push_back("woke"); });
    }
    const std::vector<std::string>& events() const { return m_events; }
    bool waitForCount(std::size_t count, int timeoutMs = kGenerousWaitMs)
    {
        return waitUntil([&] { return m_events.size() >= count; }, timeoutMs);
    }

private:
    std::vector<std::string> m_events;
};

QString sessionPath(const QString& id)
{
    return QStringLiteral("/org/freedesktop/login1/session/") + id;
}

// A private system bus with logind's mock and one session ("c1", or as given).
class LogindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VELMORA_REQUIRE_STARTED(dbus.startBus(Bus::System));
        VELMORA_REQUIRE_STARTED(dbus.startTemplate(Bus::System, QStringLiteral("logind"), kLogindName));
        addSession(QStringLiteral("c1"));
    }

    void addSession(const QString& id)
    {
        const QDBusMessage reply = dbus.call(Bus::System, kLogindName, kLogindManagerPath, DbusFixture::mockInterface(),
                                             QStringLiteral("AddSession"),
                                             {id, QStringLiteral("seat0"), uint(1000), QStringLiteral("tester"), true});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    }

    void setLockedHint(const QString& id, bool locked)
    {
        const QDBusMessage reply = dbus.call(Bus::System, kLogindName, sessionPath(id), kSessionInterface,
                                             QStringLiteral("SetLockedHint"), {locked});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    }

    void emitPrepareForSleep(bool sleeping)
    {
        const QDBusMessage reply =
            dbus.call(Bus::System, kLogindName, kLogindManagerPath, DbusFixture::mockInterface(), QStringLiteral("EmitSignal"),
                      {kLogindManager, QStringLiteral("PrepareForSleep"), QStringLiteral("b"), QVariantList{sleeping}});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    }

    std::unique_ptr<LinuxScreenEventSource> makeSource()
    {
        auto source = std::make_unique<LinuxScreenEventSource>(dbus.connection(Bus::System),
                                                               dbus.connection(Bus::Session), QByteArray());
        EXPECT_TRUE(waitUntil([&] { return source->isFollowingSession(); }));
        return source;
    }

    DbusFixture dbus;
};

// LockedHint changes of our session become lock and unlock events, one per change.
TEST_F(LogindTest, LockedHintChangesBecomeEvents)
{
    ScopedEnv session("XDG_SESSION_ID", QByteArray("c1"));
    auto source = makeSource();
    EXPECT_EQ(source->sessionPath(), sessionPath(QStringLiteral("c1")));
    EventLog log(*source);

    setLockedHint(QStringLiteral("c1"), true);
    ASSERT_TRUE(log.waitForCount(1));
    setLockedHint(QStringLiteral("c1"), true); // no change, no event
    setLockedHint(QStringLiteral("c1"), false);
    ASSERT_TRUE(log.waitForCount(2));
    // A later change shows that nothing came between: the signals arrive in order.
    setLockedHint(QStringLiteral("c1"), true);
    ASSERT_TRUE(log.waitForCount(3));
    EXPECT_EQ(log.events(), (std::vector<std::string>{"locked", "unlocked", "locked"}));
}

// Another session locking is not our screen locking.
TEST_F(LogindTest, OtherSessionsAreIgnored)
{
    addSession(QStringLiteral("c2"));
    ScopedEnv session("XDG_SESSION_ID", QByteArray("c1"));
    auto source = makeSource();
    EventLog log(*source);
    setLockedHint(QStringLiteral("c2"), true);
    // logind's signals arrive in order: once the sleep after it is seen, the other session's
    // change has been handled.
    emitPrepareForSleep(true);
    ASSERT_TRUE(log.waitForCount(1));
    EXPECT_EQ(log.events(), (std::vector<std::string>{"slept"}));
    setLockedHint(QStringLiteral("c1"), true);
    ASSERT_TRUE(log.waitForCount(2));
    EXPECT_EQ(log.events(), (std::vector<std::string>{"slept", "locked"}));
}

// A session already locked at start is the starting point: no lock event, but its unlock counts.
TEST_F(LogindTest, AlreadyLockedAtStartGivesNoLockEvent)
{
    setLockedHint(QStringLiteral("c1"), true);
    ScopedEnv session("XDG_SESSION_ID", QByteArray("c1"));
    auto source = makeSource();
    EventLog log(*source);
    ASSERT_TRUE(waitUntil([&] { return source->isFollowingSession(); }));
    EXPECT_TRUE(log.events().empty());
    setLockedHint(QStringLiteral("c1"), false);
    ASSERT_TRUE(log.waitForCount(1));
    EXPECT_EQ(log.events(), (std::vector<std::string>{"unlocked"}));
}

// Without XDG_SESSION_ID the session of our process is asked for.
TEST_F(LogindTest, FindsSessionByProcessWithoutSessionId)
{
    addSession(QStringLiteral("c7"));
    const QDBusMessage added = dbus.call(
        Bus::System, kLogindName, kLogindManagerPath, DbusFixture::mockInterface(), QStringLiteral("AddMethod"),
        {kLogindManager, QStringLiteral("GetSessionByPID"), QStringLiteral("u"), QStringLiteral("o"),
         QStringLiteral("ret = '/org/freedesktop/login1/session/c7'")});
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << qPrintable(added.errorMessage());
    ScopedEnv session("XDG_SESSION_ID", std::nullopt);
    auto source = makeSource();
    EXPECT_EQ(source->sessionPath(), sessionPath(QStringLiteral("c7")));
}

// PrepareForSleep(true/false) puts the display to sleep and wakes it.
TEST_F(LogindTest, SystemSleepIsDisplaySleep)
{
    ScopedEnv session("XDG_SESSION_ID", QByteArray("c1"));
    auto source = makeSource();
    EventLog log(*source);
    emitPrepareForSleep(true);
    ASSERT_TRUE(log.waitForCount(1));
    emitPrepareForSleep(false);
    ASSERT_TRUE(log.waitForCount(2));
    EXPECT_EQ(log.events(), (std::vector<std::string>{"slept", "woke"}));
}

// A hung bus daemon does not hold up construction (no blocking name look-up, only asynchronous
// questions); once the bus answers again, the source follows the session as usual.
TEST_F(LogindTest, HungBusDoesNotHoldUpConstruction)
{
    ASSERT_TRUE(dbus.startBus(Bus::Session).started());
    ScopedEnv session("XDG_SESSION_ID", QByteArray("c1"));
    std::unique_ptr<LinuxScreenEventSource> source;
    {
        BusStall systemStall(dbus, Bus::System);
        BusStall sessionStall(dbus, Bus::Session);
        ASSERT_TRUE(systemStall.isStalled() && sessionStall.isStalled());
        source = std::make_unique<LinuxScreenEventSource>(dbus.connection(Bus::System),
                                                          dbus.connection(Bus::Session), QByteArray());
        const bool waited = systemStall.resumed() || sessionStall.resumed();
        EXPECT_FALSE(waited);
    }
    ASSERT_TRUE(waitUntil([&] { return source->isFollowingSession(); }));
    EventLog log(*source);
    setLockedHint(QStringLiteral("c1"), true);
    emitPrepareForSleep(true);
    ASSERT_TRUE(log.waitForCount(2));
    EXPECT_EQ(log.events(), (std::vector<std::string>{"locked", "slept"}));
}

// Any local user may send signals on the system bus: sleep and lock signals that do not come
// from logind change nothing.
TEST_F(LogindTest, SignalsFromOthersThanLogindAreIgnored)
{
    ScopedEnv session("XDG_SESSION_ID", QByteArray("c1"));
    auto source = makeSource();
    EventLog log(*source);
    QDBusConnection other = dbus.newConnection(Bus::System);
    QDBusMessage sleep = QDBusMessage::createSignal(kLogindManagerPath, kLogindManager, QStringLiteral("PrepareForSleep"));
    sleep << true;
    QDBusMessage lock = QDBusMessage::createSignal(sessionPath(QStringLiteral("c1")),
                                                   QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("PropertiesChanged"));
    lock << kSessionInterface << QVariantMap{{QStringLiteral("LockedHint"), true}} << QStringList();
    ASSERT_TRUE(other.send(sleep));
    ASSERT_TRUE(other.send(lock));
    // A call behind the two signals on the same connection: once it is answered, the bus has
    // passed them on, so logind's own signal below reaches the source after them.
    const QDBusMessage fence = other.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    ASSERT_EQ(fence.type(), QDBusMessage::ReplyMessage) << qPrintable(fence.errorMessage());

    emitPrepareForSleep(true);
    ASSERT_TRUE(log.waitForCount(1));
    EXPECT_EQ(log.events(), (std::vector<std::string>{"slept"}));
}

// The session bus screen saver locks on desktops without LockedHint, and while either source
// says locked the screen stays locked.
TEST(LinuxScreenEventSourceTest, ScreenSaverAndLogindCombine)
{
    DbusFixture dbus;
    VELMORA_REQUIRE_STARTED(dbus.startBus(Bus::System));
    VELMORA_REQUIRE_STARTED(dbus.startBus(Bus::Session));
    VELMORA_REQUIRE_STARTED(dbus.startTemplate(Bus::System, QStringLiteral("logind"), kLogindName));
    VELMORA_REQUIRE_STARTED(
        dbus.startTemplate(Bus::Session, QStringLiteral("gnome_screensaver"), QStringLiteral("org.gnome.ScreenSaver")));
    ASSERT_EQ(dbus.call(Bus::System, kLogindName, kLogindManagerPath, DbusFixture::mockInterface(), QStringLiteral("AddSession"),
                        {QStringLiteral("c1"), QStringLiteral("seat0"), uint(1000), QStringLiteral("tester"), true})
                  .type(),
              QDBusMessage::ReplyMessage);
    ScopedEnv session("XDG_SESSION_ID", QByteArray("c1"));
    LinuxScreenEventSource source(dbus.connection(Bus::System), dbus.connection(Bus::Session), QByteArray());
    ASSERT_TRUE(waitUntil([&] { return source.isFollowingSession(); }));
    EventLog log(source);

    const auto saver = [&](bool active) {
        const QDBusMessage reply =
            dbus.call(Bus::Session, QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver"),
                      QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("SetActive"), {active});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    };
    const auto hint = [&](bool locked) {
        ASSERT_EQ(dbus.call(Bus::System, kLogindName, sessionPath(QStringLiteral("c1")), kSessionInterface,
                            QStringLiteral("SetLockedHint"), {locked})
                      .type(),
                  QDBusMessage::ReplyMessage);
    };

    const auto sleep = [&](bool sleeping) {
        ASSERT_EQ(dbus.call(Bus::System, kLogindName, kLogindManagerPath, DbusFixture::mockInterface(), QStringLiteral("EmitSignal"),
                            {kLogindManager, QStringLiteral("PrepareForSleep"), QStringLiteral("b"), QVariantList{sleeping}})
                      .type(),
                  QDBusMessage::ReplyMessage);
    };

    saver(true);
    ASSERT_TRUE(log.waitForCount(1));
    hint(true);
    saver(false); // logind still says locked
    sleep(true);  // comes after the saver's change: once it shows, that change has been handled
    ASSERT_TRUE(log.waitForCount(2));
    EXPECT_EQ(log.events(), (std::vector<std::string>{"locked", "slept"}));
    hint(false);
    ASSERT_TRUE(log.waitForCount(3));
    EXPECT_EQ(log.events(), (std::vector<std::string>{"locked", "slept", "unlocked"}));
}

// Mutter's PowerSaveMode (the monitors' power state on GNOME) sleeps and wakes the display.
TEST(LinuxScreenEventSourceTest, MutterPowerSaveModeIsDisplaySleep)
{
    DbusFixture dbus;
    VELMORA_REQUIRE_STARTED(dbus.startBus(Bus::Session));
    const QString service = QStringLiteral("org.gnome.Mutter.DisplayConfig");
    const QString path = QStringLiteral("/org/gnome/Mutter/DisplayConfig");
    VELMORA_REQUIRE_STARTED(dbus.startMock(Bus::Session, service, path, service));
    ASSERT_EQ(dbus.call(Bus::Session, service, path, DbusFixture::mockInterface(), QStringLiteral("AddProperty"),
                        {service, QStringLiteral("PowerSaveMode"), QVariant::fromValue(QDBusVariant(0))})
                  .type(),
              QDBusMessage::ReplyMessage);
    LinuxScreenEventSource source(dbus.connection(Bus::System), dbus.connection(Bus::Session), QByteArray());
    // The first answer of the property and the changes below come in the order they were sent: on
    // the test's own connection, which the source shares.
    EventLog log(source);

    const auto setMode = [&](int mode) {
        const QDBusMessage reply =
            dbus.call(Bus::Session, service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                      QStringLiteral("Set"), {service, QStringLiteral("PowerSaveMode"), QVariant::fromValue(QDBusVariant(mode))});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    };
    setMode(3);
    ASSERT_TRUE(log.waitForCount(1));
    setMode(1); // still power saving
    setMode(0);
    ASSERT_TRUE(log.waitForCount(2));
    setMode(-1); // unknown reads as awake
    setMode(3);  // once this sleep shows, the unknown mode has been handled
    ASSERT_TRUE(log.waitForCount(3));
    EXPECT_EQ(log.events(), (std::vector<std::string>{"slept", "woke", "slept"}));
}

// A server without the DPMS extension has its display awake: nothing polls it and no event comes.
// (Xvfb never offers DPMS, so the asleep side of the poll cannot be driven from a test.)
TEST(LinuxScreenEventSourceTest, MissingDpmsExtensionMeansAwake)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start({.serverArguments = {QStringLiteral("-extension"), QStringLiteral("DPMS")}}));
    LinuxScreenEventSource source(QDBusConnection(QStringLiteral("velmora-no-bus")),
                                  QDBusConnection(QStringLiteral("velmora-no-bus")), x.display());
    EventLog log(source);
    EXPECT_FALSE(source.isPollingDpms());
    EXPECT_TRUE(log.events().empty());
}

} // namespace
} // namespace velmora::test
