#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// The fixed Chinese quips about SAN and the text of the strong alert.
namespace MemeQuotes {

enum class Tier {
    lightReminder,
    mediumReminder,
    strongReminder,
    dailyStable,
    dailyCaution,
    dailyLow,
    dailyCritical,
};

// The texts of a tier, in order (empty for a tier without texts).
QStringList texts(Tier tier);

// First line of the strong alert: an hours text at whole multiples of 15 minutes from the first
// hour on, else a headline of the SAN band that turns every 5 minutes.
QString strongAlertHeadline(int minutes, double san);

// The strong alert's two lines: headline, line feed, SAN (rounded) with the application or the
// screen and the minutes. SAN shows as 0 to 100; NaN as 0, the band it reads as elsewhere.
QString strongAlertMessage(int minutes, const std::optional<QString>& appName, double san);

// The first text of the daily tier named by "MEME_DAILY_STABLE" / "_CAUTION" / "_LOW" /
// "_CRITICAL" (exact match), or none.
std::optional<QString> quote(const QString& id);

// A text of the tier, never the same index twice in a row for one tier when it has two or more.
std::optional<QString> random(Tier tier, QRandomGenerator& generator);
std::optional<QString> random(Tier tier);

// lightReminder at 60 and above, mediumReminder from 40, strongReminder below (and for NaN).
Tier reminderTier(double san);

} // namespace MemeQuotes
} // namespace velmora
