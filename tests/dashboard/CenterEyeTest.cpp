// The ring of tentacles behind the orb: when it shows, how large, when it makes new branches,
// and what it paints.
#include "dashboard/CenterEyeModel.h"
#include "dashboard/CenterEyeRig.h"
#include "dashboard/CenterEyeView.h"
#include "support/EventLoopWait.h"
#include "ui_kit/V3Palette.h"

#include "../ui_kit/RenderHelpers.h"

#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(CenterEyeModelTest, ScaleAndVisibility)
{
    const struct
    {
        double san;
        bool shown;
        double scale;
    } cases[] = {
        {100, false, 0.35}, {90, false, 0.415}, {89.99, true, 0.415065}, {50, true, 0.675},
        {0, true, 1.0},     {-5, true, 1.0},    {130, false, 0.35},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CenterEyeModel::isShown(c.san), c.shown) << c.san;
        EXPECT_NEAR(CenterEyeModel::scale(c.san), c.scale, 1e-6) << c.san;
    }
}

TEST(CenterEyeModelTest, Regeneration)
{
    const struct
    {
        double generatedFor;
        double viewSize;
        bool regenerate;
    } cases[] = {{0, 300, true}, {300, 300.8, true}, {300, 300.4, false}, {300, 299.4, true}, {300, 300.5, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CenterEyeModel::needsRegeneration(c.generatedFor, c.viewSize), c.regenerate)
            << c.generatedFor << " -> " << c.viewSize;
}

class CenterEyeViewTest : public ::testing::Test
{
protected:
    CenterEyeViewTest()
    {
        eye = std::make_unique<CenterEyeView>(rig.services());
        eye->resize(300, 300);
        eye->setViewSize(300);
    }

    // Whether the square holds the tentacles' purple (whatever the user's theme colour): some
    // clearly opaque pixels, and all of those purple, red and blue over green.
    bool holdsTentacles()
    {
        const QImage image = test::renderWidget(*eye);
        int opaque = 0;
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() < 120)
                    continue;
                ++opaque;
                EXPECT_GT(c.blue(), c.green()) << x << "," << y << " " << testing::PrintToString(c);
                EXPECT_GT(c.red(), c.green()) << x << "," << y << " " << testing::PrintToString(c);
                if (c.blue() <= c.green())
                    return false;
            }
        }
        return opaque > 0;
    }

    test::CenterEyeRig rig;
    FakeMonotonicClock& clock = rig.clock;
    std::unique_ptr<CenterEyeView> eye;
};

// Nothing from SAN 90 up; below it the field appears with twelve branches made for the square.
TEST_F(CenterEyeViewTest, EmptyFromNinetyTentaclesBelow)
{
    eye->setSan(90);
    eye->show();
    EXPECT_EQ(eye->field(), nullptr);
    EXPECT_TRUE(eye->branches().empty()) << "no branches before the ring first shows";
    EXPECT_FALSE(holdsTentacles());

    eye->setSan(20);
    ASSERT_NE(eye->field(), nullptr);
    EXPECT_EQ(eye->branches().size(), 12u);
    EXPECT_DOUBLE_EQ(eye->generatedFor(), 300);
    EXPECT_TRUE(eye->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_NEAR(eye->drawnScale(), CenterEyeModel::scale(20), 1e-9);
    const QRect square = eye->field()->geometry();
    EXPECT_NEAR(square.width(), 300 * CenterEyeModel::scale(20), 1);
    EXPECT_NEAR(square.center().x(), 150, 1);
    // The field starts growing at its first frame and is grown after half a second.
    for (int frame = 0; frame < 30; ++frame) {
        test::renderWidget(*eye);
        clock.advance(1.0 / 30);
    }
    EXPECT_TRUE(holdsTentacles());

    // Back to 90: the field goes, the branches stay and come back with the same set.
    const QUuid token = eye->resetToken();
    eye->setSan(95);
    EXPECT_EQ(eye->field(), nullptr);
    EXPECT_FALSE(holdsTentacles());
    eye->setSan(40);
    ASSERT_NE(eye->field(), nullptr);
    EXPECT_EQ(eye->resetToken(), token);
}

TEST_F(CenterEyeViewTest, NewBranchesOnlyForARealChangeOfSize)
{
    eye->setSan(50);
    eye->show();
    const QUuid first = eye->resetToken();
    eye->setViewSize(300.4);
    EXPECT_EQ(eye->resetToken(), first);
    eye->setViewSize(300.8);
    EXPECT_NE(eye->resetToken(), first);
    EXPECT_DOUBLE_EQ(eye->generatedFor(), 300.8);
    EXPECT_EQ(eye->field()->resetToken(), eye->resetToken()) << "the field starts over";
}

// The tentacles' square stays centred on the orb when the card gives the eye another size: the
// card sets the new square size first and resizes the view after.
TEST_F(CenterEyeViewTest, TheSquareStaysCentredWhenTheViewResizes)
{
    eye->setSan(40);
    eye->show();
    ASSERT_NE(eye->field(), nullptr);
    eye->setViewSize(240);
    eye->resize(240, 240);
    EXPECT_EQ(eye->fieldRect().center(), eye->rect().center());
    EXPECT_NEAR(eye->fieldRect().width(), 240 * CenterEyeModel::scale(40), 1);
}

// A change of SAN eases the scale in; pausing stops the field's frames.
TEST_F(CenterEyeViewTest, ScaleEasesAndPauseStopsTheField)
{
    eye->setSan(80);
    eye->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(eye.get()));
    ASSERT_NE(eye->field(), nullptr);
    EXPECT_TRUE(eye->isAnimating());
    eye->setSan(10);
    EXPECT_LT(eye->drawnScale(), CenterEyeModel::scale(10));
    ASSERT_TRUE(test::waitUntil([&] { return std::abs(eye->drawnScale() - CenterEyeModel::scale(10)) < 1e-9; }));
    eye->setPaused(true);
    EXPECT_FALSE(eye->isAnimating());
    eye->setPaused(false);
    EXPECT_TRUE(eye->isAnimating());
    eye->hide();
    EXPECT_FALSE(eye->isAnimating());
}

