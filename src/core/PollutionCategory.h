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
    {PollutionCategory::shortVideo, u"shortVideo", u"短视频"},
    {PollutionCategory::socialMedia, u"socialMedia", u"社交媒体"},
    {PollutionCategory::instantMessage, u"instantMessage", u"即时通讯"},
    {PollutionCategory::news, u"news", u"新闻资讯"},
    {PollutionCategory::browser, u"browser", u"网页浏览"},
    {PollutionCategory::productivity, u"productivity", u"文档办公"},
    {PollutionCategory::dev, u"dev", u"开发创作"},
    {PollutionCategory::media, u"media", u"影音"},
    {PollutionCategory::system, u"system", u"系统"},
    {PollutionCategory::other, u"other", u"其他"},
}}};

// The emoji shown beside an application row of the category.
QString icon(PollutionCategory category);
inline QString displayName(PollutionCategory category) { return kPollutionCategoryTable.displayName(category); }
double weight(PollutionCategory category);
// False for dev and system only: those two never form a pollution bucket.
bool isPolluting(PollutionCategory category);

} // namespace velmora
