#pragma once

#include "core/SanState.h"

#include <QString>

namespace velmora {

// What the tray shows for the current SAN: the title text ("SAN 70"), the number drawn into the
// icon, its colour by band and whether it is bold (critical only). The band comes from the
// unrounded value, so 69.5 shows 70 in the caution colour.
struct TrayTitle
{
    enum class Tone { label, orange, red };

    QString text;   // "SAN " + rounded value; the tooltip
    QString number; // the rounded value alone, drawn into the icon
    Tone tone = Tone::label;
    bool bold = false;

    bool operator==(const TrayTitle&) const = default;

    static TrayTitle make(double san, SanState state);
};

} // namespace velmora
