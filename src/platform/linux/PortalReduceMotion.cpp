#include "platform/linux/PortalReduceMotion.h"

#include "platform/PortalSettings.h"

#include <QVariant>

namespace velmora {

namespace {

const QString kGnomeGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kGnomeKey = QStringLiteral("enable-animations");
const QString kKdeGroup = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kKdeKey = QStringLiteral("AnimationDurationFactor");

} // namespace

PortalReduceMotion::PortalReduceMotion(PortalSettings& settings, QObject* parent)
    : ReduceMotionSource(parent)
{
    connect(&settings, &PortalSettings::valueChanged, this,
            [this](const QString& group, const QString& key, const QVariant& value) {
                if (const auto reduce = reduceFor(group, key, value))
                    setReduce(*reduce);
            });
    settings.read(kGnomeGroup, kGnomeKey);
    settings.read(kKdeGroup, kKdeKey);
}

std::optional<bool> PortalReduceMotion::reduceFor(const QString& group, const QString& key, const QVariant& v)
{
    if (group == kGnomeGroup && key == kGnomeKey && v.metaType().id() == QMetaType::Bool)
        return !v.toBool();
    if (group == kKdeGroup && key == kKdeKey) {
        bool ok = false;
        const double factor = v.toDouble(&ok);
        if (ok && v.metaType().id() != QMetaType::QString)
            return factor <= 0;
    }
    return std::nullopt;
}

void PortalReduceMotion::setReduce(bool reduce)
{
    if (reduce == m_reduce)
        return;
    m_reduce = reduce;
    Q_EMIT reduceMotionChanged(reduce);
}

} // namespace velmora
