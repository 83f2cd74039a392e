#pragma once

#include <QDir>
#include <QImage>
#include <QString>

// Pictures for a person to look at, in <build>/gallery/ (VELMORA_GALLERY_DIR, set per test target).
// Tests that only make such pictures are named "...Gallery..." and run under the ctest label
// "gallery"; a test that proves something keeps its assertions and may save a picture as well.
namespace velmora::test {

inline QString galleryPath(const QString& name)
{
    return QStringLiteral(VELMORA_GALLERY_DIR "/") + name;
}

// Writes the picture as <build>/gallery/<name>; false when it could not be written.
inline bool saveGalleryPicture(const QImage& image, const QString& name)
{
    QDir().mkpath(QStringLiteral(VELMORA_GALLERY_DIR));
    return image.save(galleryPath(name));
}

} // namespace velmora::test
