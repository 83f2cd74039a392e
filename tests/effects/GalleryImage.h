#pragma once

#include "support/GalleryPicture.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include <gtest/gtest.h>

namespace velmora::test {

// For a person to look at: the field over a dark desk, in <build>/gallery/.
inline void keepForGallery(const QImage& image, const QString& name)
{
    QImage sheet(image.size(), QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(image.devicePixelRatio()); // pixel for pixel at any ratio
    sheet.fill(QColor(18, 16, 22));
    QPainter p(&sheet);
    p.drawImage(0, 0, image);
    p.end();
    EXPECT_TRUE(saveGalleryPicture(sheet, name));
}

} // namespace velmora::test
