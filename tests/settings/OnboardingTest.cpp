#include "core/AppEvents.h"
#include "core/SanCoordinatorTestAccess.h"
#include "core/UserDefaultsSettingsStorage.h"
#include "platform/fake/FakeAppCatalog.h"
#include "platform/fake/FakeNotificationServerProbe.h"
#include "settings/MonitorListSettingsView.h"
#include "settings/OnboardingController.h"
#include "settings/OnboardingSteps.h"
#include "settings/OnboardingView.h"
#include "settings/OnboardingWindow.h"
#include "settings/MonitoredRowsProbe.h"
#include "settings/SettingsFixture.h"
#include "settings/ScrollEdgeProbe.h"
#include "settings/detail/ScrollEdgeFade.h"
#include "settings/detail/StepDots.h"
#include "settings/detail/VirtualScrollArea.h"
#include "support/EventLoopWait.h"
#include "support/GalleryPicture.h"
#include "ui_kit/CapsuleButton.h"
#include "ui_kit/ParagraphLabel.h"
#include "ui_kit/V3Palette.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QTest>

namespace velmora {
namespace {

using Step = OnboardingStep;

using test::waitUntil;

// The pages in order, with their back button, primary title and neighbours.
TEST(OnboardingStepsTest, NavigationByStep)
{
    const struct
    {
        Step step;
        bool back;
        const char* primary;
        std::optional<Step> previous;
        std::optional<Step> next;
    } cases[] = {
        {Step::intro, false, "继续", std::nullopt, Step::sanConcept},
        {Step::sanConcept, true, "继续", Step::intro, Step::permissions},
        {Step::permissions, true, "继续", Step::sanConcept, Step::monitor},
        {Step::monitor, true, "开始监视", Step::permissions, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OnboardingSteps::hasBack(c.step), c.back) << int(c.step);
        EXPECT_EQ(OnboardingSteps::primaryTitle(c.step), QString::fromUtf8(c.primary)) << int(c.step);
        EXPECT_EQ(OnboardingSteps::previous(c.step), c.previous) << int(c.step);
        EXPECT_EQ(OnboardingSteps::next(c.step), c.next) << int(c.step);
    }
}

// The current dot is wide; dots up to it are lit.
TEST(OnboardingStepsTest, DotsPerStep)
{
    using OnboardingSteps::Dot;
    const Dot wideLit{22, true}, lit{8, true}, dim{8, false};
    const struct
    {
        Step current;
        std::array<Dot, 4> dots;
    } cases[] = {
        {Step::intro, {wideLit, dim, dim, dim}},
        {Step::permissions, {lit, lit, wideLit, dim}},
        {Step::monitor, {lit, lit, lit, wideLit}},
    };
    for (const auto& c : cases)
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(OnboardingSteps::dot(OnboardingSteps::allSteps[i], c.current), c.dots[i]) << int(c.current) << i;
}

class OnboardingTest : public test::SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeRecording();
        controller = std::make_unique<OnboardingController>(&catalog, [] { return QList<DesktopApp>{}; }, probe);
    }

    void TearDown() override { controller.reset(); }

    OnboardingView& shownView()
    {
        controller->show(*coordinator);
        return *controller->window()->view();
    }

    FakeAppCatalog catalog;
    FakeNotificationServerProbe probe;
    std::unique_ptr<OnboardingController> controller;
};

