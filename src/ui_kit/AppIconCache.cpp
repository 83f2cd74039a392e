#include "ui_kit/AppIconCache.h"

#include "platform/AppCatalog.h"
#include "ui_kit/UiKitResources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace velmora {

AppIconCache::AppIconCache(const AppCatalog* catalog) : m_catalog(catalog) {}

AppIconCache& AppIconCache::shared()
{
    static AppIconCache* instance = new AppIconCache;
    return *instance;
}

void AppIconCache::setCatalog(const AppCatalog* catalog)
{
    m_catalog = catalog;
}

bool AppIconCache::isSafeAppId(const QString& appId)
{
    return !appId.contains(u'/') && !appId.contains(QChar(u'\0')) && !appId.startsWith(u'.');
}

std::optional<QIcon> AppIconCache::iconFromEntry(const QString& iconValue)
{
    if (iconValue.isEmpty() || iconValue.contains(QChar(u'\0')))
        return std::nullopt;
    if (QDir::isAbsolutePath(iconValue)) {
        const QString path = QDir::cleanPath(iconValue);
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            return std::nullopt;
        QImageReader reader(path);
        if (!reader.canRead())
            return std::nullopt;
        QIcon icon(path);
        if (icon.isNull())
            return std::nullopt;
        return icon;
    }
    // A theme name is a bare name; anything with a separator or a leading dot is not one.
    if (iconValue.contains(u'/') || iconValue.startsWith(u'.'))
        return std::nullopt;
    QIcon icon = QIcon::fromTheme(iconValue);
    if (!icon.isNull())
        return icon;
    // The program's own icon, for its own entry when no icon theme holds it (a run from the
    // build folder).
    initUiKitResources();
    const QString bundled = QStringLiteral(":/velmora/icons/") + iconValue + QStringLiteral(".svg");
    if (QFile::exists(bundled))
        return QIcon(bundled);
    return std::nullopt;
}

std::optional<QIcon> AppIconCache::icon(const QString& appId)
{
    if (const auto it = m_cache.constFind(appId); it != m_cache.constEnd())
        return *it;
    std::optional<QIcon> result;
    if (isSafeAppId(appId) && m_catalog) {
        ++m_queries;
        if (const std::optional<DesktopApp> app = m_catalog->app(appId))
            result = iconFromEntry(app->icon);
    }
    m_cache.insert(appId, result);
    return result;
}

} // namespace velmora
