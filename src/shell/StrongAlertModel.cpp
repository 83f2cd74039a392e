#include "shell/StrongAlertModel.h"

#include "core/SanCoordinator.h"
#include "core/SanMath.h"
#include "ui_kit/V3Palette.h"

#include <algorithm>
#include <limits>

namespace velmora::StrongAlertModel {

using V3Palette::withOpacity;

namespace {

// The purple outline of a live answer; lit, it is brighter, wider and glows.
void setOutline(AlertAnswerFace& f, bool lit)
{
    f.borderColor = withOpacity(V3Palette::purpleLight(), lit ? 1.0 : 0.65);
    f.borderWidth = lit ? 1.4 : 1.0;
    if (lit) {
        f.glow = withOpacity(V3Palette::purpleLight(), 0.55);
        f.glowRadius = 6;
    }
}

} // namespace

QString title(AlertEvent::Reason reason)
{
    switch (reason) {
    case AlertEvent::Reason::sanBelow20:
        return QStringLiteral("理 智 跌 至 临 界 · 现 实 锚 点 摇 晃");
    case AlertEvent::Reason::continuousWork4h:
        return QStringLiteral("调 查 员 · 你 已 4 小 时 未 接 触 现 实");
    }
    return {};
}

QColor sanTint(double san)
{
    if (san >= 60.0)
        return V3Palette::teal();
    if (san >= 40.0)
        return V3Palette::gold();
    return V3Palette::danger();
}

QString sanText(double san)
{
    return QString::number(SanMath::roundedSan(san));
}

AlertAnswerFace snoozeFace(bool active)
{
    AlertAnswerFace f;
    f.title = QStringLiteral("稍 后 提 醒");
    f.textColor = V3Palette::purpleLight();
    f.fill = active ? withOpacity(V3Palette::purpleLight(), 0.16) : QColor(Qt::transparent);
    setOutline(f, active);
    return f;
}

AlertAnswerFace potionFace(int potionsLeft, bool hovering)
{
    AlertAnswerFace f;
    if (potionsLeft <= 0) {
        f.title = QStringLiteral("恢 复 剂 已 用 完");
        f.textColor = V3Palette::inkMuted();
        f.fill = Qt::transparent;
        f.borderColor = withOpacity(V3Palette::purple(), 0.25);
        f.borderWidth = 1.0;
        f.enabled = false;
        return f;
    }
    f.title = QStringLiteral("使 用 恢 复 剂");
    f.subtitle = QStringLiteral("+20 SAN · %1/%2").arg(potionsLeft).arg(kPotionsPerDay);
    f.textColor = V3Palette::ink();
    f.fill = withOpacity(V3Palette::purpleLight(), hovering ? 0.55 : 0.32);
    setOutline(f, hovering);
    return f;
}

int messageMinutes(AlertEvent::Reason reason, qint64 todayImmersionSeconds, int continuousWorkMinutes)
{
    switch (reason) {
    case AlertEvent::Reason::sanBelow20:
        return int(std::clamp<qint64>(todayImmersionSeconds / 60, std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max()));
    case AlertEvent::Reason::continuousWork4h:
        return continuousWorkMinutes;
    }
    return 0;
}

std::optional<QString> topAppName(const QList<AppUsageEntry>& list, const QStringList& monitored)
{
    if (list.isEmpty())
        return std::nullopt;
    for (const AppUsageEntry& e : list)
        if (stringArrayContains(e.bundleId, monitored))
            return e.name;
    return list.first().name;
}

} // namespace velmora::StrongAlertModel
