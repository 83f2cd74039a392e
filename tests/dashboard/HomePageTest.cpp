// The home page as a whole: its grid on screen, the SAN card and orb, the gear, the view state
// it keeps across showings and the pictures it leaves for a person to look at.
#include "core/CoordinatorFixture.h"
#include "core/SanCoordinatorTestAccess.h"
#include "dashboard/CenterEyeRig.h"
#include "dashboard/CenterEyeView.h"
#include "dashboard/DailyQuestsCard.h"
#include "dashboard/HomePage.h"
#include "dashboard/MainWindowVisibility.h"
#include "dashboard/PollutionRadarCard.h"
#include "dashboard/SanCardView.h"
#include "dashboard/SanColorScheme.h"
#include "dashboard/SanCurveCard.h"
#include "dashboard/V3CurveView.h"
#include "dashboard/V3PlaqueHeader.h"
#include "dashboard/V3SanOrbView.h"
#include "dashboard/V3VesselsListView.h"
#include "dashboard/VesselsCard.h"
#include "support/EventLoopWait.h"
#include "support/GalleryPicture.h"
#include "ui_kit/V3Backdrop.h"
#include "ui_kit/V3Card.h"
#include "ui_kit/V3Palette.h"
#include "effects/TentacleField.h"
#include "platform/DateHelpers.h"

#include "../ui_kit/RenderHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace velmora {
namespace {

using test::near;
using test::over;

QColor pixel(const QImage& image, double x, double y)
{
    return test::at(image, x, y);
}

class HomePageTest : public test::CoordinatorFixture
{
protected:
    void SetUp() override
    {
        CoordinatorFixture::SetUp();
        make();
        page = std::make_unique<HomePage>(*coordinator, visibility, clock, eyeRig.services());
        page->resize(1280, 880);
        // A widget that was never shown gets its resize event at its first paint or show.
        test::renderWidget(*page);
    }

    void TearDown() override { page.reset(); }

    test::CenterEyeRig eyeRig;

    QImage render() { return test::renderWidget(*page); }

    // A page point of the orb square: fractions of the flask radius from its centre.
    QPointF orbPoint(double fx, double fy) const
    {
        V3SanOrbView* orb = page->sanCard()->orb();
        const QRectF square = orb->orbRect();
        const QPointF centre = QPointF(orb->mapTo(page.get(), QPoint(0, 0))) + square.center();
        const double r = square.width() * 0.4;
        return centre + QPointF(fx * r, fy * r);
    }

    // Books `seconds` of time away from the machine (input idle for minutes).
    void idleAway(int seconds)
    {
        idle.setSeconds(600);
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1);
            timer().tick(clock.now());
        }
        idle.setSeconds(0);
        settle();
    }

    MainWindowVisibility visibility;
    std::unique_ptr<HomePage> page;
};

// The five cards sit where the grid puts them and each is painted over the backdrop; the
// gutters between them show the backdrop (with the cards' shadows), not a card.
TEST_F(HomePageTest, CardsAndGuttersOnScreen)
{
    const HomeLayout& l = page->currentLayout();
    const std::pair<HomeCard, QRectF> cards[] = {
        {HomeCard::sanity, l.sanCard},          {HomeCard::curve, l.curveCard},
        {HomeCard::pollution, l.pollutionCard}, {HomeCard::vessels, l.vesselsCard},
        {HomeCard::quests, l.questsCard},
    };
    const QImage image = render();

    // What the page should show: the backdrop, the cards' outside parts, the card faces.
    const QImage reference = test::paintImage(page->size(), 1, [&](QPainter& p) {
        V3Backdrop::paint(p, QRectF(page->rect()));
        V3PlaqueHeader::paintOutside(p, l.plaque);
        for (const auto& [card, rect] : cards)
            V3Card::paintOutside(p, QRectF(page->card(card)->geometry()), true);
        for (const auto& [card, rect] : cards)
            V3Card::paintCard(p, QRectF(page->card(card)->geometry()), page->card(card)->cardStyle());
    });
    const QImage backdrop = test::paintImage(page->size(), 1, [&](QPainter& p) { V3Backdrop::paint(p, QRectF(page->rect())); });

    for (const auto& [card, rect] : cards) {
        EXPECT_NEAR(page->card(card)->geometry().left(), rect.left(), 0.5);
        EXPECT_NEAR(page->card(card)->geometry().width(), rect.width(), 1.0);
        // In the right padding, a third down: clear of the corner marks, the picture and the content.
        const QPointF probe(rect.right() - 12, rect.top() + rect.height() * 0.35);
        EXPECT_TRUE(near(pixel(image, probe.x(), probe.y()), pixel(reference, probe.x(), probe.y()), 4))
            << "card at " << rect.left() << "," << rect.top();
        EXPECT_FALSE(near(pixel(image, probe.x(), probe.y()), pixel(backdrop, probe.x(), probe.y()), 2))
            << testing::PrintToString(pixel(image, probe.x(), probe.y())) << " over "
            << testing::PrintToString(pixel(backdrop, probe.x(), probe.y()));
    }
    // Each gutter's middle, and the step back into the card before it (to the left or above).
    const std::pair<QPointF, QPointF> gutters[] = {
        {{(l.sanCard.right() + l.curveCard.left()) / 2, l.sanCard.center().y()}, {-16, 0}},
        {{(l.pollutionCard.right() + l.vesselsCard.left()) / 2, l.pollutionCard.center().y()}, {-16, 0}},
        {{(l.vesselsCard.right() + l.questsCard.left()) / 2, l.questsCard.center().y()}, {-16, 0}},
        {{l.curveCard.center().x(), (l.curveCard.bottom() + l.vesselsCard.top()) / 2}, {0, -16}},
        {{l.sanCard.center().x() + 120, (l.plaque.bottom() + l.sanCard.top()) / 2}, {0, -16}},
    };
    for (const auto& [g, back] : gutters) {
        const QPointF before = g + back;
        EXPECT_TRUE(near(pixel(image, g.x(), g.y()), pixel(reference, g.x(), g.y()), 4)) << g.x() << "," << g.y();
        EXPECT_FALSE(near(pixel(image, g.x(), g.y()), pixel(image, before.x(), before.y()), 2)) << g.x() << "," << g.y();
    }
}

