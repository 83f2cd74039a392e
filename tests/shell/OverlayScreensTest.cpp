// Rectangles of a desktop of two screens side by side at the pixel ratio given as --scale=R (1,
// 1.5 or 2), on Qt's offscreen platform with two screens: an overlay meant for either screen, or
// for a window on it, lands on that screen's own device pixels. Qt keeps each screen's native
// origin as its logical one, so the second screen's pixels begin where the first one's end.
#include "platform/fake/FakeOverlaySurface.h"
#include "shell/PresentedOverlayWidget.h"
#include "support/ScaleArgument.h"
#include "ui_kit/NativeGeometry.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::test {
namespace {

constexpr QSize kScreen(1280, 720);
double g_scale = 1;

// Each screen's native pixels, left to right.
QRect nativeScreen(int i)
{
    return QRect(QPoint(i * kScreen.width(), 0), kScreen);
}

// Whether two rectangles agree within the rounding of whole logical pixels at the ratio.
bool within(const QRect& a, const QRect& b, int slack)
{
    return std::abs(a.left() - b.left()) <= slack && std::abs(a.top() - b.top()) <= slack
           && std::abs(a.right() - b.right()) <= slack && std::abs(a.bottom() - b.bottom()) <= slack;
}

// A window's native frame need not fall on whole logical pixels: within half a logical pixel on
// either side.
int slack()
{
    return int(std::ceil(g_scale)) - (g_scale == std::floor(g_scale) ? 1 : 0);
}

TEST(OverlayScreens, EachScreenMapsOntoItsOwnPixels)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QScreen* screen = QGuiApplication::screens().at(i);
        EXPECT_EQ(screen->devicePixelRatio(), g_scale);
        EXPECT_EQ(NativeGeometry::toNative(screen->geometry()), nativeScreen(i)) << "screen " << i;
        EXPECT_EQ(NativeGeometry::toLogical(nativeScreen(i)), screen->geometry()) << "screen " << i;
    }
}

// An edge overlay over the whole second screen, and one made over a window there as the
// window list reports it, put their surfaces on those pixels.
TEST(OverlayScreens, OverlaySurfacesLandOnTheScreenTheyAreFor)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    const QRect secondScreen = QGuiApplication::screens().at(1)->geometry();
    const QRect window(kScreen.width() + 301, 203, 421, 317); // a window's frame on the second screen
    struct Case
    {
        const char* what;
        QRect logical;
        QRect native;
        int slack;
    };
    for (const Case& c : {Case{"the second screen", secondScreen, nativeScreen(1), 0},
                          Case{"a window on it", NativeGeometry::toLogical(window), window, slack()}}) {
        auto surface = std::make_unique<FakeOverlaySurface>();
        FakeOverlaySurface* fake = surface.get();
        PresentedOverlayWidget overlay(std::move(surface), Qt::FramelessWindowHint | Qt::Tool);
        overlay.setGeometry(c.logical);
        overlay.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(within(fake->geometry(), c.native, c.slack))
            << c.what << " at scale " << g_scale << ": surface at " << fake->geometry().x() << ","
            << fake->geometry().y() << " " << fake->geometry().width() << "x" << fake->geometry().height();
    }
}

} // namespace
} // namespace velmora::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    velmora::test::g_scale = velmora::test::scaleArgument(argc, argv).value_or(velmora::test::g_scale);
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [{"name": "left", "x": 0, "y": 0, "width": 1280, "height": 720},
                             {"name": "right", "x": 1280, "y": 0, "width": 1280, "height": 720}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", QByteArray::number(velmora::test::g_scale));
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return RUN_ALL_TESTS();
}
