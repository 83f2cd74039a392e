#pragma once

#include "core/EnumTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace velmora {

// A strong alert and the user's answer to it.
// In memory `timestamp` is wall time in seconds since 1970 (Clock's epoch); only the JSON form
// counts from 2001-01-01 UTC.
struct AlertEvent
{
    // continuousWork4h whatever hours are configured; sanBelow20 whatever threshold raised it.
    enum class Reason { continuousWork4h, sanBelow20 };
    enum class Response { recovered, usedPotion, snoozed, ignored };

    double timestamp = 0.0;
    Reason reason = Reason::continuousWork4h;
    std::optional<Response> response; // none until answered

    // A NaN timestamp never compares equal.
    bool operator==(const AlertEvent&) const = default;

    // {"timestamp","reason"} plus "response" only when answered.
    QJsonObject toJson() const;
    // Appends the same object as compact JSON, straight from the fields (fast path of the
    // history store); false, with `out` unchanged, when the timestamp is not finite.
    bool appendCompactJson(QByteArray& out) const;
    // None when "timestamp" or "reason" is missing or mistyped, or "response" is neither
    // absent, null nor a known raw value.
    static std::optional<AlertEvent> fromJson(const QJsonValue& json);
    // The alert read from `text` when it has the shape appendCompactJson() writes (with any
    // JSON number); none for any other text, which is then read as JSON (fast path of the
    // history store).
    // With `length`, `text` may go on after the record, and `length` is set to the record's.
    static std::optional<AlertEvent> fromCompactJson(QByteArrayView text, qsizetype* length = nullptr);
};

inline constexpr EnumTable<AlertEvent::Reason, 2> kAlertReasonTable{{{
    {AlertEvent::Reason::continuousWork4h, u"continuousWork4h"},
    {AlertEvent::Reason::sanBelow20, u"sanBelow20"},
}}};

inline constexpr EnumTable<AlertEvent::Response, 4> kAlertResponseTable{{{
    {AlertEvent::Response::recovered, u"recovered"},
    {AlertEvent::Response::usedPotion, u"usedPotion"},
    {AlertEvent::Response::snoozed, u"snoozed"},
    {AlertEvent::Response::ignored, u"ignored"},
}}};

} // namespace velmora
