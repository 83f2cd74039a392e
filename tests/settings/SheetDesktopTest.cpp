// The monitored list's two sheets on a real X server with openbox, over the onboarding's last
// page: each stands as a modal sheet of the onboarding, centred on it, in no frame of the window
// manager, and goes with Esc; Return neither finishes the onboarding behind it nor adds anything
// that was not asked for; moved by the window manager, the onboarding takes its sheet along.
// Pictures of both over the onboarding go to <build>/gallery/. The program runs at the pixel
// ratio given as "--scale=R" (1 by default) on a screen of 1280 x 800 logical pixels.
// Exit 77: a tool is missing (outside CI only).
#include "platform/fake/FakeAppCatalog.h"
#include "platform/fake/FakeNotificationServerProbe.h"
#include "platform/linux/XcbConnection.h"
#include "settings/AppPickerSheet.h"
#include "settings/HostInputSheet.h"
#include "settings/MonitorListSettingsView.h"
#include "settings/OnboardingController.h"
#include "settings/OnboardingView.h"
#include "settings/OnboardingWindow.h"
#include "settings/SettingsFixture.h"
#include "support/EventLoopWait.h"
#include "support/GalleryPicture.h"
#include "support/ImageDifference.h"
#include "support/ScaleArgument.h"
#include "support/ScreenPixels.h"
#include "support/XServerFixture.h"
#include "support/XTestClient.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace velmora::test {
namespace {

XServerFixture* g_x = nullptr;
double g_scale = 1.0;

// A picture's file name; a run at another pixel ratio keeps pictures of its own.
QString pictureName(const QString& name)
{
    if (g_scale == 1.0)
        return name;
    QString scaled = name;
    return scaled.insert(name.lastIndexOf(u'.'), QStringLiteral("@%1x").arg(g_scale));
}

// Motif hints: the flag saying the decorations field counts, and its place.
constexpr quint32 kMotifDecorationsFlag = 2;
constexpr int kMotifDecorations = 2;

// The onboarding on its last page, with the monitored-list editor that opens the sheets.
class SheetDesktopTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(client.usable() && screen.isUsable());
        SettingsFixture::SetUp();
        makeRecording();
        controller = std::make_unique<OnboardingController>(
            &catalog,
            [] {
                return QList<DesktopApp>{
                    DesktopApp{QStringLiteral("firefox-esr"), QStringLiteral("Firefox ESR"), {}, {}, {}},
                    DesktopApp{QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), {}, {}, {}},
                    DesktopApp{QStringLiteral("debian-xterm"), QStringLiteral("XTerm"), {}, {}, {}}};
            },
            probe);
        controller->show(*coordinator);
        onboarding = controller->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(onboarding));
        for (int i = 0; i < 3; ++i)
            onboarding->view()->goForward();
        ASSERT_TRUE(waitUntil([&] { return !onboarding->view()->isAnimating(); }));
    }

    void TearDown() override { controller.reset(); }

    MonitorListSettingsView& editor() { return *onboarding->view()->editor(); }

    // Waits until the window manager has taken the sheet in and given it the keyboard.
    bool managedAndActive(QWidget* sheet)
    {
        return waitUntil([&] {
            client.sync();
            return client.hasProperty(xcb_window_t(sheet->winId()), "WM_STATE")
                   && client.hasProperty(xcb_window_t(sheet->winId()), "_NET_FRAME_EXTENTS")
                   && QApplication::activeWindow() == sheet;
        });
    }

    // The sheet in no frame, modal and transient for the onboarding, centred on it; the screen
    // around it goes to the gallery once the sheet is drawn there.
    void expectASheetOfTheOnboarding(QWidget* sheet, const QString& picture)
    {
        ASSERT_TRUE(managedAndActive(sheet));
        const auto window = xcb_window_t(sheet->winId());
        EXPECT_EQ(client.cardinals(window, "_NET_FRAME_EXTENTS"), (QList<quint32>{0, 0, 0, 0}));
        EXPECT_EQ(client.frameRect(window), client.clientRect(window)) << "no frame around the sheet";
        const QList<quint32> motif = client.cardinals(window, "_MOTIF_WM_HINTS");
        ASSERT_GT(motif.size(), kMotifDecorations);
        EXPECT_TRUE(motif.at(0) & kMotifDecorationsFlag);
        EXPECT_EQ(motif.at(kMotifDecorations), 0u) << "no decorations asked for";
        EXPECT_EQ(client.cardinals(window, "WM_TRANSIENT_FOR"), QList<quint32>{quint32(onboarding->winId())});
        EXPECT_TRUE(client.cardinals(window, "_NET_WM_STATE").contains(client.atom("_NET_WM_STATE_MODAL")));

        const QRect sheetRect = client.clientRect(window);
        const QRect under = client.clientRect(xcb_window_t(onboarding->winId()));
        EXPECT_LE((sheetRect.center() - under.center()).manhattanLength(), 2) << "centred on the onboarding";

        QImage shown;
        const QRect inside = sheetRect.translated(-under.topLeft());
        EXPECT_TRUE(waitUntil([&] {
            QCoreApplication::processEvents();
            shown = screenArea(screen, under);
            // A caret may blink in the sheet's field.
            return !shown.isNull()
                   && compareImages(shown.copy(inside).convertToFormat(QImage::Format_ARGB32),
                                    sheet->grab().toImage().convertToFormat(QImage::Format_ARGB32))
                              .overTwo
                          < inside.width() * inside.height() / 100;
        })) << "the screen shows the sheet as it draws itself";
        EXPECT_TRUE(saveGalleryPicture(shown, pictureName(picture)));
    }

    // How far the sheet's centre is from the onboarding's, on the X server.
    int offCentre(QWidget* sheet)
    {
        client.sync();
        return (client.clientRect(xcb_window_t(sheet->winId())).center()
                - client.clientRect(xcb_window_t(onboarding->winId())).center())
            .manhattanLength();
    }

    // Moves the onboarding through the window manager, as a user's move with it does (the
    // onboarding's own drag strip takes no input under a modal sheet); true once the window
    // stands there.
    bool moveOnboarding(const QPoint& topLeft)
    {
        const auto window = xcb_window_t(onboarding->winId());
        client.requestMove(window, topLeft);
        return waitUntil([&] {
            client.sync();
            return client.clientRect(window).topLeft() == topLeft;
        });
    }

    // Keys go to whatever window has the keyboard, as a person's would.
    void press(const char* key) { g_x->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(key)}); }

    // The onboarding behind stays on its last page, not finished.
    void expectOnboardingUntouched()
    {
        EXPECT_EQ(onboarding->view()->step(), OnboardingStep::monitor);
        EXPECT_TRUE(onboarding->isVisible());
        EXPECT_FALSE(coordinator->settings().hasCompletedOnboarding);
    }

    // Return with nothing to add, then Esc: the sheet goes, and nothing was saved. The keys
    // arrive in order, so once Esc has closed the sheet, Return has had its turn.
    void returnThenEsc(QWidget* shown)
    {
        const QPointer<QWidget> sheet(shown);
        press("Return");
        press("Escape");
        ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); })) << "Esc closes the sheet";
        EXPECT_TRUE(saves().isEmpty());
        expectOnboardingUntouched();
    }

    XTestClient client{g_x->display()};
    XcbConnection screen{g_x->display()};
    FakeAppCatalog catalog;
    FakeNotificationServerProbe probe;
    std::unique_ptr<OnboardingController> controller;
    OnboardingWindow* onboarding = nullptr;
};

