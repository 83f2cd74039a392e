#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace velmora {

class VirtualScrollArea;

// A column of equally tall rows that makes row widgets only for the part of it that is on screen
// (inside every ancestor, such as a scroll area's viewport), so a list of any length costs about
// what one screenful costs. Rows stand where a vertical box layout with the given spacing would
// put them, each as wide as the column; they are made again as they scroll into view.
// Inside a VirtualScrollArea the list is laid out no taller than the area's view, and the area
// scrolls the rows through it; elsewhere it is laid out at its full height.
class LazyRowList final : public QWidget
{
    Q_OBJECT

public:
    // Makes the row for one index, as a child of the list.
    using MakeRow = std::function<QWidget*(int index, QWidget* parent)>;
    static constexpr int kNoHeightLimit = QWIDGETSIZE_MAX;

    LazyRowList(int spacing, MakeRow makeRow, QWidget* parent = nullptr);

    // Drops every row made and stands `count` rows anew; the first row gives every row's height.
    void setCount(int count);
    int count() const { return m_count; }

    // The height of every row one below the other.
    int fullHeight() const;
    // The most the list asks of a layout; kNoHeightLimit asks for its full height.
    void setHeightLimit(int limit);
    // How far the rows are moved up inside the list, so that it shows its column from there.
    void setInnerOffset(int offset);
    int innerOffset() const { return m_offset; }

    // Where a row stands in the list, made or not, after the inner offset.
    QRect rowRect(int index) const;
    // The row of an index while it is made, else none.
    QWidget* madeRow(int index) const { return m_rows.value(index); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void fullHeightChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The part of the list not cut away by an ancestor, in the list's coordinates.
    QRect shownRect() const;
    void updateRows();
    void dropRow(QWidget* row);
    // Every ancestor whose move or resize can bring other rows into view, and the nearest
    // scrolling area that takes the list's full height on itself.
    void watchAncestors();

    int m_spacing;
    MakeRow m_makeRow;
    int m_count = 0;
    int m_rowHeight = 0;
    int m_heightLimit = kNoHeightLimit;
    int m_offset = 0;
    QSize m_rowSizeHint;
    QSize m_rowMinimumSize;
    QHash<int, QWidget*> m_rows;
    QList<QPointer<QWidget>> m_watched;
    QPointer<VirtualScrollArea> m_area;
    bool m_updating = false;
};

} // namespace velmora
