#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace velmora {

// A label that shows its text as written, never as rich text (texts may come from other
// programs), in that font and colour.
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent);

// Sets the colour a widget draws its text and symbols in (its WindowText role).
void setTextColor(QWidget* widget, const QColor& color);

} // namespace velmora
