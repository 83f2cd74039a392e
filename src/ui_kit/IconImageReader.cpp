#include "ui_kit/IconImageReader.h"

#include "platform/IconLocator.h"
#include "platform/BoundedFile.h"
#include "ui_kit/UiKitResources.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace velmora {

bool IconImageReader::isThemeName(const QString& iconValue)
{
    return !iconValue.isEmpty() && !iconValue.contains(u'/') && !iconValue.startsWith(u'.')
           && !iconValue.contains(QChar(u'\0'));
}

QString IconImageReader::bundledIconFile(const QString& name)
{
    if (!isThemeName(name))
        return {};
    initUiKitResources();
    const QString bundled = QStringLiteral(":/velmora/icons/") + name + QStringLiteral(".svg");
    return QFile::exists(bundled) ? bundled : QString();
}

QString IconImageReader::iconFile(const QString& iconValue, int pixelSize, const IconLocator* locator)
{
    if (iconValue.isEmpty() || iconValue.contains(QChar(u'\0')))
        return {};
    if (QDir::isAbsolutePath(iconValue))
        return QDir::cleanPath(iconValue);
    if (!isThemeName(iconValue))
        return {};
    if (locator)
        if (QString found = locator->iconFile(iconValue, pixelSize); !found.isEmpty())
            return found;
    return bundledIconFile(iconValue);
}

QImage IconImageReader::read(const QString& path, int maxEdge)
{
    if (path.isEmpty() || maxEdge <= 0)
        return {};
    // Read whole and bounded first: a FIFO or device in place of the file never blocks the reader,
    // and a huge file is refused before any decoding.
    QByteArray bytes;
    if (path.startsWith(u':')) {
        QFile resource(path);
        if (!resource.open(QIODevice::ReadOnly) || resource.size() > kMaxFileBytes)
            return {};
        bytes = resource.readAll();
    } else if (std::optional<QByteArray> file = readBoundedFile(path, kMaxFileBytes)) {
        bytes = std::move(*file);
    } else {
        return {};
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLower().toLatin1());
    if (!reader.canRead())
        return {};
    const QByteArray format = reader.format();
    const bool vector = format == "svg" || format == "svgz";
    QSize natural = reader.size();
    if (!vector && (!natural.isValid() || qint64(natural.width()) * natural.height() > kMaxDecodedPixels))
        return {};
    if (!natural.isValid() || natural.isEmpty())
        natural = QSize(maxEdge, maxEdge);
    QSize target = natural;
    if (target.width() > maxEdge || target.height() > maxEdge || vector)
        target = natural.scaled(maxEdge, maxEdge, Qt::KeepAspectRatio);
    target = target.expandedTo(QSize(1, 1));
    reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.size() != target)
        image = image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace velmora
