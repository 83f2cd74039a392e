#include "dashboard/InvestigatorTitleView.h"
#include "dashboard/PollutionRadarCard.h"
#include "dashboard/AxisAppListPopover.h"
#include "dashboard/V3RadarView.h"
#include "dashboard/VesselsCard.h"
#include "dashboard/V3VesselsListView.h"

#include "support/GalleryPicture.h"
#include "ui_kit/V3Backdrop.h"
#include "ui_kit/V3Card.h"
#include "ui_kit/V3Palette.h"

#include "../ui_kit/RenderHelpers.h"
#include "DashboardFixture.h"
#include "support/EventLoopWait.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainterPath>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using test::entry;

QList<QList<AxisApp>> appsOnAxis1(int count)
{
    QList<QList<AxisApp>> lists(5);
    for (int i = 0; i < count; ++i)
        lists[1].append(AxisApp{QUuid::createUuid(), QStringLiteral("app%1").arg(i), 100.0 * (count - i)});
    return lists;
}

void moveTo(QWidget& w, QPointF pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, w.mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
}

// Vertex dots sit at value x outer radius in purpleLight; a value of 0 sits 8 points out.
TEST(V3RadarViewTest, VertexDotsAtTheirPoints)
{
    V3RadarView radar;
    radar.resize(420, 330);
    const QList<double> values = {0.9, 0.6, 0.0, 0.5, 0.3};
    radar.setData(values, PollutionRadarModel::axisLabels(), std::nullopt);
    const QImage image = test::renderWidget(radar);
    const RadarGeometry g = radar.radarGeometry();
    // The canvas would scale by 1.5; it gives up a little so that the top label is whole.
    EXPECT_LT(g.scale(), 1.5);
    EXPECT_GT(g.scale(), 1.3);
    EXPECT_DOUBLE_EQ(RadarGeometry(QSizeF(420, 330), 5).scale(), 1.5);
    for (const QRectF& label : radar.labelRects())
        EXPECT_TRUE(QRectF(radar.rect()).contains(label)) << label.top() << " " << label.left();
    for (int i = 0; i < 5; ++i) {
        const QPointF v = g.vertex(i, values[i]);
        EXPECT_TRUE(test::near(test::at(image, v.x(), v.y()), V3Palette::purpleLight(), 6)) << i;
    }
    const QPointF zero = g.vertex(2, 0.0);
    EXPECT_NEAR(std::hypot(zero.x() - g.centre().x(), zero.y() - g.centre().y()), 8, 1e-9);
    const QPointF beyond = g.point(2, 16);
    EXPECT_FALSE(test::near(test::at(image, beyond.x(), beyond.y()), V3Palette::purpleLight(), 30));
    // The centre diamond.
    EXPECT_TRUE(test::near(test::at(image, g.centre().x(), g.centre().y()), V3Palette::purpleLight(), 6));
}

// The labels stay inside the view, their text clear of the rings' art and their hover rooms
// clear of each other, at the radar's sizes on the home page (1920 x 1080, 1366 x 768 and 1280 x
// 720 screens, the smallest window). The top label, clear of the rings where it is, keeps its
// place 109 units out.
TEST(V3RadarViewTest, LabelsStandApartAndOffTheArt)
{
    const QSize sizes[] = {{349, 209}, {347, 119}, {330, 119}, {256, 119}};
    for (const QSize size : sizes) {
        V3RadarView radar;
        radar.resize(size);
        radar.setData(PollutionRadarModel::defaultValues(), PollutionRadarModel::axisLabels(), std::nullopt);
        const RadarGeometry g = radar.radarGeometry();
        const QList<QRectF> rooms = radar.labelRects();
        const QList<TextBox> texts = radar.textBoxes();
        ASSERT_EQ(rooms.size(), 5);
        ASSERT_EQ(texts.size(), 5);
        EXPECT_GT(g.scale(), 0.2) << size.width() << "x" << size.height();
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " label " << i);
            EXPECT_TRUE(QRectF(radar.rect()).contains(rooms[i]));
            EXPECT_FALSE(radar.artShape().intersects(texts[i].ink)) << "on the rings";
            for (int j = i + 1; j < 5; ++j)
                EXPECT_FALSE(rooms[i].intersects(rooms[j])) << "touches label " << j;
        }
        if (size.height() > 200) {
            const QPointF spot = g.point(0, RadarGeometry::kLabelRadius * g.scale());
            EXPECT_NEAR(rooms[0].center().x(), spot.x(), 1e-9);
            EXPECT_NEAR(rooms[0].center().y(), spot.y(), 1e-9);
        }
    }
}

