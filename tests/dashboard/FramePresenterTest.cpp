// The SAN card's orb and eye frames shown through a surface inside the window, at the device
// pixel ratio given on the command line: the frames reach the surface and not Qt's repaint, the
// surface shows what the window itself shows (also where Qt repaints something over the square,
// and where the page is scrolled), and the frames go back to Qt where no surface can be used.
#include "dashboard/CenterEyeRig.h"
#include "dashboard/CenterEyeView.h"
#include "dashboard/SanCardView.h"
#include "dashboard/V3SanOrbView.h"
#include "dashboard/detail/FramePresenter.h"
#include "platform/fake/FakeOverlaySurface.h"
#include "support/EventLoopWait.h"
#include "support/GalleryPicture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

// Counts the repaints Qt starts for a window.
class RepaintCounter final : public QObject
{
public:
    explicit RepaintCounter(QWidget* window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++count;
        return false;
    }
};

// A plain panel that Qt paints over the square, as a popover or a drawer would lie there, or
// under it, as the page does; it counts its paints.
class Panel final : public QWidget
{
public:
    using QWidget::QWidget;
    QColor colour = QColor(30, 160, 90, 200);
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), colour);
    }
};

class FramePresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(560, 520);
        scroll = new QScrollArea(&window);
        scroll->setGeometry(window.rect());
        scroll->setFrameShape(QFrame::NoFrame);
        sheet = new Panel;
        sheet->colour = QColor(40, 30, 70);
        sheet->resize(540, 760);
        card = new SanCardView(eyeRig.services(), sheet);
        card->setGeometry(40, 20, 460, 480);
        card->setOrbSize(150);
        card->setSan(40);
        card->orb()->setTimeSource([this] { return orbTime; });
        scroll->setWidget(sheet);
        card->setSurfaceFactory([this](quint32 parent, const QRect& pixels) -> std::unique_ptr<OverlaySurface> {
            ++made;
            madeFor = parent;
            if (refuse)
                return nullptr;
            auto made = std::make_unique<FakeOverlaySurface>();
            made->setGeometry(pixels);
            made->offerFrameBuffer(offerBuffers);
            surface = made.get();
            return made;
        });
        window.show();
        ASSERT_TRUE(waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
        ASSERT_TRUE(waitUntil([&] { return card->eye()->isAnimating(); }));
    }

    FramePresenter& presenter() const { return *card->framePresenter(); }
    int dpr() const { return qRound(window.devicePixelRatioF()); }

    // A few frames of the eye and of the orb's waves, then the turn of the event loop that shows them.
    void frames()
    {
        eyeRig.run(*card->eye(), 0.2);
        orbTime += 0.2;
        ASSERT_TRUE(waitUntil([&] { return card->orb()->bandRenders() > bands; }));
        bands = card->orb()->bandRenders();
        QCoreApplication::processEvents();
    }

    // The window's own picture of the shown area against what the surface shows there.
    void expectSurfaceShowsTheWindow(const char* what)
    {
        ASSERT_NE(surface, nullptr);
        // Frames the frame ticker stepped meanwhile are handed over at the end of their turn.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        const QRect area = presenter().shownArea();
        ASSERT_FALSE(area.isEmpty());
        EXPECT_EQ(surface->geometry(), QRect(area.topLeft() * dpr(), area.size() * dpr())) << what;
        const QImage own = window.grab(area).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(own.size(), area.size() * dpr());
        int differing = 0;
        QRect where;
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x)
                if (surface->pixel(x, y) != reinterpret_cast<const quint32*>(own.constScanLine(y))[x]) {
                    ++differing;
                    where |= QRect(x, y, 1, 1);
                }
        EXPECT_EQ(differing, 0) << what << ": pixels the surface shows unlike the window's own, within ("
                                << where.x() << ", " << where.y() << ") " << where.width() << " x "
                                << where.height();
        if (differing) {
            saveGalleryPicture(shown(), QStringLiteral("frame-surface-failed-shown.png"));
            saveGalleryPicture(own, QStringLiteral("frame-surface-failed-own.png"));
        }
    }

    // A panel outside the card over the top-left quarter of the square, shown over two frames.
    Panel* panelOverTheSquare()
    {
        const QRect area = presenter().shownArea();
        auto* panel = new Panel(&window);
        panel->setGeometry(area.left() + 10, area.top() + 10, area.width() / 2, area.height() / 2);
        panel->show();
        frames();
        frames();
        return panel;
    }

    // The surface's pixels as a picture.
    QImage shown() const
    {
        QImage image(surface->geometry().size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                reinterpret_cast<quint32*>(image.scanLine(y))[x] = surface->pixel(x, y);
        return image;
    }

    CenterEyeRig eyeRig;
    QWidget window;
    QScrollArea* scroll = nullptr;
    Panel* sheet = nullptr; // the page under the card
    SanCardView* card = nullptr;
    double orbTime = 10;
    int bands = 0;
    FakeOverlaySurface* surface = nullptr; // the last one made
    int made = 0;
    quint32 madeFor = 0;
    bool refuse = false;
    bool offerBuffers = false; // surfaces offer pixels of their own to draw frames into
};

