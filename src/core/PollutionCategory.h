#pragma once

#include "core/EnumTable.h"

#include <QString>

namespace velmora {

// The kind of mental pollution that time in an application or on a website brings.
enum class PollutionCategory {
    shortVideo,
    socialMedia,
    instantMessage,
    news,
    browser,
    productivity,
    dev,
    media,
    system,
    other,
};

inline constexpr EnumTable<PollutionCategory, 10> kPollutionCategoryTable{{{
    {PollutionCategory::shortVideo, u"shortVideo"},
    {PollutionCategory::socialMedia, u"socialMedia"},
    {PollutionCategory::instantMessage, u"instantMessage"},
    {PollutionCategory::news, u"news"},
    {PollutionCategory::browser, u"browser"},
    {PollutionCategory::productivity, u"productivity"},
    {PollutionCategory::dev, u"dev"},
    {PollutionCategory::media, u"media"},
    {PollutionCategory::system, u"system"},
    {PollutionCategory::other, u"other"},
}}};

// The emoji shown beside an application row of the category.
QString icon(PollutionCategory category);
double weight(PollutionCategory category);
// False for dev and system only: those two never form a pollution bucket.
bool isPolluting(PollutionCategory category);

} // namespace velmora
