#pragma once

#include "core/SanState.h"

#include <QString>

namespace velmora {

// The texts of the SAN card, as plain functions of the coordinator's values.
namespace SanCardModel {

struct Headline
{
    QString zh;
    QString en;

    bool operator==(const Headline&) const = default;
};

// "Lucid", "Wavering", "Troubled", "Unraveling" by band.
QString stateLabel(SanState state);

// The two-line headline by SAN, on its own thresholds (20, 40, 60, 80); a NaN reads as 0.
Headline headline(double san);

// Today's active seconds as "HH:MM:SS" (hours not wrapped); below 0 reads 00:00:00.
QString immersionClock(qint64 seconds);

} // namespace SanCardModel
} // namespace velmora
