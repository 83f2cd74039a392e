#pragma once

#include "platform/IconLocator.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <mutex>

namespace velmora {

// Finds icons by name in the desktop's icon theme, its parent themes and "hicolor", then among
// loose icons, following the freedesktop.org icon theme rules. The themes' folders are listed
// once, at the first lookup, so a new object sees icons installed since the last one was made.
// Lookups are safe from any thread.
class XdgIconTheme final : public IconLocator
{
public:
    struct Search
    {
        QString theme;          // the desktop's icon theme; may be empty
        QStringList baseDirs;   // folders holding themes, first wins: ~/.icons, each $XDG_DATA_DIRS/icons
        QStringList pixmapDirs; // folders of loose icons searched last: /usr/share/pixmaps
    };

    explicit XdgIconTheme(Search search);

    QString iconFile(const QString& name, int pixelSize) const override;

private:
    enum class DirType { fixed, scalable, threshold };
    struct Dir
    {
        int size = 0;
        int minSize = 0;
        int maxSize = 0;
        int threshold = 2;
        int scale = 1;
        DirType type = DirType::threshold;
    };
    struct Hit
    {
        int dir;       // position in the theme's directory list
        int base;      // position in baseDirs
        int extension; // 0 png, 1 svg, 2 xpm
        QString path;
    };
    struct Theme
    {
        QList<Dir> dirs;
        QHash<QString, QList<Hit>> icons; // icon name -> files
    };

    void index() const;
    void indexTheme(const QString& name, QStringList& visited) const;
    static int distance(const Dir& dir, int pixelSize);

    Search m_search;
    mutable std::once_flag m_indexed;
    mutable QList<Theme> m_chain; // the theme, its parents depth first, then hicolor
};

} // namespace velmora
