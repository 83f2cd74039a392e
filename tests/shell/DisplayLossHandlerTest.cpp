#include "shell/DisplayLossHandler.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <thread>

using namespace velmora;

namespace {

QStringList g_passed;

void record(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_passed.append(message);
}

// Messages pass on to the handler that was there. Once the display connection is broken, the
// first message on the main thread saves once and ends the program; one from another thread does
// not, since only the main thread may touch what is saved. Removing the handler puts the old one
// back.
TEST(DisplayLossHandler, TheFirstMessageAfterTheLossSavesAndEnds)
{
    g_passed.clear();
    const QtMessageHandler outer = qInstallMessageHandler(&record);
    bool broken = false;
    QStringList steps;
    {
        DisplayLossHandler handler([&] { steps << QStringLiteral("save"); }, [&] { return broken; },
                                   [&] { steps << QStringLiteral("end"); });
        ASSERT_TRUE(handler.isWatching());
        DisplayLossHandler second([&] { steps << QStringLiteral("other save"); }, [] { return true; }, [] {});
        EXPECT_FALSE(second.isWatching()) << "one handler at a time";

        qWarning("before the loss");
        EXPECT_TRUE(steps.isEmpty());
        broken = true;
        std::thread([] { qWarning("from another thread"); }).join();
        EXPECT_TRUE(steps.isEmpty());
        qWarning("The X11 connection broke");
        EXPECT_EQ(steps, (QStringList{QStringLiteral("save"), QStringLiteral("end")}));
        qWarning("later");
        EXPECT_EQ(steps.size(), 2) << "saved once";
    }
    qWarning("after removal");
    EXPECT_EQ(steps.size(), 2);
    qInstallMessageHandler(outer);

    // The handler's own line, written while a message is handled, goes straight to standard error.
    EXPECT_EQ(g_passed, (QStringList{QStringLiteral("before the loss"), QStringLiteral("from another thread"),
                                     QStringLiteral("The X11 connection broke"), QStringLiteral("later"),
                                     QStringLiteral("after removal")}));
}

// Off X11 (the offscreen platform here) there is no connection to lose: nothing is installed.
TEST(DisplayLossHandler, NothingToWatchWithoutX11)
{
    DisplayLossHandler handler([] {}, {}, [] {});
    EXPECT_FALSE(handler.isWatching());
}

} // namespace
