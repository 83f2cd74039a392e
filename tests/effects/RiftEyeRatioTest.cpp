#include "EyeFields.h"
#include "GalleryImage.h"

#include "effects/OctopusEye.h"
#include "effects/RiftTentacleEyeView.h"
#include "effects/SplitMix64Generator.h"
#include "effects/TChain.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeMonotonicClock.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace velmora {
namespace {

using test::EyeFields;
using test::keepForGallery;

constexpr double kEyeBorn = 1.8e9;
constexpr double kFrame = 1.0 / 24;

Rift eyeRift()
{
    Rift r;
    r.id = QUuid::createUuid();
    r.theme = SanSettings::ThemeKind::tentacle;
    r.color = SanSettings::ThemeColor::purple;
    r.center = QPointF(200, 150);
    r.radius = 20;
    r.born = kEyeBorn;
    r.life = 5;
    r.seed = 9;
    return r;
}

// One rift eye, drawn frame by frame at a device pixel ratio; two of them with the same steps
// draw the same scene.
struct EyeAtRatio
{
    EyeAtRatio(qreal ratio, bool suckers)
        : dpr(ratio)
    {
        TentacleFieldParams params = view.tentacles().params();
        params.drawSuckers = suckers;
        view.tentacles().setParams(std::move(params));
    }
    // The next frame, into cleared pixels.
    const QImage& draw()
    {
        animation.advance(kFrame);
        clock.advance(kFrame);
        image = QImage(view.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view.render(painter);
        return image;
    }

    qreal dpr;
    FakeClock clock{kEyeBorn};
    FakeMonotonicClock animation{100};
    SplitMix64Generator layout{3};
    SanRenderDiagnostics diagnostics{false, {}};
    EyeFields fields{animation, diagnostics};
    RiftTentacleEyeView view{eyeRift(), clock, animation, layout, fields.services};
    QImage image;
};

// What a picture holds finer than blocks of 2 × 2 of its pixels (one pixel of a picture drawn at
// ratio 1): each pixel's distance from its block's mean, summed over the channels and over the
// blocks within `radius` of `centre`.
double detailFinerThanBlocks(const QImage& image, QPointF centre, double radius)
{
    double sum = 0;
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            if (std::hypot(x + 1 - centre.x(), y + 1 - centre.y()) > radius)
                continue;
            const QRgb block[] = {image.pixel(x, y), image.pixel(x + 1, y), image.pixel(x, y + 1), image.pixel(x + 1, y + 1)};
            for (const int shift : {0, 8, 16, 24}) {
                const auto channel = [shift](QRgb p) { return double((p >> shift) & 0xff); };
                double mean = 0;
                for (const QRgb p : block)
                    mean += channel(p) / 4;
                for (const QRgb p : block)
                    sum += std::abs(channel(p) - mean);
            }
        }
    return sum;
}

int brightness(QRgb p) { return std::max({qRed(p), qGreen(p), qBlue(p)}); }

// Drawn at a device pixel ratio of 2, the eye holds detail finer than a point: more than the same
// eye drawn at ratio 1 and scaled up smoothly holds (its blur; scaled pixel by pixel, it would
// hold none). Its pupil is a tall slit with a soft edge, not a bar.
TEST(RiftEyeRatioTest, EyeAtRatioTwoHoldsDetailFinerThanAPoint)
{
    EyeAtRatio one(1, true);
    EyeAtRatio two(2, true);
    for (int frame = 0; frame < 20; ++frame) { // grown in
        one.draw();
        two.draw();
    }
    keepForGallery(one.image, QStringLiteral("rift-eye@1x.png"));
    keepForGallery(two.image, QStringLiteral("rift-eye@2x.png"));
    QImage scaledUp = one.image.scaled(two.image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ASSERT_EQ(scaledUp.size(), QSize(200, 200));
    const QPointF centre(100, 100);
    const double eye = kOctopusEyeRadiusShare * 200;
    const double drawn = detailFinerThanBlocks(two.image, centre, eye);
    const double scaled = detailFinerThanBlocks(scaledUp, centre, eye);
    EXPECT_GT(drawn, 1.15 * scaled) << "detail drawn at ratio 2: " << drawn << ", at ratio 1 scaled up: " << scaled;

    // The pupil: the dark run through the centre, up and down and across.
    const auto darkRun = [&two](QPoint step) {
        int n = 0;
        for (QPoint p(100, 100); brightness(two.image.pixel(p)) < 24 && n < 100; p += step)
            ++n;
        return n;
    };
    const int tall = darkRun(QPoint(0, 1)) + darkRun(QPoint(0, -1)) - 1;
    const int wide = darkRun(QPoint(1, 0)) + darkRun(QPoint(-1, 0)) - 1;
    EXPECT_GE(tall, 2 * wide) << "pupil " << wide << " wide, " << tall << " tall";
    EXPECT_GE(wide, 3);
    // Its edge rises over pixels of their own to the iris: counted along the centre row, the
    // pixels between the pupil's dark and the iris's brightness next to it.
    for (const int side : {1, -1}) {
        const int edge = 100 + side * darkRun(QPoint(side, 0));
        const int iris = brightness(two.image.pixel(edge + side * 5, 100));
        int between = 0;
        for (int i = 0; i < 5; ++i) {
            const int v = brightness(two.image.pixel(edge + side * i, 100));
            between += v >= 24 && v < iris * 4 / 5 ? 1 : 0;
        }
        EXPECT_GE(between, 2) << "the pupil's edge toward " << side;
    }
}

// At ratio 2 nothing draws a line across a tentacle: along the middle of every body no pixel is
// darker than both of its neighbours along it. (Suckers, darker spots along the bodies, left out.)
TEST(RiftEyeRatioTest, NoSeamsAcrossTentaclesAtRatioTwo)
{
    EyeAtRatio two(2, false);
    const double eyeReach = kOctopusEyeRadiusShare * two.view.width() + 1;
    const QPointF centre(two.view.width() / 2.0, two.view.height() / 2.0);
    int walked = 0;
    int seams = 0;
    // Grown in after 0.55 s; until 1.2 s the field draws its simulation's chains as they are.
    for (int frame = 1; frame * kFrame < 1.15; ++frame) {
        const QImage& image = two.draw();
        if (frame * kFrame < 0.6)
            continue;
        std::vector<QPoint> found;
        const std::vector<TChain>& chains = two.view.tentacles().sim().chains;
        // Where another tentacle lies over or under a body, its rim may cross it.
        const auto nearAnother = [&chains](const TChain& self, QPointF p) {
            for (const TChain& other : chains) {
                if (&other == &self)
                    continue;
                const double reach = std::max(1.4 * other.width, 1.2) * 0.5 + 1.5;
                for (const QPointF joint : other.pos)
                    if (std::hypot(p.x() - joint.x(), p.y() - joint.y()) < reach)
                        return true;
            }
            return false;
        };
        for (const TChain& chain : chains) {
            const std::size_t n = chain.pos.size() - 1;
            const double width = std::max(1.4 * chain.width, 1.2);
            for (std::size_t k = 0; k < n; ++k) {
                // Where the body is at least 3 pixels wide on either side of its middle.
                if ((1 - std::pow(double(k + 1) / double(n), 1.4)) * width * 0.5 * two.dpr < 3)
                    break;
                const QPointF from = chain.pos[k];
                const QPointF along = chain.pos[k + 1] - from;
                const double length = std::hypot(along.x(), along.y());
                if (!(length > 0))
                    continue;
                const QPoint step(int(std::lround(along.x() / length)), int(std::lround(along.y() / length)));
                for (double t = 0; t < 1; t += 0.25 / (length * two.dpr)) {
                    const QPointF p = from + along * t;
                    if (std::hypot(p.x() - centre.x(), p.y() - centre.y()) < eyeReach || nearAnother(chain, p))
                        continue;
                    const QPoint px = (p * two.dpr).toPoint();
                    if (!image.rect().adjusted(1, 1, -1, -1).contains(px))
                        continue;
                    ++walked;
                    const int here = brightness(image.pixel(px));
                    if (here < std::min(brightness(image.pixel(px + step)), brightness(image.pixel(px - step))) - 2)
                        found.push_back(px);
                }
            }
        }
        if (!found.empty() && seams == 0) { // the first frame with seams, marked, for a person to look at
            QImage marked = image.copy();
            marked.setDevicePixelRatio(1);
            for (const QPoint p : found)
                marked.setPixel(p, qRgba(0, 255, 0, 255));
            keepForGallery(marked.scaled(marked.size() * 3), QStringLiteral("rift-eye-seams@2x.png"));
        }
        seams += int(found.size());
    }
    EXPECT_GT(walked, 1000);
    EXPECT_EQ(seams, 0) << "of " << walked << " pixels along the bodies";
}

} // namespace
} // namespace velmora
