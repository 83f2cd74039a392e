#pragma once

#include "shell/TrayTitle.h"
#include "ui_kit/Appearance.h"

#include <QColor>
#include <QImage>

namespace velmora {

// Draws the tray title's number into a square icon image. A tray icon holds no text, so the
// number itself is the picture: in its band colour, bold when critical, inside a broad opaque
// halo of the contrasting colour, so it reads on any panel, light or dark, even once the panel
// has shrunk the icon to 16-24 pixels.
namespace TrayIconPainter {

inline constexpr int kDefaultSize = 64;

// The number's colour: the design text colour for the label tone, the desktop orange and red
// of the appearance for the others.
QColor toneColor(TrayTitle::Tone tone, Appearance appearance);

// Black or white, whichever contrasts more with the text.
QColor haloColor(const QColor& textColor);

// The halo's width beyond the glyph edges, in pixels of a `size` icon.
double haloWidth(int size);

// The icon for a title, `size` x `size` pixels, transparent around the number.
QImage render(const TrayTitle& title, Appearance appearance, int size = kDefaultSize);

} // namespace TrayIconPainter
} // namespace velmora
