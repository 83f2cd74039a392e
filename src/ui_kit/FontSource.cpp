#include "ui_kit/FontSource.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace velmora {

QStringList SystemFontSource::families() const
{
    return QFontDatabase::families();
}

std::optional<QFont> SystemFontSource::load(const QString& family, int pixelSize) const
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    // Qt substitutes another face silently; a font loads only when the matched face is that family.
    if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return font;
}

} // namespace velmora
