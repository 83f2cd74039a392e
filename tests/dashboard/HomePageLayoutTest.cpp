// The home page at every size the main window takes on a 1280 x 720 screen and up: no text drawn
// over text or art (the tentacles behind the orb, the orb's ring, the radar), every text and the
// orb inside its card, the clock and its caption whole, the radar's labels apart. The texts and
// the art are where the views report drawing them. The same cases run at device pixel ratio 1 and 2 (the
// test program is run twice, with QT_SCALE_FACTOR 1 and 2).
#include "core/CoordinatorFixture.h"
#include "core/SanCoordinatorTestAccess.h"
#include "dashboard/CenterEyeRig.h"
#include "dashboard/CenterEyeView.h"
#include "dashboard/HomePage.h"
#include "dashboard/MainWindowVisibility.h"
#include "dashboard/SanCardView.h"
#include "dashboard/SanCurveCard.h"
#include "dashboard/V3CurveView.h"
#include "dashboard/V3PlaqueHeader.h"
#include "dashboard/V3RadarView.h"
#include "dashboard/V3SanOrbView.h"
#include "effects/TentacleField.h"
#include "support/EventLoopWait.h"
#include "support/GalleryPicture.h"
#include "support/PlacedText.h"
#include "ui_kit/ArtShapeSource.h"
#include "ui_kit/V3Card.h"

#include "DashboardFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {
namespace {

constexpr double kTolerance = 0.5;

bool inside(const QRectF& inner, const QRectF& outer)
{
    return inner.left() >= outer.left() - kTolerance && inner.top() >= outer.top() - kTolerance &&
           inner.right() <= outer.right() + kTolerance && inner.bottom() <= outer.bottom() + kTolerance;
}

bool overlap(const QRectF& a, const QRectF& b)
{
    const QRectF both = a.intersected(b);
    return both.width() > kTolerance && both.height() > kTolerance;
}

std::string describe(const test::PlacedText& t)
{
    const QRectF& r = t.ink;
    return QStringLiteral("\"%1\" (%2) at %3,%4 %5x%6")
        .arg(t.text, QString::fromLatin1(t.widget->metaObject()->className()))
        .arg(r.left(), 0, 'f', 1)
        .arg(r.top(), 0, 'f', 1)
        .arg(r.width(), 0, 'f', 1)
        .arg(r.height(), 0, 'f', 1)
        .toStdString();
}

// Whether `upper` paints after `lower`: it lies inside it, or its branch comes later among the
// children of their nearest common ancestor.
bool paintsOver(const QWidget* upper, const QWidget* lower)
{
    if (lower->isAncestorOf(upper))
        return true;
    for (const QWidget* u = upper; u->parentWidget(); u = u->parentWidget()) {
        const QWidget* parent = u->parentWidget();
        if (!parent->isAncestorOf(lower))
            continue;
        const QWidget* l = lower;
        while (l->parentWidget() != parent)
            l = l->parentWidget();
        return parent->children().indexOf(u) > parent->children().indexOf(l);
    }
    return false;
}

// Art a view reports drawing, in the page's coordinates: where it shows, cut to where the view
// may paint and less what opaque views over it hide.
struct PlacedArt
{
    QPainterPath shape;
    const QWidget* widget = nullptr;
};

QList<PlacedArt> placedArt(const QWidget* root)
{
    struct Found
    {
        const QWidget* widget;
        QPainterPath shape;
        QPainterPath opaque;
    };
    QList<Found> found;
    for (const QWidget* w : root->findChildren<const QWidget*>()) {
        const auto* source = dynamic_cast<const ArtShapeSource*>(w);
        if (!source || !w->isVisibleTo(root) || w->isWindow())
            continue;
        const QPointF origin(w->mapTo(root, QPoint(0, 0)));
        QPainterPath clip;
        clip.addRect(test::clipIn(w, root));
        found << Found{w, source->artShape().translated(origin).intersected(clip),
                       source->opaqueShape().translated(origin).intersected(clip)};
    }
    QList<PlacedArt> all;
    for (const Found& art : found) {
        QPainterPath shown = art.shape;
        for (const Found& other : found)
            if (other.widget != art.widget && paintsOver(other.widget, art.widget))
                shown = shown.subtracted(other.opaque);
        if (!shown.isEmpty())
            all << PlacedArt{shown, art.widget};
    }
    return all;
}

std::string describe(const PlacedArt& art)
{
    const QRectF r = art.shape.boundingRect();
    return QStringLiteral("%1 art within %2,%3 %4x%5")
        .arg(QString::fromLatin1(art.widget->metaObject()->className()))
        .arg(r.left(), 0, 'f', 1)
        .arg(r.top(), 0, 'f', 1)
        .arg(r.width(), 0, 'f', 1)
        .arg(r.height(), 0, 'f', 1)
        .toStdString();
}

// The card a widget sits in, if any.
const V3Card* cardOf(const QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (const auto* card = qobject_cast<const V3Card*>(w))
            return card;
    }
    return nullptr;
}

