#pragma once

#include "dashboard/RitualBook.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace velmora {

// What the daily quests card shows at one redraw: per quest row its look, texts, status line
// and buttons, the back-to-reality row's figures, the pills' colours and the hover hand-off
// between rows. Pure values read from the ritual book and the coordinator's counters.
namespace QuestCardModel {

enum class PillKind { start, finish, finishTooEarly, cancel, use, usedUp };

struct Pill
{
    PillKind kind = PillKind::start;
    QString text;
    bool enabled = true;
    bool operator==(const Pill&) const = default;
};

enum class StatusKind { potionCount, gain, blank };

struct QuestRowState
{
    RitualQuest quest = RitualQuest::farsight2020;
    bool running = false;
    double progress = 0;  // of a running ritual
    QString clockText;    // of a running ritual
    StatusKind statusKind = StatusKind::blank;
    QString status;       // " " when blank
    std::vector<Pill> pills;
};

struct RealityRowState
{
    QString gainText;     // "+3 SAN"
    QString durationText; // "07:05"
};

QuestRowState questRow(const RitualBook& book, RitualQuest quest, double now, int potionsRemaining);
RealityRowState realityRow(const RitualBook& book, const AwayCounters& counters, double now);

struct PillLook
{
    QColor fill;
    QColor stroke;
    QColor text;
    double strokeWidth = 1;
    bool glow = false;
};
// Whether a pill lights up under the pointer at all.
bool canHighlight(PillKind kind);
// The pill's colours; `highlighted` only counts for a pill that can highlight.
PillLook pillLook(PillKind kind, bool highlighted);

struct RowLook
{
    QColor fill;
    QColor border;
    QColor ring;
};
RowLook questRowLook(bool running);
QColor realityRowFill(bool hovered);

// The quest whose buttons are under the pointer: entering a row's buttons takes it over;
// leaving clears it only while it still names that row, so a move straight from one row's
// buttons to another's keeps the newer one.
class Hover final
{
public:
    void enter(RitualQuest quest) { m_quest = quest; }
    void leave(RitualQuest quest)
    {
        if (m_quest == quest)
            m_quest.reset();
    }
    std::optional<RitualQuest> quest() const { return m_quest; }

private:
    std::optional<RitualQuest> m_quest;
};

} // namespace QuestCardModel
} // namespace velmora
