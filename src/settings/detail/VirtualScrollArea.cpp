#include "settings/detail/VirtualScrollArea.h"

#include "settings/detail/LazyRowList.h"

#include <QEvent>
#include <QLayout>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <limits>

namespace velmora {

namespace {

int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}

// The least size a layout would give the page, asked the way QScrollArea asks it.
QSize smallest(const QWidget& w)
{
    const QSizePolicy policy = w.sizePolicy();
    const QSize hint = w.sizeHint();
    const QSize least = w.minimumSizeHint();
    const auto pick = [](QSizePolicy::Policy p, int hinted, int leastHinted) {
        if (p == QSizePolicy::Ignored)
            return 0;
        return (p & QSizePolicy::ShrinkFlag) ? leastHinted : std::max(hinted, leastHinted);
    };
    QSize size(pick(policy.horizontalPolicy(), hint.width(), least.width()),
               pick(policy.verticalPolicy(), hint.height(), least.height()));
    size = size.boundedTo(w.maximumSize());
    if (w.minimumWidth() > 0)
        size.setWidth(w.minimumWidth());
    if (w.minimumHeight() > 0)
        size.setHeight(w.minimumHeight());
    return size.expandedTo(QSize(0, 0));
}

// The most: the page's maximum, or its hint in a direction it may not grow in.
QSize largest(const QWidget& w)
{
    const QSizePolicy policy = w.sizePolicy();
    const QSize hint = w.sizeHint().expandedTo(w.minimumSize());
    QSize size = w.maximumSize();
    if (size.width() == QWIDGETSIZE_MAX && !(policy.horizontalPolicy() & QSizePolicy::GrowFlag))
        size.setWidth(hint.width());
    if (size.height() == QWIDGETSIZE_MAX && !(policy.verticalPolicy() & QSizePolicy::GrowFlag))
        size.setHeight(hint.height());
    return size;
}

// Moves `bar` the least that shows the pixels `first` to `last` in a view `extent` long that
// shows from `shown` on; a span longer than the view is centred in it.
void scrollToShow(QScrollBar* bar, int first, int last, int shown, int extent)
{
    if (last - first + 1 > extent)
        bar->setValue(int((qint64(first) + last) / 2) - extent / 2);
    else if (last > shown + extent - 1)
        bar->setValue(last - extent + 1);
    else if (first < shown)
        bar->setValue(first);
}

} // namespace

VirtualScrollArea::VirtualScrollArea(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::NoRole);
    viewport()->installEventFilter(this);
    // A wheel notch moves three of these, as in any QScrollArea.
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

void VirtualScrollArea::setWidget(QWidget* widget)
{
    if (!widget || widget == m_widget)
        return;
    delete m_widget;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    // Its lists find this area as it moves in, and are limited to the view from then on.
    if (widget->parentWidget() != viewport())
        widget->setParent(viewport());
    if (!widget->testAttribute(Qt::WA_Resized))
        widget->resize(widget->sizeHint());
    m_widget = widget;
    m_widget->setAutoFillBackground(true);
    m_widget->installEventFilter(this);
    updateScrollBars();
    m_widget->show();
}

void VirtualScrollArea::adoptList(LazyRowList* list)
{
    if (!list || m_lists.contains(list))
        return;
    m_lists.append(list);
    connect(list, &LazyRowList::fullHeightChanged, this, &VirtualScrollArea::updateScrollBars);
    list->setHeightLimit(maximumViewportSize().height());
    updateScrollBars();
}

void VirtualScrollArea::releaseList(LazyRowList* list)
{
    if (!list || !m_lists.removeAll(list))
        return;
    disconnect(list, nullptr, this, nullptr);
    list->setHeightLimit(LazyRowList::kNoHeightLimit);
    list->setInnerOffset(0);
    updateScrollBars();
}

QList<VirtualScrollArea::Span> VirtualScrollArea::spans() const
{
    QList<Span> spans;
    if (!m_widget)
        return spans;
    for (const QPointer<LazyRowList>& list : m_lists) {
        if (!list || !m_widget->isAncestorOf(list) || !list->isVisibleTo(m_widget))
            continue;
        spans.append({list, list->mapTo(m_widget, QPoint()).y(), list->height(), list->fullHeight()});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.top < b.top; });
    return spans;
}

