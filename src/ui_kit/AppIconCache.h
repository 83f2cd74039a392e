#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

#include <optional>

namespace velmora {

class AppCatalog;

// Application icons by application id, asked of the catalog once per id and remembered,
// misses included, for the life of the process. Main thread only.
//
// Ids come from window properties that any program can set, so an id holding "/", a NUL or
// a leading "." is a remembered miss without any lookup, and an entry's Icon= reaches the disk
// only as an absolute path or as a plain theme name.
class AppIconCache final
{
public:
    static constexpr int kEntryImageEdge = 256;

    explicit AppIconCache(const AppCatalog* catalog = nullptr);

    // The process-wide cache; the shell gives it the desktop catalog at start-up.
    static AppIconCache& shared();

    void setCatalog(const AppCatalog* catalog);

    // The icon of the installed application with that id, or none.
    std::optional<QIcon> icon(const QString& appId);

    // Whether an id may be looked up at all.
    static bool isSafeAppId(const QString& appId);
    // The icon an Icon= value names: a theme name (the theme's icon, else the program's own
    // icon of that name) or an absolute file path, read once at most kEntryImageEdge pixels
    // square and within IconImageReader's budget; none when it names nothing loadable.
    static std::optional<QIcon> iconFromEntry(const QString& iconValue);

    bool contains(const QString& appId) const { return m_cache.contains(appId); }
    int catalogQueries() const { return m_queries; }

private:
    const AppCatalog* m_catalog;
    QHash<QString, std::optional<QIcon>> m_cache;
    int m_queries = 0;
};

} // namespace velmora