QRectF contentRect(const V3Card* card)
{
    const QMargins m = card->contentLayout()->contentsMargins();
    return QRectF(card->geometry()).adjusted(m.left(), m.top(), -m.right(), -m.bottom());
}

class HomePageLayoutTest : public test::CoordinatorFixture
{
protected:
    void SetUp() override
    {
        CoordinatorFixture::SetUp();
        clock.set(at("2025-03-07T10:40:00"));
        seedReadings = realisticDay();
        make();
        for (const AppUsageEntry& e : test::fixtureDay())
            appUsage->add(e.bundleId, e.name, e.seconds, clock.now());
        appUsage->add(QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), 20, clock.now());
        coordinator->refreshAppUsage(clock.now());
        SanCoordinatorTestAccess(*coordinator).setTodayImmersionSeconds(3 * 3600 + 25 * 60 + 7);
        page = std::make_unique<HomePage>(*coordinator, visibility, clock, eyeRig.services());
        page->resize(1280, 880);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    void TearDown() override { page.reset(); }

    // A morning: a drain at 07, time away at 08 (a recovery hour beside two drain hours), and a
    // drain from 09 that goes on in the current hour.
    QList<SanReading> realisticDay() const
    {
        QList<SanReading> readings;
        double value = 100;
        const std::pair<int, double> hours[] = {{7, -0.5}, {8, 0.3}, {9, -0.55}, {10, -0.4}};
        for (const auto& [hour, step] : hours) {
            for (int minute = 0; minute < 60; minute += 5) {
                const double t = at("2025-03-07T00:00:00") + hour * 3600 + minute * 60;
                if (t > clock.now())
                    break;
                readings << SanReading{t, value, {}, {}};
                value += step;
            }
        }
        return readings;
    }

    void resizeTo(QSize size)
    {
        page->resize(size);
        // The scroll area sizes its sheet and the layouts settle over a few turns of the loop.
        ASSERT_TRUE(test::waitUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QWidget* viewport = page->scrollArea()->viewport();
                return page->size() == size && page->sheet()->width() == viewport->width() &&
                       page->sheet()->height() >= viewport->height();
            },
            30000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }

    void setSan(double san)
    {
        SanCoordinatorTestAccess(*coordinator).debugSetSan(san);
        settle();
        page->sanCard()->refreshClock();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The tentacles reach their full size for this SAN once their growth has eased in.
        const CenterEyeView* eye = page->sanCard()->eye();
        ASSERT_TRUE(test::waitUntil([&] { return !eye->field() || eye->drawnScale() == eye->targetScale(); }));
    }

