// The strong alert: its faces and texts as functions of the coordinator's values, and the window
// with its keys, its refusal to close and its answers, offscreen.
#include "core/CoordinatorFixture.h"
#include "core/MemeQuotes.h"
#include "core/SanCoordinatorTestAccess.h"
#include "shell/AlertAnswerButton.h"
#include "shell/StrongAlertController.h"
#include "shell/StrongAlertModel.h"
#include "shell/StrongAlertView.h"
#include "shell/detail/RoundedWindowShape.h"
#include "shell/detail/StrongAlertParts.h"
#include "support/EventLoopWait.h"
#include "support/PooledThreads.h"
#include "support/TextFaces.h"
#include "ui_kit/V3Palette.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QGuiApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

using V3Palette::withOpacity;

// The tint uses the unrounded SAN: 59.5 shows 60 but in gold.
TEST(StrongAlertModelTest, SanTintBoundaries)
{
    const std::pair<double, QColor> cases[] = {
        {60.0, V3Palette::teal()},   {59.9, V3Palette::gold()},   {59.5, V3Palette::gold()},
        {40.0, V3Palette::gold()},   {39.9, V3Palette::danger()}, {std::nan(""), V3Palette::danger()},
    };
    for (const auto& [san, color] : cases)
        EXPECT_EQ(StrongAlertModel::sanTint(san), color) << san;
    EXPECT_EQ(StrongAlertModel::sanText(59.5), QStringLiteral("60"));
}

struct FaceCase
{
    const char* name;
    AlertAnswerFace face;
    const char* title;
    std::optional<const char*> subtitle;
    QColor text;
    QColor fill;
    QColor border;
    double borderWidth;
    bool glow;
    bool enabled;
};

// The answer faces of both buttons, resting and lit, with and without potions.
TEST(StrongAlertModelTest, AnswerFaces)
{
    const QColor clear(Qt::transparent);
    const QColor pl = V3Palette::purpleLight();
    const FaceCase cases[] = {
        {"snooze rest", StrongAlertModel::snoozeFace(false), "稍 后 提 醒", {}, pl, clear, withOpacity(pl, 0.65), 1.0, false, true},
        {"snooze lit", StrongAlertModel::snoozeFace(true), "稍 后 提 醒", {}, pl, withOpacity(pl, 0.16), pl, 1.4, true, true},
        {"potion rest", StrongAlertModel::potionFace(3, false), "使 用 恢 复 剂", "+20 SAN · 3/3", V3Palette::ink(),
         withOpacity(pl, 0.32), withOpacity(pl, 0.65), 1.0, false, true},
        {"potion lit", StrongAlertModel::potionFace(1, true), "使 用 恢 复 剂", "+20 SAN · 1/3", V3Palette::ink(),
         withOpacity(pl, 0.55), pl, 1.4, true, true},
        {"spent", StrongAlertModel::potionFace(0, true), "恢 复 剂 已 用 完", {}, V3Palette::inkMuted(), clear,
         withOpacity(V3Palette::purple(), 0.25), 1.0, false, false},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.face.title, QString::fromUtf8(c.title));
        EXPECT_EQ(c.face.subtitle.has_value(), c.subtitle.has_value());
        if (c.subtitle && c.face.subtitle) {
            EXPECT_EQ(*c.face.subtitle, QString::fromUtf8(*c.subtitle));
        }
        EXPECT_EQ(c.face.textColor, c.text);
        EXPECT_EQ(c.face.fill.alpha(), c.fill.alpha());
        if (c.fill.alpha() > 0) {
            EXPECT_EQ(c.face.fill, c.fill);
        }
        EXPECT_EQ(c.face.borderColor, c.border);
        EXPECT_DOUBLE_EQ(c.face.borderWidth, c.borderWidth);
        EXPECT_EQ(c.face.glow.has_value(), c.glow);
        if (c.glow) {
            EXPECT_EQ(*c.face.glow, withOpacity(pl, 0.55));
            EXPECT_DOUBLE_EQ(c.face.glowRadius, 6);
        }
        EXPECT_EQ(c.face.enabled, c.enabled);
    }
    // The spent face never lights up.
    EXPECT_EQ(StrongAlertModel::potionFace(0, true), StrongAlertModel::potionFace(0, false));
    EXPECT_EQ(StrongAlertModel::potionFace(-2, false), StrongAlertModel::potionFace(0, false));
}

