#include "ui_kit/DecayBorderOverlay.h"
#include "ui_kit/SanCard.h"
#include "ui_kit/SanPalette.h"

#include "RenderHelpers.h"

#include <QLabel>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

using test::at;
using test::near;

// Levels are clamped to 0..1 and a NaN counts as full decay.
TEST(DecayBorderOverlayTest, LevelClamp)
{
    EXPECT_EQ(DecayBorderOverlay::clampedLevel(1.7), 1);
    EXPECT_EQ(DecayBorderOverlay::clampedLevel(-0.3), 0);
    EXPECT_EQ(DecayBorderOverlay::clampedLevel(std::numeric_limits<double>::quiet_NaN()), 1);
    EXPECT_EQ(DecayBorderOverlay::clampedLevel(-std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(SanCard(QString(), 1.7).decay(), 1);
    EXPECT_EQ(SanCard(QString(), std::numeric_limits<double>::quiet_NaN()).decay(), 1);
}

// Count, colour band, opacity and width of the marks by level; each threshold belongs to the upper band.
TEST(DecayBorderOverlayTest, MarksByLevel)
{
    const struct { double level; int count; QColor base; } rows[] = {
        {0.0, 4, SanPalette::lavender()},  {0.01, 4, SanPalette::lavender()}, {0.29, 12, SanPalette::lavender()},
        {0.3, 13, SanPalette::mauve()},    {0.6, 22, SanPalette::rose()},     {0.84, 29, SanPalette::rose()},
        {0.85, 29, SanPalette::critical()}, {1.0, 34, SanPalette::critical()},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(DecayBorderOverlay::markCount(row.level), row.count) << row.level;
        const QColor c = DecayBorderOverlay::markColor(row.level);
        EXPECT_EQ(c.rgb(), row.base.rgb()) << row.level;
        EXPECT_NEAR(c.alphaF(), 0.4 * row.level + 0.12, 0.005) << row.level;
        EXPECT_NEAR(DecayBorderOverlay::markWidth(row.level), 1.2 * row.level + 0.8, 1e-9);
    }
}

// Every mark starts on an edge of the half-point-inset frame, heads into the card, and is made of
// 4 to 8 equal steps of (0.2 L + 0.04) x edge length / n.
TEST(DecayBorderOverlayTest, MarkGeometry)
{
    QRandomGenerator random(42);
    const QSizeF size(300, 100);
    const QList<DecayMark> marks = DecayBorderOverlay::makeMarks(size, 1, random);
    ASSERT_EQ(marks.size(), 34);
    for (const DecayMark& m : marks) {
        const qsizetype n = m.points.size() - 1;
        ASSERT_GE(n, 4);
        ASSERT_LE(n, 8);
        const bool horizontalEdge = m.edge == 0 || m.edge == 2;
        const double edgeLength = horizontalEdge ? 299 : 99;
        const double step = 0.24 * edgeLength / double(n);
        for (qsizetype i = 1; i <= n; ++i) {
            const QPointF d = m.points[i] - m.points[i - 1];
            EXPECT_NEAR(std::hypot(d.x(), d.y()), step, 1e-6);
        }
        const QPointF first = m.points[1] - m.points[0];
        switch (m.edge) {
        case 0: EXPECT_DOUBLE_EQ(m.start.y(), 0.5); EXPECT_GT(first.y(), 0); break;
        case 1: EXPECT_DOUBLE_EQ(m.start.x(), 299.5); EXPECT_LT(first.x(), 0); break;
        case 2: EXPECT_DOUBLE_EQ(m.start.y(), 99.5); EXPECT_LT(first.y(), 0); break;
        default: EXPECT_DOUBLE_EQ(m.start.x(), 0.5); EXPECT_GT(first.x(), 0); break;
        }
    }
}

// The card's surface, border and title follow the window's appearance; a decay of 0 draws no
// marks, a decay of 1 does.
TEST(SanCardTest, SurfaceFollowsAppearanceAndDecayShowsMarks)
{
    for (const bool dark : {false, true}) {
        QWidget window;
        QPalette pal;
        pal.setColor(QPalette::Window, dark ? QColor(20, 20, 20) : QColor(240, 240, 240));
        window.setPalette(pal);
        auto* card = new SanCard(QStringLiteral("标题"), 0, &window);
        card->resize(300, 160);
        const QImage clean = test::renderWidget(*card);
        const QColor surface = dark ? QColor(35, 38, 45) : QColor(255, 255, 255);
        const QColor border = dark ? QColor(58, 61, 68) : QColor(229, 231, 235);
        EXPECT_TRUE(near(at(clean, 150, 150), surface, 1)) << dark;
        EXPECT_TRUE(near(at(clean, 150, 0), border, 2)) << at(clean, 150, 0).name().toStdString();
        EXPECT_EQ(at(clean, 0, 0).alpha(), 0) << "rounded corner";
        EXPECT_EQ(card->titleLabel()->palette().color(QPalette::WindowText),
                  dark ? QColor(240, 241, 244) : QColor(26, 28, 34));
        // No marks at decay 0: every pixel of the bottom rows away from the corners is surface.
        for (int x = 20; x < 280; ++x)
            ASSERT_TRUE(near(at(clean, x, 155), surface, 1)) << x;

        card->setDecay(1);
        const QImage decayed = test::renderWidget(*card);
        int marked = 0;
        for (int y = 1; y < 159; ++y)
            for (int x = 1; x < 299; ++x)
                marked += at(decayed, x, y) != at(clean, x, y) ? 1 : 0;
        EXPECT_GT(marked, 100);
    }
}

// The marks are kept between repaints of the same size and level, and drawn anew when either changes.
TEST(SanCardTest, MarksStayUntilSizeOrLevelChanges)
{
    QWidget window;
    auto* card = new SanCard(QString(), 0.7, &window);
    card->resize(240, 120);
    const QImage first = test::renderWidget(*card);
    EXPECT_EQ(first, test::renderWidget(*card));
    card->setDecay(0.71);
    EXPECT_NE(first, test::renderWidget(*card));
}

} // namespace
} // namespace velmora
