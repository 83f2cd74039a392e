#pragma once

#include "settings/detail/SymbolButton.h"
#include "ui_kit/ElidedLabel.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QList>
#include <QScrollBar>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace velmora::test {

// A row of the monitored list as a page shows it: its texts (name and id, or host), its remove
// button and where it stands on the page.
struct ShownRow
{
    QStringList texts;
    QAbstractButton* remove = nullptr;
    QRect rect;
};

// The list rows the page holds and shows now, top to bottom.
inline QList<ShownRow> shownRows(QWidget* page)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<ShownRow> rows;
    for (SymbolButton* remove : page->findChildren<SymbolButton*>()) {
        if (remove->symbol() != QLatin1String("minus.circle.fill") || !remove->isVisibleTo(page))
            continue;
        QWidget* row = remove->parentWidget();
        ShownRow shown{{}, remove, QRect(row->mapTo(page, QPoint()), row->size())};
        for (const ElidedLabel* label : row->findChildren<ElidedLabel*>())
            shown.texts << label->text();
        rows << shown;
    }
    std::sort(rows.begin(), rows.end(), [](const ShownRow& a, const ShownRow& b) { return a.rect.y() < b.rect.y(); });
    return rows;
}

// The rows that stand, at least in part, in the view of `area` (inside `page`).
inline QList<ShownRow> rowsInView(QWidget* page, const QAbstractScrollArea* area)
{
    const QRect view(area->viewport()->mapTo(page, QPoint()), area->viewport()->size());
    QList<ShownRow> rows = shownRows(page);
    rows.removeIf([&](const ShownRow& row) { return !view.intersects(row.rect); });
    return rows;
}

// The place of a row in lists of `apps` applications "org.example.App<i>" followed by websites
// "site-<i>.example.com", counted from 0; any other entry comes after them all.
inline int numberedEntryOrder(const ShownRow& row, int apps, int hosts)
{
    const QString last = row.texts.isEmpty() ? QString() : row.texts.constLast(); // the id line, or the host
    bool number = false;
    if (last.startsWith(QLatin1String("org.example.App"))) {
        const int i = last.mid(15).toInt(&number);
        if (number && i < apps)
            return i;
    } else if (last.startsWith(QLatin1String("site-")) && last.endsWith(QLatin1String(".example.com"))) {
        const int i = last.section(u'.', 0, 0).mid(5).toInt(&number);
        if (number && i < hosts)
            return apps + i;
    }
    return apps + hosts;
}

// Scrolls `area` by halving until the row of entry `target` stands in the view, where `orderOf`
// numbers the rows of both lists top to bottom; false when no position shows it. A view with no
// row in it counts as above the lists.
inline bool scrollToEntry(QWidget* page, QAbstractScrollArea* area, const std::function<int(const ShownRow&)>& orderOf,
                          int target)
{
    QScrollBar* bar = area->verticalScrollBar();
    int low = bar->minimum();
    int high = bar->maximum();
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        bar->setValue(middle);
        QCoreApplication::processEvents();
        const QList<ShownRow> rows = rowsInView(page, area);
        if (!rows.isEmpty() && orderOf(rows.constFirst()) <= target && target <= orderOf(rows.constLast()))
            return std::any_of(rows.cbegin(), rows.cend(), [&](const ShownRow& row) { return orderOf(row) == target; });
        if (rows.isEmpty() || orderOf(rows.constLast()) < target)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return false;
}

} // namespace velmora::test
