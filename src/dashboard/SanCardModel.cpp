#include "dashboard/SanCardModel.h"

#include <cmath>

namespace velmora::SanCardModel {

QString stateLabel(SanState state)
{
    switch (state) {
    case SanState::stable:
        return QStringLiteral("Lucid");
    case SanState::caution:
        return QStringLiteral("Wavering");
    case SanState::low:
        return QStringLiteral("Troubled");
    case SanState::critical:
        break;
    }
    return QStringLiteral("Unraveling");
}

Headline headline(double san)
{
    if (std::isnan(san))
        san = 0;
    if (san < 20)
        return {QStringLiteral("黑 潮 已 至"), QStringLiteral("The Black Tide Claims You")};
    if (san < 40)
        return {QStringLiteral("神 智 摇 曳"), QStringLiteral("Sanity Flickers")};
    if (san < 60)
        return {QStringLiteral("梦 魇 潜 伏"), QStringLiteral("Whispers from the Deep")};
    if (san < 80)
        return {QStringLiteral("意 识 渐 远"), QStringLiteral("The Veil Thins")};
    return {QStringLiteral("意 识 尚 明"), QStringLiteral("Lucidity \u00B7 Anchored to Reality")};
}

QString immersionClock(qint64 seconds)
{
    const qint64 s = seconds < 0 ? 0 : seconds;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace velmora::SanCardModel
