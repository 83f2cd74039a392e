#include "settings/detail/LazyRowList.h"
#include "settings/detail/VirtualScrollArea.h"
#include "support/EventLoopWait.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velmora {
namespace {

// A row painted in a colour of its own index, so a row out of place shows in the picture.
class IndexRow final : public QWidget
{
public:
    IndexRow(int index, QWidget* parent)
        : QWidget(parent)
        , m_index(index)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return {120, 17}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(m_index % 256, 40 * (m_index / 256) % 256, 180));
        painter.fillRect(0, 0, width(), 1, Qt::black); // the row's own top edge
    }

private:
    int m_index;
};

// A block of one colour that the layout keeps at a fixed height.
QWidget* solidBlock(int height, QColor colour)
{
    auto* block = new QWidget;
    block->setFixedHeight(height);
    block->setAutoFillBackground(true);
    QPalette palette = block->palette();
    palette.setColor(QPalette::Window, colour);
    block->setPalette(palette);
    return block;
}

// A page of two lists between blocks, built the same for either area.
struct TwoListPage
{
    QWidget* page = nullptr;
    LazyRowList* upper = nullptr;
    QWidget* middle = nullptr;
    LazyRowList* lower = nullptr;
    QWidget* footer = nullptr;
};

TwoListPage makeTwoListPage(int upperRows, int lowerRows)
{
    TwoListPage made;
    made.page = new QWidget;
    auto* column = new QVBoxLayout(made.page);
    column->setContentsMargins(10, 12, 10, 12);
    column->setSpacing(9);
    const auto makeRow = [](int index, QWidget* parent) { return new IndexRow(index, parent); };
    column->addWidget(solidBlock(70, Qt::darkCyan));
    made.upper = new LazyRowList(4, makeRow);
    column->addWidget(made.upper);
    made.middle = solidBlock(30, Qt::darkMagenta);
    column->addWidget(made.middle);
    made.lower = new LazyRowList(4, makeRow);
    column->addWidget(made.lower);
    made.footer = solidBlock(50, Qt::darkYellow);
    column->addWidget(made.footer);
    column->addStretch(1);
    made.upper->setCount(upperRows);
    made.lower->setCount(lowerRows);
    return made;
}

// The same page twice: laid out whole in a QScrollArea, the reference, and in the area under test.
class VirtualScrollAreaTest : public ::testing::Test
{
protected:
    void build(int upperRows, int lowerRows, QSize size)
    {
        whole = std::make_unique<QScrollArea>();
        whole->setWidgetResizable(true);
        virtualArea = std::make_unique<VirtualScrollArea>();
        for (QAbstractScrollArea* area : areas()) {
            area->setFrameShape(QFrame::NoFrame);
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            area->resize(size);
        }
        reference = makeTwoListPage(upperRows, lowerRows);
        whole->setWidget(reference.page);
        tested = makeTwoListPage(upperRows, lowerRows);
        virtualArea->setWidget(tested.page);
        for (QAbstractScrollArea* area : areas()) {
            area->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(area));
        }
        settle();
    }

    // Waits until both pages have taken the sizes their layouts ask for: a change climbs the
    // layouts one turn of the event loop per level.
    void settle()
    {
        const auto settled = [](const QAbstractScrollArea* area, const TwoListPage& page) {
            return page.page->height() == std::max(area->viewport()->height(), page.page->sizeHint().height());
        };
        ASSERT_TRUE(test::waitUntil([&] { return settled(whole.get(), reference) && settled(virtualArea.get(), tested); }));
    }

    QList<QAbstractScrollArea*> areas() const { return {whole.get(), virtualArea.get()}; }

    static QImage viewShot(QAbstractScrollArea* area, double ratio)
    {
        QImage shot(area->viewport()->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        shot.setDevicePixelRatio(ratio);
        shot.fill(Qt::white);
        area->viewport()->render(&shot);
        return shot;
    }

    // Both at `value`: the same scroll bar, the same picture in the view. Scrolling places the
    // page and the rows at once; the windows need not be painted to be rendered.
    ::testing::AssertionResult sameAt(int value, double ratio = 1)
    {
        for (QAbstractScrollArea* area : areas())
            area->verticalScrollBar()->setValue(value);
        return sameNow(ratio);
    }

    ::testing::AssertionResult sameNow(double ratio = 1)
    {
        const QScrollBar* expected = whole->verticalScrollBar();
        const QScrollBar* bar = virtualArea->verticalScrollBar();
        if (bar->maximum() != expected->maximum() || bar->value() != expected->value())
            return ::testing::AssertionFailure() << "bar " << bar->value() << " of " << bar->maximum() << ", expected "
                                                 << expected->value() << " of " << expected->maximum();
        if (virtualArea->viewport()->size() != whole->viewport()->size())
            return ::testing::AssertionFailure() << "view sizes differ";
        if (viewShot(virtualArea.get(), ratio) != viewShot(whole.get(), ratio))
            return ::testing::AssertionFailure() << "the view differs at " << bar->value();
        return ::testing::AssertionSuccess();
    }

    // Every `step`th position of the scroll bar and its end, compared; stops at the first
    // difference.
    ::testing::AssertionResult sameEverywhere(double ratio = 1, int step = 1)
    {
        if (::testing::AssertionResult same = sameAt(whole->verticalScrollBar()->maximum(), ratio); !same)
            return same;
        for (int value = 0; value <= whole->verticalScrollBar()->maximum(); value += step)
            if (::testing::AssertionResult same = sameAt(value, ratio); !same)
                return same;
        return ::testing::AssertionSuccess();
    }

    // No list is laid out taller than the view, however long it is.
    void expectListsWithinTheView()
    {
        for (const LazyRowList* list : {tested.upper, tested.lower}) {
            EXPECT_LE(list->height(), virtualArea->maximumViewportSize().height());
            EXPECT_EQ(list->height(), std::min(list->fullHeight(), virtualArea->maximumViewportSize().height()));
        }
    }

    std::unique_ptr<QScrollArea> whole;
    std::unique_ptr<VirtualScrollArea> virtualArea;
    TwoListPage reference;
    TwoListPage tested;
};