// A low-SAN alert names today's immersion in whole minutes (719 s -> 11); a work alert the
// continuous-work minutes unchanged.
TEST(StrongAlertModelTest, MessageMinutes)
{
    using R = AlertEvent::Reason;
    EXPECT_EQ(StrongAlertModel::messageMinutes(R::sanBelow20, 719, 250), 11);
    EXPECT_EQ(StrongAlertModel::messageMinutes(R::sanBelow20, 59, 250), 0);
    EXPECT_EQ(StrongAlertModel::messageMinutes(R::continuousWork4h, 719, 250), 250);
    EXPECT_EQ(StrongAlertModel::messageMinutes(R::sanBelow20, std::numeric_limits<qint64>::max(), 0),
              std::numeric_limits<int>::max());
}

// The first monitored entry wins, else the first entry, else none.
TEST(StrongAlertModelTest, TopApplication)
{
    const AppUsageEntry a{QStringLiteral("a"), QStringLiteral("A"), 300};
    const AppUsageEntry b{QStringLiteral("b"), QStringLiteral("B"), 200};
    const AppUsageEntry c{QStringLiteral("c"), QStringLiteral("C"), 100};
    const QStringList monitored{QStringLiteral("b"), QStringLiteral("c")};
    EXPECT_EQ(StrongAlertModel::topAppName({a, b, c}, monitored), QStringLiteral("B"));
    EXPECT_EQ(StrongAlertModel::topAppName({a, c}, {QStringLiteral("x")}), QStringLiteral("A"));
    EXPECT_EQ(StrongAlertModel::topAppName({a}, {QStringLiteral("A")}), QStringLiteral("A")); // case-sensitive miss
    EXPECT_EQ(StrongAlertModel::topAppName({}, monitored), std::nullopt);
}

TEST(StrongAlertModelTest, TitlesByReason)
{
    EXPECT_EQ(StrongAlertModel::title(AlertEvent::Reason::sanBelow20),
              QStringLiteral("理 智 跌 至 临 界 · 现 实 锚 点 摇 晃"));
    EXPECT_EQ(StrongAlertModel::title(AlertEvent::Reason::continuousWork4h),
              QStringLiteral("调 查 员 · 你 已 4 小 时 未 接 触 现 实"));
}

// The cut window keeps the device pixels the painted card covers and cuts those it leaves
// clear, at pixel ratios 1, 1.5 and 2 alike: no pixel kept is less than about a third covered,
// none cut is more than about two thirds covered, and away from the corners nothing is cut.
TEST(RoundedWindowShapeTest, AgreesWithThePaintedCardAtEachRatio)
{
    for (const double ratio : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const QRectF card(0, 0, StrongAlertView::kCardWidth * ratio, StrongAlertView::kCardHeight * ratio);
        const double radius = StrongAlertView::kCornerRadius * ratio;
        const QRegion kept = detail::RoundedWindowShape::pixelsInside(card, radius);
        QImage painted(card.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        {
            QPainter p(&painted);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(card, radius, radius);
            p.fillPath(path, Qt::white);
        }
        const QRect whole = painted.rect();
        const int box = int(std::ceil(radius)) + 2;
        QRegion corners;
        for (const QPoint& at : {whole.topLeft(), QPoint(whole.right() + 1 - box, 0), QPoint(0, whole.bottom() + 1 - box),
                                 QPoint(whole.right() + 1 - box, whole.bottom() + 1 - box)})
            corners += QRect(at, QSize(box, box));
        EXPECT_EQ(kept.subtracted(corners), QRegion(whole).subtracted(corners));
        int wrong = 0;
        for (const QRect& r : corners)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const double covered = qAlpha(painted.pixel(x, y)) / 255.0;
                    wrong += kept.contains(QPoint(x, y)) ? covered < 0.35 : covered > 0.65;
                }
        EXPECT_EQ(wrong, 0);
        EXPECT_FALSE(kept.contains(QPoint(0, 0)));
    }
}