    void checkLayout()
    {
        const QWidget* sheet = page->sheet();
        const QList<test::PlacedText> texts = test::placedText(sheet);
        ASSERT_GT(texts.size(), 40) << "every card reports its text";

        QList<std::pair<test::PlacedText, QRectF>> shown;
        for (const test::PlacedText& t : texts) {
            const QRectF visible = t.ink.intersected(t.clip);
            if (!t.scrolled) {
                EXPECT_TRUE(inside(t.ink, t.clip)) << "cut by its view: " << describe(t);
            }
            if (visible.isEmpty())
                continue; // scrolled out of its list
            if (const V3Card* card = cardOf(t.widget)) {
                EXPECT_TRUE(inside(visible, contentRect(card))) << "outside its card's content: " << describe(t);
            } else {
                EXPECT_TRUE(inside(visible, page->currentLayout().plaque)) << "outside the plaque: " << describe(t);
            }
            shown.append({t, visible});
        }
        for (qsizetype i = 0; i < shown.size(); ++i) {
            for (qsizetype j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(overlap(shown[i].second, shown[j].second))
                    << "text over text: " << describe(shown[i].first) << " and " << describe(shown[j].first);
        }
        const QList<PlacedArt> art = placedArt(sheet);
        ASSERT_GE(art.size(), 2) << "the orb and the radar report their art";
        for (const auto& [text, visible] : shown) {
            for (const PlacedArt& a : art)
                EXPECT_FALSE(a.shape.intersects(visible.adjusted(kTolerance, kTolerance, -kTolerance, -kTolerance)))
                    << "text over art: " << describe(text) << " and " << describe(a);
        }

        // The radar's labels, with the room around them that the pointer hovers, stand apart.
        const auto* radar = sheet->findChild<const V3RadarView*>();
        ASSERT_NE(radar, nullptr);
        const QList<QRectF> labels = radar->labelRects();
        ASSERT_EQ(labels.size(), 5);
        for (qsizetype i = 0; i < labels.size(); ++i) {
            for (qsizetype j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(overlap(labels[i], labels[j])) << "radar labels " << i << " and " << j << " touch";
        }

        // The orb stays in the SAN card, and the clock and its caption are whole and on screen.
        SanCardView* card = page->sanCard();
        const QRectF content = contentRect(page->card(HomeCard::sanity));
        const QPointF origin(card->mapTo(sheet, QPoint(0, 0)));
        EXPECT_TRUE(inside(card->orbSquare().translated(origin), content))
            << "orb " << card->orbSquare().width() << " at " << card->orbSquare().top() << " in a card of "
            << content.height();
        EXPECT_GT(card->shownOrbSize(), 40) << "the orb still reads";
        const QWidget* viewport = page->scrollArea()->viewport();
        const QPointF onScreen(card->mapTo(viewport, QPoint(0, 0)));
        for (const QRectF& ink : {card->captionInk(), card->clockInk()}) {
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_TRUE(inside(ink, QRectF(card->rect()))) << "cut by the card";
            EXPECT_TRUE(inside(ink.translated(onScreen), QRectF(viewport->rect()))) << "below the window";
        }
        EXPECT_GE(card->clockInk().top(), card->captionInk().bottom()) << "the digits start below the caption";
    }

    MainWindowVisibility visibility;
    test::CenterEyeRig eyeRig;
    std::unique_ptr<HomePage> page;
};

// Every size the window can take on a 1280 x 720 screen and up (1920 x 1080, 1366 x 768 and
// 1280 x 720 screens, and the smallest window), at SAN 100, 72, 18 and 5 (the tentacles at
// nearly their full reach).
TEST_F(HomePageLayoutTest, TextNeverOverTextOrArtAndEveryCardWhole)
{
    const QSize sizes[] = {{1280, 880}, {1280, 692}, {1229, 647}, {1000, 700}};
    for (const QSize size : sizes) {
        resizeTo(size);
        for (const double san : {100.0, 72.0, 18.0, 5.0}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " SAN " << san << " dpr "
                                            << page->devicePixelRatioF());
            setSan(san);
            checkLayout();
        }
    }
}

// "SANITY" stands under the SAN number wherever it reads: on the window of a 1920 x 1080 screen
// at pixel ratio 1, and on every window at ratio 2; the windows of 1366 x 768 and 1280 x 720
// screens and the smallest window leave it out at ratio 1.
TEST_F(HomePageLayoutTest, TheWordUnderTheNumberShowsWhereItReads)
{
    const qreal dpr = page->devicePixelRatioF();
    const std::pair<QSize, bool> sizes[] = {
        {{1280, 880}, true}, {{1280, 692}, dpr >= 2}, {{1229, 647}, dpr >= 2}, {{1000, 700}, dpr >= 2}};
    for (const auto& [size, shows] : sizes) {
        resizeTo(size);
        setSan(72);
        const V3SanOrbView* orb = page->sanCard()->orb();
        QStringList texts;
        for (const TextBox& box : orb->textBoxes())
            texts << box.text;
        EXPECT_EQ(texts, shows ? QStringList({QStringLiteral("72"), QStringLiteral("SANITY")})
                               : QStringList({QStringLiteral("72")}))
            << size.width() << "x" << size.height() << ", orb " << page->sanCard()->shownOrbSize() << " at ratio "
            << dpr;
    }
}

// The orb at 150 points, the size of a 1920 x 1080 screen's window, at this run's pixel ratio,
// for a person to look at: <build>/gallery/orb-150[@2x].png.
TEST(HomePageOrbGallery, OrbAtTheSizeOfAFullHdWindow)
{
    const qreal dpr = qGuiApp->devicePixelRatio();
    const int view = int(V3SanOrbView::viewSizeFor(150));
    QWidget backing;
    backing.setAttribute(Qt::WA_StyledBackground);
    backing.setStyleSheet(QStringLiteral("background: rgb(20, 10, 38)"));
    backing.resize(view, view);
    auto* orb = new V3SanOrbView(&backing);
    orb->setTimeSource([] { return 0.0; });
    orb->setOrbSize(150);
    orb->resize(view, view);
    orb->setSan(72);
    backing.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&backing));
    const QString name = dpr > 1 ? QStringLiteral("orb-150@%1x.png").arg(dpr) : QStringLiteral("orb-150.png");
    EXPECT_TRUE(test::saveGalleryPicture(backing.grab().toImage(), name)) << name.toStdString();
}

