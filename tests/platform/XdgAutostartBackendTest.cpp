#include "platform/linux/DesktopEntry.h"
#include "platform/linux/XdgAutostartBackend.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Status = AutostartBackend::Status;

const QString kEntryGroup = QStringLiteral("Desktop Entry");

// A user and a system configuration folder in a temporary folder, and a backend on them.
class XdgAutostartBackendTest : public ::testing::Test
{
protected:
    QString userFolder() const { return dir.path() + QStringLiteral("/config"); }
    QString systemFolder() const { return dir.path() + QStringLiteral("/xdg"); }
    QString userEntry() const { return userFolder() + QStringLiteral("/autostart/velmora.desktop"); }
    QString systemEntry() const { return systemFolder() + QStringLiteral("/autostart/velmora.desktop"); }

    QString binFolder() const { return dir.path() + QStringLiteral("/bin"); }

    XdgAutostartBackend backend(const QString& program = QStringLiteral("/usr/bin/velmora")) const
    {
        return XdgAutostartBackend(
            {userFolder(), {dir.path() + QStringLiteral("/none"), systemFolder()}, program, {binFolder()}});
    }

    // An executable file at `path`.
    static void writeProgram(const QString& path)
    {
        writeFile(path, "#!/bin/sh\n");
        ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner));
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

// Switching on writes an entry that our own parser reads back to the very program path, even
// with a space, a '"', a '$', a '`' or a line break in it; switching off removes it again.
TEST_F(XdgAutostartBackendTest, RegisterWritesAnEntryWhoseExecRoundTrips)
{
    const QStringList programs{
        QStringLiteral("/usr/bin/velmora"),
        QStringLiteral("/opt/My Apps/\"real\"/velmora"),
        QStringLiteral("/home/a/$HOME/`x`/it's;here/vel mora"),
        QStringLiteral("/tmp/line\nName=Injected/velmora"),
        QStringLiteral("/home/调查员/程序/velmora"),
    };
    for (const QString& program : programs) {
        XdgAutostartBackend b = backend(program);
        EXPECT_EQ(b.status(), Status::notRegistered);
        ASSERT_EQ(b.registerItem(), std::nullopt) << qPrintable(program);
        EXPECT_EQ(b.status(), Status::enabled);

        const std::optional<DesktopEntry> entry = DesktopEntry::readFile(userEntry());
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->string(kEntryGroup, QStringLiteral("Type")), QStringLiteral("Application"));
        EXPECT_EQ(entry->string(kEntryGroup, QStringLiteral("Name")), QStringLiteral("Velmora"));
        EXPECT_EQ(DesktopEntry::execProgram(entry->string(kEntryGroup, QStringLiteral("Exec"))), program);
        EXPECT_FALSE(entry->hasKey(kEntryGroup, QStringLiteral("Hidden")));

        ASSERT_EQ(b.unregisterItem(), std::nullopt);
        EXPECT_FALSE(QFile::exists(userEntry()));
        EXPECT_EQ(b.status(), Status::notRegistered);
    }
}

// A path with '%' or '\' has no Exec= form that both GLib and systemd's autostart generator
// start: switching on fails with its own code, names the folder and writes nothing, and an
// entry already there stays as it was.
TEST_F(XdgAutostartBackendTest, RefusesAProgramPathTheDesktopsCannotStart)
{
    const QByteArray earlier = "[Desktop Entry]\nType=Application\nName=Velmora\nExec=/usr/bin/velmora\n";
    for (const QString& program : {QStringLiteral("/opt/100%/velmora"), QStringLiteral("/opt/%u/velmora"),
                                   QStringLiteral("/home/a/back\\slash/velmora"), QStringLiteral("/tmp/x\\s/velmora")}) {
        EXPECT_FALSE(XdgAutostartBackend::launchableFromEntry(program)) << qPrintable(program);
        for (const bool withEarlier : {false, true}) {
            QFile::remove(userEntry());
            if (withEarlier)
                writeFile(userEntry(), earlier);
            XdgAutostartBackend b = backend(program);
            const std::optional<AutostartBackend::Failure> failure = b.registerItem();
            ASSERT_TRUE(failure) << qPrintable(program);
            EXPECT_EQ(failure->domain, AutostartBackend::errorDomain());
            EXPECT_EQ(failure->code, AutostartBackend::programPathNotLaunchable);
            EXPECT_EQ(failure->folder, userFolder() + QStringLiteral("/autostart"));
            EXPECT_EQ(b.status(), Status::notRegistered);
            EXPECT_EQ(readFile(userEntry()), withEarlier ? earlier : QByteArray());
        }
    }
    EXPECT_TRUE(XdgAutostartBackend::launchableFromEntry(QStringLiteral("/opt/My Apps/$x \"`'/velmora")));
}