// Every card holds its own content; content given to a card lands inside it and replaces what
// it held.
TEST_F(HomePageTest, CardContentIsInjected)
{
    EXPECT_EQ(page->curveCard()->parentWidget(), page->card(HomeCard::curve));
    EXPECT_EQ(page->questsCard()->parentWidget(), page->card(HomeCard::quests));
    EXPECT_EQ(page->sanCard()->parentWidget(), page->card(HomeCard::sanity));

    QPointer<QLabel> first = new QLabel(QStringLiteral("first"));
    page->setCardContent(HomeCard::vessels, first);
    QPointer<QLabel> second = new QLabel(QStringLiteral("second"));
    page->setCardContent(HomeCard::vessels, second);
    page->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the old content is released";
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(second->parentWidget(), page->card(HomeCard::vessels));
    EXPECT_TRUE(page->card(HomeCard::vessels)->rect().contains(second->geometry()));
    EXPECT_EQ(page->card(HomeCard::vessels)->contentLayout()->count(), 1);

    // The SAN card's own content can be replaced too; the page then no longer drives it.
    page->setCardContent(HomeCard::sanity, new QLabel(QStringLiteral("other")));
    EXPECT_EQ(page->sanCard(), nullptr);
    SanCoordinatorTestAccess(*coordinator).debugSetSan(40);
    QWidget hidden;
    visibility.attach(&hidden);
    settle();
    EXPECT_FALSE(visibility.isAnimating());
    test::renderWidget(*page);
}

// The pollution and vessels cards show the coordinator's list of the day, and follow it when
// the list is refreshed.
TEST_F(HomePageTest, TodayCardsFollowTheCoordinatorsList)
{
    auto* vessels = page->card(HomeCard::vessels)->findChild<VesselsCard*>();
    ASSERT_NE(vessels, nullptr);
    ASSERT_NE(page->card(HomeCard::pollution)->findChild<PollutionRadarCard*>(), nullptr);
    EXPECT_FALSE(vessels->emptyState()->isHidden()) << "an empty day shows the empty state";

    appUsage->add(QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), 600, clock.now());
    coordinator->refreshAppUsage(clock.now());
    settle();
    ASSERT_FALSE(coordinator->todayAppList().isEmpty());
    EXPECT_TRUE(vessels->emptyState()->isHidden()) << "a recorded application replaces the empty state";
    EXPECT_FALSE(vessels->scrollArea()->isHidden());
}

