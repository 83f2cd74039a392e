#pragma once

#include "core/DailyAppUsage.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// Seconds per application or website for each calendar day. Nothing here reports failure.
class AppUsageStoring
{
public:
    virtual ~AppUsageStoring() = default;

    // Adds `seconds` to `bundleId` on the day of `at`; nothing unless seconds > 0 and the key is
    // not empty. An empty name keeps the stored one (or the key for a new entry).
    virtual void add(const QString& bundleId, const QString& name, double seconds, double at) = 0;
    // The record of the day of `date`, or an empty one dated at that day's start.
    virtual DailyAppUsage usage(double date) const = 0;
    // `count` days (at least one) ending with the day of `endingAt`, newest first.
    QList<DailyAppUsage> recentDays(int count, double endingAt) const;
    // Grows with every add this store booked: a reader that saw a revision need not read the
    // same day again until it grows.
    quint64 revision() const { return m_revision; }

protected:
    // The shared rules of the implementations.
    // False when the add must be ignored (seconds not above 0 or beyond one day's, or an empty
    // key).
    static bool acceptsAdd(const QString& bundleId, double seconds);
    // Books `seconds` on `bundleId` in `day`.
    static void addTo(DailyAppUsage& day, const QString& bundleId, const QString& name, double seconds);
    // `date` moved by `days` calendar days in local time; none when the calendar has no such date.
    static std::optional<double> shiftedByDays(double date, int days);
    // An empty record for the day of `date`.
    static DailyAppUsage emptyDay(double date);
    void noteAdded() { ++m_revision; }

private:
    quint64 m_revision = 0;
};

} // namespace velmora
