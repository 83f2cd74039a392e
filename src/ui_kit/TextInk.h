#pragma once

#include "ui_kit/TextBox.h"

#include <QFont>
#include <QRectF>
#include <QString>

namespace velmora::TextInk {

// The rectangle the glyphs of `text` cover when QPainter::drawText(rect, flags, text) draws it
// in `font` (alignment and Qt::TextWordWrap as QPainter applies them); empty for blank text.
QRectF inRect(const QFont& font, const QRectF& rect, int flags, const QString& text);
// The ink of a laid-out run, as the view reports it.
TextBox box(const TextRun& run);
// The same for QPainter::drawText(baselineOrigin, text).
QRectF atBaseline(const QFont& font, QPointF baselineOrigin, const QString& text);

} // namespace velmora::TextInk
