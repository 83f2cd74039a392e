#include "settings/ThemePreviewMini.h"
#include "settings/ThemePreviewModel.h"
#include "support/GalleryPicture.h"
#include "ui_kit/SanPalette.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace velmora {
namespace {

using Kind = PreviewShape::Kind;
using ThemeKind = SanSettings::ThemeKind;

PreviewRandom seeded(std::uint64_t seed)
{
    return [engine = std::mt19937_64(seed)]() mutable {
        return std::uniform_real_distribution<double>(0, 1)(engine);
    };
}

QList<PreviewShape> ofKind(const PreviewDisplayList& list, Kind kind)
{
    QList<PreviewShape> out;
    for (const PreviewShape& s : list)
        if (s.kind == kind)
            out << s;
    return out;
}

bool near(QPointF a, QPointF b)
{
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}

// 24 tendrils of 15 points, six per edge, starting at (i + 0.5) / 6 along the inset rectangle,
// each a soft glow, a core line and a white tip.
TEST(ThemePreviewTest, TendrilDrawsTwentyFourTendrilsFromTheEdges)
{
    const QSizeF size(184, 70);
    const PreviewDisplayList list = ThemePreviewModel::drawTendril(size);
    const QList<PreviewShape> lines = ofKind(list, Kind::polyline);
    const QList<PreviewShape> tips = ofKind(list, Kind::filledEllipse);
    ASSERT_EQ(lines.size(), 48);
    ASSERT_EQ(tips.size(), 24);
    const QRectF r(1.5, 1.5, size.width() - 3, size.height() - 3);
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 6; ++i) {
            const double t = (i + 0.5) / 6;
            const QPointF start[] = {{r.left() + t * r.width(), r.top()}, {r.right(), r.top() + t * r.height()},
                                     {r.left() + t * r.width(), r.bottom()}, {r.left(), r.top() + t * r.height()}};
            const int n = k * 6 + i;
            const PreviewShape& glow = lines[2 * n];
            const PreviewShape& core = lines[2 * n + 1];
            ASSERT_EQ(glow.points.size(), 15);
            EXPECT_TRUE(near(glow.points.constFirst(), start[k])) << "edge " << k << " tendril " << i;
            EXPECT_EQ(glow.points, core.points);
            EXPECT_DOUBLE_EQ(glow.width, 3);
            EXPECT_DOUBLE_EQ(core.width, 1.3);
            EXPECT_NEAR(glow.color.alphaF(), 0.22, 0.005);
            EXPECT_NEAR(core.color.alphaF(), 0.9, 0.005);
            EXPECT_EQ(core.color.rgb(), SanPalette::critical().rgb());
            EXPECT_TRUE(near(tips[n].rect.center(), core.points.constLast()));
            EXPECT_DOUBLE_EQ(tips[n].rect.width(), 2.6);
        }
    }
    // The first tendril of the top edge: length 0.7 x L (sin 0 = 0), so its tip lies 0.7 x 35
    // below the edge, moved sideways by amplitude x sin(1.7 pi) with amplitude 3 + 1.5 cos 0.
    const QPointF tip = lines[1].points.constLast();
    EXPECT_NEAR(tip.y(), 1.5 + 0.7 * 35, 1e-9);
    EXPECT_NEAR(tip.x(), 1.5 + r.width() / 12 + 4.5 * std::sin(1.7 * M_PI), 1e-9);
}

// The deterministic sketches are the same for the same size, whatever the random source.
TEST(ThemePreviewTest, TendrilAndTentacleRepeatForTheSameSize)
{
    for (const ThemeKind theme : {ThemeKind::tendril, ThemeKind::tentacle}) {
        const PreviewDisplayList a = ThemePreviewModel::build(theme, QSizeF(184, 70), seeded(1));
        const PreviewDisplayList b = ThemePreviewModel::build(theme, QSizeF(184, 70), seeded(2));
        EXPECT_FALSE(a.isEmpty());
        EXPECT_EQ(a, b);
    }
    // Five tentacles: a glow, sixteen tapering segments and seven suckers each.
    const PreviewDisplayList t = ThemePreviewModel::drawTentacle(QSizeF(184, 70));
    EXPECT_EQ(ofKind(t, Kind::polyline).size(), 5 * 17);
    EXPECT_EQ(ofKind(t, Kind::filledEllipse).size(), 5 * 7);
    EXPECT_DOUBLE_EQ(t[1].width, 5.5 * (1 - 1.0 / 17));
    EXPECT_DOUBLE_EQ(t[16].width, std::max(5.5 * (1 - 16.0 / 17), 0.8));
    EXPECT_EQ(t[1].join, Qt::MiterJoin);
}

