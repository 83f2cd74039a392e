#include "core/MemeQuotes.h"

#include "core/SanMath.h"

#include <QHash>

#include <algorithm>

namespace velmora::MemeQuotes {

namespace {

const QHash<Tier, QStringList>& table()
{
    static const QHash<Tier, QStringList> t{
        {Tier::lightReminder,
         {QStringLiteral("理智负载偏高，请注意恢复。"), QStringLiteral("检测到注意力持续泄漏。"),
          QStringLiteral("当前状态：仍可维持人类形态。")}},
        {Tier::mediumReminder,
         {QStringLiteral("你的灵魂短暂掉线，但系统勉强维持运行。"),
          QStringLiteral("信息污染浓度上升，建议远离无限滚动区域。"),
          QStringLiteral("现实锚点轻微松动，请起身确认世界仍然存在。")}},
        {Tier::strongReminder,
         {QStringLiteral("你已经 4 小时没有感知现实世界。"),
          QStringLiteral("检测到高浓度精神污染，建议立即中断当前输入源。"),
          QStringLiteral("系统检测到理智值持续下降，请执行现实恢复流程。")}},
        {Tier::dailyStable,
         {QStringLiteral("今天你和现实世界保持了礼貌性的联系。"),
          QStringLiteral("今日信息噪音偏高，但仍未完全失控。")}},
        {Tier::dailyCaution, {QStringLiteral("你的大脑奖励系统正在被反复敲门。")}},
        {Tier::dailyLow, {QStringLiteral("建议减少无意义信息摄入，防止 SAN 继续狂掉。")}},
        {Tier::dailyCritical, {QStringLiteral("调用紧急光照——你今天与现实的接触几乎为零。")}},
    };
    return t;
}

const QStringList& headlines(double san)
{
    static const QStringList high{QStringLiteral("调查员，污染浓度上升。"), QStringLiteral("现实感正在减弱。"),
                                  QStringLiteral("检测到精神污染读数攀升。")};
    static const QStringList middle{QStringLiteral("检测到高浓度精神污染。"),
                                    QStringLiteral("你的大脑奖励系统已过载。"),
                                    QStringLiteral("现实感正在快速流失。")};
    static const QStringList low{QStringLiteral("系统检测到灵魂离线。"), QStringLiteral("建议立即接触自然光。"),
                                 QStringLiteral("理智防线即将失守。")};
    if (san >= 70)
        return high;
    if (san >= 40)
        return middle;
    return low; // below 40, and NaN
}

QHash<Tier, int>& lastIndexByTier()
{
    static QHash<Tier, int> map;
    return map;
}

} // namespace

QStringList texts(Tier tier)
{
    return table().value(tier);
}

QString strongAlertHeadline(int minutes, double san)
{
    if (minutes >= 60 && (minutes / 5) % 3 == 0)
        return QStringLiteral("你已经连续摄入 ") + QString::number(minutes / 60) + QStringLiteral(" 小时碎片信息。");
    const QStringList& list = headlines(san);
    return list.at(std::max(0, minutes / 5) % 3);
}

QString strongAlertMessage(int minutes, const std::optional<QString>& appName, double san)
{
    const QString headline = strongAlertHeadline(minutes, san);
    // Through the shared rounding: a NaN or infinite SAN never reaches an integer conversion.
    const QString s = QString::number(SanMath::roundedSan(san));
    const QString m = QString::number(minutes);
    QString second;
    if (appName && !appName->isEmpty())
        second = QStringLiteral("当前 SAN ") + s + QStringLiteral("，「") + *appName + QStringLiteral("」累计已达 ") + m
                 + QStringLiteral(" 分钟。");
    else
        second = QStringLiteral("当前 SAN ") + s + QStringLiteral("，屏幕凝视累计已达 ") + m + QStringLiteral(" 分钟。");
    return headline + QLatin1Char('\n') + second;
}

std::optional<QString> quote(const QString& id)
{
    Tier tier;
    if (id == u"MEME_DAILY_STABLE")
        tier = Tier::dailyStable;
    else if (id == u"MEME_DAILY_CAUTION")
        tier = Tier::dailyCaution;
    else if (id == u"MEME_DAILY_LOW")
        tier = Tier::dailyLow;
    else if (id == u"MEME_DAILY_CRITICAL")
        tier = Tier::dailyCritical;
    else
        return std::nullopt;
    const QStringList list = texts(tier);
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

std::optional<QString> random(Tier tier, QRandomGenerator& generator)
{
    const auto it = table().constFind(tier);
    if (it == table().constEnd() || it->isEmpty())
        return std::nullopt;
    const QStringList& list = *it;
    const int count = int(list.size());
    if (count == 1)
        return list.first();
    int i = int(generator.bounded(quint32(count)));
    auto& last = lastIndexByTier();
    const auto prev = last.constFind(tier);
    if (prev != last.constEnd() && *prev == i)
        i = (i + 1) % count;
    last.insert(tier, i);
    return list.at(i);
}

std::optional<QString> random(Tier tier)
{
    return random(tier, *QRandomGenerator::global());
}

Tier reminderTier(double san)
{
    if (san >= 60)
        return Tier::lightReminder;
    if (san >= 40)
        return Tier::mediumReminder;
    return Tier::strongReminder;
}

} // namespace velmora::MemeQuotes
