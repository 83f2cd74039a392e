#include "shell/RuntimeFolder.h"
#include "shell/SingleInstanceGuard.h"
#include "GuardEnvironment.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

bool makeFolder(const QString& path, mode_t mode)
{
    return ::mkdir(QFile::encodeName(path).constData(), mode) == 0
           && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Only a real folder of ours that nobody else may enter is accepted; a missing one is made so.
// What is refused is left as it was.
TEST(RuntimeFolder, OnlyAPrivateFolderOfOursIsAccepted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const uint me = ::getuid();
    struct Case
    {
        const char* name;
        std::function<bool(const QString&)> make; // what stands at the path beforehand
        uint owner;
        bool accepted;
    };
    const Case cases[] = {
        {"missing", [](const QString&) { return true; }, me, true},
        {"private", [](const QString& p) { return makeFolder(p, 0700); }, me, true},
        {"others may read", [](const QString& p) { return makeFolder(p, 0755); }, me, false},
        {"group may enter", [](const QString& p) { return makeFolder(p, 0710); }, me, false},
        {"open to all", [](const QString& p) { return makeFolder(p, 0777); }, me, false},
        {"another owner", [](const QString& p) { return makeFolder(p, 0700); }, me + 1, false},
        {"a file",
         [](const QString& p) {
             QFile f(p);
             return f.open(QIODevice::WriteOnly);
         },
         me, false},
        {"a link to a private folder",
         [](const QString& p) {
             const QString target = p + QStringLiteral(".target");
             return makeFolder(target, 0700) && QFile::link(target, p);
         },
         me, false},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name).replace(u' ', u'-'));
        ASSERT_TRUE(c.make(path)) << c.name;
        const mode_t before = modeOf(path);
        EXPECT_EQ(RuntimeFolder::ensurePrivate(path, c.owner), c.accepted) << c.name;
        if (c.accepted)
            EXPECT_EQ(modeOf(path) & 07777, mode_t(0700)) << c.name;
        else
            EXPECT_EQ(modeOf(path), before) << c.name;
    }
}

// Without $XDG_RUNTIME_DIR the folder in the temporary folder is used when it is private; when
// another user (or anyone) could have made or entered it, the user's cache folder serves, and
// without a home a new private folder; each refusal is a log line.
TEST(RuntimeFolder, ASharedTemporaryFolderIsRefusedForAPrivateOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RuntimeFolder::Environment e;
    e.tempDir = dir.filePath(QStringLiteral("tmp"));
    e.cacheHome = dir.filePath(QStringLiteral("home/.cache"));
    e.uid = ::getuid();
    ASSERT_TRUE(QDir().mkpath(e.tempDir));
    const QString shared = e.tempDir + QStringLiteral("/velmora-") + QString::number(e.uid);

    test::LogCapture log("velmora.shell");
    // A runtime folder given by the session wins.
    e.runtimeDir = dir.path();
    EXPECT_EQ(RuntimeFolder::choose(e).path, dir.path());
    e.runtimeDir = QStringLiteral("relative/run");
    EXPECT_EQ(RuntimeFolder::choose(e).path, shared);
    EXPECT_EQ(modeOf(shared) & 07777, mode_t(0700));
    EXPECT_TRUE(log.lines().isEmpty());

    // Someone opened it to all: refused, with a line naming both folders.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    const QString cache = e.cacheHome + QStringLiteral("/velmora");
    EXPECT_EQ(RuntimeFolder::choose(e).path, cache);
    EXPECT_EQ(modeOf(cache) & 07777, mode_t(0700));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().constFirst().startsWith(QStringLiteral("[SAN-SHELL] ")));
    EXPECT_TRUE(log.lines().constFirst().contains(shared) && log.lines().constFirst().contains(cache));
    EXPECT_EQ(modeOf(shared) & 07777, mode_t(0777)) << "the refused folder is left alone";

    // No home either: a new folder of its own, private from the start.
    e.cacheHome.clear();
    const RuntimeFolder::Chosen fresh = RuntimeFolder::choose(e);
    EXPECT_TRUE(fresh.path.startsWith(shared + u'-')) << qPrintable(fresh.path);
    EXPECT_TRUE(fresh.madeForThisRun);
    EXPECT_TRUE(RuntimeFolder::ensurePrivate(fresh.path, e.uid));
    EXPECT_NE(RuntimeFolder::choose(e).path, fresh.path) << "each launch without a home gets its own";
    EXPECT_EQ(log.lines().size(), 3);
}

// The guard reads the environment: with the temporary folder's entry held open to all, it locks
// and listens in the cache folder instead, and a second guard there is refused.
TEST(RuntimeFolder, TheGuardAvoidsASharedFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tmp = dir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(tmp));
    ASSERT_TRUE(makeFolder(tmp + QStringLiteral("/velmora-") + QString::number(::getuid()), 0777));
    test::GuardEnvironment environment(dir);
    test::LogCapture log("velmora.shell");

    SingleInstanceGuard first;
    EXPECT_EQ(QFileInfo(first.lockPath()).path(), dir.filePath(QStringLiteral("cache/velmora")));
    ASSERT_TRUE(first.acquire());
    SingleInstanceGuard second;
    EXPECT_FALSE(second.acquire());
}

} // namespace
