#include "shell/SingleInstanceGuard.h"
#include "GuardEnvironment.h"
#include "support/EventLoopWait.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;

namespace {

// The lock, the socket and the program folder's instance lock, all in one temporary folder.
SingleInstanceGuard::Places placesIn(const QTemporaryDir& dir)
{
    return {dir.path(), false, dir.path()};
}

// A later launch asking the running instance from another thread, since the answer needs the
// running instance's event loop, which this thread runs.
class Asking final
{
public:
    explicit Asking(const SingleInstanceGuard& later)
        : m_thread(QThread::create([this, &later] { m_answered = later.notifyRunningInstance(test::kGenerousWaitMs); }))
    {
        m_thread->start();
    }
    ~Asking() { m_thread->wait(); }
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;

    bool finished() const { return m_thread->isFinished(); }
    // Processes events until the launch is done asking. True when the running instance answered.
    bool answered()
    {
        test::waitUntil([this] { return finished(); });
        m_thread->wait();
        return m_answered;
    }

private:
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_answered{false};
};

bool askFromAnotherThread(const SingleInstanceGuard& later)
{
    return Asking(later).answered();
}

// Counts how often a file is opened, by anyone.
class FileOpens final
{
public:
    explicit FileOpens(const QString& path) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        m_watching = m_fd >= 0 && ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN) >= 0;
    }
    ~FileOpens() { ::close(m_fd); }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    bool watching() const { return m_watching; }
    int count()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0)
            m_count += int(std::size_t(n) / sizeof(inotify_event)); // no names: a watch on a file
        return m_count;
    }

private:
    int m_fd;
    bool m_watching = false;
    int m_count = 0;
};

// The first guard owns the session; a second one is refused and reaches the first instead.
TEST(SingleInstanceGuard, SecondLaunchAsksTheFirstToShowItself)
{
    QTemporaryDir dir;
    SingleInstanceGuard first(placesIn(dir));
    ASSERT_TRUE(first.acquire());
    QSignalSpy shown(&first, &SingleInstanceGuard::showRequested);

    SingleInstanceGuard second(placesIn(dir));
    EXPECT_FALSE(second.acquire());

    EXPECT_TRUE(askFromAnotherThread(second));
    EXPECT_EQ(shown.count(), 1);
}

// Nobody listening: a launch is told so, once its wait is over, instead of waiting forever.
TEST(SingleInstanceGuard, NotifyWithoutARunningInstanceFails)
{
    QTemporaryDir dir;
    SingleInstanceGuard lone(placesIn(dir));
    EXPECT_FALSE(lone.notifyRunningInstance(200));
}

