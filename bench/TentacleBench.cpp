// Costs of the tentacle theme: one chain tick per joint, one simulation step for a whole
// 1920 × 1080 edge, the loop capture burst (and what the recording holds), and full frames,
// live and played back, into a 1920 × 1080 image.
#include "effects/Branch.h"
#include "effects/RiftTentacleEyeView.h"
#include "effects/CoverageFill.h"
#include "effects/EffectColor.h"
#include "effects/SanPerfLog.h"
#include "effects/SanRenderDiagnostics.h"
#include "effects/SplitMix64Generator.h"
#include "effects/TentacleEnhance.h"
#include "effects/TentacleField.h"
#include "effects/TentacleFrameBuilder.h"
#include "effects/TentacleGenerator.h"
#include "effects/TentacleSim.h"

#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeProcessCpuUsage.h"
#include "platform/fake/FakeMonotonicClock.h"
#include "platform/fake/FakeOverlaySurface.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using namespace velmora;

const QRectF kScreen(0, 0, 1920, 1080);

struct Rig
{
    Rig()
    {
        services.sim.random = &random;
        services.sim.clock = &clock;
        services.sim.perfLog = &perfLog;
        services.perfLog = &perfLog;
        services.renderDiagnostics = &diagnostics;
        services.log = [](const QString&) {};
    }
    SplitMix64Generator random{1};
    FakeMonotonicClock clock{100};
    FakeProcessCpuUsage cpu;
    SanPerfLog perfLog{false, clock, cpu, [](const QString&) {}};
    SanRenderDiagnostics diagnostics{false, [](const QString&) {}};
    TentacleField::Services services;
};

// One chain tick; the time per joint is the figure to read.
void BM_ChainTick(benchmark::State& state)
{
    Rig rig;
    TentacleSim sim(0, rig.services.sim);
    sim.constraintIterations = static_cast<int>(state.range(1));
    Branch b;
    for (int i = 0; i < state.range(0); ++i)
        b.points.emplace_back(100.0 + 6 * i, 100);
    b.swayAmp = 3;
    b.swayDirY = 1;
    sim.install({b}, 0);
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        sim.chains[0].step(t, sim);
    }
    state.counters["per_joint"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                     benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChainTick)->ArgsProduct({{11, 15, 40, 98}, {1, 3}});

std::vector<Branch> edge(double level)
{
    SplitMix64Generator layout(7);
    return TentacleGenerator::makeEdgeTentacleBranches(layout, {level, level, true}, kScreen);
}

// One frame's simulation step (two ticks at 24 fps) for a whole screen edge.
void BM_SimStep(benchmark::State& state)
{
    Rig rig;
    TentacleSim sim(0, rig.services.sim);
    sim.install(edge(static_cast<double>(state.range(0)) / 100), 0);
    double now = 0;
    for (auto _ : state) {
        now += 1.0 / 24;
        sim.step(now);
    }
    state.counters["joints"] = sim.jointCount();
}
BENCHMARK(BM_SimStep)->Arg(30)->Arg(60)->Arg(100)->Unit(benchmark::kMicrosecond);

TentacleFieldParams screenEdge(double level)
{
    TentacleFieldParams p;
    p.branches = edge(level);
    p.duration = 4;
    p.debugTag = QStringLiteral("screen-edge");
    p.fps = 24;
    p.impulseScale = 0.35;
    p.loopPlaybackAfter = 3.2;
    p.loopFrameCount = 48;
    return p;
}

// The capture burst: 48 steps and frames recorded at once.
void BM_LoopCapture(benchmark::State& state)
{
    Rig rig;
    TentacleField field(rig.clock, rig.services);
    field.resize(kScreen.size().toSize());
    field.setParams(screenEdge(0.6));
    const QUuid token = QUuid::createUuid();
    field.setResetToken(token);
    QImage image(kScreen.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&image);
        field.renderFrame(p);
    }
    for (auto _ : state)
        field.captureLoop(token);
    state.counters["bytes_held"] = static_cast<double>(field.recordingBytes());
    state.counters["chains"] = static_cast<double>(field.sim().chains.size());
}
BENCHMARK(BM_LoopCapture)->Unit(benchmark::kMillisecond);

