#include "ui_kit/AppIconCache.h"

#include "platform/AppCatalog.h"
#include "ui_kit/IconImageReader.h"

#include <QDir>
#include <QImage>
#include <QPixmap>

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
        // Read once at a bounded size: a huge or broken file costs nothing and shows no icon.
        const QImage image = IconImageReader::read(QDir::cleanPath(iconValue), kEntryImageEdge);
        if (image.isNull())
            return std::nullopt;
        return QIcon(QPixmap::fromImage(image));
    }
    if (!IconImageReader::isThemeName(iconValue))
        return std::nullopt;
    QIcon icon = QIcon::fromTheme(iconValue);
    if (!icon.isNull())
        return icon;
    // The program's own icon, for its own entry when no icon theme holds it (a run from the
    // build folder).
    if (const QString bundled = IconImageReader::bundledIconFile(iconValue); !bundled.isEmpty())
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
