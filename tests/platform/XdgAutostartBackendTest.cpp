#include "platform/linux/DesktopEntry.h"
#include "platform/linux/XdgAutostartBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Status = AutostartBackend::Status;

const QString kGroup = QStringLiteral("Desktop Entry");

// A user and a system configuration folder in a temporary folder, and a backend on them.
class XdgAutostartBackendTest : public ::testing::Test
{
protected:
    QString userFolder() const { return dir.path() + QStringLiteral("/config"); }
    QString systemFolder() const { return dir.path() + QStringLiteral("/xdg"); }
    QString userEntry() const { return userFolder() + QStringLiteral("/autostart/velmora.desktop"); }
    QString systemEntry() const { return systemFolder() + QStringLiteral("/autostart/velmora.desktop"); }

    XdgAutostartBackend backend(const QString& program = QStringLiteral("/usr/bin/velmora")) const
    {
        return XdgAutostartBackend({userFolder(), {dir.path() + QStringLiteral("/none"), systemFolder()}, program});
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
// with a space, a '%', a '"', a '$' and a backslash in it; switching off removes it again.
TEST_F(XdgAutostartBackendTest, RegisterWritesAnEntryWhoseExecRoundTrips)
{
    const QStringList programs{
        QStringLiteral("/usr/bin/velmora"),
        QStringLiteral("/opt/My Apps/100% \"real\"/velmora"),
        QStringLiteral("/home/a/$HOME/`x`/back\\slash/vel mora"),
        QStringLiteral("/tmp/line\nName=Injected/velmora"),
    };
    for (const QString& program : programs) {
        XdgAutostartBackend b = backend(program);
        EXPECT_EQ(b.status(), Status::notRegistered);
        ASSERT_EQ(b.registerItem(), std::nullopt) << qPrintable(program);
        EXPECT_EQ(b.status(), Status::enabled);

        const std::optional<DesktopEntry> entry = DesktopEntry::readFile(userEntry());
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->string(kGroup, QStringLiteral("Type")), QStringLiteral("Application"));
        EXPECT_EQ(entry->string(kGroup, QStringLiteral("Name")), QStringLiteral("Velmora"));
        EXPECT_EQ(DesktopEntry::execProgram(entry->string(kGroup, QStringLiteral("Exec"))), program);
        EXPECT_FALSE(entry->hasKey(kGroup, QStringLiteral("Hidden")));

        ASSERT_EQ(b.unregisterItem(), std::nullopt);
        EXPECT_FALSE(QFile::exists(userEntry()));
        EXPECT_EQ(b.status(), Status::notRegistered);
    }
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
    writeFile(systemEntry(), "[Desktop Entry]\nType=Application\nName=Velmora\nExec=velmora\n");
    XdgAutostartBackend b = backend();
    ASSERT_EQ(b.status(), Status::enabled);

    ASSERT_EQ(b.unregisterItem(), std::nullopt);
    const std::optional<DesktopEntry> hidden = DesktopEntry::readFile(userEntry());
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->boolean(kGroup, QStringLiteral("Hidden")), true);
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
// and nothing is left behind.
TEST_F(XdgAutostartBackendTest, AnUnwritableFolderFailsAndLeavesNoFile)
{
    writeFile(userFolder() + QStringLiteral("/autostart"), "not a folder");
    const std::optional<AutostartBackend::Failure> failure = backend().registerItem();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->domain, AutostartBackend::errorDomain());
    EXPECT_EQ(failure->code, XdgAutostartBackend::folderNotCreated);
    EXPECT_FALSE(failure->description.isEmpty());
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

} // namespace
} // namespace velmora
