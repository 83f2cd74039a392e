// Where two frames of a picture differ, counted in tiles.
#include "dashboard/detail/FrameDiff.h"
#include "ui_kit/raster/TileRuns.h"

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

// The rectangle around every changed pixel, however the changes lie: a change left of or right
// of what earlier rows found, rows the same in between, the first and last rows and columns.
TEST(FrameDiffTest, ChangedBounds)
{
    const struct
    {
        const char* what;
        std::vector<QPoint> changed;
        QRect expected;
    } cases[] = {
        {"nothing changed", {}, QRect()},
        {"one pixel", {{20, 5}}, QRect(20, 5, 1, 1)},
        {"the corners", {{0, 0}, {39, 29}}, QRect(0, 0, 40, 30)},
        {"the other corners", {{39, 0}, {0, 29}}, QRect(0, 0, 40, 30)},
        {"a later row reaches further left and right", {{20, 3}, {10, 8}, {30, 12}}, QRect(10, 3, 21, 10)},
        {"rows the same between changed ones", {{5, 2}, {6, 27}}, QRect(5, 2, 2, 26)},
        {"two changes in one row", {{7, 14}, {33, 14}}, QRect(7, 14, 27, 1)},
        {"a change inside the columns already known", {{5, 1}, {30, 2}, {17, 20}}, QRect(5, 1, 26, 20)},
    };
    for (const auto& c : cases) {
        const QImage before = blank({40, 30});
        QImage after = before;
        for (const QPoint& p : c.changed)
            after.setPixel(p, qRgba(10, 0, 20, 255));
        EXPECT_EQ(FrameDiff::changedBounds(before, after), c.expected) << c.what;
        QRect tiles;
        for (const QRect& r : FrameDiff::changedTiles(before, after, 16))
            tiles |= r;
        EXPECT_TRUE(tiles.contains(c.expected) || c.expected.isEmpty()) << c.what << ": within the changed tiles";
    }
    EXPECT_EQ(FrameDiff::changedBounds(blank({40, 30}), blank({40, 31})), QRect(0, 0, 40, 31))
        << "another size: all of it";
}

TEST(FrameDiffTest, ToLogical)
{
    EXPECT_EQ(TileRuns::toLogical(QRegion(0, 0, 16, 16), 1), QRegion(0, 0, 16, 16));
    EXPECT_EQ(TileRuns::toLogical(QRegion(0, 0, 16, 16), 2), QRegion(0, 0, 8, 8));
    EXPECT_EQ(TileRuns::toLogical(QRegion(3, 3, 2, 2), 2), QRegion(1, 1, 2, 2)) << "grown to whole points";
}

} // namespace
} // namespace velmora
