#pragma once

#include "core/AppUsageEntry.h"

#include <QList>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace velmora {

class AppIconCache;
class V3CardHead;
class V3VesselsListView;

// The content of the vessels card: its header with "Top N", and today's vessels in a scrolling
// list, or the empty state when nothing is recorded. Goes into the card frame the home page
// gives it.
class VesselsCard final : public QWidget
{
    Q_OBJECT

public:
    explicit VesselsCard(QWidget* parent = nullptr);

    // Rebuilds the rows from today's list (the coordinator's todayAppList).
    void setEntries(const QList<AppUsageEntry>& entries);
    void setIconCache(AppIconCache* cache);

    V3CardHead* head() const { return m_head; }
    QLabel* topLabel() const { return m_top; }
    QScrollArea* scrollArea() const { return m_scroll; }
    V3VesselsListView* list() const { return m_list; }
    QWidget* emptyState() const { return m_empty; }

private:
    QLabel* m_top;
    V3CardHead* m_head;
    V3VesselsListView* m_list;
    QScrollArea* m_scroll;
    QWidget* m_empty;
};

} // namespace velmora
