#pragma once

#include "dashboard/V3QuestRow.h"

#include <QList>
#include <QWidget>

namespace velmora {

class V3BarRow;

// A ready-made list of quests in the dossier style: one row per quest, a diamond separator and
// the overall progress bar "日 程 进 度". Keeps no state and takes no input.
class V3QuestsListView final : public QWidget
{
    Q_OBJECT

public:
    V3QuestsListView(QList<V3QuestRow::Quest> quests, double overallProgress, const QString& overallText,
                     QWidget* parent = nullptr);

    QList<V3QuestRow*> rows() const { return m_rows; }
    V3BarRow* overallBar() const { return m_bar; }

private:
    QList<V3QuestRow*> m_rows;
    V3BarRow* m_bar;
};

} // namespace velmora
