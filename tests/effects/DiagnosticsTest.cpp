#include "effects/FieldPresence.h"
#include "effects/SanPerfLog.h"
#include "effects/SanRenderDiagnostics.h"

#include "platform/fake/FakeProcessCpuUsage.h"
#include "platform/fake/FakeMonotonicClock.h"
#include "support/ScopedEnv.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct PerfFixture
{
    explicit PerfFixture(bool enabled = true)
        : log(enabled, clock, cpu, [this](const QString& line) { lines << line; })
    {
        cpu.value = 5;
    }
    FakeMonotonicClock clock{1000};
    FakeProcessCpuUsage cpu;
    QStringList lines;
    SanPerfLog log;
};

// Only exactly "1" switches a collector on.
TEST(DiagnosticsSwitchTest, OnlyExactlyOneSwitchesOn)
{
    struct Case
    {
        std::optional<QByteArray> value;
        bool on;
    };
    const Case cases[] = {{QByteArray("1"), true}, {QByteArray("01"), false}, {QByteArray(" 1"), false},
                          {QByteArray("1 "), false}, {QByteArray("yes"), false}, {QByteArray("0"), false},
                          {QByteArray(""), false},  {std::nullopt, false}};
    for (const Case& c : cases) {
        test::ScopedEnv perf("SAN_PERF_LOG", c.value);
        test::ScopedEnv render("SAN_RENDER_DIAG", c.value);
        const std::string shown = c.value ? c.value->toStdString() : "(unset)";
        EXPECT_EQ(SanPerfLog::enabledByEnvironment(), c.on) << shown;
        EXPECT_EQ(SanRenderDiagnostics::enabledByEnvironment(), c.on) << shown;
    }
}

// Switched off, recorders keep nothing, start no timer and flushing writes nothing.
TEST(SanPerfLogTest, DisabledCollectorDoesNothing)
{
    PerfFixture f(false);
    f.log.updateState(SanSettings::defaults(), 50);
    f.log.recordFrame(QStringLiteral("screen-edge"), 0.001, 0.001, 1, 1);
    f.log.setTentacleState(QStringLiteral("screen-edge"), QStringLiteral("loop"));
    EXPECT_FALSE(f.log.timerRunning());
    f.log.flush();
    EXPECT_TRUE(f.lines.isEmpty());
}

// The first tick after the first recording writes at once; with nothing recorded the line ends
// "tentacles=none".
TEST(SanPerfLogTest, FirstFlushWritesAtOnce)
{
    PerfFixture f;
    f.log.updateWindowSummary(QStringLiteral("window=visible"));
    EXPECT_TRUE(f.log.timerRunning());
    f.clock.advance(2);
    f.cpu.value = 12.5;
    f.log.flush();
    ASSERT_EQ(f.lines.size(), 1);
    EXPECT_EQ(f.lines[0], QStringLiteral("[SAN-PERF] cpu=12% san=100.0 theme=tendril intensity=0.00 density=0.00 "
                                         "window=visible edge=none rift=none tentacles=none"));
}

// Lines come every 12 s, or on any tick while the CPU is at 80 % or more; a failed reading
// (-1) never forces one.
TEST(SanPerfLogTest, ThrottlesByTimeAndCpu)
{
    PerfFixture f;
    f.log.updateEdgeSummary(QStringLiteral("edge=grow"));
    f.log.flush();
    ASSERT_EQ(f.lines.size(), 1);
    struct Step
    {
        double advance;
        double cpu;
        int lines;
    };
    const Step steps[] = {{2, 10, 1}, {2, 80, 2}, {2, 79.9, 2}, {2, -1, 2}, {7.5, -1, 2}, {0.5, -1, 3}, {2, 200, 4}};
    for (const Step& s : steps) {
        f.clock.advance(s.advance);
        f.cpu.value = s.cpu;
        f.log.flush();
        EXPECT_EQ(f.lines.size(), s.lines) << s.advance << " " << s.cpu;
    }
    EXPECT_TRUE(f.lines[2].startsWith(QStringLiteral("[SAN-PERF] cpu=-1% ")));
}

