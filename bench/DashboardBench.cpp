// Costs of the dashboard's painting: one frame of the orb's waves (what runs 30 times a second
// while the main window is on screen) and one full paint of the home page at 1280 x 880 (what a
// new size, a first showing or an uncovered window costs).
#include "core/AppUsageTracker.h"
#include "core/ImmersionTimer.h"
#include "core/InMemoryAppUsageStore.h"
#include "core/InMemoryHistoryStore.h"
#include "core/SanCoordinator.h"
#include "core/SanCoordinatorTestAccess.h"
#include "dashboard/CenterEyeView.h"
#include "dashboard/HomePage.h"
#include "dashboard/MainWindowVisibility.h"
#include "dashboard/OrbGeometry.h"
#include "dashboard/SanCardView.h"
#include "dashboard/V3SanOrbView.h"
#include "dashboard/detail/FramePresenter.h"
#include "effects/SanPerfLog.h"
#include "effects/SanRenderDiagnostics.h"
#include "effects/SystemRandomSource.h"
#include "effects/TentacleField.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeMonotonicClock.h"
#include "platform/fake/FakeFrontmostAppSource.h"
#include "platform/fake/FakeOverlaySurface.h"
#include "platform/fake/FakeProcessCpuUsage.h"
#include "platform/fake/FakeSensors.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/SteadyClock.h"
#include "support/BenchData.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmapCache>

#include <benchmark/benchmark.h>

#include <memory>

using namespace velmora;

namespace {

constexpr double kNow = 1741341600.0; // 2025-03-07 10:00 UTC

// What the centre eye runs on, as in the program: the given steady clock, the kernel's random
// source, and collectors that stay off.
struct EyeSources
{
    explicit EyeSources(MonotonicClock& clock) : clock(clock), perfLog(false, clock, cpu, [](const QString&) {}) {}

    CenterEyeView::Services services()
    {
        RandomSource& random = SystemRandomSource::forThisThread();
        return CenterEyeView::Services{
            .clock = &clock,
            .random = &random,
            .field = TentacleField::Services::writingToLog(random, clock, perfLog, diagnostics)};
    }

    MonotonicClock& clock;
    FakeProcessCpuUsage cpu;
    SanPerfLog perfLog;
    SanRenderDiagnostics diagnostics{false, [](const QString&) {}};
};

// A home page on a coordinator with in-memory stores and fake sensors.
struct PageRig
{
    PageRig()
    {
        qputenv("SAN_IDLE_DIAG", "0");
        coordinator = bench::makeQuietCoordinator(clock, defaults, sensors, std::make_unique<InMemoryHistoryStore>());
        SanCoordinatorTestAccess(*coordinator).debugSetSan(72);
        SanCoordinatorTestAccess(*coordinator).setTodayImmersionSeconds(12307);
        page = std::make_unique<HomePage>(*coordinator, visibility, clock, eye.services());
        page->resize(1280, 880);
        QCoreApplication::processEvents();
    }

