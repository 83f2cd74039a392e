#pragma once

#include <QString>

namespace velmora {

// True for the Unicode space separators and the tab; line breaks are not blanks.
bool isBlank(QChar c);

// The text without blanks at either end (QString::trimmed would also take line breaks).
QString trimmedBlanks(const QString& text);

} // namespace velmora