void VirtualScrollArea::updateScrollBars()
{
    if (!m_widget || m_updating)
        return;
    m_updating = true; // resizing the page reports back here
    const QSize most = maximumViewportSize();
    // A list at least as tall as the view covers it whole while the view is inside the list.
    for (const QPointer<LazyRowList>& list : std::as_const(m_lists))
        if (list)
            list->setHeightLimit(most.height());

    QSize view = viewport()->size();
    QSize least = smallest(*m_widget);
    const QSize max = largest(*m_widget);
    const bool heightForWidth =
        m_widget->layout() ? m_widget->layout()->hasHeightForWidth() : m_widget->sizePolicy().hasHeightForWidth();
    if (heightForWidth) {
        const QSize bounded = view.expandedTo(least).boundedTo(max);
        least = QSize(bounded.width(), std::max(bounded.height(), m_widget->heightForWidth(bounded.width())));
    }
    if (most.expandedTo(least) == most && most.boundedTo(max) == most)
        view = most; // it fits: no scroll bar will take room from the view
    m_widget->resize(view.expandedTo(least).boundedTo(max));

    qint64 hidden = 0;
    for (const Span& span : spans())
        hidden += span.hidden();
    const QSize page = m_widget->size();
    horizontalScrollBar()->setRange(0, page.width() - view.width());
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, clampToInt(page.height() + hidden - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    m_updating = false;
    placeWidget();
}

void VirtualScrollArea::placeWidget()
{
    if (!m_widget)
        return;
    const qint64 value = verticalScrollBar()->value();
    // A list whose top the view has passed stands still and scrolls its rows instead, until its
    // last row reaches the list's bottom; the page moves by what its lists did not take.
    qint64 above = 0;
    qint64 taken = 0;
    for (const Span& span : spans()) {
        const int offset = int(std::clamp<qint64>(value - (span.top + above), 0, span.hidden()));
        span.list->setInnerOffset(offset);
        above += span.hidden();
        taken += offset;
    }
    const QRect scrolled =
        QStyle::visualRect(layoutDirection(), viewport()->rect(),
                           QRect(QPoint(-horizontalScrollBar()->value(), int(taken - value)), m_widget->size()));
    m_widget->move(scrolled.topLeft());
}

QRect VirtualScrollArea::pageRect(const QWidget* child) const
{
    if (!m_widget || !(child == m_widget || m_widget->isAncestorOf(child)))
        return {};
    const QRect laid(child->mapTo(m_widget, QPoint()), child->size());
    qint64 top = laid.top();
    qint64 end = qint64(laid.bottom()) + 1;
    for (const Span& span : spans()) {
        if (child != span.list && span.list->isAncestorOf(child)) { // a row: it moves with the offset
            top += span.list->innerOffset();
            end += span.list->innerOffset();
        } else if (span.top + span.laid <= laid.top()) {
            top += span.hidden();
            end += span.hidden();
        } else if (span.top >= laid.top() && span.top + span.laid <= laid.bottom() + 1) {
            end += span.hidden();
        }
    }
    return {laid.left(), clampToInt(top), laid.width(), clampToInt(end - top)};
}

void VirtualScrollArea::ensureWidgetVisible(const QWidget* child, int xmargin, int ymargin)
{
    QRect focus = pageRect(child);
    if (focus.isNull())
        return;
    const QRect visible(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), viewport()->size());
    if (visible.contains(focus))
        return;
    focus.adjust(-xmargin, -ymargin, xmargin, ymargin);
    scrollToShow(horizontalScrollBar(), focus.left(), focus.right(), visible.left(), visible.width());
    scrollToShow(verticalScrollBar(), focus.top(), focus.bottom(), visible.top(), visible.height());
}

QSize VirtualScrollArea::sizeHint() const
{
    const int frame = 2 * frameWidth();
    const int line = fontMetrics().height();
    QSize size(frame, frame);
    size += m_widget ? m_widget->sizeHint() : QSize(12 * line, 8 * line);
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        size.rwidth() += verticalScrollBar()->sizeHint().width();
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        size.rheight() += horizontalScrollBar()->sizeHint().height();
    return size.boundedTo(QSize(36 * line, 24 * line));
}

bool VirtualScrollArea::event(QEvent* event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::LayoutRequest)
        updateScrollBars();
    return QAbstractScrollArea::event(event);
}

bool VirtualScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    // The page asks for another size through the view, which has no layout to take the request.
    if ((watched == m_widget && event->type() == QEvent::Resize)
        || (watched == viewport() && event->type() == QEvent::LayoutRequest))
        updateScrollBars();
    return QAbstractScrollArea::eventFilter(watched, event);
}

void VirtualScrollArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void VirtualScrollArea::scrollContentsBy(int, int)
{
    placeWidget();
}

bool VirtualScrollArea::focusNextPrevChild(bool next)
{
    if (!QAbstractScrollArea::focusNextPrevChild(next))
        return false;
    if (QWidget* focused = focusWidget())
        ensureWidgetVisible(focused);
    return true;
}

} // namespace velmora
