// The tray controller and its popover on a coordinator with in-memory stores, offscreen.
#include "core/AppEvents.h"
#include "core/CoordinatorFixture.h"
#include "support/EventLoopWait.h"
#include "support/MappedFiles.h"
#include "core/SanCoordinatorTestAccess.h"
#include "shell/MenuBarController.h"
#include "shell/MenuBarHoverButton.h"
#include "shell/MenuBarPopoverHeader.h"
#include "shell/MenuBarPopoverView.h"
#include "shell/PollutionSourceRowView.h"
#include "ui_kit/CapsuleButtonStyle.h"
#include "ui_kit/DesktopColorScheme.h"
#include "ui_kit/SanPalette.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace velmora::test {
namespace {

class MenuBarControllerTest : public CoordinatorFixture
{
protected:
    MenuBarController& controller()
    {
        if (!m_controller) {
            make();
            m_controller = std::make_unique<MenuBarController>(*coordinator);
            m_controller->setMonotonicClock([this] { return m_ms; });
        }
        return *m_controller;
    }

    void addUsage(const QString& id, const QString& name, double seconds)
    {
        appUsage->add(id, name, seconds, clock.now());
    }

    void TearDown() override
    {
        m_controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    qint64 m_ms = 10'000;
    std::unique_ptr<MenuBarController> m_controller;
};

QColor over(const QColor& base, const QColor& top)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + base.redF() * (1 - a)), float(top.greenF() * a + base.greenF() * (1 - a)),
                            float(top.blueF() * a + base.blueF() * (1 - a)));
}

bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The tooltip is the exact title, rebuilt when SAN moves; a refresh without a change keeps the
// very same icon.
TEST_F(MenuBarControllerTest, TitleFollowsSanAndIsOnlyRebuiltOnChange)
{
    MenuBarController& c = controller();
    SanCoordinatorTestAccess(*coordinator).debugSetSan(69.5);
    c.refreshTitle();
    EXPECT_EQ(c.trayIcon().toolTip(), QStringLiteral("SAN 70"));
    ASSERT_TRUE(c.title());
    EXPECT_EQ(c.title()->tone, TrayTitle::Tone::orange);
    const qint64 key = c.trayIcon().icon().cacheKey();
    c.refreshTitle();
    EXPECT_EQ(c.trayIcon().icon().cacheKey(), key);

    SanCoordinatorTestAccess(*coordinator).debugSetSan(19.6);
    c.refreshTitle();
    EXPECT_EQ(c.trayIcon().toolTip(), QStringLiteral("SAN 20"));
    EXPECT_TRUE(c.title()->bold);
    EXPECT_NE(c.trayIcon().icon().cacheKey(), key);
}

// A switch of the desktop's light/dark scheme redraws the icon (the stable colour follows it)
// even though SAN did not move.
TEST_F(MenuBarControllerTest, SchemeSwitchRedrawsTheIcon)
{
    MenuBarController& c = controller();
    DesktopColorScheme::shared().setColorScheme(ColorScheme::PreferLight);
    c.refreshTitle();
    const qint64 key = c.trayIcon().icon().cacheKey();
    DesktopColorScheme::shared().setColorScheme(ColorScheme::PreferDark);
    c.refreshTitle();
    EXPECT_NE(c.trayIcon().icon().cacheKey(), key);
    EXPECT_EQ(c.trayIcon().toolTip(), QStringLiteral("SAN 100"));
    DesktopColorScheme::shared().setColorScheme(ColorScheme::NoPreference);
}

// Left, right and middle clicks toggle alike; each opening builds a fresh popover.
TEST_F(MenuBarControllerTest, EveryClickKindTogglesAndReopeningIsFresh)
{
    MenuBarController& c = controller();
    c.handleActivation(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(c.isPopoverShown());
    QPointer<MenuBarPopoverView> first = c.popover();
    EXPECT_EQ(first->width(), MenuBarPopoverView::kWidth);
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::Popup));

    m_ms += 1000;
    c.handleActivation(QSystemTrayIcon::Context);
    EXPECT_FALSE(c.isPopoverShown());

    m_ms += 1000;
    c.handleActivation(QSystemTrayIcon::MiddleClick);
    ASSERT_TRUE(c.isPopoverShown());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(c.popover(), nullptr);
    c.handleActivation(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(c.isPopoverShown());
}

