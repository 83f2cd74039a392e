// Idle time on a real (virtual) X server: presses reset it, pointer motion does not.
#include "support/ServerGrab.h"
#include "platform/linux/X11IdleDetector.h"
#include "support/EventLoopWait.h"
#include "support/XServerFixture.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>

namespace velmora::test {
namespace {

struct InputCase
{
    std::string name;
    QStringList xdotool;
};

void PrintTo(const InputCase& c, std::ostream* os)
{
    *os << c.name;
}

class X11IdleInput : public ::testing::TestWithParam<InputCase>
{};

// Runs an xdotool input and waits until the detector shows it: the idle time comes back to at
// most the time since the input began, which an idle time counted from before the input (already
// at least `before` > 0.3 s) can never do, however slowly the machine runs.
::testing::AssertionResult inputResetsIdle(const XServerFixture& x, const X11IdleDetector& detector,
                                           const QStringList& xdotool)
{
    const double before = detector.secondsSinceLastInput();
    if (before < 0.3)
        return ::testing::AssertionFailure() << "idle is only " << before << " s before the input";
    QElapsedTimer sinceInput;
    sinceInput.start();
    const RunResult input = x.run(QStringLiteral("xdotool"), xdotool);
    if (!input.succeeded())
        return ::testing::AssertionFailure() << "xdotool failed: " << input.errors.constData();
    double idle = 0;
    const bool reset = waitUntil([&] {
        idle = detector.secondsSinceLastInput();
        return idle <= double(sinceInput.nsecsElapsed()) / 1e9 + 0.05;
    });
    if (!reset)
        return ::testing::AssertionFailure() << "idle stayed at " << idle << " s";
    return ::testing::AssertionSuccess();
}

// Waits until the detector's idle time has grown to `seconds`.
::testing::AssertionResult idleGrowsTo(const X11IdleDetector& detector, double seconds)
{
    if (waitUntil([&] { return detector.secondsSinceLastInput() >= seconds; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "idle stayed at " << detector.secondsSinceLastInput() << " s";
}

// Key presses, every mouse button and both scroll directions bring the idle time back to ~0.
TEST_P(X11IdleInput, PressResetsIdleTime)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start());
    X11IdleDetector detector(x.display());
    ASSERT_TRUE(detector.isConnected());
    ASSERT_TRUE(detector.usesXInput2());

    ASSERT_TRUE(idleGrowsTo(detector, 0.5));
    EXPECT_TRUE(inputResetsIdle(x, detector, GetParam().xdotool));
}

// A press wakes the detector once; later presses wait on the socket until the next answer, which
// still counts from the last press itself, not from when it was read.
TEST(X11IdleDetectorTest, PressesAfterTheFirstWaitForTheNextAnswer)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start());
    X11IdleDetector detector(x.display());
    ASSERT_TRUE(detector.usesXInput2());
    detector.secondsSinceLastInput();
    ASSERT_TRUE(detector.isListening());

    ASSERT_TRUE(x.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("a")}).succeeded());
    ASSERT_TRUE(waitUntil([&] { return !detector.isListening(); })) << "the first press was never read";

    QElapsedTimer sinceSecond;
    sinceSecond.start();
    ASSERT_TRUE(x.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("b")}).succeeded());
    processEventsFor(500);
    EXPECT_FALSE(detector.isListening());
    const double idle = detector.secondsSinceLastInput();
    EXPECT_LE(idle, sinceSecond.elapsed() / 1000.0 + 0.05) << "the second press counts";
    EXPECT_GE(idle, 0.3) << "at its own time, not when it was read";
    EXPECT_TRUE(detector.isListening());
}

INSTANTIATE_TEST_SUITE_P(
    Presses, X11IdleInput,
    ::testing::Values(InputCase{"key", {QStringLiteral("key"), QStringLiteral("a")}},
                      InputCase{"typing", {QStringLiteral("type"), QStringLiteral("hi")}},
                      InputCase{"leftButton", {QStringLiteral("click"), QStringLiteral("1")}},
                      InputCase{"middleButton", {QStringLiteral("click"), QStringLiteral("2")}},
                      InputCase{"rightButton", {QStringLiteral("click"), QStringLiteral("3")}},
                      InputCase{"scrollUp", {QStringLiteral("click"), QStringLiteral("4")}},
                      InputCase{"scrollDown", {QStringLiteral("click"), QStringLiteral("5")}},
                      InputCase{"scrollSideways", {QStringLiteral("click"), QStringLiteral("6")}}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return info.param.name; });

