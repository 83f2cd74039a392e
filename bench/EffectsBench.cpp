// Costs of the drawn effects on a 1920 × 1080 screen: generating one appearance from the kernel
// random source, and painting one frame into an ARGB32 premultiplied image mid-growth and fully
// grown, at the default strength and density (0.6, 0.6) and at full (1, 1).
#include "effects/GlitchGenerator.h"
#include "effects/GlitchRenderer.h"
#include "effects/PixelGenerator.h"
#include "effects/PixelRenderer.h"
#include "effects/SplitMix64Generator.h"
#include "effects/SystemRandomSource.h"
#include "effects/TendrilField.h"
#include "effects/TendrilGenerator.h"
#include "effects/TendrilRenderer.h"

#include "platform/fake/FakeMonotonicClock.h"
#include "platform/fake/FakeOverlaySurface.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

namespace {

using namespace velmora;

const QRectF kScreen(0, 0, 1920, 1080);
const QRectF kTarget = kScreen.adjusted(4, 4, -4, -4);
constexpr auto kColor = SanSettings::ThemeColor::purple;

EdgeEffectParams paramsOf(const benchmark::State& state)
{
    const double v = static_cast<double>(state.range(0)) / 100.0;
    return {v, v, true};
}

// Paints one frame per iteration; clearing the image is not timed.
template<typename Draw>
void paintFrames(benchmark::State& state, Draw draw)
{
    QImage image(kScreen.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        // A plain clear: QImage::fill hands large images to worker threads, whose wake-ups
        // would land in the figures.
        std::memset(image.bits(), 0, static_cast<std::size_t>(image.sizeInBytes()));
        state.ResumeTiming();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
}

void BM_TendrilGenerate(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TendrilGenerator::makeTendrilBranches(SystemRandomSource::forThisThread(), paramsOf(state),
                                                                       {GrowthMode::inward}, kScreen));
}
BENCHMARK(BM_TendrilGenerate)->Arg(60)->Arg(100)->Unit(benchmark::kMillisecond);

// Progress 0.5 (mid-growth) and 1.5 (every stroke and twig grown).
void BM_TendrilFrame(benchmark::State& state)
{
    SplitMix64Generator random(1);
    const auto branches = TendrilGenerator::makeTendrilBranches(random, paramsOf(state), {GrowthMode::inward}, kScreen);
    const double progress = static_cast<double>(state.range(1)) / 100.0;
    paintFrames(state, [&](QPainter& p) {
        TendrilRenderer::drawBranches(p, branches, TendrilStyle::curved, kColor, progress, progress * 4);
    });
    state.counters["strokes"] = static_cast<double>(branches.size());
}
BENCHMARK(BM_TendrilFrame)->Args({60, 50})->Args({60, 150})->Args({100, 50})->Args({100, 150})->Unit(benchmark::kMillisecond);

// A frame as the overlay shows it, fully grown and swaying: the field's step builds the frame,
// clears what changed in its own layer, draws onto it and hands the changed rectangles to the
// overlay surface.
void BM_TendrilFieldStep(benchmark::State& state)
{
    SplitMix64Generator random(1);
    FakeMonotonicClock clock(100);
    TendrilField field(clock);
    field.resize(kScreen.size().toSize());
    field.setBranches(TendrilGenerator::makeTendrilBranches(random, paramsOf(state), {GrowthMode::inward}, kScreen));
    FakeOverlaySurface surface;
    surface.setGeometry(kScreen.toRect());
    field.presentThrough(&surface);
    for (int i = 0; i < 15 * 6; ++i) {
        clock.advance(1.0 / 15);
        field.step();
    }
    for (auto _ : state) {
        clock.advance(1.0 / 15);
        field.step();
    }
    double shown = 0;
    for (const QRect& r : field.shownArea())
        shown += double(r.width()) * r.height();
    state.counters["shown_share"] = shown / (kScreen.width() * kScreen.height());
}
BENCHMARK(BM_TendrilFieldStep)->Arg(60)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_PixelGenerate(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            PixelGenerator::generatePixels(SystemRandomSource::forThisThread(), paramsOf(state), {GrowthMode::inward}, kScreen));
}
BENCHMARK(BM_PixelGenerate)->Arg(60)->Arg(100)->Unit(benchmark::kMillisecond);

// Progress 0.1 (the first particles, with their glow), 0.6 (mid-growth) and 1.3 (all 1800
// shown), before blinking starts.
void BM_PixelFrame(benchmark::State& state)
{
    SplitMix64Generator random(2);
    const auto pixels = PixelGenerator::generatePixels(random, paramsOf(state), {GrowthMode::inward}, kScreen);
    const double progress = static_cast<double>(state.range(1)) / 100.0;
    paintFrames(state, [&](QPainter& p) { PixelRenderer::drawPixels(p, pixels, true, kColor, progress, progress * 3.5); });
    state.counters["pixels"] = static_cast<double>(pixels.size());
    state.counters["shown"] = PixelRenderer::buildFrame(pixels, true, progress, progress * 3.5).drawn;
}
BENCHMARK(BM_PixelFrame)->Args({60, 10})->Args({60, 60})->Args({60, 130})->Args({100, 60})->Args({100, 130})->Unit(benchmark::kMillisecond);

// The glitch does not grow: its first cluster's moment (the busiest kind of frame) and a loop
// time between clusters stand for "mid-growth" and "fully grown".
void BM_GlitchGenerate(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(GlitchGenerator::generateElements(SystemRandomSource::forThisThread(), paramsOf(state), kColor,
                                                                   kScreen, kTarget, 0, 30));
}
BENCHMARK(BM_GlitchGenerate)->Arg(60)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_GlitchFrame(benchmark::State& state)
{
    SplitMix64Generator random(3);
    const auto elements = GlitchGenerator::generateElements(random, paramsOf(state), kColor, kScreen, kTarget, 0, 30);
    // The busiest loop time, or one a few seconds after it.
    double busiest = 0;
    int most = -1;
    for (double t = 0.05; t < 30; t += 0.05) {
        int count = 0;
        for (const GlitchFrame::Bucket& b : GlitchRenderer::buildFrame(elements, t).blocks)
            count += b.count;
        if (count > most) {
            most = count;
            busiest = t;
        }
    }
    const double t = state.range(1) == 0 ? busiest : std::fmod(busiest + 3.3, 30.0);
    paintFrames(state, [&](QPainter& p) { GlitchRenderer::drawElements(p, elements, t); });
    state.counters["elements"] = static_cast<double>(elements.size());
}
BENCHMARK(BM_GlitchFrame)->Args({60, 0})->Args({60, 1})->Args({100, 0})->Args({100, 1})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the fields are widgets
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