TEST_F(XdgAutostartBackendTest, ExecValueQuotesByTheDesktopEntryRules)
{
    EXPECT_EQ(XdgAutostartBackend::execValue(QStringLiteral("/usr/bin/velmora")), QStringLiteral("\"/usr/bin/velmora\""));
    // '%' doubled; '"', '$' and '\' escaped inside the quotes, then '\' escaped again as a string.
    EXPECT_EQ(XdgAutostartBackend::execValue(QStringLiteral("/a b/5%/\"$\\")),
              QStringLiteral("\"/a b/5%%/\\\\\"\\\\$\\\\\\\\\""));
}

// What an existing entry says decides the status: a user entry replaces a system one.
TEST_F(XdgAutostartBackendTest, ReadsTheStatusFromTheEntries)
{
    const QByteArray good = "[Desktop Entry]\nType=Application\nName=Velmora\nExec=/usr/bin/velmora\n";
    const struct
    {
        const char* what;
        QByteArray user;   // empty: no user entry
        QByteArray system; // empty: no system entry
        Status expected;
    } cases[] = {
        {"a plain user entry", good, "", Status::enabled},
        {"Hidden=true", good + "Hidden=true\n", "", Status::notRegistered},
        {"GNOME switch off", good + "X-GNOME-Autostart-enabled=false\n", "", Status::notRegistered},
        {"GNOME switch on", good + "X-GNOME-Autostart-enabled=true\n", "", Status::enabled},
        {"not an application", "[Desktop Entry]\nType=Link\nExec=/usr/bin/velmora\n", "", Status::notRegistered},
        {"no Exec", "[Desktop Entry]\nType=Application\nName=Velmora\n", "", Status::notRegistered},
        {"an unterminated Exec quote", "[Desktop Entry]\nType=Application\nExec=\"/usr/bin/v\n", "",
         Status::notRegistered},
        {"no group", "Type=Application\nExec=/usr/bin/velmora\n", "", Status::notRegistered},
        {"binary junk", QByteArray("\x00\xff[\n=\n", 6), "", Status::notRegistered},
        {"a system entry alone", "", good, Status::enabled},
        {"a hidden system entry", "", good + "Hidden=true\n", Status::notRegistered},
        {"a user entry hiding a system one", good + "Hidden=true\n", good, Status::notRegistered},
    };
    for (const auto& c : cases) {
        QFile::remove(userEntry());
        QFile::remove(systemEntry());
        if (!c.user.isEmpty())
            writeFile(userEntry(), c.user);
        if (!c.system.isEmpty())
            writeFile(systemEntry(), c.system);
        EXPECT_EQ(backend().status(), c.expected) << c.what;
    }
}

// Switching off an entry the system provides writes a user entry with Hidden=true over it;
// switching on again replaces that with a working entry.
TEST_F(XdgAutostartBackendTest, SwitchingOffASystemEntryHidesIt)
{
    // A bare name, as a package writes it, found in the search path.
    writeProgram(binFolder() + QStringLiteral("/velmora"));
    writeFile(systemEntry(), "[Desktop Entry]\nType=Application\nName=Velmora\nExec=velmora\n");
    XdgAutostartBackend b = backend(binFolder() + QStringLiteral("/velmora"));
    ASSERT_EQ(b.status(), Status::enabled);

    ASSERT_EQ(b.unregisterItem(), std::nullopt);
    const std::optional<DesktopEntry> hidden = DesktopEntry::readFile(userEntry());
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->boolean(kEntryGroup, QStringLiteral("Hidden")), true);
    EXPECT_EQ(b.status(), Status::notRegistered);
    EXPECT_TRUE(QFile::exists(systemEntry())) << "the system's own file is never touched";

    ASSERT_EQ(b.registerItem(), std::nullopt);
    EXPECT_EQ(b.status(), Status::enabled);
}

