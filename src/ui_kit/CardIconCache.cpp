#include "ui_kit/CardIconCache.h"

#include "ui_kit/UiKitResources.h"

#include <QSvgRenderer>

namespace velmora {

namespace {

// Names are looked up in this table only, so no caller text ever becomes part of a path.
const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> paths = {
        {QStringLiteral("sanity"), QStringLiteral(":/velmora/images/sanity.svg")},
        {QStringLiteral("sanity_curve"), QStringLiteral(":/velmora/images/sanity_curve.svg")},
        {QStringLiteral("pollution_web"), QStringLiteral(":/velmora/images/pollution_web.svg")},
        {QStringLiteral("vessel"), QStringLiteral(":/velmora/images/vessel.svg")},
        {QStringLiteral("daily_quests"), QStringLiteral(":/velmora/images/daily_quests.svg")},
        {QStringLiteral("cthulhu_ring_frame"), QStringLiteral(":/velmora/images/ring_frame.svg")},
        {QStringLiteral("appicon"), QStringLiteral(":/velmora/images/alert_icon.svg")},
        {QStringLiteral("AppIcon"), QStringLiteral(":/velmora/images/velmora.svg")},
    };
    return paths;
}

} // namespace

CardIconCache& CardIconCache::shared()
{
    static CardIconCache* instance = new CardIconCache;
    return *instance;
}

QString CardIconCache::resourcePath(const QString& name)
{
    return table().value(name);
}

QStringList CardIconCache::names()
{
    QStringList list = table().keys();
    list.sort();
    return list;
}

std::shared_ptr<QSvgRenderer> CardIconCache::image(const QString& name)
{
    if (const auto it = m_cache.constFind(name); it != m_cache.constEnd())
        return *it;
    initUiKitResources();
    const QString path = resourcePath(name);
    if (path.isEmpty())
        return nullptr;
    auto renderer = std::make_shared<QSvgRenderer>(path);
    if (!renderer->isValid())
        return nullptr;
    renderer->setAspectRatioMode(Qt::IgnoreAspectRatio);
    m_cache.insert(name, renderer);
    return renderer;
}

} // namespace velmora
