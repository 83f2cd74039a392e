#pragma once

#include <QDateTime>
#include <QString>

namespace velmora {

// The title plaque's date in Roman numerals ("MMXXVI · III · VII").
namespace RomanDate {

// Greedy Roman numeral; 0 or less gives "", 4000 and more repeat "M".
QString toRoman(qint64 value);

// The local date of `moment` as "yyyy · MM · dd" in Roman numerals; should the formatted text
// not split into three integers, the formatted text itself.
QString romanDateText(const QDateTime& moment);

// The step after formatting: "2026 · 03 · 07" becomes "MMXXVI · III · VII".
QString romanFromFormatted(const QString& formatted);

} // namespace RomanDate
} // namespace velmora
