// The autostart entry we write is started by the desktops' own readers: GLib (gio, as GNOME,
// Cinnamon and Xfce sessions read it) and systemd's autostart generator (systemd-managed
// sessions, KDE Plasma among them), for program paths with spaces, quotes and other signs.
#include "platform/linux/XdgAutostartBackend.h"
#include "support/ChildProcess.h"
#include "support/EventLoopWait.h"
#include "support/FixtureStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Folder names a program may be installed under; '%' and '\' are refused before writing.
const QStringList kFolderNames{
    QStringLiteral("plain"),      QStringLiteral("with space"), QStringLiteral("dollar$HOME"),
    QStringLiteral("quote\"d"),   QStringLiteral("back`tick`"), QStringLiteral("it's"),
    QStringLiteral("semi;colon"), QStringLiteral("调查员 程序"), QStringLiteral("tab\there"),
    QStringLiteral("new\nline"),  QStringLiteral("a=b#c"),
};

QString systemdGenerator()
{
    for (const char* path : {"/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator",
                             "/lib/systemd/user-generators/systemd-xdg-autostart-generator"}) {
        if (QFileInfo(QString::fromLatin1(path)).isExecutable())
            return QString::fromLatin1(path);
    }
    return {};
}

// The program of a systemd ExecStart= value: after the prefix ':' (no specifiers), one word,
// quoted or not, with C-style escapes.
QString execStartProgram(QStringView value)
{
    if (value.startsWith(u':'))
        value = value.mid(1);
    QString out;
    const bool quoted = value.startsWith(u'"');
    for (qsizetype i = quoted ? 1 : 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (quoted ? c == u'"' : c == u' ')
            break;
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            out += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
            continue;
        }
        out += c;
    }
    return out;
}

// A program per folder name that writes its own path to a marker file when started, and an
// autostart entry for each, written by the backend into its own configuration folder.
class AutostartLaunchTest : public ::testing::Test
{
protected:
    struct Program
    {
        QString path;
        QString configHome;
        QString marker;
    };

    Program makeProgram(int index, const QString& folderName)
    {
        Program p;
        const QString base = dir.path() + QStringLiteral("/%1").arg(index);
        p.path = base + QStringLiteral("/programs/") + folderName + QStringLiteral("/velmora");
        p.configHome = base + QStringLiteral("/config");
        p.marker = base + QStringLiteral("/started");
        EXPECT_TRUE(QDir().mkpath(QFileInfo(p.path).path()));
        // The marker's path is plain (the temporary folder and a number), so it can stand in quotes.
        QFile script(p.path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$0\" > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(p.marker).toUtf8());
        script.close();
        EXPECT_TRUE(QFile::setPermissions(p.path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return p;
    }

    QTemporaryDir dir;
};

// gio reads each written entry and starts the very program.
TEST_F(AutostartLaunchTest, GLibStartsTheWrittenEntry)
{
    const QString gio = test::findProgram(QStringLiteral("gio"));
    VELMORA_REQUIRE_STARTED(gio.isEmpty() ? test::FixtureStart::missing(QStringLiteral("gio (libglib2.0-bin) is not installed"))
                                          : test::FixtureStart::ok());
    for (int i = 0; i < kFolderNames.size(); ++i) {
        const Program p = makeProgram(i, kFolderNames[i]);
        XdgAutostartBackend backend({p.configHome, {dir.path() + QStringLiteral("/none")}, p.path, {}});
        ASSERT_EQ(backend.registerItem(), std::nullopt) << qPrintable(p.path);
        const test::RunResult launched = test::runProgram(gio, {QStringLiteral("launch"), backend.userEntryPath()},
                                                          QProcessEnvironment::systemEnvironment(), test::kGenerousWaitMs);
        ASSERT_TRUE(launched.succeeded()) << qPrintable(p.path) << launched.errors.constData();
        ASSERT_TRUE(test::waitUntil([&] { return QFileInfo::exists(p.marker); })) << qPrintable(p.path);
        QFile marker(p.marker);
        ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(marker.readAll()), p.path);
    }
}

// systemd's generator turns each written entry into a user unit whose ExecStart= starts the
// very program (it makes none when it cannot find the program the entry names).
TEST_F(AutostartLaunchTest, SystemdMakesAUnitStartingTheWrittenEntry)
{
    const QString generator = systemdGenerator();
    VELMORA_REQUIRE_STARTED(generator.isEmpty()
                                ? test::FixtureStart::missing(QStringLiteral("systemd's xdg-autostart generator is not installed"))
                                : test::FixtureStart::ok());
    for (int i = 0; i < kFolderNames.size(); ++i) {
        const Program p = makeProgram(i, kFolderNames[i]);
        XdgAutostartBackend backend({p.configHome, {dir.path() + QStringLiteral("/none")}, p.path, {}});
        ASSERT_EQ(backend.registerItem(), std::nullopt) << qPrintable(p.path);

        const QString units = dir.path() + QStringLiteral("/%1/units").arg(i);
        ASSERT_TRUE(QDir().mkpath(units));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), p.configHome);
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir.path() + QStringLiteral("/none"));
        const test::RunResult generated = test::runProgram(generator, {units, units, units}, env, test::kGenerousWaitMs);
        ASSERT_TRUE(generated.succeeded()) << generated.errors.constData();

        QFile unit(units + QStringLiteral("/app-velmora@autostart.service"));
        ASSERT_TRUE(unit.open(QIODevice::ReadOnly)) << "no unit for " << qPrintable(p.path) << ": "
                                                    << generated.errors.constData();
        QString execStart;
        for (const QByteArray& line : unit.readAll().split('\n')) {
            if (line.startsWith("ExecStart="))
                execStart = QString::fromUtf8(line.mid(int(qstrlen("ExecStart="))));
        }
        EXPECT_EQ(execStartProgram(execStart), p.path) << qPrintable(execStart);
    }
}

} // namespace
} // namespace velmora
