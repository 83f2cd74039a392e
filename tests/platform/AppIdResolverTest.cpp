#include "platform/linux/AppIdResolver.h"

#include "platform/linux/DesktopAppCatalog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// The app's unit is found on any hierarchy's path, innermost first; escapes are undone and an id
// that could name a path is refused.
TEST(AppIdResolver, IdFromCgroup)
{
    const struct
    {
        QByteArray cgroup;
        QString expected;
    } cases[] = {
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-firefox\\x2desr-4242.scope\n",
         QStringLiteral("firefox-esr")},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-flatpak-org.mozilla.firefox-12345.scope\n",
         QStringLiteral("org.mozilla.firefox")},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.kde.dolphin-a1b2c3d4e5.scope",
         QStringLiteral("org.kde.dolphin")},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
         "app-gnome-org.gnome.Evolution\\x2dalarm\\x2dnotify@autostart.service\n",
         QStringLiteral("org.gnome.Evolution-alarm-notify")},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.example.Daemon.service\n",
         QStringLiteral("org.example.Daemon")},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
         "snap.firefox.firefox.2a3b4c5d-1111-2222-3333-444455556666.scope\n",
         QStringLiteral("firefox_firefox")},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
         "snap.signal-desktop.signal-desktop-2a3b4c5d-1111-2222-3333-444455556666.scope\n",
         QStringLiteral("signal-desktop_signal-desktop")},
        // cgroup v1: the named systemd hierarchy carries the unit.
        {"12:cpu,cpuacct:/\n1:name=systemd:/user.slice/user-1000.slice/user@1000.service/app.slice/"
         "app-gnome-org.gnome.Maps-99.scope\n0::/\n",
         QStringLiteral("org.gnome.Maps")},
        // A unit inside the app's own sub-cgroup still names it.
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-flatpak-com.example.App-7.scope/worker\n",
         QStringLiteral("com.example.App")},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.gnome.Terminal.slice/"
         "vte-spawn-4f7d2c55-9c9d-4b8f-bf2c-1e5f0c2c3a11.scope\n",
         QString()},
        {"0::/user.slice/user-1000.slice/session-2.scope\n", QString()},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-a-b-c-d.scope\n", QString()},
        {"0::/app.slice/app-.service\n", QString()},
        {"0::/app.slice/app-gnome-evil\\x2f..\\x2fpath-1.scope\n", QString()},
        {"0::/app.slice/app-gnome-\\x2ehidden-1.scope\n", QString()},
        {"0::/app.slice/app-gnome-bell\\x07-1.scope\n", QString()},
        {"0::/app.slice/snap.firefox.scope\n", QString()},
        {"0::/app.slice/app-gnome-name\\xzz-1.scope\n", QStringLiteral("name\\xzz")},
        {"garbage without colons\n::\n\n", QString()},
        {"", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppIdResolver::appIdFromCgroup(c.cgroup), c.expected) << c.cgroup.constData();
}

