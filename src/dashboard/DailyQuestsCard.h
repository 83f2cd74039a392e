#pragma once

#include "dashboard/QuestCardModel.h"
#include "dashboard/QuestRowView.h"
#include "dashboard/RealityRowView.h"
#include "dashboard/RitualBook.h"

#include <QWidget>

#include <array>
#include <functional>

class QScrollArea;

namespace velmora {

class Clock;
class OnScreenTimer;
class V3CardHead;

// The daily quests card's content: the header, then a list redrawn once a second while the
// card is on screen: the back-to-reality row and one row per quest with its ring or icon, its
// texts, its status and its pills. The buttons act on the home page's ritual book.
class DailyQuestsCard final : public QWidget
{
    Q_OBJECT

public:
    struct Sources
    {
        std::function<AwayCounters()> awayCounters;
        std::function<int()> potionsRemaining;
    };

    static constexpr int kRedrawIntervalMs = 1000;

    // `book` and `clock` must outlive the card.
    DailyQuestsCard(RitualBook& book, const Clock& clock, Sources sources, QWidget* parent = nullptr);

    // Reads the book and the counters again (the once-a-second step).
    void refresh();

    std::optional<RitualQuest> hoveringRitual() const { return m_hover.quest(); }
    bool isHoveringRealityRow() const;
    bool isTicking() const;

    RealityRowView* realityRow() const { return m_reality; }
    QuestRowView* questRow(RitualQuest quest) const;
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    void hoverEntered(RitualQuest quest);
    void hoverLeft(RitualQuest quest);

    RitualBook& m_book;
    const Clock& m_clock;
    Sources m_sources;
    QuestCardModel::Hover m_hover;
    V3CardHead* m_head;
    QScrollArea* m_scroll;
    RealityRowView* m_reality;
    std::array<QuestRowView*, 6> m_rows{};
    OnScreenTimer* m_timer;
};

} // namespace velmora
