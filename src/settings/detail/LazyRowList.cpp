#include "settings/detail/LazyRowList.h"

#include "settings/detail/VirtualScrollArea.h"

#include <QEvent>

#include <algorithm>
#include <limits>

namespace velmora {

LazyRowList::LazyRowList(int spacing, MakeRow makeRow, QWidget* parent)
    : QWidget(parent)
    , m_spacing(spacing)
    , m_makeRow(std::move(makeRow))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    watchAncestors();
}

void LazyRowList::setCount(int count)
{
    for (QWidget* row : std::as_const(m_rows))
        dropRow(row);
    m_rows.clear();
    m_count = std::max(count, 0);
    m_rowHeight = 0;
    m_rowSizeHint = {};
    m_rowMinimumSize = {};
    if (m_count > 0) {
        // Every row has the same parts in the same fonts: the first one measures them all.
        QWidget* first = m_makeRow(0, this);
        first->ensurePolished();
        m_rowSizeHint = first->sizeHint();
        m_rowMinimumSize = first->minimumSizeHint();
        m_rowHeight = m_rowSizeHint.height();
        first->setGeometry(rowRect(0));
        first->show(); // with the list, when it is hidden
        m_rows.insert(0, first);
    }
    updateGeometry();
    Q_EMIT fullHeightChanged(); // the area may move the rows to a new inner offset
    updateRows();
}

int LazyRowList::fullHeight() const
{
    if (m_count == 0)
        return 0;
    const qint64 full = qint64(m_count) * m_rowHeight + qint64(m_count - 1) * m_spacing;
    return int(std::min<qint64>(full, std::numeric_limits<int>::max()));
}

void LazyRowList::setHeightLimit(int limit)
{
    limit = std::max(limit, 0);
    if (limit == m_heightLimit)
        return;
    const int before = sizeHint().height();
    m_heightLimit = limit;
    if (sizeHint().height() != before)
        updateGeometry();
}

void LazyRowList::setInnerOffset(int offset)
{
    offset = std::max(offset, 0);
    if (offset == m_offset)
        return;
    m_offset = offset;
    updateRows();
}

QRect LazyRowList::rowRect(int index) const
{
    const qint64 top = qint64(index) * (m_rowHeight + m_spacing) - m_offset;
    return {0, int(std::clamp<qint64>(top, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())), width(),
            m_rowHeight};
}

QSize LazyRowList::sizeHint() const
{
    if (m_count == 0)
        return {0, 0};
    return {m_rowSizeHint.width(), std::min(fullHeight(), m_heightLimit)};
}

QSize LazyRowList::minimumSizeHint() const
{
    return {m_rowMinimumSize.width(), sizeHint().height()};
}

QRect LazyRowList::shownRect() const
{
    if (!isVisible())
        return {};
    QRect shown = rect();
    for (const QWidget* w = this; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        shown &= QRect(mapFrom(parent, QPoint(0, 0)), parent->size());
    }
    return shown;
}

void LazyRowList::updateRows()
{
    if (m_updating || m_count == 0 || m_rowHeight <= 0)
        return;
    const QRect shown = shownRect();
    if (shown.isEmpty())
        return; // nothing on screen: the rows made stay until it is
    m_updating = true;
    // A couple of rows beyond each edge, so a small scroll finds its rows made.
    const qint64 pitch = m_rowHeight + m_spacing;
    const int first = int(std::clamp<qint64>((shown.top() + qint64(m_offset)) / pitch - 2, 0, m_count));
    const int last = int(std::clamp<qint64>((shown.bottom() + qint64(m_offset)) / pitch + 2, -1, m_count - 1));
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (it.key() < first || it.key() > last) {
            dropRow(it.value());
            it = m_rows.erase(it);
        } else {
            it.value()->setGeometry(rowRect(it.key()));
            ++it;
        }
    }
    for (int index = first; index <= last; ++index) {
        if (m_rows.contains(index))
            continue;
        QWidget* row = m_makeRow(index, this);
        row->setGeometry(rowRect(index));
        row->show();
        m_rows.insert(index, row);
    }
    m_updating = false;
}

void LazyRowList::dropRow(QWidget* row)
{
    // The row may be the one whose button is being handled (a removal rebuilds the list).
    row->hide();
    row->deleteLater();
}

void LazyRowList::watchAncestors()
{
    for (const QPointer<QWidget>& watched : std::as_const(m_watched))
        if (watched)
            watched->removeEventFilter(this);
    m_watched.clear();
    VirtualScrollArea* area = nullptr;
    for (QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
        if (!area)
            area = qobject_cast<VirtualScrollArea*>(w);
    }
    if (area == m_area)
        return;
    if (m_area)
        m_area->releaseList(this);
    m_area = area;
    if (m_area)
        m_area->adoptList(this);
}

bool LazyRowList::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        updateRows();
        break;
    case QEvent::ParentChange:
        watchAncestors();
        updateRows();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void LazyRowList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateRows();
}

void LazyRowList::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    updateRows();
}

void LazyRowList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateRows();
}

void LazyRowList::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        watchAncestors();
}

} // namespace velmora