// The host sheet: Return on the empty field adds nothing and Esc closes it; a typed domain and
// Return add its bare host and close it.
TEST_F(SheetDesktopTest, HostSheetIsASheetOfTheOnboarding)
{
    editor().openHostInput();
    QPointer<HostInputSheet> sheet = editor().hostInput();
    ASSERT_NE(sheet, nullptr);
    expectASheetOfTheOnboarding(sheet, QStringLiteral("host_input_sheet_over_onboarding.png"));
    ASSERT_TRUE(waitUntil([&] { return sheet->field()->hasFocus(); }));

    returnThenEsc(sheet);

    editor().openHostInput();
    sheet = editor().hostInput();
    ASSERT_TRUE(managedAndActive(sheet));
    ASSERT_TRUE(waitUntil([&] { return sheet->field()->hasFocus(); }));
    g_x->run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("Example.org/news")});
    ASSERT_TRUE(waitUntil([&] { return sheet->field()->text() == QStringLiteral("Example.org/news"); }));
    press("Return");
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    EXPECT_EQ(coordinator->settings().monitoredHosts, QStringList{QStringLiteral("example.org")});
    expectOnboardingUntouched();
}

// The application picker: with nothing picked Return commits nothing, and Esc closes it.
TEST_F(SheetDesktopTest, AppPickerIsASheetOfTheOnboarding)
{
    editor().openAppPicker();
    QPointer<AppPickerSheet> sheet = editor().appPicker();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !sheet->model().loading(); }));
    expectASheetOfTheOnboarding(sheet, QStringLiteral("app_picker_over_onboarding.png"));

    returnThenEsc(sheet);
}

// Either sheet, open while the window manager moves the onboarding (to the left and up, then to
// the right and down), follows it and stays centred on it.
TEST_F(SheetDesktopTest, SheetFollowsTheOnboardingWhenItMoves)
{
    const struct
    {
        const char* picture;
        std::function<QWidget*()> open;
    } sheets[] = {
        {"host_input_sheet_over_moved_onboarding.png",
         [&]() -> QWidget* {
             editor().openHostInput();
             return editor().hostInput();
         }},
        {"app_picker_over_moved_onboarding.png",
         [&]() -> QWidget* {
             editor().openAppPicker();
             return editor().appPicker();
         }},
    };
    for (const auto& c : sheets) {
        SCOPED_TRACE(c.picture);
        const QPointer<QWidget> sheet = c.open();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(managedAndActive(sheet));
        for (const QPoint to : {QPoint(40, 30), QPoint(580, 110)}) {
            SCOPED_TRACE(testing::Message() << "onboarding moved to " << to.x() << "," << to.y());
            ASSERT_TRUE(moveOnboarding(to)) << "the window manager moves the onboarding";
            ASSERT_TRUE(waitUntil([&] { return offCentre(sheet) <= 2; }))
                << "the sheet is " << offCentre(sheet) << " px off the onboarding's centre";
        }
        expectASheetOfTheOnboarding(sheet, QString::fromLatin1(c.picture));
        press("Escape");
        ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); })) << "Esc closes the sheet";
    }
}

} // namespace
} // namespace velmora::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    velmora::test::g_scale = velmora::test::scaleArgument(argc, argv).value_or(velmora::test::g_scale);
    velmora::test::XServerFixture x;
    const double scale = velmora::test::g_scale;
    if (const std::optional<int> exitCode =
            x.startForQt({.windowManager = true, .width = int(1280 * scale), .height = int(800 * scale)}))
        return *exitCode;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    velmora::test::g_x = &x;
    QStandardPaths::setTestModeEnabled(true);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return RUN_ALL_TESTS();
}
