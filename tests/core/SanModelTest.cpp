#include "core/AlertEvent.h"
#include "core/DailySummary.h"
#include "core/SanReading.h"
#include "core/SanState.h"
#include "core/StrictJson.h"
#include "support/NonFiniteNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

using velmora::test::kInf;
using velmora::test::kNaN;
// Seconds from 1970 to 2001-01-01 UTC: JSON dates count from the later epoch.
constexpr double kEpochGap = 978307200.0;

QJsonObject object(const char* json)
{
    const auto o = StrictJson::parseObject(QByteArray(json));
    EXPECT_TRUE(o.has_value()) << json;
    return o.value_or(QJsonObject{});
}

// Each value falls in its band; NaN and negatives are critical, anything from 70 up is stable.
TEST(SanState, BandsTable)
{
    const struct
    {
        double value;
        SanState state;
    } cases[] = {
        {100, SanState::stable},    {70, SanState::stable},       {150, SanState::stable},
        {kInf, SanState::stable},   {69.99, SanState::caution},   {40, SanState::caution},
        {39.99, SanState::low},     {20, SanState::low},          {19.99, SanState::critical},
        {0, SanState::critical},    {-5, SanState::critical},     {kNaN, SanState::critical},
        {-kInf, SanState::critical},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sanStateFor(c.value), c.state) << c.value;
}

// Raw values are the case names, matched exactly; labels are the popover texts, in case order.
TEST(SanState, RawValuesAndLabels)
{
    const QString raws[] = {u"stable"_s, u"caution"_s, u"low"_s, u"critical"_s};
    const QString labels[] = {u"稳定"_s, u"注意"_s, u"低 SAN"_s, u"临界"_s};
    const auto cases = kSanStateTable.allCases();
    ASSERT_EQ(cases.size(), 4u);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(kSanStateTable.rawValue(cases[i]), raws[i]);
        EXPECT_EQ(kSanStateTable.fromRaw(raws[i]), cases[i]);
        EXPECT_EQ(label(cases[i]), labels[i]);
    }
    EXPECT_FALSE(kSanStateTable.fromRaw(u"Stable"));
    EXPECT_FALSE(kSanStateTable.fromRaw(u"stable "));
    EXPECT_FALSE(kAlertReasonTable.fromRaw(u"sanbelow20"));
    EXPECT_EQ(kRecoverySourceTable.fromRaw(u"screenLock"), RecoverySource::screenLock);
}

// A reading's JSON uses the 2001 epoch and raw-value lists, and reads back equal.
TEST(SanReadingJson, WritesReferenceDatesAndRoundTrips)
{
    const SanReading r{kEpochGap + 1000.5, 72.25, {DrainSource::work, DrainSource::night},
                       {RecoverySource::displaySleep}};
    const QJsonObject o = r.toJson();
    EXPECT_EQ(o.value(u"timestamp").toDouble(), 1000.5);
    EXPECT_EQ(o.value(u"value").toDouble(), 72.25);
    EXPECT_EQ(o.value(u"drainSources").toArray(), (QJsonArray{u"work"_s, u"night"_s}));
    EXPECT_EQ(o.value(u"recoverySources").toArray(), QJsonArray{u"displaySleep"_s});
    EXPECT_EQ(SanReading::fromJson(o), r);

    // Clock-like times with a fraction survive the trip through the other epoch exactly.
    for (double t : {1765890123.456789, 1700000000.0, 1999999999.999})
        EXPECT_EQ(SanReading::fromJson(SanReading{t, 50, {}, {}}.toJson())->timestamp, t);
}

// A JSON date reads back as the same instant.
TEST(SanReadingJson, JsonDateReadsAsSameInstant)
{
    for (double ref : {0.0, -kEpochGap, 787000000.25, 1e9 + 0.125}) {
        QJsonObject o = object(R"({"value":1,"drainSources":[],"recoverySources":[]})");
        o.insert(u"timestamp"_s, ref);
        const auto r = SanReading::fromJson(o);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->timestamp, ref + kEpochGap);
        EXPECT_NEAR(r->toJson().value(u"timestamp").toDouble(), ref, 1e-6);
    }
}