TEST_F(XdgAutostartBackendTest, SwitchingOffWithNothingRegisteredSucceeds)
{
    EXPECT_EQ(backend().unregisterItem(), std::nullopt);
    EXPECT_FALSE(QFile::exists(userEntry()));
}

// A file where the autostart folder should be: registering fails with our domain and code 1,
// naming the folder, and nothing is left behind.
TEST_F(XdgAutostartBackendTest, AnUnwritableFolderFailsAndLeavesNoFile)
{
    writeFile(userFolder() + QStringLiteral("/autostart"), "not a folder");
    const std::optional<AutostartBackend::Failure> failure = backend().registerItem();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->domain, AutostartBackend::errorDomain());
    EXPECT_EQ(failure->code, XdgAutostartBackend::folderNotCreated);
    EXPECT_FALSE(failure->description.isEmpty());
    EXPECT_EQ(failure->folder, userFolder() + QStringLiteral("/autostart"));
    EXPECT_EQ(readFile(userFolder() + QStringLiteral("/autostart")), QByteArray("not a folder"));
    EXPECT_EQ(QDir(userFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("autostart")});
    EXPECT_EQ(backend().status(), Status::notRegistered);
}

// A folder where the entry file should be: the write fails, the folder stays as it was and no
// temporary file is left beside it.
TEST_F(XdgAutostartBackendTest, AFolderInPlaceOfTheEntryFailsWithoutPartialFiles)
{
    ASSERT_TRUE(QDir().mkpath(userEntry()));
    const std::optional<AutostartBackend::Failure> failure = backend().registerItem();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, XdgAutostartBackend::entryNotWritten);
    EXPECT_TRUE(QFileInfo(userEntry()).isDir());
    EXPECT_EQ(QDir(userFolder() + QStringLiteral("/autostart")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("velmora.desktop")});
    // Nor can it be removed as a file.
    const std::optional<AutostartBackend::Failure> removal = backend().unregisterItem();
    ASSERT_TRUE(removal);
    EXPECT_EQ(removal->code, XdgAutostartBackend::entryNotRemoved);
}

// The status compares the program an entry starts with this program: an entry of our name that
// starts another one (an older copy, a build folder since cleaned) reads as off, and switching on
// rewrites it to start this program.
TEST_F(XdgAutostartBackendTest, AnEntryStartingAnotherProgramReadsOff)
{
    const QString program = binFolder() + QStringLiteral("/velmora");
    writeProgram(program);
    writeProgram(dir.path() + QStringLiteral("/old/velmora"));
    ASSERT_TRUE(QFile::link(program, dir.path() + QStringLiteral("/velmora-link")));
    const auto entryStarting = [](const QString& exec) {
        return "[Desktop Entry]\nType=Application\nName=Velmora\nExec=" + exec.toUtf8() + "\n";
    };
    const struct
    {
        const char* what;
        QString exec;
        Status expected;
    } cases[] = {
        {"this program", XdgAutostartBackend::execValue(program), Status::enabled},
        {"this program with an argument", program + QStringLiteral(" --x"), Status::enabled},
        {"this program by its bare name in the search path", QStringLiteral("velmora"), Status::enabled},
        {"a link to this program", dir.path() + QStringLiteral("/velmora-link"), Status::enabled},
        {"an older copy", dir.path() + QStringLiteral("/old/velmora"), Status::notRegistered},
        {"a program that is gone", dir.path() + QStringLiteral("/build/src/shell/velmora"), Status::notRegistered},
        {"a bare name not in the search path", QStringLiteral("velmora-other"), Status::notRegistered},
        {"a relative path", QStringLiteral("bin/velmora"), Status::notRegistered},
    };
    for (const auto& c : cases) {
        writeFile(userEntry(), entryStarting(c.exec));
        XdgAutostartBackend b = backend(program);
        EXPECT_EQ(b.status(), c.expected) << c.what;
        ASSERT_EQ(b.registerItem(), std::nullopt) << c.what;
        EXPECT_EQ(b.status(), Status::enabled) << c.what;
        const std::optional<DesktopEntry> entry = DesktopEntry::readFile(userEntry());
        ASSERT_TRUE(entry);
        EXPECT_EQ(DesktopEntry::execProgram(entry->string(kEntryGroup, QStringLiteral("Exec"))), program) << c.what;
    }
}