// Frame statistics by tag (sorted, empty tag as "tentacle"), then the playback states, with
// printf rounding; the statistics empty after each line, the states stay.
TEST(SanPerfLogTest, FormatsFramesAndStates)
{
    PerfFixture f;
    SanSettings settings;
    settings.theme = SanSettings::ThemeKind::pixel;
    settings.pixelIntensity = 0.125;
    settings.pixelDensity = 0.675;
    f.log.updateState(settings, 73.46);
    f.log.updateRiftSummary(QStringLiteral("rift=1/1"));
    for (int i = 0; i < 4; ++i)
        f.log.recordFrame(QStringLiteral("screen-edge"), 0.002, 0.0005 * (i + 1), 4, 120 + i);
    f.log.recordFrame(QString(), 0.001, 0.003, 2, 30);
    f.log.setTentacleState(QStringLiteral("rift-eye"), QStringLiteral("loop"));
    f.log.setTentacleState(QStringLiteral("home-orb"), QStringLiteral("realtime"));
    f.clock.advance(2);
    f.log.flush();
    ASSERT_EQ(f.lines.size(), 1);
    EXPECT_EQ(f.lines[0],
              QStringLiteral("[SAN-PERF] cpu=5% san=73.5 theme=pixel intensity=0.12 density=0.68 window=none edge=none "
                             "rift=1/1 tentacles=screen-edge{fps=2,chains=4,segs=123,phys=2.00ms,draw=1.25ms} "
                             "tentacle{fps=0,chains=2,segs=30,phys=1.00ms,draw=3.00ms} home-orb=realtime rift-eye=loop"));
    f.clock.advance(12);
    f.log.flush();
    ASSERT_EQ(f.lines.size(), 2);
    EXPECT_TRUE(f.lines[1].endsWith(QStringLiteral(" tentacles=home-orb=realtime rift-eye=loop"))) << f.lines[1].toStdString();
    EXPECT_EQ(SanPerfLog::formatFrameStats(QStringLiteral("x"), {}, 1), QStringLiteral("x{fps=0,chains=0,segs=0,phys=0.00ms,draw=0.00ms}"));
}

struct RenderFixture
{
    explicit RenderFixture(bool enabled = true) : diagnostics(enabled, [this](const QString& line) { lines << line; }) {}
    QStringList lines;
    SanRenderDiagnostics diagnostics;
};

// With nothing counted the line is the rift part and "fields=none".
TEST(SanRenderDiagnosticsTest, EmptyLine)
{
    RenderFixture f;
    f.diagnostics.ensureTimer();
    EXPECT_TRUE(f.diagnostics.timerRunning());
    f.diagnostics.flush();
    ASSERT_EQ(f.lines.size(), 1);
    EXPECT_EQ(f.lines[0], QStringLiteral("[SAN-RENDER] rift{active=0,spawns=0,removes=0,windows=0} fields=none"));
}

