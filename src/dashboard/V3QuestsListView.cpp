#include "dashboard/V3QuestsListView.h"

#include "ui_kit/DiamondSep.h"
#include "ui_kit/SymbolView.h"
#include "ui_kit/V3BarRow.h"

#include <QVBoxLayout>

namespace velmora {

V3QuestsListView::V3QuestsListView(QList<V3QuestRow::Quest> quests, double overallProgress, const QString& overallText,
                                   QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* list = new QWidget(this);
    auto* ll = new QVBoxLayout(list);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(10);
    for (V3QuestRow::Quest& q : quests) {
        auto* row = new V3QuestRow(std::move(q), list);
        m_rows.append(row);
        ll->addWidget(row);
    }
    layout->addWidget(list);
    layout->addWidget(new DiamondSep(this));
    m_bar = new V3BarRow(new SymbolView(QStringLiteral("star.fill"), 10), QStringLiteral("日 程 进 度"),
                         V3BarRow::clampedProgress(overallProgress), overallText, V3BarRow::BarTint::Purple, this);
    layout->addWidget(m_bar);
}

} // namespace velmora