TEST_F(FramePresenterTest, FramesReachTheSurfaceInsteadOfQtsRepaint)
{
    frames();
    ASSERT_TRUE(waitUntil([&] { return surface && surface->isShown(); }));
    EXPECT_EQ(madeFor, quint32(window.internalWinId()));
    // The surface covers the eye's square in the window.
    const QRect eye = card->eye()->geometry().translated(card->mapTo(&window, QPoint(0, 0)));
    EXPECT_EQ(presenter().shownArea(), eye);

    RepaintCounter repaints(&window);
    const int before = surface->presents();
    for (int i = 0; i < 3; ++i)
        frames();
    EXPECT_GT(surface->presents(), before);
    EXPECT_EQ(repaints.count, 0) << "a frame shown through the surface is not repainted by Qt";
    // Every frame's change lies inside the square.
    for (const QRect& r : surface->lastRects())
        EXPECT_TRUE(QRect(QPoint(0, 0), surface->geometry().size()).contains(r)) << r.x() << "," << r.y();
    expectSurfaceShowsTheWindow("after the frames");
    EXPECT_EQ(made, 1);
}

TEST_F(FramePresenterTest, QtsRepaintsInsideTheSquareAreShownAgain)
{
    frames();
    ASSERT_TRUE(waitUntil([&] { return surface && surface->isShown(); }));
    // A panel over part of the square, as an in-window popover or the settings drawer lies there.
    const QRect area = presenter().shownArea();
    auto* panel = new Panel(&window);
    panel->setGeometry(area.left() + area.width() / 2, area.top() + 20, area.width(), 60);
    int before = surface->presents();
    panel->show();
    ASSERT_TRUE(waitUntil([&] { return surface->presents() > before; }));
    frames();
    expectSurfaceShowsTheWindow("with a panel over the square");
    saveGalleryPicture(shown(), QStringLiteral("frame-surface-panel-dpr%1.png").arg(dpr()));

    // A repaint through Qt alone (the panel's colour changes) reaches the surface too.
    before = surface->presents();
    panel->colour = QColor(200, 40, 40);
    panel->update();
    ASSERT_TRUE(waitUntil([&] { return surface->presents() > before; }));
    const QPoint inPanel = (panel->geometry().center() - area.topLeft()) * dpr();
    EXPECT_EQ(surface->pixel(inPanel.x(), inPanel.y()), qPremultiply(QColor(200, 40, 40).rgba()));
    expectSurfaceShowsTheWindow("after the panel's repaint");
}