// The full line, and the interval counters reset afterwards while the latest values stay.
TEST(SanRenderDiagnosticsTest, FormatsAndResets)
{
    RenderFixture f;
    SanRenderDiagnostics& d = f.diagnostics;
    const QUuid orb = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    d.noteRiftWindowCreated();
    d.noteRiftSpawn(1);
    d.noteRiftSpawn(2);
    d.noteRiftRemove(1);
    d.noteHostCreate(QStringLiteral("window-overlay"));
    d.noteHostCreate(QStringLiteral("edge-full"));
    d.noteHostCreate(QStringLiteral("edge-full"));
    d.noteFieldAppear(QStringLiteral("home-orb"), orb);
    d.noteFieldAppear(QStringLiteral("home-orb"), orb); // the same field twice counts once
    d.noteLoopBuild(QStringLiteral("home-orb"), 10, 48, 6, 180);
    d.noteLoopBuild(QStringLiteral("home-orb"), 15, 48, 6, 180);
    d.noteLoopCompose(QStringLiteral("home-orb"), 6, 180, 1.5);
    d.noteLoopCompose(QStringLiteral("home-orb"), 6, 180, 1.0);
    d.noteFieldAppear(QString(), other);
    d.noteFieldDisappear(QString(), other);
    d.noteFieldDisappear(QStringLiteral("rift-eye"), other); // never appeared: counts nothing
    EXPECT_TRUE(d.timerRunning());
    d.flush();
    ASSERT_EQ(f.lines.size(), 1);
    EXPECT_EQ(f.lines[0],
              QStringLiteral("[SAN-RENDER] rift{active=1,spawns=2,removes=1,windows=1} "
                             "hosts{edge-full=2,window-overlay=1} "
                             "home-orb{active=1,appear=1,disappear=0,builds=2,buildMs=12.50,cacheFrames=48,chains=6,segs=180,"
                             "compose=2,composeMs=1.25,composeChains=6,composeSegs=180} "
                             "rift-eye{active=0,appear=0,disappear=0,builds=0,buildMs=0.00,cacheFrames=0,chains=0,segs=0,"
                             "compose=0,composeMs=0.00,composeChains=0,composeSegs=0} "
                             "tentacle{active=0,appear=1,disappear=1,builds=0,buildMs=0.00,cacheFrames=0,chains=0,segs=0,"
                             "compose=0,composeMs=0.00,composeChains=0,composeSegs=0}"));
    d.flush();
    ASSERT_EQ(f.lines.size(), 2);
    EXPECT_TRUE(f.lines[1].startsWith(QStringLiteral("[SAN-RENDER] rift{active=1,spawns=0,removes=0,windows=0} home-orb{active=1,"
                                                     "appear=0,disappear=0,builds=0,buildMs=0.00,cacheFrames=48,chains=6,segs=180,"
                                                     "compose=0,composeMs=0.00,composeChains=6,composeSegs=180}")))
        << f.lines[1].toStdString();
}

// Switched off: nothing is counted, no timer starts, nothing is written.
TEST(SanRenderDiagnosticsTest, DisabledCollectorDoesNothing)
{
    RenderFixture f(false);
    f.diagnostics.noteRiftSpawn(1);
    f.diagnostics.noteFieldAppear(QStringLiteral("x"), QUuid::createUuid());
    f.diagnostics.ensureTimer();
    EXPECT_FALSE(f.diagnostics.timerRunning());
    EXPECT_TRUE(f.diagnostics.fields().isEmpty());
    f.diagnostics.flush();
    EXPECT_TRUE(f.lines.isEmpty());
}

// A field counts one appearance when shown and one disappearance when hidden or destroyed.
TEST(FieldPresenceTest, ReportsDisappearanceWhenHiddenOrDestroyed)
{
    RenderFixture f;
    const QString tag = QStringLiteral("screen-edge");
    {
        FieldPresence shownUntilDestroyed(f.diagnostics, tag);
        shownUntilDestroyed.setShown(true);
        shownUntilDestroyed.setShown(true);
        EXPECT_EQ(f.diagnostics.fields()[tag].activeIDs.size(), 1);
    }
    EXPECT_EQ(f.diagnostics.fields()[tag].activeIDs.size(), 0);
    EXPECT_EQ(f.diagnostics.fields()[tag].disappears, 1);
    {
        FieldPresence hiddenFirst(f.diagnostics, tag);
        hiddenFirst.setShown(true);
        hiddenFirst.setShown(false);
    }
    EXPECT_EQ(f.diagnostics.fields()[tag].appears, 2);
    EXPECT_EQ(f.diagnostics.fields()[tag].disappears, 2);
}

} // namespace
} // namespace velmora