// A full frame at 24 fps: live (step, geometry, drawing) or played back.
void BM_TentacleFrame(benchmark::State& state)
{
    Rig rig;
    TentacleField field(rig.clock, rig.services);
    field.resize(kScreen.size().toSize());
    TentacleFieldParams params = screenEdge(static_cast<double>(state.range(0)) / 100);
    field.setParams(params);
    const QUuid token = QUuid::createUuid();
    field.setResetToken(token);
    QImage image(kScreen.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    std::memset(image.bits(), 0, static_cast<std::size_t>(image.sizeInBytes()));
    // Grown in full before timing.
    for (int i = 0; i < 24 * 5; ++i) {
        rig.clock.advance(1.0 / 24);
        QPainter p(&image);
        field.renderFrame(p);
    }
    if (state.range(1) == 1)
        field.captureLoop(token);
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(image.bits(), 0, static_cast<std::size_t>(image.sizeInBytes()));
        rig.clock.advance(1.0 / 24);
        state.ResumeTiming();
        QPainter p(&image);
        field.renderFrame(p);
    }
    state.counters["chains"] = field.lastChains();
    state.counters["joints"] = field.lastSegments();
}
BENCHMARK(BM_TentacleFrame)->Args({60, 0})->Args({60, 1})->Args({100, 0})->Args({100, 1})->Unit(benchmark::kMillisecond);

// A tentacle rift of `radius` born at `born`, living `life` seconds.
Rift tentacleRift(double radius, double born, double life)
{
    Rift rift;
    rift.id = QUuid::createUuid();
    rift.theme = SanSettings::ThemeKind::tentacle;
    rift.center = QPointF(200, 200);
    rift.radius = radius;
    rift.born = born;
    rift.life = life;
    rift.seed = 7;
    return rift;
}