// Grown past the live start and playing its recorded loop, as it does after its first seconds.
void growAndLoop(CenterEyeView& eye, FakeMonotonicClock& clock)
{
    for (int frame = 0; frame < 40; ++frame) {
        clock.advance(1.0 / 30);
        eye.step();
    }
    eye.field()->captureLoop(eye.field()->resetToken());
}

// A frame repaints only the tiles of the square that changed: never outside the square, never
// the middle behind the orb, which no tentacle reaches; a frame like the one on screen repaints
// nothing.
TEST_F(CenterEyeViewTest, AFrameRepaintsOnlyWhatMoved)
{
    eye->setSan(40);
    eye->show();
    ASSERT_NE(eye->field(), nullptr);
    growAndLoop(*eye, clock);
    const QRect square = eye->fieldRect();
    QRegion everChanged;
    int moving = 0;
    for (int frame = 0; frame < 30; ++frame) {
        clock.advance(1.0 / 30);
        eye->step();
        moving += eye->lastChange().isEmpty() ? 0 : 1;
        int area = 0;
        for (const QRect& r : eye->lastChange())
            area += r.width() * r.height();
        EXPECT_LT(area, square.width() * square.height() * 3 / 4) << frame;
        EXPECT_TRUE((eye->lastChange() - QRegion(square)).isEmpty()) << frame;
        everChanged += eye->lastChange();
    }
    EXPECT_GT(moving, 20) << "the tentacles move at almost every frame";
    EXPECT_FALSE(everChanged.contains(square.center()));

    eye->step();
    EXPECT_TRUE(eye->lastChange().isEmpty()) << "the same moment draws the same frame";
}

// The picture the view shows is the field's own drawing of the moment, scaled into the square.
TEST_F(CenterEyeViewTest, ShowsTheFieldsDrawing)
{
    eye->setSan(30);
    eye->show();
    ASSERT_NE(eye->field(), nullptr);
    growAndLoop(*eye, clock);
    clock.advance(1.0 / 30);
    const QImage shown = test::renderWidget(*eye);

    const QRect square = eye->fieldRect();
    QImage drawn(square.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter p(&drawn);
        p.scale(square.width() / eye->viewSize(), square.height() / eye->viewSize());
        eye->field()->renderFrame(p);
    }
    EXPECT_EQ(shown.copy(square), drawn);
}

// A repaint of part of the square (the orb's band, the clock) copies the frame on screen; only a
// repaint of the whole square draws a new one when it is due.
TEST_F(CenterEyeViewTest, PartialRepaintsCopyTheFrameOnScreen)
{
    eye->setSan(40);
    eye->show();
    ASSERT_NE(eye->field(), nullptr);
    growAndLoop(*eye, clock);
    const int drawn = eye->framesDrawn();
    clock.advance(0.5);
    const QRect square = eye->fieldRect();
    const QRect part(square.center().x() - 40, square.center().y() - 10, 80, 20);
    QImage image = test::blankImage(eye->size(), 1);
    eye->render(&image, part.topLeft(), QRegion(part), QWidget::DrawChildren);
    EXPECT_EQ(eye->framesDrawn(), drawn);
    test::renderWidget(*eye);
    EXPECT_EQ(eye->framesDrawn(), drawn + 1);
}

// A change of SAN that moves the square by a pixel or less takes effect at once; a larger one
// eases in.
TEST_F(CenterEyeViewTest, OnlyVisibleScaleChangesEase)
{
    eye->setSan(50);
    eye->show();
    ASSERT_NE(eye->field(), nullptr);
    eye->setSan(49.9);
    EXPECT_DOUBLE_EQ(eye->drawnScale(), eye->targetScale());
    eye->setSan(20);
    EXPECT_LT(eye->drawnScale(), eye->targetScale());
}

} // namespace
} // namespace velmora