// Ids from outside are refused when they could name a path or break a log line.
TEST(AppIdResolver, AcceptableIds)
{
    const struct
    {
        QString id;
        bool ok;
    } cases[] = {
        {QStringLiteral("org.gnome.Terminal"), true},
        {QStringLiteral("firefox-esr"), true},
        {QStringLiteral("firefox_firefox"), true},
        {QStringLiteral("应用"), true},
        {QStringLiteral("with space"), true},
        {QString(), false},
        {QStringLiteral(".hidden"), false},
        {QStringLiteral("../etc/passwd"), false},
        {QStringLiteral("a/b"), false},
        {QString::fromUtf16(u"a\0b", 3), false},
        {QStringLiteral("line\nbreak"), false},
        {QStringLiteral("tab\t"), false},
        {QString::fromUtf16(u"del\u007f"), false},
        {QString::fromUtf16(u"c1\u0085"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppIdResolver::isAcceptableAppId(c.id), c.ok) << qPrintable(c.id);
}

// The chain over a catalog of installed applications.
class AppIdResolverChain : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString apps = m_dir.filePath(QStringLiteral("share/applications"));
        QDir().mkpath(apps);
        const auto write = [&](const char* name, const QByteArray& body) {
            QFile f(apps + u'/' + QString::fromLatin1(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[Desktop Entry]\nType=Application\nName=" + QByteArray(name) + "\n" + body);
        };
        write("org.gnome.Terminal.desktop", "Exec=gnome-terminal\n");
        write("firefox-esr.desktop", "Exec=/usr/lib/firefox-esr/firefox-esr %u\nStartupWMClass=Firefox-esr\n");
        write("code.desktop", "Exec=/usr/share/code/code\nStartupWMClass=Code\n");
        write("gimp.desktop", "Exec=gimp-2.10 %U\n");
        write("org.kde.konsole.desktop", "Exec=konsole\n");
        write("org.mozilla.firefox.desktop", "Exec=/usr/bin/flatpak run org.mozilla.firefox\n");
        write("foo.desktop", "Exec=foo\n");
        write("bar.desktop", "Exec=bar\nStartupWMClass=foo\n");
        m_catalog = std::make_unique<DesktopAppCatalog>(
            DesktopAppCatalog::Environment{{m_dir.filePath(QStringLiteral("share"))}, {}, {}, {}, {}, {}});
    }

    QTemporaryDir m_dir;
    std::unique_ptr<DesktopAppCatalog> m_catalog;
};

// Each link of the chain in its order; declared ids the catalog knows come first, then WM_CLASS,
// then the program; an unknown declared id beats the bare WM_CLASS class.
TEST_F(AppIdResolverChain, ResolvesInOrder)
{
    const QByteArray flatpak = "0::/user.slice/app.slice/app-flatpak-org.mozilla.firefox-7.scope\n";
    const struct
    {
        const char* what;
        WindowFacts facts;
        QString expected;
    } cases[] = {
        {"gtk id known", {QStringLiteral("org.gnome.Terminal"), {}, {}, QStringLiteral("x"), QStringLiteral("Code"), QStringLiteral("gimp-2.10")},
         QStringLiteral("org.gnome.Terminal")},
        {"kde file with suffix", {{}, QStringLiteral("org.kde.konsole.desktop"), {}, QStringLiteral("konsole"), QStringLiteral("konsole"), {}},
         QStringLiteral("org.kde.konsole")},
        {"flatpak scope", {{}, {}, flatpak, QStringLiteral("Navigator"), QStringLiteral("firefox"), QStringLiteral("firefox")},
         QStringLiteral("org.mozilla.firefox")},
        {"unknown gtk id yields to WM_CLASS", {QStringLiteral("com.visualstudio.code.oss"), {}, {}, QStringLiteral("code"), QStringLiteral("Code"), {}},
         QStringLiteral("code")},
        {"StartupWMClass ignores case", {{}, {}, {}, QStringLiteral("Navigator"), QStringLiteral("firefox-esr"), {}},
         QStringLiteral("firefox-esr")},
        {"StartupWMClass beats an equal id", {{}, {}, {}, QStringLiteral("foo"), QStringLiteral("Foo"), {}},
         QStringLiteral("bar")},
        {"id equal to the instance", {{}, {}, {}, QStringLiteral("gimp"), QStringLiteral("Gimp-2.10"), {}},
         QStringLiteral("gimp")},
        {"program file name", {{}, {}, {}, {}, {}, QStringLiteral("gimp-2.10")}, QStringLiteral("gimp")},
        {"unknown gtk id when nothing else matches", {QStringLiteral("org.example.Unknown"), {}, {}, {}, QStringLiteral("Unknown"), {}},
         QStringLiteral("org.example.Unknown")},
        {"bare WM_CLASS class", {{}, {}, {}, QStringLiteral("someapp"), QStringLiteral("SomeApp"), QStringLiteral("someapp")},
         QStringLiteral("SomeApp")},
        {"refused declared ids fall through", {QStringLiteral("../org.gnome.Terminal"), QStringLiteral(".code"), {}, {}, QStringLiteral("Code"), {}},
         QStringLiteral("code")},
        {"refused class", {{}, {}, {}, {}, QStringLiteral("bad/class"), {}}, QString()},
        {"nothing known", {}, QString()},
    };
    const AppIdResolver resolver(*m_catalog);
    for (const auto& c : cases)
        EXPECT_EQ(resolver.resolve(c.facts), c.expected) << c.what;
}

} // namespace