// Random blocks stay where they may: pixel blocks inside the canvas, glitch blocks starting 4
// in and reaching at most 4 past the far edges; the random ones differ between builds.
TEST(ThemePreviewTest, RandomBlocksStayWithinTheirBounds)
{
    for (const QSizeF size : {QSizeF(184, 70), QSizeF(8, 8), QSizeF(9, 300)}) {
        for (std::uint64_t seed = 0; seed < 20; ++seed) {
            const QList<PreviewShape> pixels =
                ofKind(ThemePreviewModel::drawPixel(size, seeded(seed)), Kind::filledRect);
            ASSERT_EQ(pixels.size(), 60);
            for (const PreviewShape& b : pixels) {
                EXPECT_GE(b.rect.left(), 4);
                EXPECT_GE(b.rect.top(), 4);
                EXPECT_LE(b.rect.right(), size.width() + 1e-9);
                EXPECT_LE(b.rect.bottom(), size.height() + 1e-9);
                EXPECT_GE(b.rect.width(), 2);
                EXPECT_LE(b.rect.width(), 4);
                EXPECT_GE(b.color.alphaF(), 0.3 - 0.005);
                EXPECT_LE(b.color.alphaF(), 0.9 + 0.005);
            }
            const PreviewDisplayList glitch = ThemePreviewModel::drawGlitch(size, seeded(seed));
            const QList<PreviewShape> blocks = ofKind(glitch, Kind::filledRect);
            ASSERT_EQ(blocks.size(), 8);
            const QList<QRgb> palette{qRgb(5, 217, 242), qRgb(242, 45, 142), qRgb(255, 255, 255), qRgb(166, 89, 217)};
            for (const PreviewShape& b : blocks) {
                EXPECT_GE(b.rect.left(), 4);
                EXPECT_GE(b.rect.top(), 4);
                EXPECT_LE(b.rect.right(), size.width() + 4 + 1e-9);
                EXPECT_LE(b.rect.bottom(), size.height() + 4 + 1e-9);
                EXPECT_TRUE(palette.contains(b.color.rgb()));
            }
        }
    }
    EXPECT_NE(ThemePreviewModel::drawPixel(QSizeF(184, 70), seeded(1)),
              ThemePreviewModel::drawPixel(QSizeF(184, 70), seeded(2)));
    EXPECT_NE(ThemePreviewModel::drawGlitch(QSizeF(184, 70), seeded(1)),
              ThemePreviewModel::drawGlitch(QSizeF(184, 70), seeded(2)));
}

// The glitch frame: three outlines cyan, magenta, cyan, each the inset frame moved.
TEST(ThemePreviewTest, GlitchFrameIsSplitThreeWays)
{
    const QList<PreviewShape> outlines =
        ofKind(ThemePreviewModel::drawGlitch(QSizeF(100, 60), seeded(3)), Kind::roundedOutline);
    ASSERT_EQ(outlines.size(), 3);
    const QRectF frame(8, 8, 84, 44);
    EXPECT_EQ(outlines[0].rect, frame.translated(2, 1));
    EXPECT_EQ(outlines[1].rect, frame.translated(-2, -1.5));
    EXPECT_EQ(outlines[2].rect, frame.translated(1, -2));
    EXPECT_EQ(outlines[0].color.rgb(), qRgb(5, 217, 242));
    EXPECT_EQ(outlines[1].color.rgb(), qRgb(242, 45, 142));
    EXPECT_EQ(outlines[2].color.rgb(), qRgb(5, 217, 242));
}

// Under 8 x 8 there is no room for random blocks: nothing random is drawn and painting works.
TEST(ThemePreviewTest, ATinyCanvasPaintsWithoutRandomBlocks)
{
    int draws = 0;
    const PreviewRandom counting = [&draws] {
        ++draws;
        return 0.5;
    };
    for (const QSizeF size : {QSizeF(6, 6), QSizeF(0, 0), QSizeF(7.9, 100), QSizeF(100, 3)}) {
        EXPECT_TRUE(ThemePreviewModel::drawPixel(size, counting).isEmpty());
        EXPECT_TRUE(ofKind(ThemePreviewModel::drawGlitch(size, counting), Kind::filledRect).isEmpty());
    }
    EXPECT_EQ(draws, 0);
    for (const ThemeKind theme : {ThemeKind::tendril, ThemeKind::tentacle, ThemeKind::pixel, ThemeKind::glitch}) {
        ThemePreviewMini preview(theme, counting);
        preview.setFixedSize(6, 6);
        QImage image(6, 6, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        preview.render(&image);
        EXPECT_NE(image.pixelColor(3, 3).alpha(), 0);
    }
}

// The four previews as the page shows them, for a person to look at:
// <build>/gallery/theme_previews.png. The tendril sketch puts its colour near each edge.
TEST(ThemePreviewTest, RendersTheFourPreviews)
{
    const QSize cell(184, ThemePreviewMini::kHeight);
    QImage sheet(QSize(cell.width(), (cell.height() + 8) * 4), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::black);
    int row = 0;
    for (const ThemeKind theme : {ThemeKind::tendril, ThemeKind::tentacle, ThemeKind::pixel, ThemeKind::glitch}) {
        ThemePreviewMini preview(theme, seeded(11));
        preview.setFixedSize(cell);
        preview.show();
        preview.render(&sheet, QPoint(0, row * (cell.height() + 8)));
        if (theme == ThemeKind::tendril) {
            QImage alone(cell, QImage::Format_ARGB32_Premultiplied);
            preview.render(&alone);
            const QColor origin = alone.pixelColor(int(1.5 + (184 - 3) / 12.0), 2);
            const QColor background = SanPalette::background().resolve(&preview);
            EXPECT_NE(origin.rgb(), background.rgb()) << "a tendril starts at the top edge";
            EXPECT_EQ(alone.pixelColor(cell.width() / 2, cell.height() / 2).rgb(), background.rgb());
        }
        ++row;
    }
    EXPECT_TRUE(test::saveGalleryPicture(sheet, QStringLiteral("theme_previews.png")));
}

} // namespace
} // namespace velmora