// Walking forward and back moves one page at a time; Return acts as the primary button; the
// buttons and dots follow the page.
TEST_F(OnboardingTest, NavigatesWithButtonsAndReturn)
{
    OnboardingView& view = shownView();
    EXPECT_EQ(view.step(), Step::intro);
    EXPECT_FALSE(view.backButton()->isVisible());
    EXPECT_EQ(view.primaryButton()->text(), QStringLiteral("继续"));
    view.goBack();
    EXPECT_EQ(view.step(), Step::intro);

    QTest::keyClick(controller->window(), Qt::Key_Return); // no focused child: the window gets it
    EXPECT_EQ(view.step(), Step::sanConcept);
    EXPECT_TRUE(view.backButton()->isVisible());
    QTest::mouseClick(view.primaryButton(), Qt::LeftButton);
    QTest::keyClick(view.primaryButton(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(view.step(), Step::monitor);
    EXPECT_EQ(view.primaryButton()->text(), QStringLiteral("开始监视"));
    EXPECT_EQ(view.dots()->step(), Step::monitor);
    ASSERT_TRUE(waitUntil([&] { return !view.isAnimating(); })) << "the change eases in and ends";
    const QList<QRectF> dots = view.dots()->dotRects();
    EXPECT_EQ(dots.last().width(), 22);
    EXPECT_EQ(dots.first().width(), 8);
    QTest::mouseClick(view.backButton(), Qt::LeftButton);
    EXPECT_EQ(view.step(), Step::permissions);
    EXPECT_FALSE(coordinator->settings().hasCompletedOnboarding);
}

// Finishing saves the completed record before the window goes, then asks for the main window.
TEST_F(OnboardingTest, FinishSavesThenHidesThenAsksForTheMainWindow)
{
    OnboardingView& view = shownView();
    OnboardingWindow* window = controller->window();
    QList<QString> order;
    struct HideWatch : QObject
    {
        std::function<void()> onHide;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Hide)
                onHide();
            return false;
        }
    } watch;
    watch.onHide = [&] {
        order << (saves().isEmpty() || !saves().constLast().hasCompletedOnboarding ? QStringLiteral("hide-unsaved")
                                                                                   : QStringLiteral("hide"));
    };
    window->installEventFilter(&watch);
    const QMetaObject::Connection c = QObject::connect(&AppEvents::shared(), &AppEvents::openMainWindow, &watch, [&] {
        order << (controller->window() == nullptr && !window->isVisible() ? QStringLiteral("open")
                                                                          : QStringLiteral("open-early"));
    });
    for (int i = 0; i < 3; ++i)
        view.goForward();
    EXPECT_TRUE(order.isEmpty());
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(order, (QStringList{QStringLiteral("hide"), QStringLiteral("open")}));
    ASSERT_EQ(saves().size(), 1);
    EXPECT_TRUE(saves().constLast().hasCompletedOnboarding);
    QObject::disconnect(c);
}

// The finish works, and still asks for the main window, when the controller is gone.
TEST_F(OnboardingTest, FinishWithoutController)
{
    int opens = 0;
    QObject receiver;
    QObject::connect(&AppEvents::shared(), &AppEvents::openMainWindow, &receiver, [&] { ++opens; });
    const std::function<void()> finish = OnboardingController::finishAction(nullptr, *coordinator);
    finish();
    EXPECT_TRUE(coordinator->settings().hasCompletedOnboarding);
    EXPECT_EQ(saves().size(), 1);
    EXPECT_EQ(opens, 1);
}

// A second show keeps the one window; a close is refused until the program quits.
TEST_F(OnboardingTest, OneWindowThatOnlyFinishingEnds)
{
    controller->show(*coordinator);
    OnboardingWindow* window = controller->window();
    ASSERT_NE(window, nullptr);
    controller->show(*coordinator);
    EXPECT_EQ(controller->window(), window);
    EXPECT_EQ(window->size(), QSize(660, 660));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);

    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    controller->prepareForQuit();
    EXPECT_TRUE(window->close());
}

// The notifications card shows "已授权" exactly when a server answers, asked each time the page
// shows and when the button is pressed.
TEST_F(OnboardingTest, NotificationCardFollowsTheServer)
{
    OnboardingView& view = shownView();
    view.goForward();
    view.goForward();
    ASSERT_EQ(view.step(), Step::permissions);
    EXPECT_EQ(probe.probes(), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.notifGranted());
    EXPECT_TRUE(view.notificationButton()->isVisible());

    probe.setAvailable(true);
    QTest::mouseClick(view.notificationButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view.notifGranted(); }));
    EXPECT_EQ(probe.probes(), 2);
    EXPECT_FALSE(view.notificationButton()->isVisible());
    EXPECT_TRUE(view.grantedMark()->isVisible());

    probe.setAvailable(false);
    view.goBack();
    view.goForward();
    ASSERT_TRUE(waitUntil([&] { return !view.notifGranted(); }));
    EXPECT_EQ(probe.probes(), 3);
}

// Every page renders on the dark dossier background; the editor's texts take the dark
// appearance. Pictures of each page go to <build>/gallery/onboarding_<n>.png.
TEST_F(OnboardingTest, PagesRenderDark)
{
    OnboardingView& view = shownView();
    for (int page = 0; page < 4; ++page) {
        ASSERT_TRUE(waitUntil([&] { return !view.isAnimating(); }));
        EXPECT_EQ(view.currentPage()->graphicsEffect(), nullptr) << "no effect left once the page stands";
        EXPECT_LE(view.currentPage()->mapTo(&view, view.currentPage()->rect().topRight()).x(), 620) << page;
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        view.render(&image);
        EXPECT_EQ(image.pixelColor(3, view.height() / 2).rgb(), V3Palette::bg1().rgb()) << page;
        // The lit first dot, in the strip's middle row.
        const QRectF first = view.dots()->dotRects().constFirst();
        const QPoint dot = view.dots()->mapTo(&view, first.center().toPoint());
        EXPECT_EQ(image.pixelColor(dot).rgb(), V3Palette::purpleLight().rgb()) << page;
        EXPECT_TRUE(test::saveGalleryPicture(image, QStringLiteral("onboarding_%1.png").arg(page)));
        if (page < 3)
            view.goForward();
    }
    EXPECT_EQ(appearanceOf(view.editor()), Appearance::Dark);
}