// Moves the pointer by each offset in turn. Relative moves go through XTEST as device motion
// (absolute ones may be mere warps); xdotool ends only once the server has carried them out, so
// their events are on every listener's connection when it returns.
::testing::AssertionResult movePointer(const XServerFixture& x, std::initializer_list<const char*> offsets)
{
    for (const char* offset : offsets) {
        QStringList move{QStringLiteral("mousemove_relative")};
        move << QString::fromLatin1(offset).split(u' ');
        if (!x.run(QStringLiteral("xdotool"), move).succeeded())
            return ::testing::AssertionFailure() << "xdotool could not move the pointer by " << offset;
    }
    return ::testing::AssertionSuccess();
}

// Moving the pointer after a press leaves the idle time growing from that press.
TEST(X11IdleDetectorTest, PointerMotionDoesNotResetIdleTime)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start());
    X11IdleDetector detector(x.display());
    ASSERT_TRUE(detector.usesXInput2());

    ASSERT_TRUE(idleGrowsTo(detector, 0.4));
    ASSERT_TRUE(inputResetsIdle(x, detector, {QStringLiteral("key"), QStringLiteral("a")}));
    QElapsedTimer sincePress; // started after the press, so the idle time is at least this
    sincePress.start();
    // Time for a reset by the motion to show: it would bring the idle time below this.
    ASSERT_TRUE(idleGrowsTo(detector, 0.4));
    ASSERT_TRUE(movePointer(x, {"30 20", "5 40", "60 10"}));
    EXPECT_GE(detector.secondsSinceLastInput(), sincePress.elapsed() / 1000.0 - 0.05);
}

// Before any press, the answer is at least the time since the detector started, even when the
// pointer moved meanwhile.
TEST(X11IdleDetectorTest, BeforeFirstPressCountsFromStart)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start());
    X11IdleDetector detector(x.display());
    const double first = detector.secondsSinceLastInput();
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    EXPECT_GE(first, 0.0);
    // Time for a count restarted by the motion to show: it would fall below this.
    ASSERT_TRUE(idleGrowsTo(detector, first + 0.3));
    ASSERT_TRUE(movePointer(x, {"50 60"}));
    EXPECT_GE(detector.secondsSinceLastInput(), first + sinceFirst.elapsed() / 1000.0 - 0.05);
}

// A server without XInput2 (no Generic Event Extension, so no raw events) still gives idle time,
// from MIT-SCREEN-SAVER: a key press brings it back to ~0.
TEST(X11IdleDetectorTest, FallsBackToScreenSaverIdleWithoutXInput2)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(
        x.start({.serverArguments = {QStringLiteral("-extension"), QStringLiteral("Generic Event Extension")}}));
    X11IdleDetector detector(x.display());
    ASSERT_TRUE(detector.isConnected());
    ASSERT_FALSE(detector.usesXInput2());
    ASSERT_TRUE(idleGrowsTo(detector, 0.5));
    EXPECT_TRUE(inputResetsIdle(x, detector, {QStringLiteral("key"), QStringLiteral("a")}));
}

// Without a display the detector reports nothing measurable as 0 s instead of failing.
TEST(X11IdleDetectorTest, UnreachableDisplayAnswersZero)
{
    X11IdleDetector detector(QByteArrayLiteral(":999999"));
    EXPECT_FALSE(detector.isConnected());
    EXPECT_EQ(detector.secondsSinceLastInput(), 0.0);
}

// A server that goes away while we listen does not make the detector spin or crash.
TEST(X11IdleDetectorTest, SurvivesServerShutdown)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start());
    X11IdleDetector detector(x.display());
    x.stop();
    EXPECT_TRUE(waitUntil([&] { return detector.secondsSinceLastInput() == 0.0; }));
}

struct GrabCase
{
    std::string name;
    QStringList serverArguments;
};

void PrintTo(const GrabCase& c, std::ostream* os)
{
    *os << c.name;
}

class X11IdleGrabbedServer : public ::testing::TestWithParam<GrabCase>
{};

// While another client holds the server grabbed, an answer that needs the server's idle time
// does not wait for the grab to end (the main thread would stall), and it keeps growing from the
// last answer the server gave.
TEST_P(X11IdleGrabbedServer, AnswersWithoutWaitingForTheGrab)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start({.serverArguments = GetParam().serverArguments}));
    X11IdleDetector detector(x.display());
    ASSERT_TRUE(detector.isConnected());
    const double before = detector.secondsSinceLastInput();

    ServerGrab grab(x.display());
    const double during = detector.secondsSinceLastInput();
    const bool waitedForGrab = grab.released();
    grab.release();
    EXPECT_FALSE(waitedForGrab);
    EXPECT_GE(during, before);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, X11IdleGrabbedServer,
    ::testing::Values(GrabCase{"xinput2BeforeFirstPress", {}},
                      GrabCase{"screenSaverFallback",
                               {QStringLiteral("-extension"), QStringLiteral("Generic Event Extension")}}),
    [](const ::testing::TestParamInfo<GrabCase>& info) { return info.param.name; });

} // namespace
} // namespace velmora::test
