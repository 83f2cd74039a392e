#pragma once

#include "core/DrainSource.h"
#include "core/RecoverySource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <optional>

namespace velmora {

// A SAN value at a moment, with what drained and restored it.
// In memory `timestamp` is wall time in seconds since 1970, the epoch of Clock::now() and
// DateHelpers; only the JSON form counts from 2001-01-01 UTC.
struct SanReading
{
    double timestamp = 0.0;
    double value = 0.0;
    QList<DrainSource> drainSources;
    QList<RecoverySource> recoverySources;

    // Doubles compare with ==, so a NaN value or timestamp never makes two readings equal.
    bool operator==(const SanReading&) const = default;

    // {"timestamp","value","drainSources","recoverySources"}; the caller checks finiteness
    // before writing (StrictJson::compact).
    QJsonObject toJson() const;
    // Appends the same object as compact JSON, straight from the fields (fast path of the
    // history store); false, with `out` unchanged, when a number is not finite.
    bool appendCompactJson(QByteArray& out) const;
    // None when a member is missing or mistyped or a source is no known raw value; the value is
    // brought into 0..100.
    static std::optional<SanReading> fromJson(const QJsonValue& json);
    // The reading read from `text` when it has the shape appendCompactJson() writes (with any
    // JSON numbers); none for any other text, which is then read as JSON (fast path of the
    // history store).
    // With `length`, `text` may go on after the record, and `length` is set to the record's.
    static std::optional<SanReading> fromCompactJson(QByteArrayView text, qsizetype* length = nullptr);
};

} // namespace velmora
