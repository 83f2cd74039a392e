#include "effects/TentacleFrameBuilder.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowGeometry.h"
#include "support/EventLoopWait.h"
#include "support/MappedFiles.h"
#include "ui_kit/BundledFonts.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct SizeCase
{
    std::optional<QRect> visible;
    QSizeF exact;
    QSize pixels;
};

// The size follows 96 % x 94 % of the visible area up to 1280 x 880; no screen means 1280 x 800.
TEST(MainWindowGeometryTest, SizeFollowsTheVisibleAreaUpToTheCap)
{
    const SizeCase cases[] = {
        {QRect(0, 0, 1440, 900), {1280.0, 846.0}, {1280, 846}},
        {QRect(0, 25, 2560, 1415), {1280.0, 880.0}, {1280, 880}},
        {std::nullopt, {1228.8, 752.0}, {1229, 752}},
        {QRect(0, 0, 1000, 700), {960.0, 658.0}, {960, 658}},
    };
    for (const SizeCase& c : cases) {
        const QSizeF exact = MainWindowGeometry::size(c.visible);
        EXPECT_NEAR(exact.width(), c.exact.width(), 1e-9);
        EXPECT_NEAR(exact.height(), c.exact.height(), 1e-9);
        EXPECT_EQ(MainWindowGeometry::pixelSize(c.visible), c.pixels);
    }
}

// The window is centred in the visible area, also when that area does not start at the origin.
TEST(MainWindowGeometryTest, CentresInTheVisibleArea)
{
    EXPECT_EQ(MainWindowGeometry::centredOrigin(QSize(1280, 846), QRect(0, 0, 1440, 900)), QPoint(80, 27));
    EXPECT_EQ(MainWindowGeometry::centredOrigin(QSize(100, 100), QRect(1920, 30, 300, 200)), QPoint(2020, 80));
}

// A close takes the window off the screen without destroying it: hidden under a tray, minimised
// (still on the taskbar) without one, and really closed once the program quits.
TEST(MainWindowTest, CloseHidesMinimisesOrClosesByState)
{
    bool tray = true;
    MainWindow window([&tray] { return tray; });
    QPointer<QWidget> content = window.content();
    ASSERT_NE(content, nullptr);

    window.show();
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(window.content(), content.data()) << "hiding keeps what the window shows";

    tray = false;
    window.show();
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isMinimized());

    window.setQuitting(true);
    window.showNormal();
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

// Closed to the tray, the window lets go of its native window and window buffer once the hide has
// settled; shown again, it has both again.
TEST(MainWindowTest, CloseToTheTrayReleasesTheWindowBuffer)
{
    MainWindow window([] { return true; });
    window.show();
    QCoreApplication::processEvents();
    ASSERT_NE(window.backingStore(), nullptr);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(test::waitUntil([&] { return !window.testAttribute(Qt::WA_WState_Created); }));
    EXPECT_EQ(window.backingStore(), nullptr);

    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.testAttribute(Qt::WA_WState_Created));
    EXPECT_NE(window.backingStore(), nullptr);
}

// Dark pixels in a grab of the window: the text's ink.
int inkPixels(QWidget& window)
{
    const QImage image = window.grab().toImage();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
    return ink;
}

// Shows `text` in `font`, black on white, as the window's content, `width` wide.
void showText(MainWindow& window, const QString& text, const QFont& font, int width)
{
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("background: white; color: black;"));
    window.setContent(label);
    window.resize(width, 120);
    window.show();
}

// Closed to the tray, the window lets go of the faces only it drew with (their glyph caches and
// mapped font files); shown again, it draws the same text with the same face again.
TEST(MainWindowTest, CloseToTheTrayLetsGoOfItsFaces)
{
    MainWindow window([] { return true; });
    QFont font(QStringLiteral("LXGW WenKai"));
    font.setPixelSize(40);
    font.setBold(true);
    showText(window, QStringLiteral("调查员档案 Velmora"), font, 600);
    const int inkBefore = inkPixels(window);
    ASSERT_GT(inkBefore, 0);
    ASSERT_GT(test::mappedFiles("LXGWWenKai"), 0) << "the face the window draws with is not mapped";

    EXPECT_FALSE(window.close());
    EXPECT_TRUE(test::waitUntil([] { return test::mappedFiles("LXGWWenKai") == 0; }));

    window.show();
    EXPECT_EQ(inkPixels(window), inkBefore);
    EXPECT_GT(test::mappedFiles("LXGWWenKai"), 0);
}

// The program's own faces are read where they lie in it: closed to the tray, the window lets go
// of the pages its text read; shown again, it draws the same text.
TEST(MainWindowTest, CloseToTheTrayLetsGoOfItsOwnFacesPages)
{
    ASSERT_TRUE(BundledFonts::ensureRegistered().contains(QStringLiteral("Cinzel")));
    const std::vector<QByteArrayView> faces = BundledFonts::facesInPlace();
    ASSERT_FALSE(faces.empty());
    const auto residentFacePages = [&faces] {
        int pages = 0;
        for (const QByteArrayView face : faces)
            pages += test::residentPages(face.data(), static_cast<std::size_t>(face.size()));
        return pages;
    };

    MainWindow window([] { return true; });
    QFont font(QStringLiteral("Cinzel"));
    font.setPixelSize(40);
    showText(window, QStringLiteral("DOSSIER OF THE INVESTIGATOR"), font, 900);
    const int inkBefore = inkPixels(window);
    ASSERT_GT(inkBefore, 0);
    ASSERT_GT(residentFacePages(), 0) << "the face the window draws with was never read";

    EXPECT_FALSE(window.close());
    // At most the pages at either end of a face, shared with other data of the program, stay.
    const int atEnds = 2 * static_cast<int>(faces.size());
    EXPECT_TRUE(test::waitUntil([&] { return residentFacePages() <= atEnds; })) << residentFacePages();

    window.show();
    EXPECT_EQ(inkPixels(window), inkBefore);
}

// Closed to the tray, the window lets go of the disc masks its centre eye's frames left behind.
TEST(MainWindowTest, CloseToTheTrayLetsGoOfTheDiscMasks)
{
    TentacleRenderChain part;
    part.outline = {{10, 10}, {60, 12}, {60, 22}, {10, 24}};
    for (int i = 0; i < 5; ++i)
        part.joints.push_back(Disc{QPointF(12 + 10 * i, 17), 4 - 0.5 * i});
    TentacleRenderFrame frame;
    frame.add(part);
    QImage picture(80, 40, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QImage layer;
    {
        QPainter p(&picture);
        p.scale(0.74, 0.74);
        TentacleFrameBuilder::drawFrame(p, frame, SanSettings::ThemeColor::purple, layer, true);
    }
    ASSERT_GT(TentacleFrameBuilder::keptDiscStamps(), 0u);

    MainWindow window([] { return true; });
    window.show();
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(test::waitUntil([] { return TentacleFrameBuilder::keptDiscStamps() == 0; }));
}

} // namespace
} // namespace velmora
