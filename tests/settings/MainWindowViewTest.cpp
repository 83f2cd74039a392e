#include "core/SanCoordinatorTestAccess.h"
#include "platform/fake/FakeAppCatalog.h"
#include "settings/LoginItemManager.h"
#include "settings/MainWindowView.h"
#include "settings/SettingsDrawer.h"
#include "settings/SettingsFixture.h"
#include "settings/ScrollEdgeProbe.h"
#include "settings/SettingsPage.h"
#include "settings/detail/DrawerCloseButton.h"
#include "settings/detail/DrawerScrim.h"
#include "settings/detail/ScrollEdgeFade.h"
#include "settings/MonitorListSettingsView.h"
#include "settings/detail/SwitchButton.h"
#include "settings/detail/VirtualScrollArea.h"
#include "support/EventLoopWait.h"
#include "support/GalleryPicture.h"
#include "ui_kit/Appearance.h"
#include "ui_kit/SanPalette.h"

#include <QAbstractAnimation>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>
#include <QWindow>

#include <limits>
#include <random>

namespace velmora {
namespace {

// A stand-in for the dashboard that counts the presses it gets.
class CountingPage final : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
};

// Drives Qt's animations while installed: they move only when the test steps the clock. An
// endless animation of its own keeps the driver running throughout; a driver that stopped would
// start again on wall-clock time, which a busy machine would let slip into the next animation.
class SteppedAnimationDriver final : public QAnimationDriver
{
public:
    SteppedAnimationDriver()
    {
        install();
        m_keepRunning.setStartValue(0.0);
        m_keepRunning.setEndValue(1.0);
        m_keepRunning.setDuration(std::numeric_limits<int>::max());
        m_keepRunning.start();
    }
    ~SteppedAnimationDriver() override
    {
        m_keepRunning.stop();
        uninstall();
    }
    SteppedAnimationDriver(const SteppedAnimationDriver&) = delete;
    SteppedAnimationDriver& operator=(const SteppedAnimationDriver&) = delete;

    // Qt starts its animation timers on a later turn of the event loop; true once this runs them.
    bool takeOver()
    {
        return test::waitUntil([this] {
            step(0);
            return isRunning();
        });
    }
    // Moves the animations on and lets Qt start the ones waiting to start.
    void step(qint64 ms)
    {
        m_elapsed += ms;
        advance();
        QCoreApplication::processEvents();
    }
    qint64 elapsed() const override { return m_elapsed; }

private:
    qint64 m_elapsed = 0;
    QVariantAnimation m_keepRunning;
};

class MainWindowViewTest : public test::SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeRecording();
        home = new CountingPage;
        view = std::make_unique<MainWindowView>(*coordinator, home, autostart, &catalog,
                                                [] { return QList<DesktopApp>{}; });
        view->setPreviewRandom([engine = std::mt19937_64(5)]() mutable {
            return std::uniform_real_distribution<double>(0, 1)(engine);
        });
        view->resize(1280, 880);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // Waits until the drawer rests in the wanted state.
    bool settle(bool open)
    {
        return test::waitUntil([&] { return !view->isAnimating() && view->isSettingsOpen() == open; })
               && view->drawerProgress() == (open ? 1.0 : 0.0);
    }

    bool openByRequest()
    {
        view->openDrawerIfClosed();
        return settle(true);
    }

    void clickWindowAt(QPoint p)
    {
        QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, p);
        QCoreApplication::processEvents();
    }

    void expectDrawerAtTheRightEdge()
    {
        ASSERT_NE(view->drawer(), nullptr);
        EXPECT_TRUE(view->drawer()->isVisible());
        EXPECT_EQ(view->drawer()->geometry(),
                  QRect(view->width() - MainWindowView::kDrawerWidth, 0, MainWindowView::kDrawerWidth, view->height()));
        EXPECT_EQ(home->geometry(), view->rect()) << "the dashboard stays laid out at the full size";
    }

    FakeAppCatalog catalog;
    CountingPage* home = nullptr;
    std::unique_ptr<MainWindowView> view;
};

// The drawer and its login item are built at the first opening, not before; the opening request
// slides it in, 460 wide, full height, at the right edge, and a second request changes nothing.
TEST_F(MainWindowViewTest, OpensOnTheNoticeOnceAndAtTheRightEdge)
{
    EXPECT_EQ(view->drawer(), nullptr);
    EXPECT_EQ(view->loginItem(), nullptr);
    EXPECT_EQ(autostart.statusReads(), 0) << "nothing touches the login item before the drawer opens";
    EXPECT_FALSE(view->scrim()->isVisible());

    ASSERT_TRUE(openByRequest());
    expectDrawerAtTheRightEdge();
    EXPECT_TRUE(view->scrim()->isVisible());
    EXPECT_EQ(view->scrim()->geometry(), view->rect());
    EXPECT_EQ(autostart.statusReads(), 1);
    EXPECT_EQ(view->animationsStarted(), 1);

    SettingsDrawer* drawer = view->drawer();
    view->openDrawerIfClosed();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->isAnimating()) << "a request while open starts no animation";
    EXPECT_EQ(view->animationsStarted(), 1);
    EXPECT_EQ(view->drawer(), drawer);

    // Other window sizes keep the drawer 460 wide and full height.
    for (const QSize size : {QSize(900, 600), QSize(1600, 1000)}) {
        view->resize(size);
        QCoreApplication::processEvents();
        expectDrawerAtTheRightEdge();
    }
}

