#include "ui_kit/SanType.h"

#include "ui_kit/V3Font.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>

namespace velmora::SanType {

int pixelSizeFor(double points)
{
    if (std::isnan(points))
        return 1;
    return static_cast<int>(std::lround(std::clamp(points, 1.0, 512.0)));
}

QFont systemFont(double pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixelSizeFor(pixelSize));
    font.setWeight(weight);
    return V3Font::withChineseFallback(font);
}

QFont display() { return systemFont(56, QFont::Bold); }
QFont largeTitle() { return systemFont(38, QFont::Bold); }
QFont title() { return systemFont(28, QFont::Bold); }
QFont title2() { return systemFont(22, QFont::Bold); }
QFont headline() { return systemFont(17, QFont::DemiBold); }
QFont subheadline() { return systemFont(14, QFont::DemiBold); }
QFont body() { return systemFont(13); }
QFont caption() { return systemFont(11); }

QFont mono()
{
    return mono(13);
}

QFont mono(double pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSizeFor(pixelSize));
    font.setWeight(weight);
    return font;
}

} // namespace velmora::SanType
