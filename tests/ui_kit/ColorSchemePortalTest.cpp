#include "ui_kit/DesktopColorScheme.h"

#include "platform/fake/FakePortalSettings.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmora {
namespace {

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kScheme = QStringLiteral("color-scheme");

// The scheme is asked for once and follows the desktop's changes of it; changes of other keys
// (an accent colour of 2 would read as light) are ignored.
TEST(ColorSchemePortalTest, ReadsAndFollowsTheDesktopSetting)
{
    FakePortalSettings settings;
    settings.setValue(kAppearance, kScheme, QVariant(1u));
    DesktopColorScheme scheme;
    scheme.follow(settings);
    EXPECT_EQ(settings.reads(), (QList<FakePortalSettings::Setting>{{kAppearance, kScheme}}));
    EXPECT_EQ(scheme.colorScheme(), ColorScheme::PreferDark);

    QSignalSpy changes(&scheme, &DesktopColorScheme::colorSchemeChanged);
    settings.announce(kAppearance, QStringLiteral("accent-color"), QVariant(2u));
    settings.announce(QStringLiteral("org.gnome.desktop.interface"), kScheme, QVariant(2u));
    EXPECT_EQ(changes.count(), 0);
    settings.announce(kAppearance, kScheme, QVariant(0u));
    EXPECT_EQ(scheme.colorScheme(), ColorScheme::NoPreference);
    settings.announce(kAppearance, kScheme, QVariant(2u));
    EXPECT_EQ(scheme.colorScheme(), ColorScheme::PreferLight);
    settings.announce(kAppearance, kScheme, QVariant(QStringLiteral("dark")));
    EXPECT_EQ(scheme.colorScheme(), ColorScheme::PreferLight) << "a value of another type changes nothing";
    EXPECT_EQ(changes.count(), 2);

    // A second follow asks nothing more.
    scheme.follow(settings);
    EXPECT_EQ(settings.reads().size(), 1);
}

// Until the desktop answers, or when it never does, the preference is "none".
TEST(ColorSchemePortalTest, NoAnswerMeansNoPreference)
{
    FakePortalSettings settings;
    DesktopColorScheme scheme;
    scheme.follow(settings);
    EXPECT_EQ(settings.reads().size(), 1);
    EXPECT_EQ(scheme.colorScheme(), ColorScheme::NoPreference);
}

} // namespace
} // namespace velmora
