// Where two frames of a picture differ, counted in tiles.
#include "dashboard/detail/FrameDiff.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

QImage blank(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

TEST(FrameDiffTest, ChangedTiles)
{
    const struct
    {
        const char* what;
        QSize size;
        std::vector<QPoint> changed;
        QRegion expected;
    } cases[] = {
        {"nothing changed", {40, 30}, {}, QRegion()},
        {"the first pixel", {40, 30}, {{0, 0}}, QRegion(0, 0, 16, 16)},
        {"a pixel of the second tile", {40, 30}, {{20, 5}}, QRegion(16, 0, 16, 16)},
        {"the last pixel: the tile cut by the edges", {40, 30}, {{39, 29}}, QRegion(32, 16, 8, 14)},
        {"neighbouring tiles merge", {40, 30}, {{15, 0}, {16, 0}}, QRegion(0, 0, 32, 16)},
        {"a tile apart stays apart", {40, 30}, {{0, 0}, {39, 0}}, QRegion(0, 0, 16, 16) + QRegion(32, 0, 8, 16)},
        {"two rows of tiles", {40, 30}, {{0, 0}, {0, 20}}, QRegion(0, 0, 16, 30)},
    };
    for (const auto& c : cases) {
        const QImage before = blank(c.size);
        QImage after = before;
        for (const QPoint& p : c.changed)
            after.setPixel(p, qRgba(10, 0, 20, 255));
        EXPECT_EQ(FrameDiff::changedTiles(before, after, 16), c.expected) << c.what;
    }
    EXPECT_EQ(FrameDiff::changedTiles(blank({40, 30}), blank({40, 31}), 16), QRegion(0, 0, 40, 31))
        << "another size: all of it";
}

TEST(FrameDiffTest, ToLogical)
{
    EXPECT_EQ(FrameDiff::toLogical(QRegion(0, 0, 16, 16), 1), QRegion(0, 0, 16, 16));
    EXPECT_EQ(FrameDiff::toLogical(QRegion(0, 0, 16, 16), 2), QRegion(0, 0, 8, 8));
    EXPECT_EQ(FrameDiff::toLogical(QRegion(3, 3, 2, 2), 2), QRegion(1, 1, 2, 2)) << "grown to whole points";
}

} // namespace
} // namespace velmora
