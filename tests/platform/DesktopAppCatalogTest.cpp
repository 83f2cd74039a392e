#include "platform/linux/DesktopAppCatalog.h"

#include "platform/linux/AppIdResolver.h"

#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;
using velmora::test::ScopedEnv;

namespace {

// Three data folders (user, then two system ones) and a folder of programs for TryExec.
class DesktopAppCatalogTest : public ::testing::Test
{
protected:
    QString dataDir(int index) const { return m_dir.filePath(QStringLiteral("data%1").arg(index)); }
    QString binDir() const { return m_dir.filePath(QStringLiteral("bin")); }

    void write(int dataIndex, const QString& relative, const QByteArray& body)
    {
        const QString path = dataDir(dataIndex) + QStringLiteral("/applications/") + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }
    void app(int dataIndex, const QString& relative, const QByteArray& extra = {})
    {
        write(dataIndex, relative, "[Desktop Entry]\nType=Application\nName=" + relative.toUtf8() + "\nExec=prog\n" + extra);
    }
    QString program(const QString& name)
    {
        QDir().mkpath(binDir());
        const QString path = binDir() + u'/' + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    DesktopAppCatalog::Environment environment(QStringList desktops = {}, QString locale = {}) const
    {
        return {{dataDir(0), dataDir(1), dataDir(2)}, locale, desktops, {QStringLiteral("relative/bin"), binDir()}, {}, {}};
    }
    static QStringList ids(const QList<DesktopApp>& apps)
    {
        QStringList out;
        for (const DesktopApp& a : apps)
            out << a.id;
        return out;
    }

    QTemporaryDir m_dir;
};

// The id is the path below "applications" with '/' as '-', and an earlier folder's entry wins,
// also when it hides the application or is not an application at all.
TEST_F(DesktopAppCatalogTest, IdsAndFolderPriority)
{
    app(1, QStringLiteral("kde4/okular.desktop"));
    write(0, QStringLiteral("shadowed.desktop"), "[Desktop Entry]\nType=Application\nName=User copy\n");
    write(1, QStringLiteral("shadowed.desktop"), "[Desktop Entry]\nType=Application\nName=System copy\n");
    write(0, QStringLiteral("deleted.desktop"), "[Desktop Entry]\nType=Application\nName=X\nHidden=true\n");
    app(2, QStringLiteral("deleted.desktop"));
    write(0, QStringLiteral("link.desktop"), "[Desktop Entry]\nType=Link\nName=L\nURL=https://example.org\n");
    app(1, QStringLiteral("link.desktop"));
    write(1, QStringLiteral("noname.desktop"), "[Desktop Entry]\nType=Application\nExec=x\n");
    write(1, QStringLiteral("notes.txt"), "[Desktop Entry]\nType=Application\nName=N\n");
    // An unreadable (oversized) user copy does not hide the system one.
    write(0, QStringLiteral("huge.desktop"),
          "[Desktop Entry]\nType=Application\nName=Huge\n" + QByteArray(2 * 1024 * 1024, '#'));
    app(1, QStringLiteral("huge.desktop"));

    const DesktopAppCatalog catalog(environment());
    EXPECT_EQ(ids(catalog.apps()), (QStringList{QStringLiteral("huge"), QStringLiteral("kde4-okular"),
                                                QStringLiteral("shadowed")}));
    EXPECT_EQ(catalog.app(QStringLiteral("shadowed"))->name, QStringLiteral("User copy"));
    EXPECT_EQ(catalog.app(QStringLiteral("huge"))->name, QStringLiteral("huge.desktop"));
    EXPECT_FALSE(catalog.app(QStringLiteral("deleted")));
    EXPECT_FALSE(catalog.app(QStringLiteral("link")));
    EXPECT_FALSE(catalog.app(QStringLiteral("noname")));
    EXPECT_FALSE(catalog.app(QStringLiteral("kde4/okular")));
}

// Fields come out unescaped and localised; the program is Exec's first word, unquoted.
TEST_F(DesktopAppCatalogTest, Fields)
{
    write(1, QStringLiteral("org.example.Viewer.desktop"),
          "[Desktop Entry]\nType=Application\nName=Viewer\nName[zh_CN]=\xE6\x9F\xA5\xE7\x9C\x8B\xE5\x99\xA8\n"
          "Icon=/opt/viewer/icon.png\nExec=\"/opt/My Viewer/viewer\" %f\nStartupWMClass=ViewerMain\n"
          "[Desktop Action x]\nName=Other\nExec=other\n");
    const DesktopAppCatalog catalog(environment({}, QStringLiteral("zh_CN.UTF-8")));
    const DesktopApp expected{QStringLiteral("org.example.Viewer"), QStringLiteral("查看器"),
                              QStringLiteral("/opt/viewer/icon.png"), QStringLiteral("/opt/My Viewer/viewer"),
                              QStringLiteral("ViewerMain")};
    EXPECT_EQ(catalog.app(QStringLiteral("org.example.Viewer")), expected);
}

// Entries kept out of menus are still known by id; TryExec decides whether one is installed.
TEST_F(DesktopAppCatalogTest, MenuVisibilityAndTryExec)
{
    app(1, QStringLiteral("nodisplay.desktop"), "NoDisplay=true\n");
    app(1, QStringLiteral("gnomeonly.desktop"), "OnlyShowIn=GNOME;\n");
    app(1, QStringLiteral("notkde.desktop"), "NotShowIn=KDE;XFCE;\n");
    app(1, QStringLiteral("tryabs.desktop"), "TryExec=" + program(QStringLiteral("abs-tool")).toUtf8() + "\n");
    program(QStringLiteral("path-tool"));
    app(1, QStringLiteral("trypath.desktop"), "TryExec=path-tool\n");
    app(1, QStringLiteral("trymissing.desktop"), "TryExec=no-such-tool-here\n");
    app(1, QStringLiteral("tryrelative.desktop"), "TryExec=bin/path-tool\n");
    QFile(binDir() + QStringLiteral("/plain-file")).open(QIODevice::WriteOnly);
    app(1, QStringLiteral("trynoexec.desktop"), "TryExec=plain-file\n");

    const DesktopAppCatalog kde(environment({QStringLiteral("KDE")}));
    EXPECT_EQ(ids(kde.apps()), (QStringList{QStringLiteral("tryabs"), QStringLiteral("trypath")}));
    for (const char* id : {"nodisplay", "gnomeonly", "notkde"})
        EXPECT_TRUE(kde.app(QString::fromLatin1(id))) << id;
    for (const char* id : {"trymissing", "tryrelative", "trynoexec"})
        EXPECT_FALSE(kde.app(QString::fromLatin1(id))) << id;

    const DesktopAppCatalog gnome(environment({QStringLiteral("ubuntu"), QStringLiteral("GNOME")}));
    EXPECT_EQ(ids(gnome.apps()), (QStringList{QStringLiteral("gnomeonly"), QStringLiteral("notkde"),
                                              QStringLiteral("tryabs"), QStringLiteral("trypath")}));
}

// Window names find their entry: StartupWMClass and id ignoring case, the program by file name;
// several matches give the smallest id.
TEST_F(DesktopAppCatalogTest, Lookups)
{
    write(1, QStringLiteral("firefox-esr.desktop"),
          "[Desktop Entry]\nType=Application\nName=Firefox\nExec=/usr/lib/firefox-esr/firefox-esr %u\n"
          "StartupWMClass=Firefox-esr\n");
    write(1, QStringLiteral("zz-firefox-clone.desktop"),
          "[Desktop Entry]\nType=Application\nName=Clone\nExec=firefox-esr\nStartupWMClass=firefox-esr\n");
    write(1, QStringLiteral("org.gnome.Calculator.desktop"),
          "[Desktop Entry]\nType=Application\nName=Calc\nExec=gnome-calculator\nNoDisplay=true\n");
    const DesktopAppCatalog catalog(environment());

    EXPECT_EQ(catalog.findByStartupWMClass(QStringLiteral("FIREFOX-ESR"))->id, QStringLiteral("firefox-esr"));
    EXPECT_EQ(catalog.findByIdIgnoringCase(QStringLiteral("ORG.GNOME.calculator"))->id,
              QStringLiteral("org.gnome.Calculator"));
    EXPECT_EQ(catalog.findByExecutable(QStringLiteral("firefox-esr"))->id, QStringLiteral("firefox-esr"));
    EXPECT_EQ(catalog.findByExecutable(QStringLiteral("gnome-calculator"))->id, QStringLiteral("org.gnome.Calculator"));
    EXPECT_FALSE(catalog.findByExecutable(QStringLiteral("Firefox-esr")));
    EXPECT_FALSE(catalog.findByStartupWMClass(QString()));
    EXPECT_FALSE(catalog.findByIdIgnoringCase(QString()));
    EXPECT_FALSE(catalog.findByExecutable(QString()));
}

// A rescan sees added and removed files.
TEST_F(DesktopAppCatalogTest, RescanFollowsTheFolders)
{
    app(1, QStringLiteral("old.desktop"));
    DesktopAppCatalog catalog(environment());
    QFile::remove(dataDir(1) + QStringLiteral("/applications/old.desktop"));
    app(0, QStringLiteral("new.desktop"));
    EXPECT_EQ(ids(catalog.apps()), QStringList{QStringLiteral("old")});
    catalog.rescan();
    EXPECT_EQ(ids(catalog.apps()), QStringList{QStringLiteral("new")});
}

// The folders follow the XDG defaults; relative entries are ignored.
// The program's own entry names its id when no folder holds one, and yields to an installed
// entry of that id; a window of the program (Qt sets the desktop file name and WM_CLASS from the
// application's names) resolves to it.
TEST_F(DesktopAppCatalogTest, OwnEntryKnownWithoutAnInstalledOne)
{
    DesktopAppCatalog::Environment env = environment();
    env.ownId = QStringLiteral("velmora");
    env.ownEntry = "[Desktop Entry]\nType=Application\nName=Velmora\nExec=velmora\nIcon=velmora\n";
    const WindowFacts ownWindow{{}, QStringLiteral("velmora"), {}, QStringLiteral("velmora"), QStringLiteral("velmora"),
                                QStringLiteral("velmora")};
    {
        const DesktopAppCatalog catalog(env);
        const std::optional<DesktopApp> own = catalog.app(QStringLiteral("velmora"));
        ASSERT_TRUE(own);
        EXPECT_EQ(own->name, QStringLiteral("Velmora"));
        EXPECT_EQ(own->icon, QStringLiteral("velmora"));
        EXPECT_EQ(AppIdResolver(catalog).resolve(ownWindow), QStringLiteral("velmora"));
        EXPECT_EQ(AppIdResolver(catalog).resolve(WindowFacts{{}, {}, {}, {}, {}, QStringLiteral("velmora")}),
                  QStringLiteral("velmora"));
    }
    write(2, QStringLiteral("velmora.desktop"), "[Desktop Entry]\nType=Application\nName=Velmora (installed)\n");
    {
        const DesktopAppCatalog catalog(env);
        EXPECT_EQ(catalog.app(QStringLiteral("velmora"))->name, QStringLiteral("Velmora (installed)"));
        EXPECT_EQ(catalog.apps().size(), 1);
    }
    env.ownEntry = "not an entry";
    EXPECT_EQ(DesktopAppCatalog(env).app(QStringLiteral("velmora"))->name, QStringLiteral("Velmora (installed)"));
    QFile::remove(dataDir(2) + QStringLiteral("/applications/velmora.desktop"));
    EXPECT_FALSE(DesktopAppCatalog(env).app(QStringLiteral("velmora")));
}

TEST(DesktopAppCatalogEnvironment, XdgFolders)
{
    ScopedEnv home("HOME", QByteArray("/home/tester"));
    {
        ScopedEnv dataHome("XDG_DATA_HOME", std::nullopt);
        ScopedEnv dataDirs("XDG_DATA_DIRS", std::nullopt);
        EXPECT_EQ(DesktopAppCatalog::Environment::fromProcess().dataDirs,
                  (QStringList{QStringLiteral("/home/tester/.local/share"), QStringLiteral("/usr/local/share"),
                               QStringLiteral("/usr/share")}));
    }
    {
        ScopedEnv dataHome("XDG_DATA_HOME", QByteArray("relative/share"));
        ScopedEnv dataDirs("XDG_DATA_DIRS", QByteArray("/opt/share/:relative::/usr/share"));
        EXPECT_EQ(DesktopAppCatalog::Environment::fromProcess().dataDirs,
                  (QStringList{QStringLiteral("/home/tester/.local/share"), QStringLiteral("/opt/share"),
                               QStringLiteral("/usr/share")}));
    }
    {
        ScopedEnv dataHome("XDG_DATA_HOME", QByteArray("/data/home"));
        ScopedEnv desktop("XDG_CURRENT_DESKTOP", QByteArray("ubuntu:GNOME"));
        ScopedEnv all("LC_ALL", QByteArray(""));
        ScopedEnv messages("LC_MESSAGES", QByteArray("zh_CN.UTF-8"));
        const DesktopAppCatalog::Environment env = DesktopAppCatalog::Environment::fromProcess();
        EXPECT_EQ(env.dataDirs.front(), QStringLiteral("/data/home"));
        EXPECT_EQ(env.currentDesktops, (QStringList{QStringLiteral("ubuntu"), QStringLiteral("GNOME")}));
        EXPECT_EQ(env.locale, QStringLiteral("zh_CN.UTF-8"));
    }
}

} // namespace
