#include "platform/linux/DBusPortalSettings.h"

#include "platform/fake/FakePortalSettings.h"
#include "platform/linux/PortalReduceMotion.h"
#include "support/DbusFixture.h"
#include "support/EventLoopWait.h"

#include <QDBusVariant>

#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <vector>

namespace velmora::test {
namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kScheme = QStringLiteral("color-scheme");

using Value = std::tuple<QString, QString, QVariant>;

// Every value the reader hands on, in order.
struct Recorder
{
    explicit Recorder(PortalSettings& settings)
    {
        QObject::connect(&settings, &PortalSettings::valueChanged, &context,
                         [this](const QString& group, const QString& key, const QVariant& value) {
                             values.emplace_back(group, key, value);
                         });
    }
    QObject context;
    std::vector<Value> values;
};

// Sends SettingChanged(group, key, v(value)) from the mock portal.
void emitChange(DbusFixture& dbus, const QString& group, const QString& key, const QVariant& value)
{
    const QVariantList args{group, key, QVariant::fromValue(QDBusVariant(value))};
    QVariantList wrapped;
    for (const QVariant& a : args)
        wrapped << QVariant::fromValue(QDBusVariant(a));
    const QDBusMessage r = dbus.call(DbusFixture::Bus::Session, kPortal, kPortalPath, DbusFixture::mockInterface(),
                                     QStringLiteral("EmitSignal"),
                                     {kSettings, QStringLiteral("SettingChanged"), QStringLiteral("ssv"),
                                      QVariant::fromValue(wrapped)});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
}

// A read is answered later, never inside read(), with the value out of its two variant layers;
// every SettingChanged is handed on, whatever its group and key.
TEST(DBusPortalSettingsTest, ReadsUnwrappedAndHandsOnEveryChange)
{
    DbusFixture dbus;
    VELMORA_REQUIRE_STARTED(dbus.startBus(DbusFixture::Bus::Session));
    VELMORA_REQUIRE_STARTED(dbus.startMock(DbusFixture::Bus::Session, kPortal, kPortalPath, kSettings));
    const QDBusMessage added = dbus.call(DbusFixture::Bus::Session, kPortal, kPortalPath, DbusFixture::mockInterface(),
                                         QStringLiteral("AddMethod"),
                                         {kSettings, QStringLiteral("Read"), QStringLiteral("ss"), QStringLiteral("v"),
                                          QStringLiteral("ret = dbus.UInt32(1, variant_level=2)")});
    ASSERT_EQ(added.type(), QDBusMessage::ReplyMessage) << added.errorMessage().toStdString();

    DBusPortalSettings settings(dbus.connection(DbusFixture::Bus::Session));
    Recorder seen(settings);
    settings.read(kAppearance, kScheme);
    EXPECT_TRUE(seen.values.empty()) << "read() must not wait for the answer";
    ASSERT_TRUE(waitUntil([&] { return seen.values.size() == 1; }));
    EXPECT_EQ(seen.values[0], Value(kAppearance, kScheme, QVariant(1u)));

    emitChange(dbus, kAppearance, QStringLiteral("accent-color"), QVariant(2u));
    emitChange(dbus, QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"),
               QVariant(false));
    ASSERT_TRUE(waitUntil([&] { return seen.values.size() == 3; }));
    EXPECT_EQ(seen.values[1], Value(kAppearance, QStringLiteral("accent-color"), QVariant(2u)));
    EXPECT_EQ(seen.values[2], Value(QStringLiteral("org.gnome.desktop.interface"),
                                    QStringLiteral("enable-animations"), QVariant(false)));
}

// With no portal on the bus a read brings nothing: the change that the portal sends once it has
// started is the first and only value to arrive, after the read's error.
TEST(DBusPortalSettingsTest, NoPortalBringsNothing)
{
    DbusFixture dbus;
    VELMORA_REQUIRE_STARTED(dbus.startBus(DbusFixture::Bus::Session));
    DBusPortalSettings settings(dbus.connection(DbusFixture::Bus::Session));
    Recorder seen(settings);
    settings.read(kAppearance, kScheme);

    VELMORA_REQUIRE_STARTED(dbus.startMock(DbusFixture::Bus::Session, kPortal, kPortalPath, kSettings));
    emitChange(dbus, kAppearance, kScheme, QVariant(2u));
    ASSERT_TRUE(waitUntil([&] { return !seen.values.empty(); }));
    ASSERT_EQ(seen.values.size(), 1u);
    EXPECT_EQ(seen.values[0], Value(kAppearance, kScheme, QVariant(2u)));
}

// Without a bus connection nothing is asked and nothing arrives.
TEST(DBusPortalSettingsTest, NoBusReadsNothing)
{
    DBusPortalSettings settings(QDBusConnection(QStringLiteral("velmora-no-such-connection")));
    Recorder seen(settings);
    settings.read(kAppearance, kScheme);
    EXPECT_TRUE(seen.values.empty());
}

// Values come out of however many variant layers the bus put them in, up to four.
TEST(DBusPortalSettingsTest, UnwrapsVariants)
{
    const auto wrap = [](const QVariant& v, int layers) {
        QVariant out = v;
        for (int i = 0; i < layers; ++i)
            out = QVariant::fromValue(QDBusVariant(out));
        return out;
    };
    EXPECT_EQ(DBusPortalSettings::unwrapped(QVariant(2u)), QVariant(2u));
    EXPECT_EQ(DBusPortalSettings::unwrapped(wrap(QVariant(2u), 2)), QVariant(2u));
    EXPECT_EQ(DBusPortalSettings::unwrapped(wrap(QVariant(false), 4)), QVariant(false));
    EXPECT_EQ(DBusPortalSettings::unwrapped(wrap(QVariant(0.5), 5)).metaType(), QMetaType::fromType<QDBusVariant>())
        << "a fifth layer stays";
}

// The reduce-motion source asks for GNOME's and KDE's settings at once and follows their
// changes; other settings leave it as it is.
TEST(PortalReduceMotionTest, AsksBothDesktopsAndFollowsChanges)
{
    const QString gnome = QStringLiteral("org.gnome.desktop.interface");
    const QString kde = QStringLiteral("org.kde.kdeglobals.KDE");
    const QString animations = QStringLiteral("enable-animations");
    const QString factor = QStringLiteral("AnimationDurationFactor");
    FakePortalSettings settings;
    settings.setValue(gnome, animations, QVariant(false));
    PortalReduceMotion source(settings);
    EXPECT_EQ(settings.reads(), (QList<FakePortalSettings::Setting>{{gnome, animations}, {kde, factor}}));
    EXPECT_TRUE(source.reduceMotion()) << "animations switched off read as reduced motion";

    int changes = 0;
    QObject::connect(&source, &ReduceMotionSource::reduceMotionChanged, &source, [&] { ++changes; });
    settings.announce(kAppearance, kScheme, QVariant(1u));
    settings.announce(gnome, QStringLiteral("color-scheme"), QVariant(true));
    EXPECT_TRUE(source.reduceMotion());
    EXPECT_EQ(changes, 0);
    settings.announce(kde, factor, QVariant(1.0));
    EXPECT_FALSE(source.reduceMotion());
    settings.announce(gnome, animations, QVariant(false));
    EXPECT_TRUE(source.reduceMotion());
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace velmora::test
