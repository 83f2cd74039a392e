#pragma once

#include "shell/TrayTitle.h"
#include "ui_kit/Appearance.h"

#include <QColor>
#include <QImage>

namespace velmora {

// Draws the tray title's number into a square icon image. A tray icon holds no text, so the
// number itself is the picture: in its band colour, bold when critical, with a thin outline of
// the opposite lightness so it reads on light and dark panels alike.
namespace TrayIconPainter {

inline constexpr int kDefaultSize = 64;

// The number's colour: the design text colour for the label tone, the desktop orange and red
// of the appearance for the others.
QColor toneColor(TrayTitle::Tone tone, Appearance appearance);

// White-ish behind dark text, black-ish behind light text.
QColor outlineColor(const QColor& textColor);

// The icon for a title, `size` x `size` pixels, transparent around the number.
QImage render(const TrayTitle& title, Appearance appearance, int size = kDefaultSize);

} // namespace TrayIconPainter
} // namespace velmora
