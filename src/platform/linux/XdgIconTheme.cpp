#include "platform/linux/XdgIconTheme.h"

#include "platform/linux/DesktopEntry.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <tuple>

namespace velmora {

namespace {

const QString kGroup = QStringLiteral("Icon Theme");
const QString kHicolor = QStringLiteral("hicolor");
// In the order the rules prefer them.
const QStringList kExtensions{QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("xpm")};

int number(const DesktopEntry& entry, const QString& group, const QString& key, int fallback)
{
    bool ok = false;
    const int value = entry.string(group, key).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

QStringList commaList(const QString& value)
{
    QStringList out;
    for (const QString& part : value.split(u',', Qt::SkipEmptyParts))
        if (const QString trimmed = part.trimmed(); !trimmed.isEmpty())
            out << trimmed;
    return out;
}

// A bare icon name: no folder part, nothing hidden, no NUL.
bool isBareName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.startsWith(u'.') && !name.contains(QChar(u'\0'));
}

} // namespace

XdgIconTheme::XdgIconTheme(Search search) : m_search(std::move(search)) {}

void XdgIconTheme::index() const
{
    QStringList visited;
    if (!m_search.theme.isEmpty())
        indexTheme(m_search.theme, visited);
    indexTheme(kHicolor, visited);
}

void XdgIconTheme::indexTheme(const QString& name, QStringList& visited) const
{
    if (!isBareName(name) || visited.contains(name))
        return;
    visited << name;
    // The first index.theme found describes the theme; its folders may lie in every base folder.
    std::optional<DesktopEntry> description;
    for (const QString& base : m_search.baseDirs) {
        description = DesktopEntry::readFile(base + u'/' + name + QStringLiteral("/index.theme"));
        if (description && description->hasGroup(kGroup))
            break;
        description.reset();
    }
    if (!description)
        return;

    Theme theme;
    const QStringList subdirs = commaList(description->string(kGroup, QStringLiteral("Directories")))
                                + commaList(description->string(kGroup, QStringLiteral("ScaledDirectories")));
    for (const QString& subdir : subdirs) {
        if (!description->hasGroup(subdir) || subdir.startsWith(u'/') || subdir.split(u'/').contains(QStringLiteral("..")))
            continue;
        Dir dir;
        dir.size = number(*description, subdir, QStringLiteral("Size"), 0);
        if (dir.size <= 0)
            continue;
        dir.scale = std::max(1, number(*description, subdir, QStringLiteral("Scale"), 1));
        dir.minSize = number(*description, subdir, QStringLiteral("MinSize"), dir.size);
        dir.maxSize = number(*description, subdir, QStringLiteral("MaxSize"), dir.size);
        dir.threshold = number(*description, subdir, QStringLiteral("Threshold"), 2);
        const QString type = description->string(subdir, QStringLiteral("Type"));
        dir.type = type == QLatin1String("Fixed")      ? DirType::fixed
                   : type == QLatin1String("Scalable") ? DirType::scalable
                                                       : DirType::threshold;
        const int dirIndex = int(theme.dirs.size());
        theme.dirs << dir;
        for (int base = 0; base < m_search.baseDirs.size(); ++base) {
            const QDir folder(m_search.baseDirs.at(base) + u'/' + name + u'/' + subdir);
            const QStringList files = folder.entryList(QDir::Files | QDir::Readable);
            for (const QString& file : files) {
                const qsizetype dot = file.lastIndexOf(u'.');
                const int extension = dot > 0 ? int(kExtensions.indexOf(file.mid(dot + 1))) : -1;
                if (extension >= 0)
                    theme.icons[file.left(dot)].append(Hit{dirIndex, base, extension, folder.filePath(file)});
            }
        }
    }
    m_chain << std::move(theme);
    for (const QString& parent : commaList(description->string(kGroup, QStringLiteral("Inherits"))))
        indexTheme(parent, visited);
}

int XdgIconTheme::distance(const Dir& dir, int pixelSize)
{
    switch (dir.type) {
    case DirType::fixed:
        return std::abs(dir.size * dir.scale - pixelSize);
    case DirType::scalable:
        if (pixelSize < dir.minSize * dir.scale)
            return dir.minSize * dir.scale - pixelSize;
        if (pixelSize > dir.maxSize * dir.scale)
            return pixelSize - dir.maxSize * dir.scale;
        return 0;
    case DirType::threshold:
        if (pixelSize < (dir.size - dir.threshold) * dir.scale)
            return (dir.size - dir.threshold) * dir.scale - pixelSize;
        if (pixelSize > (dir.size + dir.threshold) * dir.scale)
            return pixelSize - (dir.size + dir.threshold) * dir.scale;
        return 0;
    }
    return std::numeric_limits<int>::max();
}

QString XdgIconTheme::iconFile(const QString& requested, int pixelSize) const
{
    QString name = requested;
    // A common slip in entries: the icon named with its file's extension.
    for (const QString& extension : kExtensions)
        if (name.endsWith(u'.' + extension))
            name.chop(extension.size() + 1);
    if (!isBareName(name))
        return {};
    std::call_once(m_indexed, [this] { index(); });

    // Within a theme: an exact size first, else the closest larger one (shrunk, it stays sharp),
    // else the closest smaller one; then the order of the theme's folders, base folders and
    // extensions.
    for (const Theme& theme : m_chain) {
        const auto it = theme.icons.constFind(name);
        if (it == theme.icons.constEnd())
            continue;
        const Hit* best = nullptr;
        std::tuple<bool, bool, int, int, int, int> bestKey;
        for (const Hit& hit : *it) {
            const Dir& dir = theme.dirs.at(hit.dir);
            const int away = distance(dir, pixelSize);
            const bool smaller = dir.maxSize * dir.scale < pixelSize;
            const std::tuple<bool, bool, int, int, int, int> key{away != 0, smaller, away, hit.dir, hit.base,
                                                               hit.extension};
            if (!best || key < bestKey) {
                best = &hit;
                bestKey = key;
            }
        }
        if (best)
            return best->path;
    }
    for (const QString& folder : m_search.pixmapDirs)
        for (const QString& extension : kExtensions) {
            const QString path = folder + u'/' + name + u'.' + extension;
            if (QFileInfo(path).isFile())
                return path;
        }
    return {};
}

} // namespace velmora
