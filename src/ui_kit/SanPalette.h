#pragma once

#include "core/SanState.h"
#include "ui_kit/Appearance.h"

#include <QColor>

namespace velmora {

// Colours of the light-and-dark design system (settings page, monitored-list editor, tray popover).
namespace SanPalette {

QColor stable();
QColor caution();
QColor low();
QColor positive();
QColor critical();
QColor rose();
QColor mauve();
QColor blush();
QColor lavender();

// Colours that follow the appearance of the widget they are drawn in.
AppearanceColor background();
AppearanceColor surface();
AppearanceColor textPrimary();
AppearanceColor textSecondary();
AppearanceColor border();

// The band colour of a SAN state.
QColor colorForState(SanState state);

// 70 and above stable, 40 and above caution, 20 and above low, anything else (a NaN too) critical.
QColor colorForSan(double san);

} // namespace SanPalette

} // namespace velmora