// Lists laid out no taller than the view show, at every position of the scroll bar, exactly what
// the same page laid out whole shows: in a short view and a taller one, at pixel ratio 1 and (every
// seventh position, a picture at ratio 2 costs four) at 2.
TEST_F(VirtualScrollAreaTest, ShowsWhatTheWholePageShowsAtEveryPosition)
{
    const struct
    {
        QSize size;
        double ratio;
        int step;
        int upperRows;
        int lowerRows;
    } cases[] = {{{300, 150}, 1, 1, 12, 10}, {{300, 150}, 2, 7, 12, 10}, {{260, 410}, 1, 1, 25, 22}};
    for (const auto& c : cases) {
        build(c.upperRows, c.lowerRows, c.size);
        expectListsWithinTheView();
        EXPECT_GT(tested.lower->fullHeight(), virtualArea->viewport()->height());
        EXPECT_TRUE(sameEverywhere(c.ratio, c.step)) << c.size.height() << " x" << c.ratio;
    }
}

// Lists that grow, shrink below the view's height and grow again, and a view that changes its
// height, keep the picture the whole page gives; the scroll bar keeps its value where it can.
TEST_F(VirtualScrollAreaTest, FollowsListsAndViewsThatChange)
{
    build(12, 10, {300, 150});
    const struct
    {
        const char* change;
        int upperRows;
        int lowerRows;
        int height;
    } cases[] = {
        {"one more row in each", 13, 11, 150},
        {"the upper list shorter than the view", 3, 11, 150},
        {"both long again", 20, 17, 150},
        {"a taller view", 20, 17, 333},
        {"a short view", 20, 17, 90},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(sameAt(whole->verticalScrollBar()->maximum() / 3)) << c.change;
        for (const TwoListPage* page : {&reference, &tested}) {
            page->upper->setCount(c.upperRows);
            page->lower->setCount(c.lowerRows);
        }
        for (QAbstractScrollArea* area : areas())
            area->resize(area->width(), c.height);
        settle();
        EXPECT_TRUE(sameNow()) << c.change;
        expectListsWithinTheView();
        EXPECT_TRUE(sameEverywhere()) << c.change;
    }
}

// The wheel, the keys and bringing a widget into view move the bar as a QScrollArea's do, and
// the view then shows what the whole page shows.
TEST_F(VirtualScrollAreaTest, WheelKeysAndEnsureVisibleScrollAsAScrollArea)
{
    build(40, 30, {300, 150});
    const auto wheel = [](QAbstractScrollArea* area) {
        const QPointF at(area->viewport()->width() / 2.0, area->viewport()->height() / 2.0);
        QWheelEvent event(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &event);
    };
    const auto key = [](Qt::Key k) { return [k](QAbstractScrollArea* area) { QTest::keyClick(area, k); }; };
    const struct
    {
        const char* action;
        std::function<void(QAbstractScrollArea*)> act;
    } moves[] = {
        {"wheel down", wheel},
        {"page down", key(Qt::Key_PageDown)},
        {"arrow down", key(Qt::Key_Down)},
        {"the bar to its end",
         [](QAbstractScrollArea* area) { area->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum); }},
        {"page up", key(Qt::Key_PageUp)},
    };
    for (const auto& m : moves) {
        const int before = whole->verticalScrollBar()->value();
        for (QAbstractScrollArea* area : areas())
            m.act(area);
        QCoreApplication::processEvents();
        EXPECT_NE(whole->verticalScrollBar()->value(), before) << m.action;
        EXPECT_TRUE(sameNow()) << m.action;
    }

    // The footer below both lists, the block between them and the upper list (taller than the
    // view, so centred), each brought into view from the top and from the end.
    const struct
    {
        const char* part;
        QWidget* (*of)(const TwoListPage&);
    } parts[] = {
        {"footer", [](const TwoListPage& p) { return p.footer; }},
        {"middle", [](const TwoListPage& p) { return p.middle; }},
        {"upper list", [](const TwoListPage& p) -> QWidget* { return p.upper; }},
        {"lower list", [](const TwoListPage& p) -> QWidget* { return p.lower; }},
    };
    for (const auto& p : parts) {
        for (const bool fromTop : {true, false}) {
            ASSERT_TRUE(sameAt(fromTop ? 0 : whole->verticalScrollBar()->maximum()));
            whole->ensureWidgetVisible(p.of(reference), 0, 10);
            virtualArea->ensureWidgetVisible(p.of(tested), 0, 10);
            QCoreApplication::processEvents();
            EXPECT_TRUE(sameNow()) << p.part << (fromTop ? " from the top" : " from the end");
        }
    }
}

} // namespace
} // namespace velmora
