#pragma once

#include "core/AppUsageEntry.h"
#include "core/PollutionCategory.h"

#include <QHash>
#include <QList>
#include <QString>

namespace velmora {

// The investigator's title of the day, named after the category that held the screen most.
struct InvestigatorTitle
{
    QString chinese;
    QString english;

    bool operator==(const InvestigatorTitle&) const = default;

    // Seconds per title category (short video with media, social media, instant messaging,
    // browsing, programming); every other category is left out.
    static QHash<PollutionCategory, double> categoryTotals(const QList<AppUsageEntry>& entries);

    // "Unmarked Wanderer" for 60 s or less, "Drifter Adrift" when the top category holds under
    // 30 %, else the top category's title. Equal top totals go to the first category of
    // titleOrder().
    static InvestigatorTitle forEntries(const QList<AppUsageEntry>& entries);
    static InvestigatorTitle fromTotals(const QHash<PollutionCategory, double>& totals);

    // The title categories in the order that settles a tie.
    static QList<PollutionCategory> titleOrder();
};

} // namespace velmora