// A socket file left by a crashed instance does not stop the next one from listening.
TEST(SingleInstanceGuard, LeftoverSocketFileIsReplaced)
{
    QTemporaryDir dir;
    {
        QFile stale(dir.filePath(QStringLiteral("velmora.socket")));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstanceGuard guard(placesIn(dir));
    ASSERT_TRUE(guard.acquire());
    SingleInstanceGuard other(placesIn(dir));
    QSignalSpy shown(&guard, &SingleInstanceGuard::showRequested);
    EXPECT_TRUE(askFromAnotherThread(other));
}

// A launch that comes while the first instance holds the lock but does not listen yet (it is
// still starting) keeps asking, and its request arrives once the first listens.
TEST(SingleInstanceGuard, ALaunchWaitsForTheFirstToListen)
{
    QTemporaryDir dir;
    SingleInstanceGuard first(placesIn(dir));
    ASSERT_TRUE(first.lock());
    QSignalSpy shown(&first, &SingleInstanceGuard::showRequested);
    SingleInstanceGuard second(placesIn(dir));
    ASSERT_FALSE(second.acquire());

    // Each try reads where the first instance listens: a second read means a try found nobody.
    FileOpens opens(first.instanceLockPath());
    ASSERT_TRUE(opens.watching());
    Asking asking(second);
    ASSERT_TRUE(test::waitUntil([&] { return opens.count() >= 2 || asking.finished(); }));
    EXPECT_FALSE(asking.finished()) << "the launch gave up before the first instance listened";

    first.listen();
    EXPECT_TRUE(asking.answered());
    EXPECT_EQ(shown.count(), 1);
}

// With "<temp>/velmora-<uid>" another user's and the cache folder's entry a link, each launch
// gets a new folder of its own for its lock and socket. The lock in the program folder still
// keeps a second launch out and leads it to the first; each launch's folder goes at its end.
TEST(SingleInstanceGuard, LaunchesInFoldersOfTheirOwnStayOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tmp = dir.filePath(QStringLiteral("tmp"));
    const QString shared = tmp + QStringLiteral("/velmora-") + QString::number(::getuid());
    ASSERT_TRUE(QDir().mkpath(shared));
    // Root (as in CI) gives it away; any other user opens it to all, which is refused as well.
    const QByteArray sharedPath = QFile::encodeName(shared);
    ASSERT_TRUE(::chown(sharedPath.constData(), 65534, 65534) == 0 || ::chmod(sharedPath.constData(), 0777) == 0);
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere) && QDir().mkpath(dir.filePath(QStringLiteral("cache"))));
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0700), 0);
    ASSERT_TRUE(QFile::link(elsewhere, dir.filePath(QStringLiteral("cache/velmora"))));
    test::GuardEnvironment environment(dir);
    test::LogCapture log("velmora.shell");

    QString firstFolder;
    QString secondFolder;
    {
        SingleInstanceGuard first;
        firstFolder = QFileInfo(first.lockPath()).path();
        EXPECT_TRUE(firstFolder.startsWith(shared + u'-')) << qPrintable(firstFolder);
        ASSERT_TRUE(first.acquire());
        QSignalSpy shown(&first, &SingleInstanceGuard::showRequested);
        {
            SingleInstanceGuard second;
            secondFolder = QFileInfo(second.lockPath()).path();
            EXPECT_NE(secondFolder, firstFolder);
            EXPECT_FALSE(second.acquire());
            EXPECT_TRUE(askFromAnotherThread(second));
        }
        EXPECT_EQ(shown.count(), 1);
        EXPECT_FALSE(QFileInfo::exists(secondFolder)) << "the second launch's folder stays behind";
        EXPECT_TRUE(QFileInfo::exists(firstFolder));
    }
    EXPECT_FALSE(QFileInfo::exists(firstFolder)) << "the first launch's folder stays behind";
}

// Something planted where the instance lock lies (a link to a file of the user's, a link to
// nowhere, a pipe) is never opened through, emptied or written: its target keeps its bytes, no
// file appears at a link's end, one line says why, and the runtime lock alone still keeps a
// second launch out and leads it to the first.
TEST(SingleInstanceGuard, APlantedInstanceLockIsNeitherFollowedNorWritten)
{
    enum class Planted { linkToFile, linkToNothing, pipe };
    for (const Planted planted : {Planted::linkToFile, Planted::linkToNothing, Planted::pipe}) {
        SCOPED_TRACE(int(planted));
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("notes.txt"));
        const QByteArray precious = QByteArrayLiteral("the user's own words\n");
        const QString lockPath = dir.filePath(QStringLiteral("instance.lock"));
        switch (planted) {
        case Planted::linkToFile: {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(precious) == precious.size());
            file.close();
            ASSERT_TRUE(QFile::link(target, lockPath));
            break;
        }
        case Planted::linkToNothing:
            ASSERT_TRUE(QFile::link(target, lockPath));
            break;
        case Planted::pipe:
            ASSERT_EQ(::mkfifo(QFile::encodeName(lockPath).constData(), 0600), 0);
            break;
        }
        test::LogCapture log("velmora.shell");

        SingleInstanceGuard first(placesIn(dir));
        ASSERT_TRUE(first.acquire());
        const QStringList said = log.lines();
        ASSERT_EQ(said.size(), 1) << qPrintable(said.join(u'\n'));
        EXPECT_TRUE(said.constFirst().startsWith(QStringLiteral("[SAN-SHELL] cannot lock ")));
        EXPECT_TRUE(said.constFirst().contains(QStringLiteral("instance.lock")));
        QSignalSpy shown(&first, &SingleInstanceGuard::showRequested);
        SingleInstanceGuard second(placesIn(dir));
        EXPECT_FALSE(second.acquire()) << "a second copy ran";
        EXPECT_TRUE(askFromAnotherThread(second));
        EXPECT_EQ(shown.count(), 1);
        first.release();

        if (planted == Planted::linkToFile) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), precious);
        } else if (planted == Planted::linkToNothing) {
            EXPECT_FALSE(QFileInfo::exists(target)) << "a file was made at the link's end";
        }
        const QFileInfo where(lockPath);
        EXPECT_EQ(where.isSymLink(), planted != Planted::pipe) << "the planted entry was replaced";
    }
}

} // namespace
