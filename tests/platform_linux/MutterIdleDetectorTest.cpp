// Idle time from Mutter's idle monitor (GNOME on Wayland), asked asynchronously.
#include "platform/linux/MutterIdleDetector.h"
#include "support/DbusFixture.h"
#include "support/EventLoopWait.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

using Bus = DbusFixture::Bus;

// The monitor's milliseconds become seconds, and the cached answer keeps growing with time.
TEST(MutterIdleDetectorTest, ReportsMonitorIdleTime)
{
    DbusFixture dbus;
    VELMORA_REQUIRE_STARTED(dbus.startBus(Bus::Session));
    const QString service = QStringLiteral("org.gnome.Mutter.IdleMonitor");
    const QString path = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
    VELMORA_REQUIRE_STARTED(dbus.startMock(Bus::Session, service, path, service));
    const QDBusMessage added =
        dbus.call(Bus::Session, service, path, DbusFixture::mockInterface(), QStringLiteral("AddMethod"),
                  {service, QStringLiteral("GetIdletime"), QString(), QStringLiteral("t"), QStringLiteral("ret = 42000")});
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << qPrintable(added.errorMessage());

    QElapsedTimer sinceAsked;
    sinceAsked.start();
    MutterIdleDetector detector(dbus.connection(Bus::Session));
    EXPECT_EQ(detector.secondsSinceLastInput(), 0.0); // nothing known yet: counts as present
    QSignalSpy refreshed(&detector, &MutterIdleDetector::refreshed);
    ASSERT_TRUE(refreshed.wait(kGenerousWaitMs));
    const double idle = detector.secondsSinceLastInput();
    EXPECT_GE(idle, 42.0);
    // Nanoseconds: whole milliseconds would round an answer within the first one down to 42.
    EXPECT_LE(idle, 42.0 + double(sinceAsked.nsecsElapsed()) / 1e9);
}

// A monitor that stops answering leaves no old idle time growing: the user counts as present.
TEST(MutterIdleDetectorTest, FailingMonitorForgetsItsLastAnswer)
{
    DbusFixture dbus;
    VELMORA_REQUIRE_STARTED(dbus.startBus(Bus::Session));
    const QString service = QStringLiteral("org.gnome.Mutter.IdleMonitor");
    const QString path = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
    VELMORA_REQUIRE_STARTED(dbus.startMock(Bus::Session, service, path, service));
    const auto setMethod = [&](const QString& code) {
        return dbus.call(Bus::Session, service, path, DbusFixture::mockInterface(), QStringLiteral("AddMethod"),
                         {service, QStringLiteral("GetIdletime"), QString(), QStringLiteral("t"), code});
    };
    ASSERT_EQ(setMethod(QStringLiteral("ret = 600000")).type(), QDBusMessage::ReplyMessage);

    MutterIdleDetector detector(dbus.connection(Bus::Session));
    QSignalSpy refreshed(&detector, &MutterIdleDetector::refreshed);
    ASSERT_TRUE(refreshed.wait(kGenerousWaitMs));
    ASSERT_GE(detector.secondsSinceLastInput(), 600.0);

    ASSERT_EQ(setMethod(QStringLiteral("raise Exception('monitor gone')")).type(), QDBusMessage::ReplyMessage);
    // A read once the last answer has aged asks again; the failed answer then reads as 0.
    EXPECT_TRUE(waitUntil([&] { return detector.secondsSinceLastInput() == 0.0; }));
    EXPECT_GE(refreshed.count(), 2);
}

// Without the monitor (not GNOME) the detector answers 0 rather than failing.
TEST(MutterIdleDetectorTest, MissingMonitorAnswersZero)
{
    DbusFixture dbus;
    VELMORA_REQUIRE_STARTED(dbus.startBus(Bus::Session));
    MutterIdleDetector detector(dbus.connection(Bus::Session));
    QSignalSpy refreshed(&detector, &MutterIdleDetector::refreshed);
    ASSERT_TRUE(refreshed.wait(kGenerousWaitMs));
    EXPECT_EQ(detector.secondsSinceLastInput(), 0.0);
}

} // namespace
} // namespace velmora::test