// Any missing or mistyped member, or an unknown source, makes the reading unreadable; extra
// members are ignored.
TEST(SanReadingJson, UnreadableTable)
{
    const char* bad[] = {
        R"({"value":1,"drainSources":[],"recoverySources":[]})",
        R"({"timestamp":1,"drainSources":[],"recoverySources":[]})",
        R"({"timestamp":1,"value":1,"recoverySources":[]})",
        R"({"timestamp":1,"value":1,"drainSources":[]})",
        R"({"timestamp":"1","value":1,"drainSources":[],"recoverySources":[]})",
        R"({"timestamp":1,"value":null,"drainSources":[],"recoverySources":[]})",
        R"({"timestamp":1,"value":1,"drainSources":["Work"],"recoverySources":[]})",
        R"({"timestamp":1,"value":1,"drainSources":["work",1],"recoverySources":[]})",
        R"({"timestamp":1,"value":1,"drainSources":"work","recoverySources":[]})",
        R"({"timestamp":1,"value":1,"drainSources":[],"recoverySources":["idle","sleep"]})",
    };
    for (const char* json : bad)
        EXPECT_FALSE(SanReading::fromJson(object(json))) << json;
    EXPECT_FALSE(SanReading::fromJson(QJsonValue(3)));
    EXPECT_FALSE(SanReading::fromJson(QJsonValue(QJsonArray{})));

    const auto ok = SanReading::fromJson(
        object(R"({"timestamp":1,"value":1,"drainSources":["sit"],"recoverySources":["idle"],"extra":{}})"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->drainSources, QList<DrainSource>{DrainSource::sit});
}

// Readings differing only in source order, or holding a NaN, are not equal.
TEST(SanReadingJson, Equality)
{
    const SanReading a{10, 50, {DrainSource::work, DrainSource::sit}, {}};
    SanReading b = a;
    EXPECT_EQ(a, b);
    b.drainSources = {DrainSource::sit, DrainSource::work};
    EXPECT_NE(a, b);
    const SanReading n{10, kNaN, {}, {}};
    EXPECT_NE(n, n);
    EXPECT_NE((SanReading{kNaN, 1, {}, {}}), (SanReading{kNaN, 1, {}, {}}));
}

// "response" is written only when answered; absent or null reads as none, anything else that is
// not a known raw value makes the alert unreadable.
TEST(AlertEventJson, ResponseMember)
{
    const AlertEvent open{kEpochGap + 5, AlertEvent::Reason::sanBelow20, std::nullopt};
    const QJsonObject written = open.toJson();
    EXPECT_FALSE(written.contains(u"response"));
    EXPECT_EQ(written.value(u"reason").toString(), u"sanBelow20"_s);
    EXPECT_EQ(AlertEvent::fromJson(written), open);

    const AlertEvent answered{kEpochGap + 5, AlertEvent::Reason::continuousWork4h, AlertEvent::Response::usedPotion};
    EXPECT_EQ(answered.toJson().value(u"response").toString(), u"usedPotion"_s);
    EXPECT_EQ(AlertEvent::fromJson(answered.toJson()), answered);
    EXPECT_NE(open, (AlertEvent{open.timestamp, open.reason, AlertEvent::Response::ignored}));

    const struct
    {
        const char* json;
        std::optional<std::optional<AlertEvent::Response>> expected; // outer none = unreadable
    } cases[] = {
        {R"({"timestamp":1,"reason":"sanBelow20","response":null})", std::optional<AlertEvent::Response>{}},
        {R"({"timestamp":1,"reason":"sanBelow20","response":"snoozed"})", AlertEvent::Response::snoozed},
        {R"({"timestamp":1,"reason":"sanBelow20","response":"Snoozed"})", std::nullopt},
        {R"({"timestamp":1,"reason":"sanBelow20","response":3})", std::nullopt},
        {R"({"timestamp":1,"reason":"sanBelow20","response":false})", std::nullopt},
        {R"({"timestamp":1,"reason":"sanBelow30"})", std::nullopt},
        {R"({"timestamp":1})", std::nullopt},
        {R"({"reason":"sanBelow20"})", std::nullopt},
        {R"({"timestamp":null,"reason":"sanBelow20"})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto alert = AlertEvent::fromJson(object(c.json));
        ASSERT_EQ(alert.has_value(), c.expected.has_value()) << c.json;
        if (alert) {
            EXPECT_EQ(alert->response, *c.expected) << c.json;
        }
    }
}

// The fast writer gives the same JSON as toJson for awkward numbers, and refuses non-finite ones
// without touching what the buffer already holds.
TEST(SanModelCompactJson, MatchesToJsonAndRefusesNonFinite)
{
    const double numbers[] = {0.0, -0.0, 0.1 + 0.2, 1e21, 5e-324, -1.7976931348623157e308, 1e-7, 787582800.123456};
    for (double n : numbers) {
        const SanReading r{n + kEpochGap, n, {DrainSource::night, DrainSource::work}, {RecoverySource::idle}};
        QByteArray bytes;
        ASSERT_TRUE(r.appendCompactJson(bytes));
        EXPECT_EQ(StrictJson::parseObject(bytes), r.toJson()) << bytes.constData();
        for (const auto response : {std::optional<AlertEvent::Response>{}, std::optional{AlertEvent::Response::snoozed}}) {
            const AlertEvent a{n + kEpochGap, AlertEvent::Reason::continuousWork4h, response};
            QByteArray alertBytes;
            ASSERT_TRUE(a.appendCompactJson(alertBytes));
            EXPECT_EQ(StrictJson::parseObject(alertBytes), a.toJson()) << alertBytes.constData();
        }
    }
    // Ordinary records come out byte for byte as QJsonDocument writes them.
    const SanReading plain{kEpochGap + 1000.5, 72.25, {DrainSource::work}, {}};
    QByteArray bytes;
    ASSERT_TRUE(plain.appendCompactJson(bytes));
    EXPECT_EQ(bytes, StrictJson::compact(plain.toJson()));

    for (double bad : {kNaN, kInf, -kInf}) {
        QByteArray out("[1,");
        EXPECT_FALSE((SanReading{bad, 1, {}, {}}.appendCompactJson(out)));
        EXPECT_FALSE((SanReading{1, bad, {DrainSource::sit}, {}}.appendCompactJson(out)));
        EXPECT_FALSE((AlertEvent{bad, AlertEvent::Reason::sanBelow20, AlertEvent::Response::ignored}.appendCompactJson(out)));
        EXPECT_EQ(out, QByteArray("[1,"));
    }
}

// The fast reader of our own compact writing gives what the JSON reader gives, to the bit (the
// sign of zero included); what it does not take (numbers outside JSON's strict grammar or range,
// other shapes) is left to the JSON reader.
TEST(SanModelCompactJson, FastReadMatchesJsonRead)
{
    const struct
    {
        const char* number;
        bool fast; // taken by the fast reader
    } cases[] = {{"0", true},     {"-0", true},     {"-0.0", true},    {"0.0", true},     {"0.1", true},
                 {"44.5", true},  {"787582800.5", true},               {"0.30000000000000004", true},
                 {"123456789012345", true},         {"1234567890123456789", true},      {"9007199254740993", true},
                 {"1e+21", true}, {"1E5", true},    {"1.5e-07", true}, {"5e-324", true},
                 {"-1.7976931348623157e+308", true},                   {"1e400", false},  {"1e-400", false},
                 {"01", false},   {".5", false},    {"1.", false},     {"-", false},      {"+1", false},
                 {"1e", false},   {"0x10", false},  {"inf", false},    {"NaN", false}};
    const auto same = [](double a, double b) { return a == b && std::signbit(a) == std::signbit(b); };
    for (const auto& c : cases) {
        const char* n = c.number;
        SCOPED_TRACE(n);
        const QByteArray readingText = QByteArray(R"({"drainSources":["work","sit"],"recoverySources":[],"timestamp":)")
                                       + n + R"(,"value":)" + n + '}';
        const auto viaJson = [&](const QByteArray& text) { return StrictJson::parseObject(text); };
        const auto fast = SanReading::fromCompactJson(readingText);
        const auto object = viaJson(readingText);
        const auto slow = object ? SanReading::fromJson(*object) : std::nullopt;
        if (fast) {
            ASSERT_TRUE(slow);
            EXPECT_TRUE(same(fast->timestamp, slow->timestamp) && same(fast->value, slow->value));
            EXPECT_EQ(fast->drainSources, slow->drainSources);
        }
        const QByteArray alertText =
            QByteArray(R"({"reason":"sanBelow20","response":"snoozed","timestamp":)") + n + '}';
        const auto fastAlert = AlertEvent::fromCompactJson(alertText);
        const auto alertObject = viaJson(alertText);
        const auto slowAlert = alertObject ? AlertEvent::fromJson(*alertObject) : std::nullopt;
        if (fastAlert) {
            ASSERT_TRUE(slowAlert);
            EXPECT_TRUE(same(fastAlert->timestamp, slowAlert->timestamp));
            EXPECT_EQ(fastAlert->response, slowAlert->response);
        }
        EXPECT_EQ(fast.has_value(), c.fast);
        EXPECT_EQ(fastAlert.has_value(), c.fast);
    }
    // Other shapes are left to the JSON reader.
    for (const char* text : {R"({"drainSources":[],"recoverySources":[],"value":1,"timestamp":1})",
                             R"({"drainSources":[ ],"recoverySources":[],"timestamp":1,"value":1})",
                             R"({"drainSources":["wor\u006b"],"recoverySources":[],"timestamp":1,"value":1})",
                             R"({"drainSources":["work"],"recoverySources":[],"timestamp":1,"value":1} )",
                             R"({"reason":"sanBelow20","response":null,"timestamp":1})"}) {
        EXPECT_FALSE(SanReading::fromCompactJson(QByteArray(text))) << text;
        EXPECT_FALSE(AlertEvent::fromCompactJson(QByteArray(text))) << text;
    }
}

// A summary round-trips all eight members; any one missing, or a fractional count, is unreadable.
TEST(DailySummaryJson, RoundTripAndRequiredMembers)
{
    const DailySummary s{kEpochGap + 86400, 61.5, 12.25, kEpochGap + 90000, 99.5, 42, 3, u"tier.low.3"_s};
    const QJsonObject o = s.toJson();
    EXPECT_EQ(o.value(u"date").toDouble(), 86400.0);
    EXPECT_EQ(o.value(u"minSanTime").toDouble(), 90000.0);
    const auto back = DailySummary::fromJson(o);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->date, s.date);
    EXPECT_EQ(back->avgSan, s.avgSan);
    EXPECT_EQ(back->minSan, s.minSan);
    EXPECT_EQ(back->minSanTime, s.minSanTime);
    EXPECT_EQ(back->maxSan, s.maxSan);
    EXPECT_EQ(back->workMinutes, 42);
    EXPECT_EQ(back->triggeredAlerts, 3);
    EXPECT_EQ(back->memeQuoteId, s.memeQuoteId);

    for (const QString& key : o.keys()) {
        QJsonObject missing = o;
        missing.remove(key);
        EXPECT_FALSE(DailySummary::fromJson(missing)) << qPrintable(key);
    }
    QJsonObject fractional = o;
    fractional.insert(u"workMinutes"_s, 4.5);
    EXPECT_FALSE(DailySummary::fromJson(fractional));
    QJsonObject wholeDouble = o;
    wholeDouble.insert(u"triggeredAlerts"_s, 4.0);
    EXPECT_EQ(DailySummary::fromJson(wholeDouble)->triggeredAlerts, 4);
    QJsonObject numericId = o;
    numericId.insert(u"memeQuoteId"_s, 7);
    EXPECT_FALSE(DailySummary::fromJson(numericId));
}

} // namespace