// The pages fit their text: no scroll bar on a page that fits, a paragraph that fits on one line
// takes one line's height, and the concept rows stand one line plus their padding (4 + 4) and the
// page's spacing (16) apart.
TEST_F(OnboardingTest, PagesFitTheirText)
{
    OnboardingView& view = shownView();
    for (const Step step : {Step::intro, Step::sanConcept, Step::permissions}) {
        ASSERT_TRUE(waitUntil([&] { return !view.isAnimating(); }));
        ASSERT_EQ(view.step(), step);
        auto* area = view.scrollArea();
        EXPECT_LE(area->widget()->heightForWidth(area->maximumViewportSize().width()),
                  area->maximumViewportSize().height())
            << int(step);
        EXPECT_TRUE(waitUntil([&] { return !area->verticalScrollBar()->isVisible(); })) << int(step);
        const QList<ParagraphLabel*> paragraphs = view.currentPage()->findChildren<ParagraphLabel*>();
        ASSERT_FALSE(paragraphs.isEmpty());
        for (const ParagraphLabel* p : paragraphs) {
            const double line = QFontMetricsF(p->font()).lineSpacing();
            const int lines = p->lineCount(p->width());
            EXPECT_GE(lines, 1);
            EXPECT_NEAR(p->height(), lines * line + (lines - 1) * p->lineSpacing(), 3 * lines)
                << int(step) << qPrintable(p->text());
        }
        if (step == Step::sanConcept) {
            ASSERT_EQ(paragraphs.size(), 4);
            for (int i = 0; i + 1 < 4; ++i) {
                if (paragraphs[i]->lineCount(paragraphs[i]->width()) != 1)
                    continue;
                const int pitch = paragraphs[i + 1]->mapTo(&view, QPoint()).y() - paragraphs[i]->mapTo(&view, QPoint()).y();
                EXPECT_NEAR(pitch, QFontMetricsF(paragraphs[i]->font()).lineSpacing() + 8 + 16, 3) << i;
            }
        }
        view.goForward();
    }
}

// The monitor page still promises what the settings now keep: the list can be changed later.
TEST_F(OnboardingTest, TheMonitorPagePromisesTheSettings)
{
    OnboardingView& view = shownView();
    for (int i = 0; i < 3; ++i)
        view.goForward();
    QStringList texts;
    for (const ParagraphLabel* p : view.currentPage()->findChildren<ParagraphLabel*>())
        texts << p->text();
    EXPECT_TRUE(texts.join(u'|').contains(QStringLiteral("之后也能随时在设置里调整"))) << qPrintable(texts.join(u'|'));
}

// Content scrolled up under the step dots fades into the background over the view's top 12
// pixels instead of being cut off; below those it is untouched. The scrolled page goes to
// <build>/gallery/onboarding_scrolled_fade.png.
TEST_F(OnboardingTest, ScrolledContentFadesUnderTheDots)
{
    SanSettings s = coordinator->settings();
    for (int i = 0; i < 20; ++i)
        s.monitoredHosts << QStringLiteral("site%1.example.com").arg(i);
    SanCoordinatorTestAccess(*coordinator).publishSettings(s);
    OnboardingView& view = shownView();
    for (int i = 0; i < 3; ++i)
        view.goForward();
    ASSERT_TRUE(waitUntil([&] { return !view.isAnimating(); }));

    const test::EdgeRows rows =
        test::topEdgeRows(&view, view.scrollArea(), V3Palette::bg1(), ScrollEdgeFade::kHeight);
    ASSERT_TRUE(rows.found) << "the page scrolls its content past the edge";
    EXPECT_LT(rows.atEdge, rows.lower * 0.2) << "faded at the edge";
    EXPECT_EQ(rows.changedPastFade, 0) << "untouched below the fade";
    EXPECT_TRUE(test::saveGalleryPicture(rows.picture, QStringLiteral("onboarding_scrolled_fade.png")));
}