// The list of the day is announced at every refresh of the day's usage; the cards redraw only
// when it holds something new.
TEST_F(HomePageTest, TodayCardsRedrawOnlyForANewList)
{
    auto* list = page->card(HomeCard::vessels)->findChild<V3VesselsListView*>();
    ASSERT_NE(list, nullptr);
    appUsage->add(QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), 600, clock.now());
    coordinator->refreshAppUsage(clock.now());
    visibility.attach(page.get());
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    ASSERT_TRUE(test::waitUntil([&] { return visibility.isAnimating(); }));
    settle();
    QCoreApplication::processEvents();

    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    list->installEventFilter(&counter);
    // Posted repaints are delivered by the next turn of the event loop.
    Q_EMIT coordinator->todayAppListChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0) << "the same list again";

    appUsage->add(QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), 60, clock.now());
    coordinator->refreshAppUsage(clock.now());
    ASSERT_TRUE(test::waitUntil([&] { return counter.paints > 0; })) << "a new list redraws";
}

// The SAN card follows the coordinator's published SAN (label, headline, orb) and reads the
// immersion clock; its widgets stay the same objects.
TEST_F(HomePageTest, SanCardFollowsTheCoordinator)
{
    SanCardView* card = page->sanCard();
    V3SanOrbView* orb = card->orb();
    SanCoordinatorTestAccess(*coordinator).debugSetSan(30);
    settle();
    EXPECT_EQ(card->stateLabel()->text(), QStringLiteral("Troubled"));
    EXPECT_DOUBLE_EQ(orb->san(), 30);
    SanCoordinatorTestAccess(*coordinator).setTodayImmersionSeconds(3725);
    card->refreshClock();
    EXPECT_EQ(card->clockText(), QStringLiteral("01:02:05"));
    EXPECT_EQ(page->sanCard(), card);
    EXPECT_EQ(card->orb(), orb);
    EXPECT_DOUBLE_EQ(orb->orbSize(), 150);
    EXPECT_LE(card->clockRect().bottom(), card->height() + 10) << "the clock fits the card at 1280 x 880";
}

// The liquid fills the flask to SAN: full and teal at 100, half at 50 (a point near the top is
// the bare disc, one near the bottom liquid), gone at 0 (the bottom shows the disc).
TEST_F(HomePageTest, OrbLiquidAndDisc)
{
    const QColor disc(20, 10, 38);
    const QPointF low = orbPoint(-0.55, 0.55);
    const QPointF high = orbPoint(-0.3, -0.7);

    SanCoordinatorTestAccess(*coordinator).debugSetSan(100);
    settle();
    QImage image = render();
    // The front liquid over the back liquid over the disc, at the gradients' share of the square.
    const SanColorScheme c = SanColorScheme::forSan(100).withLayerOpacities();
    const double t = 0.5 + 0.55 * 0.4;
    const QColor back = V3Palette::mix(c.backTop, c.backBottom, t);
    const QColor front = V3Palette::mix(c.liquidMid, c.liquidBottom, (t - 0.55) / 0.45);
    EXPECT_TRUE(near(pixel(image, low.x(), low.y()), over(front, over(back, disc)), 8))
        << "got " << testing::PrintToString(pixel(image, low.x(), low.y()));
    EXPECT_FALSE(near(pixel(image, high.x(), high.y()), disc, 10)) << "full at 100";

    SanCoordinatorTestAccess(*coordinator).debugSetSan(50);
    settle();
    image = render();
    EXPECT_TRUE(near(pixel(image, high.x(), high.y()), disc, 2)) << "above the level: the disc";
    EXPECT_FALSE(near(pixel(image, low.x(), low.y()), disc, 10)) << "below the level: liquid";

    SanCoordinatorTestAccess(*coordinator).debugSetSan(0);
    settle();
    image = render();
    EXPECT_TRUE(near(pixel(image, low.x(), low.y()), disc, 2)) << "empty at 0";
}

// While paused the waves stand still (two grabs 0.2 s apart match); while animating they move.
TEST_F(HomePageTest, OrbFramesMoveOnlyWhileAnimating)
{
    double now = 100;
    V3SanOrbView* orb = page->sanCard()->orb();
    orb->setTimeSource([&] { return now; });
    SanCoordinatorTestAccess(*coordinator).debugSetSan(60);
    settle();
    auto grab = [&] { return test::renderWidget(*orb); };

    orb->setPaused(true);
    const QImage pausedA = grab();
    now += 0.2;
    EXPECT_EQ(grab(), pausedA);

    orb->setPaused(false);
    const QImage movingA = grab();
    now += 0.2;
    EXPECT_NE(grab(), movingA);
}

