#include "ui_kit/DesktopColorScheme.h"

#include "support/DbusFixture.h"
#include "support/EventLoopWait.h"

#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::DbusFixture;

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");

// The scheme is read from the portal without blocking and follows its SettingChanged signal;
// changes of other keys are ignored.
TEST(ColorSchemePortalTest, ReadsAndFollowsThePortal)
{
    DbusFixture dbus;
    VELMORA_REQUIRE_STARTED(dbus.startBus(DbusFixture::Bus::Session));
    VELMORA_REQUIRE_STARTED(dbus.startMock(DbusFixture::Bus::Session, kPortal, kPath, kSettings));
    const QDBusMessage added = dbus.call(DbusFixture::Bus::Session, kPortal, kPath, DbusFixture::mockInterface(),
                                         QStringLiteral("AddMethod"),
                                         {kSettings, QStringLiteral("Read"), QStringLiteral("ss"), QStringLiteral("v"),
                                          QStringLiteral("ret = dbus.UInt32(1, variant_level=2)")});
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();

    DesktopColorScheme scheme;
    scheme.start(dbus.connection(DbusFixture::Bus::Session));
    // The portal answers at once; a start() that waited for it would already know the answer.
    EXPECT_EQ(scheme.colorScheme(), ColorScheme::NoPreference) << "start() must not wait for the answer";
    EXPECT_TRUE(test::waitUntil([&] { return scheme.colorScheme() == ColorScheme::PreferDark; }));

    auto emitChange = [&](const QString& ns, const QString& key, uint value) {
        const QVariantList args{ns, key, QVariant::fromValue(QDBusVariant(QVariant(value)))};
        QVariantList wrapped;
        for (const QVariant& a : args)
            wrapped << QVariant::fromValue(QDBusVariant(a));
        const QDBusMessage r = dbus.call(DbusFixture::Bus::Session, kPortal, kPath, DbusFixture::mockInterface(),
                                         QStringLiteral("EmitSignal"),
                                         {kSettings, QStringLiteral("SettingChanged"), QStringLiteral("ssv"),
                                          QVariant::fromValue(wrapped)});
        ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    };
    // Signals arrive in order: once the scheme change after it is seen, the accent change has
    // been handled, and it changed nothing (read as a scheme, its 2 would have meant light).
    QSignalSpy changes(&scheme, &DesktopColorScheme::colorSchemeChanged);
    emitChange(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 2);
    emitChange(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 0);
    EXPECT_TRUE(test::waitUntil([&] { return scheme.colorScheme() == ColorScheme::NoPreference; }));
    EXPECT_EQ(changes.count(), 1);
    emitChange(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
    EXPECT_TRUE(test::waitUntil([&] { return scheme.colorScheme() == ColorScheme::PreferLight; }));
}

// With no portal on the bus, the preference stays "none" and nothing waits.
TEST(ColorSchemePortalTest, NoPortalMeansNoPreference)
{
    DbusFixture dbus;
    VELMORA_REQUIRE_STARTED(dbus.startBus(DbusFixture::Bus::Session));
    DesktopColorScheme scheme;
    scheme.start(dbus.connection(DbusFixture::Bus::Session));
    test::processEventsFor(300);
    EXPECT_EQ(scheme.colorScheme(), ColorScheme::NoPreference);
}

} // namespace
} // namespace velmora
