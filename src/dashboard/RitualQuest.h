#pragma once

#include <QString>

#include <array>
#include <optional>

namespace velmora {

// The six daily quests, in display order: five timed rituals and the recovery potion.
enum class RitualQuest { farsight2020, stretchWalk, windowGaze, breath478, meditation, usePotion };

namespace RitualQuests {

std::array<RitualQuest, 6> allCases();
QString rawValue(RitualQuest quest); // also the quest's id
std::optional<RitualQuest> fromRaw(const QString& raw);

QString title(RitualQuest quest);
QString subtitle(RitualQuest quest);
QString icon(RitualQuest quest); // a symbol name
// Seconds of a timed ritual; none for the potion.
std::optional<double> duration(RitualQuest quest);
// SAN points of a fully completed ritual; none for the potion.
std::optional<double> maxReward(RitualQuest quest);

} // namespace RitualQuests
} // namespace velmora
