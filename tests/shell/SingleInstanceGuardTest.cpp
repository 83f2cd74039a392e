#include "shell/SingleInstanceGuard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// The first guard owns the session; a second one is refused and reaches the first instead.
TEST(SingleInstanceGuard, SecondLaunchAsksTheFirstToShowItself)
{
    QTemporaryDir dir;
    SingleInstanceGuard first(dir.path());
    ASSERT_TRUE(first.acquire());
    QSignalSpy shown(&first, &SingleInstanceGuard::showRequested);

    SingleInstanceGuard second(dir.path());
    EXPECT_FALSE(second.acquire());

    // The answer needs the first instance's event loop, so ask from another thread.
    bool answered = false;
    QThread* asker = QThread::create([&] { answered = second.notifyRunningInstance(2000); });
    asker->start();
    QElapsedTimer t;
    t.start();
    while (!asker->isFinished() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    asker->wait();
    delete asker;
    EXPECT_TRUE(answered);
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
    bool answered = false;
    QThread* asker = QThread::create([&] { answered = other.notifyRunningInstance(2000); });
    asker->start();
    QElapsedTimer t;
    t.start();
    while (!asker->isFinished() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    asker->wait();
    delete asker;
    EXPECT_TRUE(answered);
}

} // namespace
