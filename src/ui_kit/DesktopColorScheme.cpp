#include "ui_kit/DesktopColorScheme.h"

#include "platform/PortalSettings.h"

#include <QVariant>

namespace velmora {

namespace {

const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

} // namespace

DesktopColorScheme::DesktopColorScheme(QObject* parent) : QObject(parent) {}

DesktopColorScheme& DesktopColorScheme::shared()
{
    static DesktopColorScheme* instance = new DesktopColorScheme;
    return *instance;
}

std::optional<ColorScheme> DesktopColorScheme::parse(const QVariant& v)
{
    bool ok = false;
    qint64 raw = -1;
    switch (v.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
        raw = v.toLongLong(&ok);
        break;
    default:
        return std::nullopt;
    }
    if (!ok)
        return std::nullopt;
    switch (raw) {
    case 1:
        return ColorScheme::PreferDark;
    case 2:
        return ColorScheme::PreferLight;
    default:
        return ColorScheme::NoPreference;
    }
}

void DesktopColorScheme::setColorScheme(ColorScheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    Q_EMIT colorSchemeChanged(scheme);
}

void DesktopColorScheme::follow(PortalSettings& settings)
{
    if (m_started)
        return;
    m_started = true;
    connect(&settings, &PortalSettings::valueChanged, this,
            [this](const QString& group, const QString& key, const QVariant& value) {
                if (group != kNamespace || key != kKey)
                    return;
                if (const auto scheme = parse(value))
                    setColorScheme(*scheme);
            });
    settings.read(kNamespace, kKey);
}

} // namespace velmora
