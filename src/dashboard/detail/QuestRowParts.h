#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QHBoxLayout;
class QPainter;
class QRectF;
class QWidget;

namespace velmora::QuestRowParts {

// What the rows of the daily quests card share: their fonts, shape, layout and columns.
inline constexpr double kRowRadius = 10;
inline constexpr int kIconColumn = 40;
inline constexpr double kRing = 36;
inline constexpr double kArc = 32;

QFont monoFont(double size, QFont::Weight weight);
// The display face at 11, semibold, tracked 0.4: the SAN figures of the rows.
QFont figureFont();
// The title over the subtitle (at most two lines), taking the width left over.
QWidget* textColumn(const QString& title, const QString& subtitle, QWidget* parent);
// The 40-point column the row paints its ring and icon in.
QWidget* iconColumn(QWidget* parent);
// The row's rounded rectangle with its inner border.
void paintRowShape(QPainter& p, const QRectF& r, const QColor& fill, const QColor& border);
// Padding 10 all round, spacing 12.
QHBoxLayout* rowLayout(QWidget* row);

} // namespace velmora::QuestRowParts
