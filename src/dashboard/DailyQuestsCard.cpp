#include "dashboard/DailyQuestsCard.h"

#include "dashboard/detail/BareScroll.h"
#include "dashboard/detail/OnScreenTimer.h"
#include "platform/Clock.h"
#include "ui_kit/V3CardHead.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

using namespace QuestCardModel;

DailyQuestsCard::DailyQuestsCard(RitualBook& book, const Clock& clock, Sources sources, QWidget* parent)
    : QWidget(parent), m_book(book), m_clock(clock), m_sources(std::move(sources))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_head = new V3CardHead(nullptr, QStringLiteral("Daily Quests"), QStringLiteral("今 日 仪 式"), nullptr, this);

    auto* list = new QWidget;
    list->setAttribute(Qt::WA_NoSystemBackground);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 4);
    listLayout->setSpacing(10);
    m_reality = new RealityRowView(list);
    listLayout->addWidget(m_reality);
    std::size_t i = 0;
    for (RitualQuest quest : RitualQuests::allCases()) {
        QuestRowView::Actions actions;
        actions.pressed = [this, quest](PillKind kind) {
            switch (kind) {
            case PillKind::start:
                m_book.startRitualAction(quest);
                break;
            case PillKind::finish:
            case PillKind::finishTooEarly:
                m_book.finishRitual(quest);
                break;
            case PillKind::cancel:
                m_book.cancelRitualAction(quest);
                break;
            case PillKind::use:
            case PillKind::usedUp:
                m_book.usePotionAction();
                break;
            }
            refresh();
        };
        actions.hoverEntered = [this, quest] { hoverEntered(quest); };
        actions.hoverLeft = [this, quest] { hoverLeft(quest); };
        m_rows[i] = new QuestRowView(quest, std::move(actions), list);
        listLayout->addWidget(m_rows[i]);
        ++i;
    }
    listLayout->addStretch(1);

    m_scroll = new QScrollArea(this);
    makeBareScroll(m_scroll, list);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_head);
    layout->addWidget(m_scroll, 1);

    m_timer = new OnScreenTimer(this, kRedrawIntervalMs, [this] { refresh(); });
    refresh();
}

bool DailyQuestsCard::isHoveringRealityRow() const
{
    return m_reality->isHovered();
}

bool DailyQuestsCard::isTicking() const
{
    return m_timer->isActive();
}

QuestRowView* DailyQuestsCard::questRow(RitualQuest quest) const
{
    return m_rows[static_cast<std::size_t>(quest)];
}

void DailyQuestsCard::refresh()
{
    const double now = m_clock.now();
    const int potions = m_sources.potionsRemaining ? m_sources.potionsRemaining() : 0;
    const AwayCounters counters = m_sources.awayCounters ? m_sources.awayCounters() : AwayCounters{};
    m_reality->setState(QuestCardModel::realityRow(m_book, counters, now));
    for (QuestRowView* row : m_rows) {
        row->setState(QuestCardModel::questRow(m_book, row->quest(), now, potions));
        row->setHighlighted(m_hover.quest() == row->quest());
    }
}

void DailyQuestsCard::hoverEntered(RitualQuest quest)
{
    m_hover.enter(quest);
    for (QuestRowView* row : m_rows)
        row->setHighlighted(m_hover.quest() == row->quest());
}

void DailyQuestsCard::hoverLeft(RitualQuest quest)
{
    m_hover.leave(quest);
    for (QuestRowView* row : m_rows)
        row->setHighlighted(m_hover.quest() == row->quest());
}

} // namespace velmora
