// Whether a notification server answers on the session bus, asked without blocking.
#include "platform/linux/DBusNotificationServerProbe.h"
#include "support/DbusFixture.h"
#include "support/EventLoopWait.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace velmora::test {
namespace {

using Bus = DbusFixture::Bus;

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

std::optional<bool> probeOnce(NotificationServerProbe& probe)
{
    QObject context;
    std::optional<bool> answer;
    probe.probe(&context, [&answer](bool available) { answer = available; });
    EXPECT_FALSE(answer.has_value()) << "the answer comes later, not during the call";
    waitUntil([&] { return answer.has_value(); });
    return answer;
}

// A server that answers GetCapabilities counts as there; without one the answer is "no".
TEST(DBusNotificationServerProbeTest, AnswersWhetherAServerIsThere)
{
    DbusFixture dbus;
    VELMORA_REQUIRE_STARTED(dbus.startBus(Bus::Session));
    DBusNotificationServerProbe probe(dbus.connection(Bus::Session));
    EXPECT_EQ(probeOnce(probe), std::optional<bool>(false));

    VELMORA_REQUIRE_STARTED(dbus.startMock(Bus::Session, kService, kPath, kService));
    const QDBusMessage added =
        dbus.call(Bus::Session, kService, kPath, DbusFixture::mockInterface(), QStringLiteral("AddMethod"),
                  {kService, QStringLiteral("GetCapabilities"), QString(), QStringLiteral("as"),
                   QStringLiteral("ret = ['body']")});
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << qPrintable(added.errorMessage());
    EXPECT_EQ(probeOnce(probe), std::optional<bool>(true));
}

// An answer that arrives after the asking object is gone goes nowhere.
TEST(DBusNotificationServerProbeTest, NoAnswerAfterTheContextIsGone)
{
    DbusFixture dbus;
    VELMORA_REQUIRE_STARTED(dbus.startBus(Bus::Session));
    DBusNotificationServerProbe probe(dbus.connection(Bus::Session));
    bool called = false;
    {
        QObject context;
        probe.probe(&context, [&called](bool) { called = true; });
    }
    std::optional<bool> later = probeOnce(probe); // a second probe's answer proves the first one had time
    ASSERT_TRUE(later.has_value());
    EXPECT_FALSE(called);
}

} // namespace
} // namespace velmora::test