// An entry that is a symbolic link (into a dotfiles folder, or planted to point at another
// file) is replaced by a file of its own; the link's target is never written.
TEST_F(XdgAutostartBackendTest, ALinkedEntryIsReplacedNotWrittenThrough)
{
    const QString target = dir.path() + QStringLiteral("/elsewhere/precious.txt");
    writeFile(target, "keep me\n");
    ASSERT_TRUE(QDir().mkpath(userFolder() + QStringLiteral("/autostart")));
    ASSERT_TRUE(QFile::link(target, userEntry()));

    XdgAutostartBackend b = backend();
    ASSERT_EQ(b.registerItem(), std::nullopt);
    EXPECT_EQ(readFile(target), QByteArray("keep me\n"));
    EXPECT_FALSE(QFileInfo(userEntry()).isSymLink());
    EXPECT_EQ(readFile(userEntry()), XdgAutostartBackend::entryText(QStringLiteral("/usr/bin/velmora")));
    EXPECT_EQ(b.status(), Status::enabled);

    // Switching off removes the link itself, whatever it points at.
    ASSERT_TRUE(QFile::remove(userEntry()));
    ASSERT_TRUE(QFile::link(target, userEntry()));
    ASSERT_EQ(b.unregisterItem(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(userEntry()) || QFileInfo(userEntry()).isSymLink());
    EXPECT_EQ(readFile(target), QByteArray("keep me\n"));
}

// The folder the entry goes to follows $XDG_CONFIG_HOME (a relative value is ignored), and the
// program counts as in a build folder when a folder above it holds a CMake cache.
TEST_F(XdgAutostartBackendTest, LocationsFollowTheEnvironmentAndTheProgramsFolder)
{
    {
        const test::ScopedEnv config("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/cfg")).toLocal8Bit());
        EXPECT_EQ(XdgAutostartBackend(XdgAutostartBackend::locationsFromEnvironment()).autostartFolder(),
                  dir.path() + QStringLiteral("/cfg/autostart"));
    }
    {
        const test::ScopedEnv config("XDG_CONFIG_HOME", QByteArray("relative/cfg"));
        EXPECT_EQ(XdgAutostartBackend::locationsFromEnvironment().configHome, QDir::homePath() + QStringLiteral("/.config"));
    }

    writeFile(dir.path() + QStringLiteral("/checkout/build/CMakeCache.txt"), "");
    writeProgram(dir.path() + QStringLiteral("/checkout/build/src/shell/velmora"));
    writeProgram(dir.path() + QStringLiteral("/prefix/bin/velmora"));
    EXPECT_TRUE(XdgAutostartBackend::isInBuildFolder(dir.path() + QStringLiteral("/checkout/build/src/shell/velmora")));
    EXPECT_TRUE(XdgAutostartBackend::isInBuildFolder(dir.path() + QStringLiteral("/checkout/build/velmora")));
    EXPECT_FALSE(XdgAutostartBackend::isInBuildFolder(dir.path() + QStringLiteral("/prefix/bin/velmora")));
    EXPECT_FALSE(XdgAutostartBackend::isInBuildFolder(dir.path() + QStringLiteral("/checkout/velmora")));
}

} // namespace
} // namespace velmora
