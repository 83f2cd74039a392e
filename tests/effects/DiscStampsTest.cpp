#include "ui_kit/raster/DiscStamps.h"

#include "ui_kit/raster/PixelBlend.h"
#include "effects/SplitMix64Generator.h"

#include "support/VariedImage.h"

#include <QImage>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmora {
namespace {

using test::variedImage;

// Each pixel of a stamped disc is the colour met with what lay under it at the disc's coverage
// there, whatever the disc's size and wherever the image's sides cut it: tiny discs whose rows
// hold no fully covered pixel, rows whose covered run starts or ends at a side, discs larger
// than the image.
TEST(DiscStampsTest, EachPixelTakesTheColourByItsCoverage)
{
    const QSize size(12, 9);
    const QImage under = variedImage(size);
    // Where the coverage is read: the disc stamped in white into an empty picture so large that
    // nothing of it is cut, `kMargin` pixels further right and down.
    constexpr int kMargin = 160;
    DiscStamps stamps;
    int partlyOutside = 0;
    for (const double radius : {0.13, 0.3, 0.45, 0.8, 1.0, 2.7, 5.5, 9.5, 40.0})
        for (const QPointF centre : {QPointF(5.3, 4.6), QPointF(-0.6, 4.2), QPointF(11.8, 8.9), QPointF(6.1, -0.45),
                                     QPointF(0.02, 0.98), QPointF(-3.4, 11.2)}) {
            QImage coverage(size + QSize(2 * kMargin, 2 * kMargin), QImage::Format_ARGB32_Premultiplied);
            coverage.fill(Qt::transparent);
            stamps.stamp(coverage, Disc{centre + QPointF(kMargin, kMargin), radius}, qRgba(255, 255, 255, 255));
            for (const QRgb colour : {qRgba(200, 40, 90, 255), qPremultiply(qRgba(200, 40, 90, 180)), qRgba(1, 0, 0, 2)})
                for (const PixelBlend::Mode mode : {PixelBlend::Mode::over, PixelBlend::Mode::toward}) {
                    QImage image = under.copy();
                    stamps.stamp(image, Disc{centre, radius}, colour, mode);
                    int wrong = 0;
                    for (int y = 0; y < size.height(); ++y)
                        for (int x = 0; x < size.width(); ++x) {
                            const auto a = quint32(qAlpha(coverage.pixel(x + kMargin, y + kMargin)));
                            const QRgb was = under.pixel(x, y);
                            const QRgb expected = a == 0 ? was : PixelBlend::blend(was, colour, a, mode);
                            wrong += image.pixel(x, y) != expected;
                        }
                    EXPECT_EQ(wrong, 0) << "radius " << radius << " at " << centre.x() << ", " << centre.y() << ", colour "
                                        << std::hex << colour << ", mode " << int(mode);
                }
            // Count the discs the image's sides cut, so that the cases keep testing that.
            int inside = 0, all = 0;
            for (int y = 0; y < coverage.height(); ++y)
                for (int x = 0; x < coverage.width(); ++x)
                    if (qAlpha(coverage.pixel(x, y)) != 0) {
                        ++all;
                        inside += QRect(QPoint(kMargin, kMargin), size).contains(x, y);
                    }
            partlyOutside += inside > 0 && inside < all;
        }
    EXPECT_GT(partlyOutside, 20);
}

// A list of discs stamped through a scale draws what stamping each disc on its own draws.
TEST(DiscStampsTest, AListStampsAsEachDiscAlone)
{
    SplitMix64Generator random(9);
    std::vector<Disc> discs;
    for (int i = 0; i < 3000; ++i)
        discs.push_back(Disc{QPointF(random.uniform(-30, 130), random.uniform(-30, 90)), random.uniform(0, i % 7 == 0 ? 80 : 20)});
    discs[40].radius = std::nan(""); // draws nothing
    discs[41].centre = QPointF(1e9, 3);
    const QTransform transform = QTransform::fromTranslate(2.25, -1.5).scale(0.74, 0.74);
    const QRgb colour = qPremultiply(qRgba(90, 200, 60, 12));
    QImage alone = variedImage(QSize(100, 70));
    QImage listed = alone.copy();
    DiscStamps one;
    DiscStamps many;
    for (const Disc& d : discs)
        one.stamp(alone, Disc{transform.map(d.centre), d.radius * transform.m11()}, colour);
    for (std::size_t i = 0; i < discs.size(); i += 50)
        many.stamp(listed, discs.data() + i, std::min<std::size_t>(50, discs.size() - i), transform, colour);
    EXPECT_TRUE(listed == alone);
    // An empty list, and a colour with no opacity, draw nothing.
    many.stamp(listed, discs.data(), 0, transform, colour);
    many.stamp(listed, discs.data(), discs.size(), transform, qRgba(0, 0, 0, 0));
    EXPECT_TRUE(listed == alone);
}

// When finding a disc's mask lets go of every kept mask, the disc before it in the list, whose
// mask was found already, is still stamped through its own mask.
TEST(DiscStampsTest, AListStampsRightWhereTheMasksAreLetGoOf)
{
    const Disc first{QPointF(20.3, 14.6), 5};
    const Disc second{QPointF(31.1, 20.9), 30};
    QImage far(1, 1, QImage::Format_ARGB32_Premultiplied);
    // The n-th of every size and place within a pixel a mask is kept for, stamped outside the image.
    const auto keepAnother = [&far](DiscStamps& stamps, int n) {
        constexpr int k = DiscStamps::kSteps;
        const int place = n % (k * k);
        const QPointF centre(-50 + (place % k + 0.5) / k, -50 + (place / k + 0.5) / k);
        stamps.stamp(far, Disc{centre, double(1 + n / (k * k)) / k}, qRgba(0, 0, 0, 255));
    };
    constexpr int kEvery = 64 * DiscStamps::kSteps * DiscStamps::kSteps * DiscStamps::kSteps;
    DiscStamps stamps;
    // How many are kept at most: the count before the one that let them all go.
    std::size_t most = 0;
    for (int n = 0; most == 0 && n < kEvery; ++n) {
        const std::size_t before = stamps.kept();
        keepAnother(stamps, n);
        if (stamps.kept() < before)
            most = before;
    }
    ASSERT_GT(most, 100U);
    stamps.clear();
    QImage scratch = variedImage(QSize(64, 48), 2);
    stamps.stamp(scratch, first, qRgba(0, 0, 0, 255)); // the first disc's mask is kept
    for (int n = 0; stamps.kept() < most && n < kEvery; ++n)
        keepAnother(stamps, n);
    ASSERT_EQ(stamps.kept(), most);

    const QRgb colour = qPremultiply(qRgba(200, 100, 30, 140));
    QImage listed = variedImage(QSize(64, 48), 6);
    QImage alone = listed.copy();
    const Disc list[] = {first, second};
    stamps.stamp(listed, list, 2, QTransform(), colour);
    EXPECT_LT(stamps.kept(), most) << "the second disc's mask let the others go";
    DiscStamps fresh;
    fresh.stamp(alone, first, colour);
    fresh.stamp(alone, second, colour);
    EXPECT_TRUE(listed == alone);
}

} // namespace
} // namespace velmora
