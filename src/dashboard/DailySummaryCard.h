#pragma once

#include "core/DailySummary.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace velmora {

// The one-page report of a day's SAN, painted for a picture file: the average in large figures
// coloured by its band, the lowest and highest SAN, work minutes, strong alerts and the day's
// closing quote, on a white sheet with a purple rim.
namespace DailySummaryCard {

inline constexpr double kWidth = 800;
inline constexpr double kHeight = 1000;

// Paints the card into `rect` (its content stays centred in the rectangle).
void paintDailySummary(QPainter& painter, const QRectF& rect, const DailySummary& summary);

// A figure truncated toward zero ("12" for 12.8, "-3" for -3.7); "--" when it is not finite.
QString figureText(double value);
// Colour of the average by its unrounded value: 70 and above green, 40 and above orange, else
// (a value that is not a number too) red.
QColor averageColor(double avgSan);
// "2025 年 03 月 07 日" of the local day holding `date` (seconds since 1970), Gregorian digits.
QString dateLabel(double date);
// The closing quote of the day's quote id; empty for an unknown id.
QString quoteText(const QString& quoteId);
// The footer line: the program's name and the date label.
QString footerText(double date);

} // namespace DailySummaryCard
} // namespace velmora
