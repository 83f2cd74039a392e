#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QStringList>

class QPainter;

namespace velmora {

// Symbol images by the names the windows use ("gearshape", "checkmark.circle.fill", ...),
// drawn from our own artwork as single-colour templates. An unknown name draws nothing.
namespace SystemSymbol {

// Every name the program has a symbol for.
QStringList names();
bool contains(const QString& name);

// Draws the symbol fitted into `target` (kept square, centred) in `color`.
void paint(QPainter& painter, const QString& name, const QRectF& target, const QColor& color);

// The symbol at the size a text of `pointSize` would give it, as a square `pointSize` box.
QPixmap pixmap(const QString& name, double pointSize, const QColor& color, qreal dpr = 1.0);

// An icon for buttons and labels; null for an unknown name.
QIcon icon(const QString& name, const QColor& color, double pointSize = 16);

} // namespace SystemSymbol

} // namespace velmora