// The curve's NOW label shows the SAN the orb shows, and no event is drawn past NOW.
TEST_F(HomePageLayoutTest, CurveAgreesWithTheOrbAndEndsAtNow)
{
    V3CurveView* curve = page->curveCard()->curve();
    for (const double san : {99.96, 72.5, 18.2}) {
        setSan(san);
        const QString number = QString::number(std::lround(san));
        EXPECT_EQ(curve->textBoxes().last().text, QStringLiteral("NOW · ") + number);
        EXPECT_EQ(page->sanCard()->orb()->textBoxes().first().text, number);
    }
    const std::vector<V3CurveView::Pill> pills = curve->pills();
    ASSERT_FALSE(pills.empty());
    const double now = curve->nowPoint().x();
    for (const V3CurveView::Pill& pill : pills) {
        EXPECT_LE(pill.lineEnd, now + kTolerance);
        EXPECT_LE(pill.box.center().x(), now + kTolerance);
    }
}

// The home page at each size, for a person to look at: <build>/gallery/home-<w>x<h>-<san>[@2x].png.
TEST_F(HomePageLayoutTest, WritesGalleryPictures)
{
    const qreal dpr = page->devicePixelRatioF();
    const QString suffix = dpr > 1 ? QStringLiteral("@%1x").arg(dpr) : QString();
    const std::pair<QSize, double> shots[] = {
        {{1280, 880}, 72}, {{1280, 692}, 72}, {{1229, 647}, 72}, {{1000, 700}, 72},
        {{1229, 647}, 100}, {{1229, 647}, 18}, {{1280, 880}, 5}, {{1280, 692}, 5}, {{1229, 647}, 5}, {{1000, 700}, 5},
    };
    for (const auto& [size, san] : shots) {
        if (dpr > 1 && san != 72 && san != 5)
            continue;
        resizeTo(size);
        setSan(san);
        // The tentacles have grown and eased to their scale before the picture is taken.
        if (CenterEyeView* eye = page->sanCard()->eye(); eye->field()) {
            eyeRig.run(*eye, 1.1);
            ASSERT_TRUE(test::waitUntil([&] { return eye->drawnScale() == eye->targetScale(); }));
        }
        const QString name =
            QStringLiteral("home-%1x%2-%3%4.png").arg(size.width()).arg(size.height()).arg(int(san)).arg(suffix);
        EXPECT_TRUE(test::saveGalleryPicture(page->grab().toImage(), name)) << name.toStdString();
    }
}

} // namespace
} // namespace velmora