// Esc closes the open drawer; with the drawer closed Esc does nothing.
TEST_F(MainWindowViewTest, EscClosesOnlyAnOpenDrawer)
{
    QTest::keyClick(view.get(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->animationsStarted(), 0);

    ASSERT_TRUE(openByRequest());
    QTest::keyClick(view->drawer()->page(), Qt::Key_Escape);
    ASSERT_TRUE(settle(false));
    EXPECT_FALSE(view->drawer()->isVisible());
    EXPECT_FALSE(view->scrim()->isVisible());
    EXPECT_EQ(view->animationsStarted(), 2);
}

// A press on the dimmed dashboard closes the drawer and never reaches the dashboard; once the
// drawer is closed, the same press does reach it.
TEST_F(MainWindowViewTest, AScrimPressClosesWithoutReachingTheDashboard)
{
    ASSERT_TRUE(openByRequest());
    clickWindowAt(QPoint(200, 400));
    ASSERT_TRUE(settle(false));
    EXPECT_EQ(home->presses, 0);

    clickWindowAt(QPoint(200, 400));
    EXPECT_EQ(home->presses, 1);
}

// The close button closes; its help names Esc.
TEST_F(MainWindowViewTest, TheCloseButtonCloses)
{
    ASSERT_TRUE(openByRequest());
    DrawerCloseButton* close = view->drawer()->closeButton();
    EXPECT_EQ(close->toolTip(), QStringLiteral("关闭设置（Esc）"));
    EXPECT_EQ(view->drawer()->title()->text(), QStringLiteral("奥 术 · SETTINGS"));
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(settle(false));
}

// An opening during a closing turns back from where the drawer is. The animations run on a
// clock the test steps: on wall-clock time a busy machine can let the whole closing pass before
// the test looks.
TEST_F(MainWindowViewTest, AnOpeningDuringAClosingTurnsBack)
{
    ASSERT_TRUE(openByRequest());
    SteppedAnimationDriver clock;
    ASSERT_TRUE(clock.takeOver());
    view->closeDrawer();
    for (int i = 0; i < 100 && view->drawerProgress() > 0.5; ++i)
        clock.step(10);
    const double turnedAt = view->drawerProgress();
    ASSERT_GT(turnedAt, 0.0);
    ASSERT_LE(turnedAt, 0.5);
    ASSERT_TRUE(view->isAnimating());
    view->openDrawerIfClosed();
    QList<double> seen;
    for (int i = 0; i < 100 && view->isAnimating(); ++i) {
        clock.step(10);
        seen << view->drawerProgress();
    }
    ASSERT_FALSE(view->isAnimating());
    EXPECT_TRUE(view->isSettingsOpen());
    EXPECT_EQ(view->drawerProgress(), 1.0);
    EXPECT_GE(seen.constFirst(), turnedAt - 0.05) << "no jump back to closed";
    EXPECT_EQ(view->animationsStarted(), 3);
}

// Every slide takes 0.26 s on the ease-in-out cubic (0.42, 0) (0.58, 1): slow at both ends,
// symmetric about the middle.
TEST(MainWindowViewEasingTest, SlidesEaseInAndOut)
{
    EXPECT_EQ(MainWindowView::kAnimationMs, 260);
    const QEasingCurve curve = MainWindowView::drawerEasing();
    EXPECT_NEAR(curve.valueForProgress(0.5), 0.5, 1e-3);
    EXPECT_NEAR(curve.valueForProgress(0.25) + curve.valueForProgress(0.75), 1.0, 1e-3);
    EXPECT_NEAR(curve.valueForProgress(0.25), 0.1291, 2e-3);
    EXPECT_LT(curve.valueForProgress(0.05), 0.05);
    EXPECT_DOUBLE_EQ(curve.valueForProgress(1.0), 1.0);
}

// Hiding and showing the window keeps an open drawer open where it was.
TEST_F(MainWindowViewTest, AnOpenDrawerSurvivesHideAndShow)
{
    ASSERT_TRUE(openByRequest());
    view->hide();
    QCoreApplication::processEvents();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_TRUE(view->isSettingsOpen());
    expectDrawerAtTheRightEdge();
}

// The drawer's page takes the kit's dark colours, and the scrim dims the dashboard. The open
// window goes to <build>/gallery/settings_drawer.png for a person to look at.
TEST_F(MainWindowViewTest, DrawsTheDrawerDarkOverADimmedDashboard)
{
    QImage closed(view->size(), QImage::Format_ARGB32_Premultiplied);
    view->render(&closed);
    ASSERT_TRUE(openByRequest());
    EXPECT_EQ(appearanceOf(view->drawer()->page()), Appearance::Dark);

    QImage open(view->size(), QImage::Format_ARGB32_Premultiplied);
    view->render(&open);
    const QPoint dimmed(view->width() / 4, 12); // near the backdrop's top glow
    const QColor before = closed.pixelColor(dimmed);
    const QColor after = open.pixelColor(dimmed);
    EXPECT_NEAR(after.red(), before.red() * 0.6, 3);
    EXPECT_NEAR(after.blue(), before.blue() * 0.6, 3);
    // The page background inside the drawer, left of the cards: the dark design background.
    const QPoint inPage(view->width() - MainWindowView::kDrawerWidth + 8, view->height() - 6);
    EXPECT_EQ(open.pixelColor(inPage).rgb(), QColor(0x16, 0x18, 0x1D).rgb());
    // The thin purple line along the drawer's left edge lies over the page.
    const QColor edge = open.pixelColor(view->width() - MainWindowView::kDrawerWidth, view->height() - 6);
    EXPECT_GT(edge.blue(), 0x1D);

    EXPECT_TRUE(test::saveGalleryPicture(open, QStringLiteral("settings_drawer.png")));
}

// The drawer's page scrolls with the thin dossier bar (no arrow buttons) down to the monitored
// list, whose editor shows the stored list in the drawer's dark colours. The scrolled drawer goes
// to <build>/gallery/settings_drawer_monitor_list.png.
TEST_F(MainWindowViewTest, TheDrawerScrollsToTheMonitoredList)
{
    SanSettings listed = coordinator->settings();
    listed.monitoredAppBundleIds = {QStringLiteral("org.gnome.Terminal")};
    listed.monitoredHosts = {QStringLiteral("bilibili.com"), QStringLiteral("zhihu.com")};
    SanCoordinatorTestAccess(*coordinator).publishSettings(listed);
    catalog.setApps({DesktopApp{QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), {}, {}, {}}});
    ASSERT_TRUE(openByRequest());
    SettingsPage* page = view->drawer()->page();
    QScrollBar* bar = page->scrollArea()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << "the page is taller than the window";
    EXPECT_LE(bar->width(), 8);

    MonitorListSettingsView* editor = page->monitorList();
    EXPECT_EQ(appearanceOf(editor), Appearance::Dark);
    EXPECT_EQ(editor->hostRowHosts(), listed.monitoredHosts);
    page->scrollArea()->ensureWidgetVisible(editor, 0, 40);
    QCoreApplication::processEvents();
    EXPECT_GT(bar->value(), 0);
    const QRect shown = QRect(editor->mapTo(view.get(), QPoint()), editor->size()) & view->rect();
    EXPECT_GT(shown.height(), 200) << "the editor is in view";

    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    view->render(&image);
    // The bar's handle sits on the drawer's right edge in the dossier purple.
    const QPoint handle = bar->mapTo(view.get(), QPoint(bar->width() / 2, bar->height() / 2));
    QColor handleColor;
    for (int y = 0; y < bar->height(); ++y) {
        const QColor c = image.pixelColor(handle.x(), bar->mapTo(view.get(), QPoint(0, y)).y());
        if (c.blue() > handleColor.blue())
            handleColor = c;
    }
    EXPECT_GT(handleColor.blue(), handleColor.green() + 30);
    EXPECT_TRUE(test::saveGalleryPicture(image, QStringLiteral("settings_drawer_monitor_list.png")));
}

// Under the header the drawer's page fades into its background over the view's top 12 pixels
// instead of being cut off; below those it is untouched. The scrolled drawer goes to
// <build>/gallery/settings_drawer_scrolled_fade.png.
TEST_F(MainWindowViewTest, ScrolledContentFadesUnderTheHeader)
{
    ASSERT_TRUE(openByRequest());
    SettingsPage* page = view->drawer()->page();
    const test::EdgeRows rows = test::topEdgeRows(view.get(), page->scrollArea(),
                                                  SanPalette::background().resolve(page), ScrollEdgeFade::kHeight);
    ASSERT_TRUE(rows.found) << "the page scrolls its content past the edge";
    EXPECT_LT(rows.atEdge, rows.lower * 0.2) << "faded at the edge";
    EXPECT_EQ(rows.changedPastFade, 0) << "untouched below the fade";
    EXPECT_TRUE(test::saveGalleryPicture(rows.picture, QStringLiteral("settings_drawer_scrolled_fade.png")));
}

} // namespace
} // namespace velmora
