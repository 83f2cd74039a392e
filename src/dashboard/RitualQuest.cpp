#include "dashboard/RitualQuest.h"

#include "core/EnumTable.h"

namespace velmora::RitualQuests {

namespace {

struct QuestRow
{
    RitualQuest quest;
    const char16_t* title;
    const char16_t* subtitle;
    const char16_t* icon;
    double duration; // 0: not timed
    double maxReward;
};

constexpr EnumTable<RitualQuest, 6> kRaw{{{
    {RitualQuest::farsight2020, u"farsight2020"},
    {RitualQuest::stretchWalk, u"stretchWalk"},
    {RitualQuest::windowGaze, u"windowGaze"},
    {RitualQuest::breath478, u"breath478"},
    {RitualQuest::meditation, u"meditation"},
    {RitualQuest::usePotion, u"usePotion"},
}}};

constexpr std::array<QuestRow, 6> kRows = {{
    {RitualQuest::farsight2020, u"远眺 \u00B7 20-20-20", u"每 20 分钟看 20 英尺外 20 秒", u"eye", 60, 5},
    {RitualQuest::stretchWalk, u"起身走动 \u00B7 5 分钟", u"离开屏幕 \u00B7 血肉之躯仍然在场", u"figure.walk", 300, 5},
    {RitualQuest::windowGaze, u"看窗外 \u00B7 5 分钟", u"提醒视神经现实纹理还在", u"mountain.2.fill", 300, 3},
    {RitualQuest::breath478, u"4-7-8 呼吸 \u00B7 60 秒", u"吸 4 秒 \u00B7 屏 7 秒 \u00B7 呼 8 秒", u"lungs.fill", 60, 10},
    {RitualQuest::meditation, u"冥想 \u00B7 5 分钟", u"让游荡的意识归位", u"brain.head.profile", 300, 15},
    {RitualQuest::usePotion, u"使用恢复剂", u"强提醒 + 当日重启理智", u"cross.vial.fill", 0, 0},
}};

const QuestRow& row(RitualQuest quest)
{
    for (const QuestRow& r : kRows)
        if (r.quest == quest)
            return r;
    return kRows.back();
}

} // namespace

std::array<RitualQuest, 6> allCases()
{
    return kRaw.allCases();
}

QString rawValue(RitualQuest quest)
{
    return kRaw.rawValue(quest);
}

std::optional<RitualQuest> fromRaw(const QString& raw)
{
    return kRaw.fromRaw(raw);
}

QString title(RitualQuest quest)
{
    return QString::fromUtf16(row(quest).title);
}

QString subtitle(RitualQuest quest)
{
    return QString::fromUtf16(row(quest).subtitle);
}

QString icon(RitualQuest quest)
{
    return QString::fromUtf16(row(quest).icon);
}

std::optional<double> duration(RitualQuest quest)
{
    const double d = row(quest).duration;
    return d > 0 ? std::optional<double>(d) : std::nullopt;
}

std::optional<double> maxReward(RitualQuest quest)
{
    return duration(quest) ? std::optional<double>(row(quest).maxReward) : std::nullopt;
}

} // namespace velmora::RitualQuests
