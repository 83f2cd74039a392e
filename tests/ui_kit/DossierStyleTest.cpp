#include "ui_kit/DossierControlsStyle.h"
#include "ui_kit/DossierStyle.h"
#include "ui_kit/V3Palette.h"

#include "support/EventLoopWait.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The scroll bar's parts as its style lays them out.
QRect partOf(QScrollBar* bar, QStyle::SubControl part)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

int distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// A dark window whose controls take the dossier style, beside one that keeps the default look.
class DossierStyleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root.setPalette(DossierStyle::darkPalette());
        root.setAutoFillBackground(true);
        DossierStyle::applyControls(&root);
        auto* column = new QVBoxLayout(&root);
        scroll = new QScrollArea(&root);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* tall = new QWidget;
        tall->setMinimumHeight(2000);
        scroll->setWidget(tall);
        column->addWidget(scroll, 1);
        slider = new QSlider(Qt::Horizontal, &root);
        slider->setRange(0, 100);
        slider->setValue(50);
        QPalette tint = slider->palette();
        tint.setColor(QPalette::Highlight, QColor(0x8A, 0x4D, 0xFF));
        slider->setPalette(tint);
        column->addWidget(slider);
        root.resize(300, 300);
        root.show();
        QCoreApplication::processEvents();
    }

    void TearDown() override { QToolTip::hideText(); }

    QImage rendered()
    {
        QImage image(root.size(), QImage::Format_ARGB32_Premultiplied);
        root.render(&image);
        return image;
    }

    QWidget root;
    QScrollArea* scroll = nullptr;
    QSlider* slider = nullptr;
};

// A scroll bar is thin, has no arrow buttons and no track: only its handle is drawn, in the
// dossier purple, over the window's own background, and only while there is something to scroll.
// Scroll bars outside a styled window keep the desktop's look.
TEST_F(DossierStyleTest, ScrollBarsAreThinWithoutArrowsOrTrack)
{
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->width(), DossierControlsStyle::kScrollBarWidth);
    EXPECT_TRUE(partOf(bar, QStyle::SC_ScrollBarAddLine).isEmpty());
    EXPECT_TRUE(partOf(bar, QStyle::SC_ScrollBarSubLine).isEmpty());
    const QRect handle = partOf(bar, QStyle::SC_ScrollBarSlider);
    ASSERT_FALSE(handle.isEmpty());
    EXPECT_EQ(handle.top(), 0) << "no button above the handle";

    const QImage image = rendered();
    const QPoint inHandle = bar->mapTo(&root, handle.center());
    const QColor h = image.pixelColor(inHandle);
    EXPECT_GT(h.blue(), h.green() + 30) << "the handle is purple";
    const QPoint belowHandle = bar->mapTo(&root, QPoint(bar->width() / 2, bar->height() - 3));
    EXPECT_LE(distance(image.pixelColor(belowHandle), V3Palette::bg1()), 6) << "no track under the handle";

    // Nothing to scroll: no bar at all, and a bar kept on draws nothing.
    scroll->widget()->setMinimumHeight(10);
    ASSERT_TRUE(test::waitUntil([&] { return !bar->isVisible(); }));
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ASSERT_TRUE(test::waitUntil([&] { return bar->isVisible() && bar->maximum() == 0; }));
    const QImage idle = rendered();
    for (int y = 0; y < bar->height(); y += 7)
        EXPECT_LE(distance(idle.pixelColor(bar->mapTo(&root, QPoint(bar->width() / 2, y))), V3Palette::bg1()), 6) << y;

    // Outside the styled window the desktop's default bar stays.
    QScrollArea plain;
    auto* tall = new QWidget;
    tall->setMinimumHeight(2000);
    plain.setWidget(tall);
    plain.resize(200, 200);
    plain.show();
    QCoreApplication::processEvents();
    EXPECT_GT(plain.verticalScrollBar()->width(), DossierControlsStyle::kScrollBarWidth);
}

// A slider's groove is filled and its handle drawn in the slider's own highlight colour; the rest
// of the groove in the dossier line colour.
TEST_F(DossierStyleTest, SlidersTakeTheirTint)
{
    const QImage image = rendered();
    const QColor tint(0x8A, 0x4D, 0xFF);
    const int y = slider->mapTo(&root, slider->rect().center()).y();
    const QPoint filled = slider->mapTo(&root, QPoint(slider->width() / 4, slider->height() / 2));
    EXPECT_LE(distance(image.pixelColor(filled.x(), y), tint), 12);
    const QPoint handle = slider->mapTo(&root, slider->rect().center());
    EXPECT_LE(distance(image.pixelColor(handle), tint), 12);
    const QPoint rest = slider->mapTo(&root, QPoint(slider->width() * 3 / 4, slider->height() / 2));
    const QColor track = image.pixelColor(rest.x(), y);
    EXPECT_GT(distance(track, tint), 60);
    EXPECT_GT(track.blue(), V3Palette::bg1().blue()) << "a faint purple line";
}

// A tooltip of a control in the window is drawn on the card colour in the dossier ink.
TEST_F(DossierStyleTest, TooltipsTakeTheCardColours)
{
    QToolTip::showText(slider->mapToGlobal(QPoint(4, 4)), QStringLiteral("从监控列表移除"), slider);
    QWidget* tip = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                tip = w;
        return tip != nullptr;
    }));
    QImage image(tip->size(), QImage::Format_ARGB32_Premultiplied);
    tip->render(&image);
    const QColor card = DossierStyle::darkPalette().color(QPalette::ToolTipBase);
    EXPECT_LE(distance(image.pixelColor(2, tip->height() / 2), card), 6);
    EXPECT_GT(distance(card, QColor(0xFF, 0xFF, 0xDC)), 200) << "not the default yellow";
}

// Controls that join a styled window later take the style too: a part built on its own and then
// placed in, and a control made inside one of the window's sheets.
TEST_F(DossierStyleTest, ControlsThatJoinLaterTakeTheStyle)
{
    EXPECT_NE(qobject_cast<DossierControlsStyle*>(slider->style()), nullptr);
    auto* part = new QWidget;
    auto* inner = new QSlider(Qt::Horizontal, part);
    inner->ensurePolished();
    EXPECT_EQ(qobject_cast<DossierControlsStyle*>(inner->style()), nullptr) << "not in a styled window yet";
    root.layout()->addWidget(part);
    EXPECT_NE(qobject_cast<DossierControlsStyle*>(inner->style()), nullptr);

    QWidget sheet(&root, Qt::Dialog);
    auto* bar = new QScrollBar(Qt::Vertical, &sheet);
    bar->ensurePolished();
    EXPECT_NE(qobject_cast<DossierControlsStyle*>(bar->style()), nullptr);
    EXPECT_EQ(bar->sizeHint().width(), DossierControlsStyle::kScrollBarWidth);
}

} // namespace
} // namespace velmora