    FakeClock clock{kNow};
    InMemoryKeyValueStore defaults;
    bench::FakeSensorSet sensors;
    MainWindowVisibility visibility;
    SteadyClock steady;
    EyeSources eye{steady};
    std::unique_ptr<SanCoordinator> coordinator;
    std::unique_ptr<HomePage> page;
};

// One frame: the band of the flask that the waves sweep, repainted at a new phase (cached disc,
// ring and readout; the two liquid surfaces drawn afresh). Argument: device pixel ratio.
void BM_OrbFrame(benchmark::State& state)
{
    const qreal dpr = qreal(state.range(0));
    double now = 0;
    V3SanOrbView orb;
    orb.setTimeSource([&] { return now; });
    orb.setOrbSize(150);
    const int view = int(V3SanOrbView::viewSizeFor(150));
    orb.resize(view, view);
    orb.setSan(72);
    const QRectF square = orb.orbRect();
    const OrbGeometry g = OrbGeometry::forSize(square.size());
    const QRect flask = g.motionBand(g.level(72)).translated(square.topLeft()).toAlignedRect();
    QImage image(int(view * dpr), int(view * dpr), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    orb.render(&image, QPoint(), QRegion(flask)); // fills the caches
    for (auto _ : state) {
        now += 1.0 / 30;
        orb.render(&image, QPoint(), QRegion(flask), QWidget::DrawChildren);
    }
}
BENCHMARK(BM_OrbFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One frame of the centre eye in the square of a 150-point orb: what runs 30 times a second
// behind the orb while the main window is on screen. First argument 0: the live simulation of
// the first 1.2 s; 1: playback of the recorded loop that follows. Second: SAN (20: scale 0.87,
// 40: scale 0.74). Third, when given: 1 keeps the tentacles to the rows between the headline
// and the clock's caption, as on the home page at 1280 x 880 (22 points past the orb's square).
void BM_CenterEyeFrame(benchmark::State& state)
{
    FakeMonotonicClock clock(100);
    EyeSources sources(clock);
    CenterEyeView eye(sources.services());
    eye.resize(300, 300);
    eye.setViewSize(300);
    if (state.range(2) == 1)
        eye.setBand(75 - 22, 225 + 22);
    eye.setSan(double(state.range(1)));
    eye.show();
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const double step = 1.0 / 30;
    for (int i = 0; i < 20; ++i) { // grown
        eye.render(&image);
        clock.advance(step);
    }
    if (state.range(0) == 1)
        eye.field()->captureLoop(eye.field()->resetToken());
    for (auto _ : state) {
        clock.advance(step);
        eye.render(&image);
    }
    state.counters["chains"] = eye.field()->lastChains();
    state.counters["recording_kB"] = double(eye.field()->recordingBytes()) / 1024;
}
BENCHMARK(BM_CenterEyeFrame)
    ->Args({0, 20, 0})
    ->Args({1, 20, 0})
    ->Args({1, 40, 0})
    ->Args({1, 20, 1})
    ->Unit(benchmark::kMicrosecond);

// What one frame of the centre eye costs on the page: the square behind the orb repainted
// with everything under and over it (backdrop, card, orb), at SAN 30.
void BM_HomePageEyeFrame(benchmark::State& state)
{
    PageRig rig;
    SanCoordinatorTestAccess(*rig.coordinator).debugSetSan(30);
    rig.page->show();
    QCoreApplication::processEvents();
    CenterEyeView* eye = rig.page->sanCard()->eye();
    QImage image(1280, 880, QImage::Format_ARGB32_Premultiplied);
    rig.page->render(&image);
    const QRegion square(QRect(eye->field()->mapTo(rig.page.get(), QPoint(0, 0)), eye->field()->size()));
    for (auto _ : state)
        rig.page->render(&image, square.boundingRect().topLeft(), square);
}
BENCHMARK(BM_HomePageEyeFrame)->Unit(benchmark::kMicrosecond);

// What the frames of the SAN card's square cost on their way to the surface inside the window,
// at SAN 40: the orb's band and the square the eye's field covers rendered and handed over, the
// field not drawn again (that is one frame of BM_CenterEyeFrame). Counters: the renders of the
// whole window and of the layers from the eye up.
void BM_HomePageSurfaceFrame(benchmark::State& state)
{
    PageRig rig;
    SanCoordinatorTestAccess(*rig.coordinator).debugSetSan(40);
    SanCardView* card = rig.page->sanCard();
    card->setSurfaceFactory([](quint32, const QRect& pixels) -> std::unique_ptr<OverlaySurface> {
        auto surface = std::make_unique<FakeOverlaySurface>();
        surface->setGeometry(pixels);
        return surface;
    });
    rig.page->show();
    QCoreApplication::processEvents();
    FramePresenter& presenter = *card->framePresenter();
    CenterEyeView* eye = card->eye();
    for (auto _ : state) {
        if (!presenter.show(eye, eye->fieldRect()))
            state.SkipWithError("the frames do not reach the surface");
        QCoreApplication::processEvents();
    }
    state.counters["window_renders"] = presenter.windowRenders();
    state.counters["layer_renders"] = presenter.layerRenders();
}
BENCHMARK(BM_HomePageSurfaceFrame)->Unit(benchmark::kMicrosecond);

// The whole page painted at 1280 x 880 once its layers are cached (an uncovered window).
void BM_HomePageFullPaintCached(benchmark::State& state)
{
    PageRig rig;
    QImage image(1280, 880, QImage::Format_ARGB32_Premultiplied);
    rig.page->render(&image);
    for (auto _ : state)
        rig.page->render(&image);
}
BENCHMARK(BM_HomePageFullPaintCached)->Unit(benchmark::kMillisecond);

// The whole page painted at 1280 x 880 with every layer drawn afresh (a first showing).
void BM_HomePageFullPaintCold(benchmark::State& state)
{
    PageRig rig;
    QImage image(1280, 880, QImage::Format_ARGB32_Premultiplied);
    int width = 1280;
    for (auto _ : state) {
        // A new size invalidates every layer of the page and its cards.
        width = width == 1280 ? 1279 : 1280;
        rig.page->resize(width, 880);
        QPixmapCache::clear();
        rig.page->render(&image);
    }
}
BENCHMARK(BM_HomePageFullPaintCold)->Unit(benchmark::kMillisecond);

} // namespace