// A 300,000-character stored host (no host is longer than 253 characters) is left out when the
// record is read; and one that reaches the record another way widens neither the monitor page
// nor what its fade draws beyond the window.
TEST_F(OnboardingTest, AnEndlessHostNeitherReachesThePageNorWidensIt)
{
    const QString endless = QString(300000, u'a') + QStringLiteral(".com");
    QJsonObject stored;
    stored.insert(u"monitoredHosts", QJsonArray{QStringLiteral("bilibili.com"), endless});
    defaults.setBytes(UserDefaultsSettingsStorage::key(), QJsonDocument(stored).toJson(QJsonDocument::Compact));
    const std::unique_ptr<SanCoordinator> reading = makeQuiet(std::make_unique<InMemoryHistoryStore>());
    EXPECT_EQ(reading->settings().monitoredHosts, QStringList{QStringLiteral("bilibili.com")});

    controller->show(*reading);
    OnboardingView& view = *controller->window()->view();
    for (int i = 0; i < 3; ++i)
        view.goForward();
    ASSERT_TRUE(waitUntil([&] { return !view.isAnimating(); }));
    EXPECT_EQ(view.editor()->hostRowHosts(), QStringList{QStringLiteral("bilibili.com")});

    SanSettings s = reading->settings();
    s.monitoredHosts << endless;
    s.monitoredAppBundleIds << endless;
    SanCoordinatorTestAccess(*reading).publishSettings(s);
    view.goBack();
    view.goForward(); // the page fades in again, drawn through an image of its size
    EXPECT_TRUE(view.isAnimating());
    EXPECT_LE(view.currentPage()->width(), OnboardingView::kSize);
    EXPECT_LE(view.editor()->minimumSizeHint().width(), OnboardingView::kSize);
    ASSERT_TRUE(waitUntil([&] { return !view.isAnimating(); }));
    EXPECT_EQ(view.editor()->hostRowHosts().size(), 2);
    EXPECT_LE(view.currentPage()->width(), OnboardingView::kSize);
    controller.reset(); // the window goes before the coordinator it reads
}

// On the last page, lists taller together than any widget can be (300,000 applications and
// 300,000 websites, about 20 million pixels where a widget ends at 16.7 million) are reachable to
// their ends: the middle of each list shows consecutive entries, and the last application and the
// last website show with their texts.
TEST_F(OnboardingTest, AListTallerThanAWidgetIsReachableOnTheLastPage)
{
    constexpr int kLength = 300000;
    SanSettings s = coordinator->settings();
    for (int i = 0; i < kLength; ++i) {
        s.monitoredAppBundleIds << QStringLiteral("org.example.App%1").arg(i);
        s.monitoredHosts << QStringLiteral("site-%1.example.com").arg(i);
    }
    SanCoordinatorTestAccess(*coordinator).publishSettings(s);
    OnboardingView& view = shownView();
    for (int i = 0; i < 3; ++i)
        view.goForward();
    ASSERT_TRUE(waitUntil([&] { return !view.isAnimating(); }));
    QAbstractScrollArea* area = view.scrollArea();
    const auto orderOf = [](const test::ShownRow& row) { return test::numberedEntryOrder(row, kLength, kLength); };

    for (const int target : {kLength / 2, kLength - 1, kLength + kLength / 2}) {
        ASSERT_TRUE(test::scrollToEntry(&view, area, orderOf, target)) << target;
        const QList<test::ShownRow> rows = test::rowsInView(&view, area);
        ASSERT_GE(rows.size(), 3) << target;
        for (qsizetype i = 1; i < rows.size(); ++i) {
            if (orderOf(rows[i - 1]) != kLength - 1) { // the applications' end, then the websites'
                EXPECT_EQ(orderOf(rows[i]), orderOf(rows[i - 1]) + 1) << target << " " << i;
            }
            EXPECT_EQ(rows[i].rect.x(), rows[0].rect.x()) << target << " " << i;
            EXPECT_EQ(rows[i].rect.width(), rows[0].rect.width()) << target << " " << i;
        }
        const auto shown = std::find_if(rows.cbegin(), rows.cend(), [&](const test::ShownRow& row) { return orderOf(row) == target; });
        ASSERT_NE(shown, rows.cend());
        const QString id = s.monitoredAppBundleIds.value(target);
        EXPECT_EQ(shown->texts.join(u'|'), target < kLength ? id + u'|' + id : s.monitoredHosts[target - kLength]);
    }

    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    const QList<test::ShownRow> rows = test::rowsInView(&view, area);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.constLast().texts.join(u'|'), s.monitoredHosts.constLast()) << "the last website";
    controller.reset(); // the window goes before the coordinator it reads
}

} // namespace
} // namespace velmora