// With the main window closed, a closed popover lets go of the faces it drew with; the next
// popover draws with them again.
TEST_F(MenuBarControllerTest, ClosedPopoverLetsGoOfItsFaces)
{
    MenuBarController& c = controller();
    c.handleActivation(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(c.isPopoverShown());
    const QImage first = c.popover()->grab().toImage();
    ASSERT_GT(mappedFiles("LXGWWenKai"), 0) << "the popover's Chinese face is not mapped";

    m_ms += 1000;
    c.handleActivation(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(c.isPopoverShown());
    EXPECT_TRUE(waitUntil([] { return mappedFiles("LXGWWenKai") == 0; }));

    m_ms += 1000;
    c.handleActivation(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(c.isPopoverShown());
    EXPECT_EQ(c.popover()->grab().toImage(), first);
    EXPECT_GT(mappedFiles("LXGWWenKai"), 0);
}

// The open popover's screen time follows every booked second, though SAN (and with it every
// published value) moves only every few seconds of screen time.
TEST_F(MenuBarControllerTest, OpenPopoverFollowsTheBookedScreenTime)
{
    MenuBarController& c = controller();
    c.handleActivation(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(c.isPopoverShown());
    MenuBarPopoverView* popup = c.popover();
    EXPECT_EQ(popup->model().immersionText, QStringLiteral("0s"));
    const QString san = popup->model().sanText;
    second();
    second();
    ASSERT_EQ(coordinator->todayImmersionSeconds(), 2);
    EXPECT_TRUE(waitUntil([&] { return popup->model().immersionText == QStringLiteral("2s"); }))
        << popup->model().immersionText.toStdString();
    EXPECT_EQ(popup->model().sanText, san);
}

// Clicking the icon of an open popover: the press first closes the popup as an outside click,
// then the tray reports the click; the popover must end closed, and the next click opens it.
TEST_F(MenuBarControllerTest, OutsideClickOnTheIconDoesNotReopen)
{
    MenuBarController& c = controller();
    c.handleActivation(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(c.isPopoverShown());
    MenuBarPopoverView* popup = c.popover();
    QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_FALSE(c.isPopoverShown());

    m_ms += 30;
    c.handleActivation(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(c.isPopoverShown());

    m_ms += 1000;
    c.handleActivation(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(c.isPopoverShown());
}

// The open button announces the main window while the popover is still up, then closes it.
TEST_F(MenuBarControllerTest, OpenButtonPostsBeforeClosing)
{
    MenuBarController& c = controller();
    c.showPopover();
    MenuBarPopoverView* popup = c.popover();
    std::optional<bool> shownWhenPosted;
    QObject receiver;
    QObject::connect(&AppEvents::shared(), &AppEvents::openMainWindow, &receiver,
            [&] { shownWhenPosted = popup->isVisible(); }, Qt::DirectConnection);
    int queued = 0;
    QObject::connect(&AppEvents::shared(), &AppEvents::openMainWindow, &receiver, [&] { ++queued; }, Qt::QueuedConnection);
    popup->openButton()->click();
    EXPECT_EQ(shownWhenPosted, std::optional<bool>(true));
    EXPECT_FALSE(c.isPopoverShown());
    QCoreApplication::processEvents();
    EXPECT_EQ(queued, 1);
}

// The quit button leaves the ending to the owner (who saves first) and closes the popover.
TEST_F(MenuBarControllerTest, QuitButtonAsksTheOwner)
{
    MenuBarController& c = controller();
    QSignalSpy quit(&c, &MenuBarController::quitRequested);
    c.showPopover();
    c.popover()->quitButton()->click();
    EXPECT_EQ(quit.count(), 1);
    EXPECT_FALSE(c.isPopoverShown());
}

// Today's list and the empty state, with the 5 s threshold, and a redraw while shown when the
// coordinator publishes a new list or SAN.
TEST_F(MenuBarControllerTest, PopoverListsSourcesAndRedrawsWhileShown)
{
    addUsage(QStringLiteral("tiny"), QStringLiteral("Tiny"), 4.9);
    MenuBarController& c = controller();
    c.showPopover();
    MenuBarPopoverView* popup = c.popover();
    EXPECT_EQ(popup->listArea(), nullptr);
    EXPECT_EQ(popup->emptyStateTexts(),
              QStringList({QStringLiteral("尚未采集到今日数据"), QStringLiteral("使用任意 App 5 秒后开始统计")}));

    addUsage(QStringLiteral("five"), QStringLiteral("<b>Five</b>"), 5.0);
    addUsage(QStringLiteral("big"), QStringLiteral("Big"), 10.0);
    coordinator->refreshAppUsage(clock.now());
    const auto rows = popup->rowViews();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->row().name, QStringLiteral("Big"));
    // The rebuilt list is on screen at once, not only after a later turn of the event loop.
    EXPECT_TRUE(rows[0]->isVisible());
    // Names from other programs are never read as markup.
    EXPECT_EQ(rows[1]->nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(popup->emptyStateTexts().isEmpty());

    SanCoordinatorTestAccess(*coordinator).debugSetSan(42.0);
    EXPECT_EQ(popup->model().sanText, QStringLiteral("42"));
    EXPECT_EQ(popup->model().stateColor, SanPalette::caution());
}

// Rendered: the open button's resting fill is the stable blue at 0.9 over the popover, the
// first bar is full in red, the second (half the seconds) amber up to its middle only.
TEST_F(MenuBarControllerTest, PopoverRendersButtonFillAndBars)
{
    addUsage(QStringLiteral("one"), QStringLiteral("One"), 600);
    addUsage(QStringLiteral("two"), QStringLiteral("Two"), 300);
    MenuBarController& c = controller();
    c.showPopover();
    MenuBarPopoverView* popup = c.popover();
    const QImage image = popup->grab().toImage();
    const QColor surface = popup->palette().color(QPalette::Window);

    MenuBarHoverButton* open = popup->openButton();
    const QPoint probe = open->mapTo(popup, QPoint(4, open->height() / 2));
    EXPECT_TRUE(near(image.pixelColor(probe), over(surface, QColor(SanPalette::stable().red(), SanPalette::stable().green(),
                                                                    SanPalette::stable().blue(), 230))))
        << image.pixelColor(probe).name().toStdString();

    const auto rows = popup->rowViews();
    ASSERT_EQ(rows.size(), 2);
    const auto barPixel = [&](PollutionSourceRowView* row, double fraction) {
        UsageBar* bar = row->bar();
        return image.pixelColor(bar->mapTo(popup, QPoint(int(bar->width() * fraction), bar->height() / 2)));
    };
    EXPECT_TRUE(near(barPixel(rows[0], 0.9), SanPalette::low()));
    EXPECT_TRUE(near(barPixel(rows[1], 0.25), SanPalette::caution()));
    EXPECT_FALSE(near(barPixel(rows[1], 0.75), SanPalette::caution(), 40));
}

} // namespace
} // namespace velmora::test
