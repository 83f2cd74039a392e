#pragma once

#include "core/SanSettings.h"

#include <QString>

namespace velmora {

// The fixed texts of the settings page that depend on a value.
namespace SettingsTexts {

// The integer part of value x 100 followed by "%": 0.57 gives "56%" (0.57 x 100 lies just below
// 57). A value that is not a number shows as "0%".
QString percentText(double value);
// The caption above the intensity slider of a theme ("触须长度", ...).
QString intensityCaption(SanSettings::ThemeKind theme);
// "仅影响【" + the theme's name + "】".
QString onlyAffects(SanSettings::ThemeKind theme);

} // namespace SettingsTexts
} // namespace velmora