// Odd sizes give a clear shape: nothing for an empty or endless rectangle, the square for a
// radius that is not a number or below zero, a capsule for one too large.
TEST(RoundedWindowShapeTest, OddInputs)
{
    using detail::RoundedWindowShape;
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(RoundedWindowShape::pixelsInside(QRectF(), 5).isEmpty());
    EXPECT_TRUE(RoundedWindowShape::pixelsInside(QRectF(0, 0, std::nan(""), 10), 5).isEmpty());
    EXPECT_TRUE(RoundedWindowShape::pixelsInside(QRectF(0, 0, inf, 10), 5).isEmpty());
    EXPECT_EQ(RoundedWindowShape::pixelsInside(QRectF(0, 0, 10, 10), std::nan("")), QRegion(0, 0, 10, 10));
    EXPECT_EQ(RoundedWindowShape::pixelsInside(QRectF(0, 0, 10, 10), -3), QRegion(0, 0, 10, 10));
    const QRegion capsule = RoundedWindowShape::pixelsInside(QRectF(0, 0, 40, 10), 1e9);
    EXPECT_EQ(capsule.boundingRect(), QRect(0, 0, 40, 10));
    EXPECT_FALSE(capsule.contains(QPoint(0, 0)));
    EXPECT_TRUE(capsule.contains(QPoint(20, 0)));
}

} // namespace

namespace test {
namespace {

class StrongAlertTest : public CoordinatorFixture
{
protected:
    StrongAlertView* raise(AlertEvent::Reason reason)
    {
        if (!coordinator)
            make();
        SanCoordinatorTestAccess(*coordinator).debugTriggerAlert(reason);
        controller.show(reason, *coordinator);
        return controller.window();
    }

