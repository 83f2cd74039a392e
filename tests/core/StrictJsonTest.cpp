#include "core/StrictJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora;

namespace {

QJsonObject parse(const char* json)
{
    return StrictJson::parseObject(QByteArray(json)).value_or(QJsonObject{});
}

// Whole numbers within 64 bits read as integers; fractions, strings and out-of-range values do not.
TEST(StrictJson, IntegerTable)
{
    const QJsonObject o = parse(R"({"a":4,"b":4.0,"c":4.5,"d":"4","e":null,"f":-9007199254740993,
        "g":1e19,"h":-9.223372036854775808e18,"i":true,"j":9223372036854775807})");
    EXPECT_EQ(StrictJson::integer(o, u"a"), 4);
    EXPECT_EQ(StrictJson::integer(o, u"b"), 4);
    EXPECT_FALSE(StrictJson::integer(o, u"c"));
    EXPECT_FALSE(StrictJson::integer(o, u"d"));
    EXPECT_FALSE(StrictJson::integer(o, u"e"));
    EXPECT_EQ(StrictJson::integer(o, u"f"), -9007199254740993LL);
    EXPECT_FALSE(StrictJson::integer(o, u"g"));
    EXPECT_EQ(StrictJson::integer(o, u"h"), std::numeric_limits<qint64>::min());
    EXPECT_FALSE(StrictJson::integer(o, u"i"));
    EXPECT_EQ(StrictJson::integer(o, u"j"), std::numeric_limits<qint64>::max());
    EXPECT_FALSE(StrictJson::integer(o, u"missing"));
}

// Booleans, strings and string lists are read only from their own JSON types.
TEST(StrictJson, StrictTypes)
{
    const QJsonObject o = parse(R"({"t":true,"one":1,"s":"x","l":["a","b"],"mixed":["a",1],"empty":[]})");
    EXPECT_EQ(StrictJson::boolean(o, u"t"), true);
    EXPECT_FALSE(StrictJson::boolean(o, u"one"));
    EXPECT_FALSE(StrictJson::boolean(o, u"s"));
    EXPECT_EQ(StrictJson::string(o, u"s"), QStringLiteral("x"));
    EXPECT_FALSE(StrictJson::string(o, u"one"));
    EXPECT_EQ(StrictJson::stringList(o, u"l"), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(StrictJson::stringList(o, u"mixed"));
    EXPECT_EQ(StrictJson::stringList(o, u"empty"), QStringList{});
    EXPECT_EQ(StrictJson::number(o, u"one"), 1.0);
}

// Only a top-level object (or array) of valid JSON parses as one.
TEST(StrictJson, ParseTopLevel)
{
    EXPECT_TRUE(StrictJson::parseObject("{}"));
    EXPECT_FALSE(StrictJson::parseObject("[]"));
    EXPECT_FALSE(StrictJson::parseObject("not json"));
    EXPECT_FALSE(StrictJson::parseObject("{\"a\":1} trailing"));
    EXPECT_TRUE(StrictJson::parseArray("[1,2]"));
    EXPECT_FALSE(StrictJson::parseArray("{}"));
    EXPECT_FALSE(StrictJson::parseArray(""));
}

// A non-finite number anywhere refuses the write instead of becoming null.
TEST(StrictJson, CompactRefusesNonFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QJsonObject ok{{QStringLiteral("v"), 1.5}, {QStringLiteral("l"), QJsonArray{1, 2}}};
    EXPECT_EQ(StrictJson::compact(ok), QByteArray(R"({"l":[1,2],"v":1.5})"));
    for (double bad : {nan, inf, -inf}) {
        EXPECT_FALSE(StrictJson::compact(QJsonObject{{QStringLiteral("v"), bad}}));
        EXPECT_FALSE(StrictJson::compact(QJsonArray{QJsonObject{{QStringLiteral("v"), QJsonArray{0, bad}}}}));
    }
}

} // namespace
