#pragma once

#include "dashboard/QuestCardModel.h"
#include "dashboard/RitualBook.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QScrollArea;

namespace velmora {

class Clock;
class OnScreenTimer;
class QuestPill;
class QuestRowView;
class RealityRowView;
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

// The back-to-reality row: the globe, the two texts and the away estimate. Its fill brightens
// while the pointer is anywhere over it.
class RealityRowView final : public QWidget
{
    Q_OBJECT

public:
    explicit RealityRowView(QWidget* parent = nullptr);
    void setState(const QuestCardModel::RealityRowState& state);
    bool isHovered() const { return m_hovered; }
    QLabel* gainLabel() const { return m_gain; }
    QLabel* durationLabel() const { return m_duration; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
    QLabel* m_gain;
    QLabel* m_duration;
};

// One quest's row: ring (with the progress arc and running clock) or icon, title and subtitle,
// status line and pills.
class QuestRowView final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(QuestCardModel::PillKind)> pressed;
        std::function<void()> hoverEntered;
        std::function<void()> hoverLeft;
    };

    QuestRowView(RitualQuest quest, Actions actions, QWidget* parent = nullptr);

    void setState(const QuestCardModel::QuestRowState& state);
    void setHighlighted(bool highlighted);

    RitualQuest quest() const { return m_quest; }
    const QuestCardModel::QuestRowState& state() const { return m_state; }
    QLabel* statusLabel() const { return m_status; }
    QWidget* buttons() const { return m_buttons; }
    QList<QuestPill*> pills() const { return m_pills; }
    QRectF iconRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildPills();

    RitualQuest m_quest;
    Actions m_actions;
    QuestCardModel::QuestRowState m_state;
    bool m_highlighted = false;
    bool m_first = true;
    QWidget* m_icon;
    QLabel* m_status;
    QWidget* m_buttons;
    QList<QuestPill*> m_pills;
};

} // namespace velmora
