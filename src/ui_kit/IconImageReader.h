#pragma once

#include <QImage>
#include <QString>

namespace velmora {

class IconLocator;

// Reads application icons within a fixed budget, from any thread: the file an entry's Icon= value
// names, read at the size it is shown. What an icon may cost is capped: a file over
// kMaxFileBytes, or a raster image over kMaxDecodedPixels (decoded whole before it is scaled),
// is not read at all; vector images are drawn at the size asked.
class IconImageReader final
{
public:
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;
    static constexpr qint64 kMaxDecodedPixels = 2048 * 2048;

    // The file an Icon= value names: an absolute path as it stands, a bare theme name through
    // `locator` (none: no theme lookup), else the program's own icon of that name; empty when it
    // names nothing or is neither (a relative path, a hidden name, a NUL).
    static QString iconFile(const QString& iconValue, int pixelSize, const IconLocator* locator);
    // Whether an Icon= value is a bare theme name.
    static bool isThemeName(const QString& iconValue);
    // The program's own icon of that name, compiled in; empty when there is none.
    static QString bundledIconFile(const QString& name);

    // The image fitted into a square of `maxEdge` pixels, premultiplied ARGB: a raster image is
    // shrunk (never enlarged), a vector image drawn to fit. A null image for a missing, unreadable,
    // broken or over-budget file.
    static QImage read(const QString& path, int maxEdge);
};

} // namespace velmora
