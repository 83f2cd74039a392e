// Costs of the interface kit's per-repaint work: font lookups that hit the cache, drawing the
// decay marks, and painting the cached layers (card frame, backdrop) when a size changes.
#include "ui_kit/DecayBorderOverlay.h"
#include "ui_kit/V3Backdrop.h"
#include "ui_kit/V3Card.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3FontResolver.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

using namespace velmora;

// A resolve that hits the cache: what every text of the dark windows pays on each rebuild.
void BM_FontResolveHit(benchmark::State& state)
{
    const QStringList list = V3Font::cjkNames();
    V3Font::resolve(list, 15);
    for (auto _ : state)
        benchmark::DoNotOptimize(V3Font::resolve(list, 15));
}
BENCHMARK(BM_FontResolveHit);

// Drawing new decay marks at full level (34 paths of up to 8 segments).
void BM_DecayMarks(benchmark::State& state)
{
    QRandomGenerator random(7);
    QImage image(320, 200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        DecayBorderOverlay::paintMarks(p, DecayBorderOverlay::makeMarks(QSizeF(320, 200), 1, random));
    }
}
BENCHMARK(BM_DecayMarks);

// Painting a card's layer from scratch, as after a resize, at the pixel ratio given.
void BM_CardLayer(benchmark::State& state)
{
    const qreal dpr = qreal(state.range(0));
    QImage image(int(400 * dpr), int(300 * dpr), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    V3CardStyle style;
    style.backgroundIcon = QStringLiteral("sanity");
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        V3Card::paintCard(p, QRectF(0, 0, 400, 300), style);
    }
}
BENCHMARK(BM_CardLayer)->Arg(1)->Arg(2);

// Painting the backdrop of a 1200 x 800 window from scratch.
void BM_BackdropLayer(benchmark::State& state)
{
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        V3Backdrop::paint(p, QRectF(0, 0, 1200, 800));
    }
}
BENCHMARK(BM_BackdropLayer);

} // namespace