// The page's animations run only while the window is on screen: minimising stops the orb's
// frames and the clock's seconds, restoring starts them again.
TEST_F(HomePageTest, AnimationsFollowTheWindow)
{
    SanCoordinatorTestAccess(*coordinator).debugSetSan(60);
    settle();
    visibility.attach(page.get());
    page->show();
    SanCardView* card = page->sanCard();
    ASSERT_TRUE(test::waitUntil([&] { return visibility.isAnimating(); }));
    EXPECT_TRUE(card->orb()->isTicking());
    EXPECT_TRUE(card->isClockTicking());

    page->showMinimized();
    ASSERT_TRUE(test::waitUntil([&] { return !visibility.isAnimating(); }));
    EXPECT_FALSE(card->orb()->isTicking());
    EXPECT_FALSE(card->isClockTicking());

    page->showNormal();
    ASSERT_TRUE(test::waitUntil([&] { return visibility.isAnimating(); }));
    EXPECT_TRUE(card->orb()->isTicking());
    EXPECT_TRUE(card->isClockTicking());

    page->hide();
    ASSERT_TRUE(test::waitUntil([&] { return !visibility.isAnimating(); }));
    EXPECT_FALSE(card->orb()->isTicking());
}

// Each press of the gear asks once for the settings and changes nothing on the page; the ornament
// over the tile's corner does not take the click.
TEST_F(HomePageTest, GearSendsOpenSettingsOncePerClick)
{
    page->show();
    QSignalSpy spy(page.get(), &HomePage::openSettingsRequested);
    PlaqueGearButton* gear = page->plaque()->gearButton();
    EXPECT_EQ(gear->toolTip(), QStringLiteral("设置"));
    const QString date = page->dateText();
    QTest::mouseClick(gear, Qt::LeftButton);
    settle();
    EXPECT_EQ(spy.count(), 1);
    QTest::mouseClick(gear, Qt::LeftButton);
    settle();
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(page->dateText(), date);

    const QPoint corner = gear->mapTo(page.get(), QPoint(gear->width() - 2, gear->height() - 2));
    EXPECT_EQ(page->childAt(corner), gear);
}

// The plaque's date is taken again at each appearance; the away baselines only at the first.
TEST_F(HomePageTest, AppearanceStep)
{
    idleAway(100);
    page->show();
    settle();
    EXPECT_EQ(page->dateText(), QStringLiteral("MMXXV \u00B7 III \u00B7 VII"));
    EXPECT_TRUE(page->ritualBook().baselinesCaptured());
    const qint64 first = coordinator->todayIdleAwaySeconds();
    EXPECT_GE(first, 100);
    EXPECT_EQ(page->ritualBook().baselinesFor(clock.now()).idle, first);

    page->hide();
    idleAway(300);
    page->show();
    settle();
    EXPECT_EQ(page->ritualBook().baselinesFor(clock.now()).idle, first) << "not taken again";
    EXPECT_EQ(page->ritualBook().awaySecondsSinceBaseline(page->awayCounters(), clock.now()), 300);

    page->hide();
    clock.set(at("2025-04-01T09:00:00"));
    page->show();
    settle();
    EXPECT_EQ(page->dateText(), QStringLiteral("MMXXV \u00B7 IV \u00B7 I"));
}

// A finished ritual takes its points off today's weighted seconds through the coordinator.
TEST_F(HomePageTest, FinishedRitualRelievesTheCoordinator)
{
    setWeighted(7200);
    const double before = coordinator->currentSan();
    page->ritualBook().startRitualAction(RitualQuest::meditation);
    clock.advance(300);
    page->ritualBook().finishRitual(RitualQuest::meditation);
    settle();
    EXPECT_NEAR(coordinator->currentSan() - before, 15, 1e-6);
    page->ritualBook().usePotionAction();
    settle();
    EXPECT_EQ(coordinator->recoveryPotionsRemaining(), 2);
}

using StoredAwayCounters = test::CoordinatorFixture;

// Away counters stored near the 64-bit limit (a store edited by hand) come in as a whole day's at
// most: the page adds them up without overflowing, and its estimate still moves with time away.
TEST_F(StoredAwayCounters, HomePageAddsThemUp)
{
    for (const QString& prefix :
         {ImmersionTimer::idleAwayKeyPrefix, ImmersionTimer::lockedKeyPrefix, ImmersionTimer::dispSleepKeyPrefix})
        defaults.setInteger(prefix + DateHelpers::dayKey(clock.now()), 9223372036854775800);
    make();
    MainWindowVisibility visibility;
    test::CenterEyeRig eyeRig;
    HomePage page(*coordinator, visibility, clock, eyeRig.services());
    page.resize(1280, 880);
    page.show(); // takes the away baselines
    idle.setSeconds(600);
    for (int i = 0; i < 60; ++i)
        second();
    EXPECT_EQ(page.ritualBook().awaySecondsSinceBaseline(page.awayCounters(), clock.now()), 60);
}

