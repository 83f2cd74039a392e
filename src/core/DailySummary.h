#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace velmora {

// The aggregate of one day's readings and alerts. Dates in memory are wall time in seconds since
// 1970 (Clock's epoch); only the JSON form counts from 2001-01-01 UTC. No equality is defined.
struct DailySummary
{
    double date = 0.0; // start of the day
    double avgSan = 0.0;
    double minSan = 0.0;
    double minSanTime = 0.0; // when the lowest reading was taken
    double maxSan = 0.0;
    qint64 workMinutes = 0; // readings whose drain sources hold work
    qint64 triggeredAlerts = 0;
    QString memeQuoteId;

    QJsonObject toJson() const;
    // None when any of the eight members is missing or mistyped (integers must be whole numbers).
    static std::optional<DailySummary> fromJson(const QJsonValue& json);
};

} // namespace velmora
