#include "settings/SettingsTexts.h"

#include <algorithm>
#include <cmath>

namespace velmora::SettingsTexts {

QString percentText(double value)
{
    const double scaled = value * 100.0;
    // Out-of-range doubles have no integer form: clamp before the cast.
    const double bounded = std::isnan(scaled) ? 0.0 : std::clamp(scaled, -1e15, 1e15);
    return QString::number(static_cast<qint64>(std::trunc(bounded))) + u'%';
}

QString intensityCaption(SanSettings::ThemeKind theme)
{
    switch (theme) {
    case SanSettings::ThemeKind::tendril: return QStringLiteral("触须长度");
    case SanSettings::ThemeKind::tentacle: return QStringLiteral("触角长度");
    case SanSettings::ThemeKind::pixel: return QStringLiteral("像素面积");
    case SanSettings::ThemeKind::glitch: return QStringLiteral("故障范围");
    }
    return {};
}

QString onlyAffects(SanSettings::ThemeKind theme)
{
    return QStringLiteral("仅影响【") + displayName(theme) + QStringLiteral("】");
}

} // namespace velmora::SettingsTexts
