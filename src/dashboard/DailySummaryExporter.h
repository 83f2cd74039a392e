#pragma once

#include "core/DailySummary.h"

#include <QImage>
#include <QString>

#include <optional>

namespace velmora {

// Saves the daily summary card as a PNG picture of 1600 x 2000 pixels.
namespace DailySummaryExporter {

// "SanDaily-yyyy-MM-dd.png" of the local day holding the summary's date, Gregorian digits.
QString fileName(const DailySummary& summary);

// The folder the picture goes to: the given one when not empty, else the desktop folder when it
// exists, else the temporary folder.
QString targetFolder(const QString& givenFolder, const QString& desktopFolder, const QString& temporaryFolder);

// The card drawn at twice its size.
QImage render(const DailySummary& summary);

// Writes the picture into the folder (an empty folder means the desktop, else the temporary
// folder), replacing a file of the same name; the path written, or none when any step fails,
// in which case no file of that name has changed.
std::optional<QString> exportSummary(const DailySummary& summary, const QString& folder = {});

} // namespace DailySummaryExporter
} // namespace velmora
