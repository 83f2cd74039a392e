#include "shell/UnixSignalWatcher.h"
#include "support/EventLoopWait.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

using namespace velmora;

namespace {

// SIGTERM and SIGINT arrive as a queued Qt signal instead of killing the process.
TEST(UnixSignalWatcher, TerminationSignalsBecomeQtSignals)
{
    UnixSignalWatcher watcher;
    QSignalSpy spy(&watcher, &UnixSignalWatcher::terminationRequested);
    ::raise(SIGTERM);
    ::raise(SIGINT);
    ASSERT_TRUE(test::waitUntil([&] { return spy.count() >= 2; }));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), SIGTERM);
    EXPECT_EQ(spy.at(1).at(0).toInt(), SIGINT);
}

} // namespace
