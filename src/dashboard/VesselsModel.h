#pragma once

#include "core/AppUsageEntry.h"
#include "core/PollutionCategory.h"

#include <QColor>
#include <QGradientStops>
#include <QList>
#include <QString>
#include <QUuid>

namespace velmora {

// The symbol a vessel row shows when its application has no icon.
enum class VesselGlyph { message, code, browser, video, generic };

// The bar colours of a vessel row.
enum class VesselTint { purple, teal, danger };

// One row of the vessels list.
struct VesselRow
{
    QUuid id = QUuid::createUuid();
    QString bundleId;
    QString name;
    QString alias;
    double progress = 0.0;
    QString timeText;
    VesselGlyph glyph = VesselGlyph::generic;
    VesselTint tint = VesselTint::purple;
};

// Today's longest-held applications and sites as vessel rows.
namespace VesselsModel {

inline constexpr int kMaxRows = 10;

// The first ten entries (the list comes longest first), each with its bar measured against the
// longest of them.
QList<VesselRow> rows(const QList<AppUsageEntry>& entries);

// "45m", "0m", "1h00", "2h05" from seconds truncated toward zero.
QString timeText(double seconds);
// "Top N".
QString topText(qsizetype rowCount);

// Category table (media keeps its own row here).
QString alias(PollutionCategory category);
VesselGlyph glyph(PollutionCategory category);
VesselTint tint(PollutionCategory category);

QString symbolName(VesselGlyph glyph);
// Gradient colours of the bar fill, leading to trailing, and the colour of its glow.
QGradientStops gradient(VesselTint tint);
QColor glowColor(VesselTint tint);

QString emptyTitle();
QString emptySubtitle();

} // namespace VesselsModel
} // namespace velmora