// Inputs of the wrong size draw nothing and open nothing.
TEST(V3RadarViewTest, InvalidInputsDrawNothing)
{
    V3RadarView radar;
    radar.resize(280, 220);
    const QStringList labels = PollutionRadarModel::axisLabels();
    const struct
    {
        QList<double> values;
        QStringList labels;
        V3RadarView::AxisAppLists apps;
    } cases[] = {
        {{0.5, 0.5}, labels.mid(0, 2), std::nullopt},
        {{0.5, 0.5, 0.5, 0.5, 0.5}, labels.mid(0, 4), std::nullopt},
        {{0.5, 0.5, 0.5, 0.5, 0.5}, labels, QList<QList<AxisApp>>(3)},
    };
    for (const auto& c : cases) {
        radar.setData(c.values, c.labels, c.apps);
        const QImage image = test::renderWidget(radar);
        EXPECT_EQ(test::at(image, 140, 110).alpha(), 0);
        EXPECT_TRUE(radar.labelRects().isEmpty());
    }
}

// Hovering a label opens its popover beside it with the axis's rows; leaving closes it; lists
// arriving while it is open show at once.
TEST(V3RadarViewTest, PopoverFollowsTheHoveredLabel)
{
    QWidget window;
    window.resize(420, 330);
    auto* radar = new V3RadarView(&window);
    radar->setGeometry(0, 0, 420, 330);
    radar->setData(PollutionRadarModel::defaultValues(), PollutionRadarModel::axisLabels(), appsOnAxis1(7));
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return window.isVisible(); }));

    const QList<QRectF> rects = radar->labelRects();
    ASSERT_EQ(rects.size(), 5);
    moveTo(*radar, rects[1].center());
    EXPECT_EQ(radar->hoveredAxis(), 1);
    ASSERT_NE(radar->popover(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return radar->popover()->isVisible(); }));
    EXPECT_EQ(radar->popover()->label(), PollutionRadarModel::axisLabels()[1]);
    EXPECT_EQ(radar->popover()->apps().size(), 7);
    // Axis 1 is on the right: the popover opens to the label's left.
    const QRect labelGlobal(radar->mapToGlobal(rects[1].topLeft().toPoint()), rects[1].size().toSize());
    EXPECT_LE(radar->popover()->geometry().right(), labelGlobal.left());

    // Live refresh while open.
    radar->setData(PollutionRadarModel::defaultValues(), PollutionRadarModel::axisLabels(), appsOnAxis1(2));
    EXPECT_EQ(radar->popover()->apps().size(), 2);

    // Onto the next label: the popover moves with it.
    moveTo(*radar, rects[2].center());
    EXPECT_EQ(radar->hoveredAxis(), 2);
    EXPECT_TRUE(radar->popover()->apps().isEmpty());
    EXPECT_TRUE(radar->popover()->isVisible());

    moveTo(*radar, QPointF(radar->rect().center()));
    EXPECT_FALSE(radar->hoveredAxis().has_value());
    EXPECT_TRUE(test::waitUntil([&] { return !radar->popover()->isVisible(); }));

    // Dismissed by something else: the hover goes too.
    moveTo(*radar, rects[4].center());
    ASSERT_TRUE(test::waitUntil([&] { return radar->popover()->isVisible(); }));
    radar->popover()->hide();
    EXPECT_FALSE(radar->hoveredAxis().has_value());
}

