#pragma once

#include <QColor>
#include <QRgb>

class QWidget;

namespace velmora {

enum class Appearance { Light, Dark };

// The appearance a widget is drawn in: a window that set its own palette decides by that
// palette's window colour; otherwise the desktop's colour scheme decides, and with no
// preference there, the application palette.
Appearance appearanceOf(const QWidget* widget);

// True when a palette window colour reads as dark.
bool isDarkColor(const QColor& windowColor);

// A colour with a light and a dark value, resolved for an appearance each time it is drawn.
struct AppearanceColor
{
    QRgb light = 0;
    QRgb dark = 0;

    QColor resolve(Appearance appearance) const;
    QColor resolve(const QWidget* widget) const { return resolve(appearanceOf(widget)); }

    bool operator==(const AppearanceColor&) const = default;
};

} // namespace velmora
