#include "ui_kit/SanPalette.h"

namespace velmora::SanPalette {

QColor stable() { return QColor(91, 138, 255); }
QColor caution() { return QColor(255, 176, 32); }
QColor low() { return QColor(255, 77, 79); }
QColor positive() { return QColor(34, 197, 94); }
QColor critical() { return QColor(138, 77, 255); }
QColor rose() { return QColor(224, 100, 110); }
QColor mauve() { return QColor(184, 140, 198); }
QColor blush() { return QColor(217, 198, 214); }
QColor lavender() { return QColor(220, 201, 255); }

AppearanceColor background() { return {0xF5F6F8, 0x16181D}; }
AppearanceColor surface() { return {0xFFFFFF, 0x23262D}; }
AppearanceColor textPrimary() { return {0x1A1C22, 0xF0F1F4}; }
AppearanceColor textSecondary() { return {0x666770, 0xA0A4AC}; }
AppearanceColor border() { return {0xE5E7EB, 0x3A3D44}; }

QColor colorForState(SanState state)
{
    switch (state) {
    case SanState::stable:
        return stable();
    case SanState::caution:
        return caution();
    case SanState::low:
        return low();
    case SanState::critical:
        return critical();
    }
    return critical();
}

QColor colorForSan(double san)
{
    // Comparisons with NaN are false, so a NaN falls through to critical.
    if (san >= 70)
        return stable();
    if (san >= 40)
        return caution();
    if (san >= 20)
        return low();
    return critical();
}

} // namespace velmora::SanPalette