TEST_F(FramePresenterTest, FramesKeepWhatLiesUnderTheLayersUntilQtRepaintsIt)
{
    frames();
    ASSERT_TRUE(waitUntil([&] { return surface && surface->isShown(); }));
    frames();
    // The page under the square is painted once for the frames, not once a frame.
    const int sheetPaints = sheet->paints;
    const int layerRenders = presenter().layerRenders();
    for (int i = 0; i < 3; ++i)
        frames();
    EXPECT_GE(presenter().layerRenders(), layerRenders + 3) << "frames render only the layers from the eye up";
    EXPECT_EQ(sheet->paints, sheetPaints) << "the page under the square is not painted again for a frame";
    expectSurfaceShowsTheWindow("after frames over the kept page");

    // The page changes under the square: Qt repaints it, the frames after it show the new page.
    const int before = surface->presents();
    sheet->colour = QColor(120, 20, 30);
    sheet->update();
    ASSERT_TRUE(waitUntil([&] { return surface->presents() > before; }));
    EXPECT_GT(sheet->paints, sheetPaints);
    frames();
    frames();
    expectSurfaceShowsTheWindow("after the page under the square changed");

    // Something outside the card lying over the square keeps showing over the frames.
    Panel* panel = panelOverTheSquare();
    expectSurfaceShowsTheWindow("with a panel over the frames");
    // and once it is gone, the frames render only the layers again.
    delete panel;
    frames();
    const int afterPanel = presenter().layerRenders();
    frames();
    EXPECT_GT(presenter().layerRenders(), afterPanel);
    expectSurfaceShowsTheWindow("after the panel went");
}

TEST_F(FramePresenterTest, ScrolledSquareIsClippedToTheView)
{
    scroll->verticalScrollBar()->setValue(120);
    frames();
    ASSERT_TRUE(waitUntil([&] { return surface && surface->isShown(); }));
    const QRect eye = card->eye()->geometry().translated(card->mapTo(&window, QPoint(0, 0)));
    ASSERT_LT(eye.top(), 0) << "the square must be partly scrolled out of view";
    EXPECT_EQ(presenter().shownArea(), eye & scroll->viewport()->geometry());
    expectSurfaceShowsTheWindow("scrolled");

    // Scrolling back moves the surface with the square.
    scroll->verticalScrollBar()->setValue(0);
    frames();
    const QRect back = card->eye()->geometry().translated(card->mapTo(&window, QPoint(0, 0)));
    EXPECT_EQ(presenter().shownArea(), back);
    expectSurfaceShowsTheWindow("scrolled back");
    saveGalleryPicture(shown(), QStringLiteral("frame-surface-dpr%1.png").arg(dpr()));
}

// The window taking another pixel ratio (moved to a screen of another scale) while the square
// stays where it is: the surface takes the square's new size in pixels, and shows the window.
TEST_F(FramePresenterTest, ANewPixelRatioResizesTheSurface)
{
    frames();
    ASSERT_TRUE(waitUntil([&] { return surface && surface->isShown(); }));
    expectSurfaceShowsTheWindow("before");
    const int before = dpr();
    QScreen* screen = window.screen();
    QHighDpiScaling::setScreenFactor(screen, before == 1 ? 2.0 : 0.5);
    ASSERT_TRUE(waitUntil([&] { return dpr() != before && card->eye()->devicePixelRatioF() == dpr(); }));
    // Frames of the eye alone: the orb's waves wait for its own timer.
    for (int i = 0; i < 3; ++i) {
        eyeRig.run(*card->eye(), 0.2);
        QCoreApplication::processEvents();
    }
    expectSurfaceShowsTheWindow("after the pixel ratio changed");
    QHighDpiScaling::setScreenFactor(screen, 1.0);
}