// Without lists a hovered label lights up but no popover opens.
TEST(V3RadarViewTest, NoListsNoPopover)
{
    V3RadarView radar;
    radar.resize(280, 220);
    radar.setData(PollutionRadarModel::defaultValues(), PollutionRadarModel::axisLabels(), std::nullopt);
    radar.show();
    ASSERT_TRUE(test::waitUntil([&] { return radar.isVisible(); }));
    const QRectF label = radar.labelRects()[3];
    moveTo(radar, label.center());
    EXPECT_EQ(radar.hoveredAxis(), 3);
    EXPECT_EQ(radar.popover(), nullptr);
    // The hovered label turns purpleLight (blue 255); the others stay inkSoft (blue 214).
    const QImage image = test::renderWidget(radar);
    auto brightPixels = [&](const QRectF& r) {
        int n = 0;
        for (double y = r.top(); y < r.bottom(); ++y)
            for (double x = r.left(); x < r.right(); ++x) {
                const QColor c = test::at(image, x, y);
                n += c.alpha() > 100 && c.blue() > 240 ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(brightPixels(radar.labelRects()[3]), 0);
    EXPECT_EQ(brightPixels(radar.labelRects()[1]), 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&radar, &leave);
    EXPECT_FALSE(radar.hoveredAxis().has_value());
}

// An empty day: the default shape, the unmarked title, and a popover that says nothing is
// recorded (no rows, so no total row either).
TEST(PollutionRadarCardTest, EmptyDay)
{
    PollutionRadarCard card;
    card.resize(353, 306);
    card.setEntries({});
    card.show();
    ASSERT_TRUE(test::waitUntil([&] { return card.isVisible(); }));
    EXPECT_EQ(card.radar()->values(), PollutionRadarModel::defaultValues());
    EXPECT_EQ(card.titleView()->title().english, QStringLiteral("Unmarked Wanderer"));
    const QRectF label = card.radar()->labelRects()[0];
    moveTo(*card.radar(), label.center());
    ASSERT_NE(card.radar()->popover(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return card.radar()->popover()->isVisible(); }));
    EXPECT_TRUE(card.radar()->popover()->apps().isEmpty());
    EXPECT_EQ(card.radar()->popover()->height(), int(std::ceil(AxisAppListPopover::heightFor({}))));

    card.setEntries(test::fixtureDay());
    // Live: tiktok.com, Spotify (media counts as short video) and youtube.com, longest first.
    ASSERT_EQ(card.radar()->popover()->apps().size(), 3);
    EXPECT_EQ(card.radar()->popover()->apps()[1].name, QStringLiteral("Spotify"));
    EXPECT_EQ(card.titleView()->title().english, QStringLiteral("Smith of Runes"));
}

// The popover's rows: an empty list shows "今日尚无记录" and no total; six rows and their total.
TEST(AxisAppListPopoverTest, HeightFollowsTheRows)
{
    const double empty = AxisAppListPopover::heightFor({});
    const double one = AxisAppListPopover::heightFor(appsOnAxis1(1)[1]);
    const double six = AxisAppListPopover::heightFor(appsOnAxis1(6)[1]);
    EXPECT_GT(one, empty);
    EXPECT_GT(six, one);
    const QImage image = test::paintImage(QSize(220, int(std::ceil(empty))), 1, [&](QPainter& p) {
        AxisAppListPopover::paintContent(p, QRectF(0, 0, 220, std::ceil(empty)), PollutionRadarModel::axisLabels()[0], {});
    });
    // The background is the card gradient: dark and opaque inside the rounded shape.
    EXPECT_EQ(test::at(image, 110, 10).alpha(), 255);
    EXPECT_EQ(test::at(image, 0, 0).alpha(), 0);
    const QPoint placed = AxisAppListPopover::placement(QRect(100, 100, 60, 20), PopoverArrowEdge::bottom, QSize(220, 150),
                                                        QRect(0, 0, 1000, 800));
    EXPECT_EQ(placed, QPoint(130 - 110, 100 + 20 + 6));
    const QPoint clamped = AxisAppListPopover::placement(QRect(0, 100, 60, 20), PopoverArrowEdge::trailing,
                                                         QSize(220, 150), QRect(0, 0, 200, 800));
    EXPECT_EQ(clamped.x(), 0);
}

// A dossier card of the home page's size with the card's content in it, on the page backdrop.
QImage renderInCard(QWidget& page, QWidget* content, const QString& icon, double extraTop, QSize cardSize)
{
    page.resize(cardSize + QSize(48, 48));
    V3CardStyle style;
    style.padding = 22;
    style.backgroundIcon = icon;
    style.backgroundIconExtraTop = extraTop;
    auto* card = new V3Card(style, &page);
    card->setGeometry(24, 24, cardSize.width(), cardSize.height());
    card->addContent(content);
    page.show();
    test::waitUntil([&] { return page.isVisible(); });
    QImage image = test::blankImage(page.size(), 1);
    QPainter p(&image);
    V3Backdrop::paint(p, QRectF(page.rect()));
    V3Card::paintOutsideOfChildCards(p, &page);
    p.end();
    card->render(&image, QPoint(24, 24), QRegion(), QWidget::DrawChildren);
    return image;
}

// A list card filled from a fixture day, at each width the page gives it, draws its first bar
// full, on the card.
TEST(VesselsCardTest, FirstBarIsDrawnFullInTheCard)
{
    for (const QSize cardSize : {QSize(266, 350), QSize(397, 350)}) {
        QWidget page;
        auto* vessels = new VesselsCard;
        vessels->setEntries(test::fixtureDay());
        const QImage list = renderInCard(page, vessels, QStringLiteral("vessel"), -10, cardSize);
        const QRectF fill = vessels->list()->fillRect(0);
        const QPoint origin = vessels->list()->mapTo(vessels->window(), QPoint(0, 0));
        EXPECT_GT(test::at(list, origin.x() + fill.center().x(), origin.y() + fill.center().y()).value(), 120)
            << cardSize.width();
    }
}

// Pictures of the two cards filled from a fixture day (and empty), and of an open popover, for a
// person to look at: <build>/gallery/dashboard_*.png.
TEST(DashboardGalleryTest, CardsFromAFixtureDay)
{
    // Lower-row cards are 350 high on a 1280 x 880 page; their width depends on how the page
    // shares its row, so both the narrow and the wide card are drawn.
    const std::pair<QSize, QString> sizes[] = {{QSize(266, 350), QString()}, {QSize(397, 350), QStringLiteral("_wide")}};
    for (const auto& [cardSize, width] : sizes) {
        for (const bool filled : {true, false}) {
            const QList<AppUsageEntry> day = filled ? test::fixtureDay() : QList<AppUsageEntry>{};
            const QString suffix = (filled ? QString() : QStringLiteral("_empty")) + width + QStringLiteral(".png");

            QWidget radarPage;
            auto* radarCard = new PollutionRadarCard;
            radarCard->setEntries(day);
            const QImage radar = renderInCard(radarPage, radarCard, QStringLiteral("pollution_web"), 0, cardSize);
            ASSERT_TRUE(test::saveGalleryPicture(radar, QStringLiteral("dashboard_radar") + suffix));

            QWidget vesselsPage;
            auto* vessels = new VesselsCard;
            vessels->setEntries(day);
            const QImage list = renderInCard(vesselsPage, vessels, QStringLiteral("vessel"), -10, cardSize);
            ASSERT_TRUE(test::saveGalleryPicture(list, QStringLiteral("dashboard_vessels") + suffix));
        }
    }

    const QList<QList<AxisApp>> apps = PollutionRadarModel::axisApps(test::fixtureDay());
    const QList<AxisApp>& browser = apps[2];
    const double h = std::ceil(AxisAppListPopover::heightFor(browser));
    const QImage popover = test::paintImage(QSize(220, int(h)), 2, [&](QPainter& p) {
        AxisAppListPopover::paintContent(p, QRectF(0, 0, 220, h), PollutionRadarModel::axisLabels()[2], browser);
    });
    ASSERT_TRUE(test::saveGalleryPicture(popover, QStringLiteral("dashboard_radar_popover.png")));
}

} // namespace
} // namespace velmora