// The curve follows the coordinator's published SAN and readings; the eye grows behind the orb
// below 90 and pauses with it.
TEST_F(HomePageTest, CurveAndEyeFollowTheCoordinator)
{
    V3CurveView* curve = page->curveCard()->curve();
    CenterEyeView* eye = page->sanCard()->eye();
    EXPECT_DOUBLE_EQ(eye->viewSize(), 300) << "twice the orb";
    EXPECT_EQ(curve->samples().size(), 25u) << "no history yet: the placeholder wave";
    EXPECT_DOUBLE_EQ(curve->nowHour(), 10);

    visibility.attach(page.get());
    page->show();
    ASSERT_TRUE(test::waitUntil([&] { return visibility.isAnimating(); }));
    SanCoordinatorTestAccess(*coordinator).debugSetSan(40);
    settle();
    EXPECT_DOUBLE_EQ(curve->nowValue(), 40);
    ASSERT_NE(eye->field(), nullptr);
    EXPECT_TRUE(eye->isAnimating());
    page->showMinimized();
    ASSERT_TRUE(test::waitUntil([&] { return !visibility.isAnimating(); }));
    EXPECT_FALSE(eye->isAnimating());
    page->showNormal();
    ASSERT_TRUE(test::waitUntil([&] { return visibility.isAnimating(); }));
    EXPECT_TRUE(eye->isAnimating());
    SanCoordinatorTestAccess(*coordinator).debugSetSan(95);
    settle();
    EXPECT_EQ(eye->field(), nullptr);
}

// While its window is off screen the page leaves its cards as they are; they catch up with the
// coordinator when the window shows again.
TEST_F(HomePageTest, OffScreenCardsCatchUpWhenShown)
{
    SanCardView* card = page->sanCard();
    V3CurveView* curve = page->curveCard()->curve();
    auto* vessels = page->card(HomeCard::vessels)->findChild<VesselsCard*>();
    ASSERT_NE(vessels, nullptr);
    visibility.attach(page.get());
    page->show();
    ASSERT_TRUE(test::waitUntil([&] { return visibility.isAnimating(); }));
    SanCoordinatorTestAccess(*coordinator).debugSetSan(70);
    settle();
    EXPECT_DOUBLE_EQ(card->orb()->san(), 70);

    page->hide();
    ASSERT_TRUE(test::waitUntil([&] { return !visibility.isAnimating(); }));
    SanCoordinatorTestAccess(*coordinator).debugSetSan(30);
    appUsage->add(QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), 600, clock.now());
    coordinator->refreshAppUsage(clock.now());
    settle();
    EXPECT_DOUBLE_EQ(card->orb()->san(), 70) << "not while the window is closed";
    EXPECT_DOUBLE_EQ(curve->nowValue(), 70);
    EXPECT_FALSE(vessels->emptyState()->isHidden());

    page->show();
    EXPECT_DOUBLE_EQ(card->orb()->san(), 30) << "up to date before the first paint";
    EXPECT_TRUE(vessels->emptyState()->isHidden());
    ASSERT_TRUE(test::waitUntil([&] { return visibility.isAnimating(); }));
    EXPECT_DOUBLE_EQ(card->orb()->san(), 30);
    EXPECT_EQ(card->stateLabel()->text(), QStringLiteral("Troubled"));
    EXPECT_DOUBLE_EQ(curve->nowValue(), 30);
    EXPECT_TRUE(vessels->emptyState()->isHidden());
}

// The whole page at SAN 72 and 18, for a person to look at: <build>/gallery/dashboard-*.png.
TEST_F(HomePageTest, WritesGalleryPictures)
{
    SanCoordinatorTestAccess(*coordinator).setTodayImmersionSeconds(3 * 3600 + 25 * 60 + 7);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    settle();
    for (double san : {72.0, 18.0}) {
        SanCoordinatorTestAccess(*coordinator).debugSetSan(san);
        settle();
        page->sanCard()->refreshClock();
        // The tentacles have grown and eased to their scale before the picture is taken.
        if (CenterEyeView* eye = page->sanCard()->eye(); eye->field()) {
            eyeRig.run(*eye, 1.1);
            ASSERT_TRUE(test::waitUntil([&] { return eye->drawnScale() == eye->targetScale(); }));
        }
        EXPECT_TRUE(test::saveGalleryPicture(render(), QStringLiteral("dashboard-%1.png").arg(int(san))));
    }
}

} // namespace
} // namespace velmora
