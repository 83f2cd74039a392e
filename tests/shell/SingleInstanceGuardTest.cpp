#include "shell/SingleInstanceGuard.h"
#include "support/EventLoopWait.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// The answer needs the running instance's event loop, so the later launch asks from another
// thread while this one processes events. True when the running instance answered.
bool askFromAnotherThread(const SingleInstanceGuard& later)
{
    bool answered = false;
    QThread* asker = QThread::create([&] { answered = later.notifyRunningInstance(test::kGenerousWaitMs); });
    asker->start();
    test::waitUntil([asker] { return asker->isFinished(); });
    asker->wait();
    delete asker;
    return answered;
}

// The first guard owns the session; a second one is refused and reaches the first instead.
TEST(SingleInstanceGuard, SecondLaunchAsksTheFirstToShowItself)
{
    QTemporaryDir dir;
    SingleInstanceGuard first(dir.path());
    ASSERT_TRUE(first.acquire());
    QSignalSpy shown(&first, &SingleInstanceGuard::showRequested);

    SingleInstanceGuard second(dir.path());
    EXPECT_FALSE(second.acquire());

    EXPECT_TRUE(askFromAnotherThread(second));
    EXPECT_EQ(shown.count(), 1);
}

// Nobody listening: a launch is told so instead of waiting forever.
TEST(SingleInstanceGuard, NotifyWithoutARunningInstanceFails)
{
    QTemporaryDir dir;
    SingleInstanceGuard lone(dir.path());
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
    SingleInstanceGuard guard(dir.path());
    ASSERT_TRUE(guard.acquire());
    SingleInstanceGuard other(dir.path());
    QSignalSpy shown(&guard, &SingleInstanceGuard::showRequested);
    EXPECT_TRUE(askFromAnotherThread(other));
}

} // namespace