    void TearDown() override
    {
        controller.prepareForQuit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void press(QWidget* w, Qt::Key key) { QTest::keyClick(w, key); }

    StrongAlertController controller;
};

// A frameless, always-on-top plain window (not a dialog) holding the 520 x 440 card.
TEST_F(StrongAlertTest, WindowShape)
{
    StrongAlertView* view = raise(AlertEvent::Reason::sanBelow20);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(qobject_cast<QDialog*>(view), nullptr);
    EXPECT_TRUE(view->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(view->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(view->cardRect().size(), QSize(520, 440));
    EXPECT_EQ(view->rect().center(), view->cardRect().center());
    EXPECT_EQ(view->titleText(), StrongAlertModel::title(AlertEvent::Reason::sanBelow20));
    // Centred on the screen.
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((view->frameGeometry().center() - screenCentre).manhattanLength(), 2);
}

// The title's digit is drawn in the same face as the Chinese around it.
TEST_F(StrongAlertTest, TitleDigitSharesTheChineseFace)
{
    if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        GTEST_SKIP() << "no Chinese font is installed";
    StrongAlertView* view = raise(AlertEvent::Reason::continuousWork4h);
    ASSERT_NE(view, nullptr);
    const QString title = view->titleText();
    ASSERT_TRUE(title.contains(u'4'));
    QLabel* label = nullptr;
    for (QLabel* l : view->findChildren<QLabel*>())
        if (l->text() == title)
            label = l;
    ASSERT_NE(label, nullptr);
    const QStringList faces = facesDrawing(title, label->font());
    EXPECT_EQ(faces.size(), 1) << qPrintable(faces.join(u','));
}

// Without a compositing manager the window is exactly the card and fully opaque, so no black
// see-through margin appears.
TEST_F(StrongAlertTest, OpaqueWindowWithoutCompositing)
{
    controller.setTranslucentWindows(false);
    StrongAlertView* view = raise(AlertEvent::Reason::sanBelow20);
    EXPECT_EQ(view->size(), QSize(520, 440));
    EXPECT_FALSE(view->testAttribute(Qt::WA_TranslucentBackground));
    const QImage image = view->grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 255);
    EXPECT_EQ(image.pixelColor(0, 0), V3Palette::bgVoid());
}

// The opaque window asks the window system to keep only the card's rounded rectangle, in its
// own pixels; a translucent window is not cut.
TEST_F(StrongAlertTest, OpaqueWindowIsCutToTheCard)
{
    controller.setTranslucentWindows(false);
    const StrongAlertView* opaque = raise(AlertEvent::Reason::sanBelow20);
    const QRegion kept = opaque->windowShape();
    EXPECT_EQ(kept, detail::RoundedWindowShape::pixelsInside(QRectF(opaque->rect()), StrongAlertView::kCornerRadius));
    EXPECT_EQ(kept.boundingRect(), opaque->rect());
    EXPECT_FALSE(kept.contains(QPoint(0, 0)));

    controller.setTranslucentWindows(true);
    EXPECT_TRUE(raise(AlertEvent::Reason::sanBelow20)->windowShape().isEmpty());
}

// A compositing manager that starts or stops while the alert is up brings the same unanswered
// alert in a window of the other kind, its card where the user left it; the one before goes, so
// there is never a second alert. No alert up, nothing is shown; the same answer twice changes
// nothing.
TEST_F(StrongAlertTest, WindowUpFollowsTheCompositor)
{
    controller.setTranslucentWindows(false);
    EXPECT_EQ(controller.window(), nullptr) << "no alert, no window";
    controller.setTranslucentWindows(true);

    QPointer<StrongAlertView> before = raise(AlertEvent::Reason::continuousWork4h);
    before->move(before->pos() + QPoint(-70, 45)); // dragged aside
    const QPoint card = before->mapToGlobal(before->cardRect().topLeft());
    const auto visibleAlerts = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<StrongAlertView*>(w) && w->isVisible();
        return n;
    };
    struct Step
    {
        bool translucent;
        int margin;
        bool cut;
    };
    for (const Step& step : {Step{false, 0, true}, Step{true, StrongAlertView::kShadowMargin, false},
                             Step{false, 0, true}}) {
        SCOPED_TRACE(step.translucent ? "compositor started" : "compositor stopped");
        controller.setTranslucentWindows(step.translucent);
        QPointer<StrongAlertView> now = controller.window();
        ASSERT_NE(now.data(), nullptr);
        ASSERT_NE(now.data(), before.data());
        EXPECT_TRUE(now->isVisible());
        EXPECT_EQ(now->testAttribute(Qt::WA_TranslucentBackground), step.translucent);
        EXPECT_EQ(now->margin(), step.margin);
        EXPECT_EQ(!now->windowShape().isEmpty(), step.cut);
        EXPECT_EQ(now->reason(), AlertEvent::Reason::continuousWork4h);
        EXPECT_EQ(now->mapToGlobal(now->cardRect().topLeft()), card);
        EXPECT_EQ(visibleAlerts(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(before.isNull()) << "the window before is dropped";

        controller.setTranslucentWindows(step.translucent);
        EXPECT_EQ(controller.window(), now.data()) << "no change, no new window";
        before = now;
    }
    EXPECT_EQ(coordinator->pendingAlertReason(), AlertEvent::Reason::continuousWork4h);
    EXPECT_TRUE(coordinator->todayAlerts().isEmpty() || !coordinator->todayAlerts().last().response);

    // The window that replaced it answers, once, and goes.
    controller.window()->snoozeButton()->click();
    EXPECT_EQ(controller.window(), nullptr);
    EXPECT_FALSE(coordinator->pendingAlertReason());
    EXPECT_EQ(coordinator->todayAlerts().last().response, AlertEvent::Response::snoozed);
}

// A window made after quitting began lets the quit's close through, also when the compositor
// changes then.
TEST_F(StrongAlertTest, ReplacedWindowLetsQuittingThrough)
{
    const QPointer<StrongAlertView> first = raise(AlertEvent::Reason::sanBelow20);
    controller.prepareForQuit();
    controller.setTranslucentWindows(false);
    ASSERT_NE(controller.window(), nullptr);
    ASSERT_NE(controller.window(), first.data());
    EXPECT_TRUE(controller.window()->isCloseAllowed());
}

// Dragging the card's background moves the window (here by hand: the offscreen platform has
// no window manager to do it).
TEST_F(StrongAlertTest, DraggingTheBackgroundMovesTheWindow)
{
    StrongAlertView* view = raise(AlertEvent::Reason::sanBelow20);
    const QPoint start = view->pos();
    const QPointF local(view->cardRect().left() + 12, view->cardRect().top() + 12);
    const QPointF global = view->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    QMouseEvent move(QEvent::MouseMove, local + QPointF(40, 25), global + QPointF(40, 25), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local + QPointF(40, 25), global + QPointF(40, 25), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &release);
    EXPECT_EQ(view->pos(), start + QPoint(40, 25));
}

// The message is the quote text for today's immersion in minutes and the monitored top app.
TEST_F(StrongAlertTest, MessageArguments)
{
    initialSettings.monitoredAppBundleIds = {QStringLiteral("b")};
    make();
    appUsage->add(QStringLiteral("a"), QStringLiteral("A"), 300, clock.now());
    appUsage->add(QStringLiteral("b"), QStringLiteral("B"), 200, clock.now());
    coordinator->refreshAppUsage(clock.now());
    SanCoordinatorTestAccess(*coordinator).setTodayImmersionSeconds(719);
    SanCoordinatorTestAccess(*coordinator).debugSetSan(59.5);
    StrongAlertView* view = raise(AlertEvent::Reason::sanBelow20);
    EXPECT_EQ(view->messageText(), MemeQuotes::strongAlertMessage(11, QStringLiteral("B"), 59.5));
    EXPECT_EQ(view->readout()->number(), QStringLiteral("60"));
    EXPECT_EQ(view->readout()->tint(), V3Palette::gold());

    // Redrawn while shown when SAN moves.
    SanCoordinatorTestAccess(*coordinator).debugSetSan(35.0);
    EXPECT_EQ(view->readout()->number(), QStringLiteral("35"));
    EXPECT_EQ(view->readout()->tint(), V3Palette::danger());
}

// Return drinks a potion while one is left: the coordinator books usedPotion, the alert is no
// longer pending, and the window is gone.
TEST_F(StrongAlertTest, ReturnDrinksAPotion)
{
    StrongAlertView* view = raise(AlertEvent::Reason::sanBelow20);
    QPointer<StrongAlertView> guard(view);
    ASSERT_EQ(coordinator->recoveryPotionsRemaining(), 3);
    press(view, Qt::Key_Return);
    EXPECT_EQ(coordinator->recoveryPotionsRemaining(), 2);
    EXPECT_FALSE(coordinator->pendingAlertReason());
    ASSERT_FALSE(coordinator->todayAlerts().isEmpty());
    EXPECT_EQ(coordinator->todayAlerts().last().response, AlertEvent::Response::usedPotion);
    EXPECT_EQ(controller.window(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());

    // A later alert opens a new window.
    EXPECT_NE(raise(AlertEvent::Reason::continuousWork4h), nullptr);
}

// With no potion left Return does nothing, the potion button is disabled, Escape does nothing;
// only snooze answers.
TEST_F(StrongAlertTest, NoPotionLeftLeavesOnlySnooze)
{
    make();
    for (int i = 0; i < 3; ++i)
        coordinator->usePotion();
    StrongAlertView* view = raise(AlertEvent::Reason::sanBelow20);
    EXPECT_FALSE(view->potionButton()->isEnabled());
    EXPECT_EQ(view->potionButton()->currentFace(), StrongAlertModel::potionFace(0, false));
    press(view, Qt::Key_Return);
    press(view, Qt::Key_Enter);
    press(view, Qt::Key_Escape);
    EXPECT_EQ(controller.window(), view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(coordinator->pendingAlertReason());

    view->snoozeButton()->click();
    EXPECT_EQ(controller.window(), nullptr);
    EXPECT_EQ(coordinator->todayAlerts().last().response, AlertEvent::Response::snoozed);
}

// A close from the window manager (or Alt+F4) is refused while the alert waits for an answer;
// once the program quits the close goes through, so quitting is not cancelled.
TEST_F(StrongAlertTest, CloseRefusedUntilQuit)
{
    StrongAlertView* view = raise(AlertEvent::Reason::continuousWork4h);
    EXPECT_FALSE(view->close());
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(coordinator->pendingAlertReason());

    controller.prepareForQuit();
    EXPECT_TRUE(view->close());
    EXPECT_FALSE(view->isVisible());
}

// An answer that arrives after the controller is gone still reaches the coordinator.
TEST_F(StrongAlertTest, AnswerWithoutControllerStillCounts)
{
    make();
    SanCoordinatorTestAccess(*coordinator).debugTriggerAlert(AlertEvent::Reason::sanBelow20);
    StrongAlertController::handleResponse(nullptr, coordinator.get(), AlertEvent::Response::snoozed);
    EXPECT_FALSE(coordinator->pendingAlertReason());
}

// Hovering the snooze button lights its face over the ease-out blend; hovering the spent potion
// button changes nothing.
TEST_F(StrongAlertTest, HoverLightsEnabledFacesOnly)
{
    make();
    for (int i = 0; i < 3; ++i)
        coordinator->usePotion();
    StrongAlertView* view = raise(AlertEvent::Reason::sanBelow20);
    AlertAnswerButton* snooze = view->snoozeButton();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(snooze, &enter);
    EXPECT_TRUE(snooze->isHovering());
    EXPECT_TRUE(test::waitUntil([&] { return snooze->activeProgress() >= 1.0; }));
    EXPECT_EQ(snooze->currentFace(), StrongAlertModel::snoozeFace(true));

    AlertAnswerButton* potion = view->potionButton();
    QCoreApplication::sendEvent(potion, &enter);
    // The hover blend runs to its end; the spent potion's face stays the same all through it.
    EXPECT_TRUE(test::waitUntil([&] { return potion->activeProgress() >= 1.0; }));
    EXPECT_EQ(potion->currentFace(), StrongAlertModel::potionFace(0, false));
}

// Counts the paint events its watched widgets receive.
class PaintCounter final : public QObject
{
public:
    void watch(QWidget* w) { w->installEventFilter(this); }
    int count(QObject* o) const { return m_counts.value(o); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++m_counts[o];
        return false;
    }

private:
    QHash<QObject*, int> m_counts;
};

// A published change that leaves the answers' faces as they were (SAN moving at every few
// seconds of screen time) repaints the readout alone: not the icon, the answers and their glows,
// whose blurred shadows are large enough to wake Qt's pooled painting threads.
TEST_F(StrongAlertTest, SanMovingRepaintsOnlyTheReadout)
{
    make();
    SanCoordinatorTestAccess(*coordinator).debugSetSan(8.0);
    StrongAlertView* view = raise(AlertEvent::Reason::sanBelow20);
    ASSERT_TRUE(test::waitUntil([&] { return view->windowHandle() && view->windowHandle()->isExposed(); }));
    view->repaint(); // the first paint fills every cache
    PaintCounter paints;
    for (QWidget* w : {static_cast<QWidget*>(view->iconBlock()), static_cast<QWidget*>(view->readout()),
                       static_cast<QWidget*>(view->snoozeButton()), static_cast<QWidget*>(view->potionButton())})
        paints.watch(w);
    const PooledThreadWatch pool;
    SanCoordinatorTestAccess(*coordinator).debugSetSan(7.0);
    ASSERT_TRUE(test::waitUntil([&] { return paints.count(view->readout()) > 0; }));
    EXPECT_EQ(paints.count(view->iconBlock()), 0);
    EXPECT_EQ(paints.count(view->snoozeButton()), 0);
    EXPECT_EQ(paints.count(view->potionButton()), 0);
    EXPECT_FALSE(pool.woke());
}

bool rgbNear(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

int lightness(const QColor& c) { return c.red() + c.green() + c.blue(); }

// Rendered card: the border line is brighter than the card just inside it, the window's corner
// beyond the card is (nearly) transparent, and the potion button is filled only while potions
// are left.
TEST_F(StrongAlertTest, RenderedCardAndButtonFill)
{
    StrongAlertView* view = raise(AlertEvent::Reason::sanBelow20);
    const QImage withPotions = view->grab().toImage();
    const QRect card = view->cardRect();
    const int midY = card.center().y();
    const QColor border = withPotions.pixelColor(card.left(), midY);
    const QColor inside = withPotions.pixelColor(card.left() + 6, midY);
    EXPECT_GT(border.blue(), inside.blue());
    EXPECT_LT(withPotions.pixelColor(0, 0).alpha(), 40);
    // Nothing behind the card shows through it: the card is opaque from its top to its bottom,
    // in the colours of its gradient over the darkest surface.
    for (const double f : {0.05, 0.5, 0.95}) {
        const QPoint at(card.left() + 6, card.top() + int(card.height() * f));
        EXPECT_EQ(withPotions.pixelColor(at).alpha(), 255) << f;
    }
    const QColor top = V3Palette::cardTop();
    const QColor base = V3Palette::bg1();
    const auto blend = [&](int t, int b) { return int(std::lround(t * top.alphaF() + b * (1 - top.alphaF()))); };
    const QColor expected(blend(top.red(), base.red()), blend(top.green(), base.green()), blend(top.blue(), base.blue()));
    EXPECT_TRUE(rgbNear(withPotions.pixelColor(card.left() + 30, card.top() + 6), expected, 6))
        << withPotions.pixelColor(card.left() + 30, card.top() + 6).name().toStdString();

    AlertAnswerButton* potion = view->potionButton();
    const QPoint probe = potion->mapTo(view, QPoint(4, potion->height() / 2));
    const QPoint beside = view->snoozeButton()->mapTo(view, QPoint(4, view->snoozeButton()->height() / 2));
    // The snooze face at rest is clear: it shows the card itself.
    const QColor cardThere = withPotions.pixelColor(beside);
    EXPECT_GT(lightness(withPotions.pixelColor(probe)), lightness(cardThere) + 60);

    for (int i = 0; i < 3; ++i)
        coordinator->usePotion();
    const QImage spent = view->grab().toImage();
    EXPECT_TRUE(rgbNear(spent.pixelColor(probe), cardThere, 12))
        << spent.pixelColor(probe).name().toStdString() << " vs " << cardThere.name().toStdString();
}

// The card's column: the icon 4 + 18 below the top edge (the stack's spacing also follows the
// top spacer), the answers 26 above the bottom edge, at least 8 of free space plus the spacing
// between the message and the answers, and two answer faces of equal width.
TEST_F(StrongAlertTest, CardColumnLayout)
{
    StrongAlertView* view = raise(AlertEvent::Reason::sanBelow20);
    const QRect card = view->cardRect();
    const QRect icon = view->iconBlock()->geometry().translated(-card.topLeft());
    const QRect snooze = view->snoozeButton()->geometry().translated(-card.topLeft());
    const QRect potion = view->potionButton()->geometry().translated(-card.topLeft());
    const QRect message = view->findChild<detail::CenteredTextView*>()->geometry().translated(-card.topLeft());
    EXPECT_EQ(icon.top(), 22);
    EXPECT_EQ(icon.size(), QSize(140, 140));
    EXPECT_EQ(snooze.bottom() + 1, StrongAlertView::kCardHeight - StrongAlertView::kBottomInset);
    EXPECT_GE(snooze.top() - (message.bottom() + 1), 8 + 18);
    EXPECT_EQ(snooze.left(), StrongAlertView::kSideInset);
    EXPECT_EQ(potion.right() + 1, StrongAlertView::kCardWidth - StrongAlertView::kSideInset);
    EXPECT_EQ(potion.left() - (snooze.right() + 1), 12);
    EXPECT_LE(std::abs(snooze.width() - potion.width()), 1);
}

// Without the artwork the icon block falls back to the symbol tile; the program's own artwork
// is found.
TEST_F(StrongAlertTest, IconArtworkOrFallback)
{
    detail::AlertIconBlock missing(QStringLiteral("no-such-artwork"));
    EXPECT_FALSE(missing.hasArtwork());
    const QImage tile = missing.grab().toImage();
    EXPECT_GT(tile.pixelColor(70, 70).alpha(), 0); // the tile is drawn, not left empty
    detail::AlertIconBlock own(QStringLiteral("appicon"));
    EXPECT_TRUE(own.hasArtwork());
}

} // namespace
} // namespace test
} // namespace velmora