// A frame of a tentacle rift's eye as its window paints it: the eight tentacles and the eye over
// them, into the window's cleared pixels, the rift living long enough not to shrink while timed
// (its tentacles, which grow over the whole life, stay short). Arguments: the rift's radius and
// the device pixel ratio.
void BM_RiftEyeFrame(benchmark::State& state)
{
    Rig rig;
    FakeClock wallClock(1'000'000);
    SplitMix64Generator layout(3);
    const Rift rift = tentacleRift(static_cast<double>(state.range(0)), wallClock.now(), 600);
    RiftTentacleEyeView view(rift, wallClock, rig.clock, layout, rig.services);
    const auto dpr = static_cast<double>(state.range(1));
    QImage image(view.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    const auto frame = [&] {
        rig.clock.advance(1.0 / 24);
        std::memset(image.bits(), 0, static_cast<std::size_t>(image.sizeInBytes()));
        QPainter p(&image);
        view.render(p);
    };
    for (int i = 0; i < 24 * 3; ++i) // grown in, playing its loop back
        frame();
    for (auto _ : state)
        frame();
}
BENCHMARK(BM_RiftEyeFrame)->ArgsProduct({{11, 30}, {1, 2}})->Unit(benchmark::kMicrosecond);

// A tentacle rift's eye over its whole life of 5 s at 24 frames a second, as its window paints
// it: fading and growing in, its tentacles growing over the life, blinking, then shrinking and
// fading out. Time per iteration is the whole life of 120 frames. Arguments: the rift's radius
// and the device pixel ratio.
void BM_RiftEyeLife(benchmark::State& state)
{
    Rig rig;
    FakeClock wallClock(1'000'000);
    const auto dpr = static_cast<double>(state.range(1));
    QImage image;
    int frames = 0;
    for (auto _ : state) {
        SplitMix64Generator layout(3);
        const Rift rift = tentacleRift(static_cast<double>(state.range(0)), wallClock.now(), 5);
        RiftTentacleEyeView view(rift, wallClock, rig.clock, layout, rig.services);
        if (image.size() != view.size() * dpr) {
            image = QImage(view.size() * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
        }
        for (int i = 0; i < 24 * 5; ++i) {
            rig.clock.advance(1.0 / 24);
            wallClock.advance(1.0 / 24);
            std::memset(image.bits(), 0, static_cast<std::size_t>(image.sizeInBytes()));
            QPainter p(&image);
            view.render(p);
            ++frames;
        }
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RiftEyeLife)->ArgsProduct({{11, 30}, {1, 2}})->Unit(benchmark::kMillisecond);

// A frame as an overlay shows it: the field's step clears what changed in its own layer, draws
// the frame onto it and hands the changed rectangles to the overlay surface.
void BM_TentacleFieldStep(benchmark::State& state)
{
    Rig rig;
    TentacleField field(rig.clock, rig.services);
    field.resize(kScreen.size().toSize());
    field.setParams(screenEdge(static_cast<double>(state.range(0)) / 100));
    const QUuid token = QUuid::createUuid();
    field.setResetToken(token);
    FakeOverlaySurface surface;
    surface.setGeometry(kScreen.toRect());
    field.presentThrough(&surface);
    // Grown in full before timing.
    for (int i = 0; i < 24 * 5; ++i) {
        rig.clock.advance(1.0 / 24);
        field.step();
    }
    if (state.range(1) == 1)
        field.captureLoop(token);
    for (auto _ : state) {
        rig.clock.advance(1.0 / 24);
        field.step();
    }
    state.counters["chains"] = field.lastChains();
}
BENCHMARK(BM_TentacleFieldStep)->Args({60, 0})->Args({60, 1})->Args({100, 0})->Args({100, 1})->Unit(benchmark::kMillisecond);

// The bodies' outlines of a grown edge frame at the defaults, in a 1920 × 1080 screen at a
// device pixel ratio of 1 or 2 (the third argument): filled (first argument 0) or stroked with
// the sheen's 1 pt rim (1), through the painter (second argument 0) or straight into the image
// (1), as the overlay draws them.
void BM_TentacleOutlines(benchmark::State& state)
{
    Rig rig;
    TentacleSim sim(0, rig.services.sim);
    sim.install(edge(0.6), 0);
    for (int i = 1; i <= 24 * 5; ++i)
        sim.step(i / 24.0);
    const TentacleRenderFrame frame = TentacleFrameBuilder::makeRenderFrame(sim, {}, std::nullopt, 2);
    const auto dpr = static_cast<double>(state.range(2));
    QImage image((kScreen.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    const bool rims = state.range(0) == 1;
    const bool straight = state.range(1) == 1;
    const SanSettings::ThemeColor theme = SanSettings::ThemeColor::purple;
    const QColor body = EffectColor::fromHsb(SanSettings::themeColorHSB(theme).hue, SanSettings::themeColorHSB(theme).saturation,
                                             SanSettings::themeColorHSB(theme).brightness, 1);
    for (auto _ : state) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        if (rims && straight) {
            TentacleEnhance::apply(p, frame, 1, 0.9, SanSettings::themeColorHSB(theme));
            continue;
        }
        if (rims) {
            QPen pen(QColor(210, 190, 255, 69));
            pen.setWidthF(1);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(body);
        }
        if (!straight) {
            for (const TentacleRenderChain& part : frame.chainFrames)
                p.drawPolygon(part.outline.data(), static_cast<int>(part.outline.size()), Qt::WindingFill);
            continue;
        }
        static CoverageFill fill;
        for (const TentacleRenderChain& part : frame.chainFrames) {
            fill.begin(image.size());
            fill.addPolygon(part.outline.data(), part.outline.size(), p.deviceTransform());
            fill.fill(image, qPremultiply(body.rgba()));
        }
    }
    state.counters["chains"] = static_cast<double>(frame.chainFrames.size());
}
BENCHMARK(BM_TentacleOutlines)->ArgsProduct({{0, 1}, {0, 1}, {1, 2}})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