// The card's layers paint themselves straight into the frame's picture, one over another (the
// text over the orb over the eye), also where the page is scrolled and the square cut by the
// view; a child of the card that cannot paint itself so, lying over them, is rendered by Qt in
// its place among them.
TEST_F(FramePresenterTest, LayersPaintedStraightIntoTheFrameShowWhatTheWindowShows)
{
    scroll->verticalScrollBar()->setValue(120);
    frames();
    ASSERT_TRUE(waitUntil([&] { return surface && surface->isShown(); }));
    frames();
    const int direct = presenter().directLayerPaints();
    for (int i = 0; i < 3; ++i)
        frames();
    EXPECT_GE(presenter().directLayerPaints(), direct + 3) << "the frames paint the layers themselves";
    EXPECT_EQ(presenter().directLayerPaints(), presenter().layerRenders());
    expectSurfaceShowsTheWindow("layers painted straight in, scrolled");

    auto* inCard = new Panel(card);
    inCard->colour = QColor(200, 170, 40, 160);
    const QRect eye = card->eye()->geometry();
    inCard->setGeometry(eye.left() + eye.width() / 3, eye.top() + eye.height() / 3, eye.width() / 3, eye.height() / 3);
    inCard->show();
    frames();
    frames();
    const int renders = presenter().layerRenders();
    const int painted = presenter().directLayerPaints();
    const int panelPaints = inCard->paints;
    for (int i = 0; i < 3; ++i)
        frames();
    EXPECT_GE(presenter().layerRenders(), renders + 3);
    EXPECT_GE(presenter().directLayerPaints(), painted + 3);
    EXPECT_GT(inCard->paints, panelPaints) << "the panel in the card over the layers is rendered by Qt";
    expectSurfaceShowsTheWindow("a panel of the card's own over the layers");

    delete inCard;
    frames();
    frames();
    const int after = presenter().directLayerPaints();
    frames();
    EXPECT_GT(presenter().directLayerPaints(), after);
    expectSurfaceShowsTheWindow("the card's panel gone");
}

TEST_F(FramePresenterTest, FramesGoBackToQtWithoutASurface)
{
    refuse = true;
    RepaintCounter repaints(&window);
    frames();
    frames();
    EXPECT_GT(repaints.count, 0) << "without a surface the frames are repainted by Qt";
    EXPECT_FALSE(presenter().isShown());
    EXPECT_EQ(made, 1) << "a window that got no surface is not asked again";
}

TEST_F(FramePresenterTest, PausedFramesWithdrawTheSurfaceAndAHiddenWindowReleasesIt)
{
    frames();
    ASSERT_TRUE(waitUntil([&] { return surface && surface->isShown(); }));
    RepaintCounter repaints(&window);
    card->setPaused(true);
    EXPECT_FALSE(surface->isShown());
    ASSERT_TRUE(waitUntil([&] { return repaints.count > 0; })) << "Qt paints the square again";

    card->setPaused(false);
    frames();
    ASSERT_TRUE(waitUntil([&] { return surface->isShown(); }));
    EXPECT_EQ(made, 1) << "the same surface shows again";
    expectSurfaceShowsTheWindow("after the pause");

    // A hidden window may let go of its native window: the surface goes first, and a new one
    // is made for the window shown again.
    window.hide();
    EXPECT_TRUE(presenter().image().isNull()) << "a closed window keeps no pictures of its square";
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.windowHandle()->isExposed(); }));
    frames();
    ASSERT_TRUE(waitUntil([&] { return made == 2 && surface->isShown(); }));
    expectSurfaceShowsTheWindow("shown again");
}

// Where the surface offers pixels of its own, the frames are drawn into them: nothing is copied on
// the way, and the surface still shows what the window would, also after Qt repainted inside the
// square and after a pause gave the surface new, empty pixels.
TEST_F(FramePresenterTest, FramesDrawnIntoTheSurfacesOwnPixels)
{
    offerBuffers = true;
    frames();
    ASSERT_TRUE(waitUntil([&] { return surface && surface->isShown(); }));
    for (int i = 0; i < 3; ++i)
        frames();
    EXPECT_GT(surface->presentsInPlace(), 0);
    EXPECT_EQ(surface->presentsInPlace(), surface->presents());
    expectSurfaceShowsTheWindow("frames drawn in place");

    panelOverTheSquare();
    expectSurfaceShowsTheWindow("in place with a panel over the frames");

    card->setPaused(true);
    EXPECT_FALSE(surface->isShown());
    card->setPaused(false);
    frames();
    ASSERT_TRUE(waitUntil([&] { return surface->isShown(); }));
    frames();
    EXPECT_EQ(surface->presentsInPlace(), surface->presents());
    expectSurfaceShowsTheWindow("in place after the pause");
}

} // namespace
} // namespace velmora::test
