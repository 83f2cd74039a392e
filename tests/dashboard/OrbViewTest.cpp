// The orb widget alone: its square, its frame timer and the repaint of one frame.
#include "dashboard/V3SanOrbView.h"

#include "dashboard/detail/OrbPainter.h"
#include "support/GalleryPicture.h"
#include "support/TextFaces.h"
#include "ui_kit/BundledFonts.h"

#include "../ui_kit/RenderHelpers.h"

#include <QFontMetricsF>

#include <QDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The widget leaves room around the orb square for the ring and its glow, and the square stays
// centred; the frame timer runs only while shown and not paused.
TEST(OrbViewTest, SquareAndTimer)
{
    V3SanOrbView orb;
    orb.setOrbSize(120);
    const double view = V3SanOrbView::viewSizeFor(120);
    EXPECT_GE(view, 120 * 1.28 + 20) << "the ring is 3.2 R wide, with a glow of 10";
    orb.resize(int(view), int(view));
    EXPECT_EQ(orb.orbRect().center(), QRectF(orb.rect()).center());
    EXPECT_DOUBLE_EQ(orb.orbRect().width(), 120);

    EXPECT_FALSE(orb.isTicking()) << "not shown";
    orb.show();
    EXPECT_TRUE(orb.isTicking());
    orb.setPaused(true);
    EXPECT_FALSE(orb.isTicking());
    orb.setPaused(false);
    EXPECT_TRUE(orb.isTicking());
    orb.hide();
    EXPECT_FALSE(orb.isTicking());
}

// The SAN number is drawn in the engraved face the program ships (Cinzel), whose digits are
// lining figures: the ink of "100", "18" and "5" stands as tall as the face's capitals, so it
// never reads as "IOO" or "I8".
TEST(OrbViewTest, NumberInTheShippedEngravedFace)
{
    ASSERT_TRUE(BundledFonts::ensureRegistered().contains(QStringLiteral("Cinzel")));
    for (const double size : {75.0, 150.0}) {
        V3SanOrbView orb;
        orb.setOrbSize(size);
        orb.resize(int(V3SanOrbView::viewSizeFor(size)), int(V3SanOrbView::viewSizeFor(size)));
        const QFont font = OrbPainter::numberFont(OrbGeometry::forSize(QSizeF(size, size)));
        const double cap = QFontMetricsF(font).capHeight();
        for (const int san : {100, 18, 5}) {
            orb.setSan(san);
            const QList<TextBox> boxes = orb.textBoxes();
            ASSERT_EQ(boxes.size(), 2);
            EXPECT_EQ(boxes[0].text, QString::number(san));
            EXPECT_EQ(test::facesDrawing(boxes[0].text, font), QStringList{QStringLiteral("Cinzel")});
            EXPECT_NEAR(boxes[0].ink.height(), cap, 0.15 * cap) << san << " at " << size;
            EXPECT_TRUE(orb.orbRect().contains(boxes[0].ink)) << san;
        }
    }
}

// The orb draws nothing outside the ring's reach and something at its centre, for any size.
TEST(OrbViewTest, PaintsInsideItsReach)
{
    for (double size : {120.0, 150.0, 200.0}) {
        V3SanOrbView orb;
        orb.setOrbSize(size);
        const int view = int(V3SanOrbView::viewSizeFor(size));
        orb.resize(view, view);
        const QImage image = test::renderWidget(orb);
        EXPECT_EQ(test::at(image, 0, 0).alpha(), 0) << size;
        EXPECT_EQ(test::at(image, view - 1, view - 1).alpha(), 0) << size;
        const QPointF c = orb.orbRect().center();
        EXPECT_EQ(test::at(image, c.x() - size * 0.2, c.y() + size * 0.2).alpha(), 255) << size;
    }
}

// The orb close up at pixel ratio 2, at SAN 100, 50 and 10, for a person to look at:
// <build>/gallery/orb@2x.png.
TEST(OrbViewTest, GalleryCloseUp)
{
    const int view = int(V3SanOrbView::viewSizeFor(200));
    QImage sheet = test::blankImage(QSize(view * 3, view), 2);
    sheet.fill(QColor(20, 10, 38));
    QPainter p(&sheet);
    int x = 0;
    for (double san : {100.0, 50.0, 10.0}) {
        V3SanOrbView orb;
        orb.setOrbSize(200);
        orb.resize(view, view);
        orb.setSan(san);
        orb.render(&p, QPoint(x, 0), QRegion(), QWidget::DrawChildren);
        x += view;
    }
    p.end();
    ASSERT_TRUE(test::saveGalleryPicture(sheet, QStringLiteral("orb@2x.png")));
}

} // namespace
} // namespace velmora
