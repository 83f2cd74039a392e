#include "shell/TrayIconPainter.h"

#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velmora::TrayIconPainter {

namespace {

// The widest number ("100") must fit inside the halo.
QFont fittedFont(const QString& text, bool bold, int size)
{
    const double room = size - 2 * haloWidth(size);
    const double maxWidth = room;
    const double maxHeight = room * 0.8;
    QFont font = SanType::systemFont(size * 0.7, bold ? QFont::Bold : QFont::Normal);
    for (int px = font.pixelSize(); px > 4; --px) {
        font.setPixelSize(px);
        const QFontMetricsF fm(font);
        if (fm.horizontalAdvance(text) <= maxWidth && fm.capHeight() <= maxHeight)
            break;
    }
    return font;
}

// WCAG relative luminance and contrast ratio.
double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The number's outline, centred with room for the halo around it.
QPainterPath numberPath(const TrayTitle& title, int size)
{
    const QFont font = fittedFont(title.number, title.bold, size);
    const QFontMetricsF fm(font);
    const double x = (size - fm.horizontalAdvance(title.number)) / 2.0;
    const double y = (size + fm.capHeight()) / 2.0;
    QPainterPath path;
    path.addText(QPointF(x, y), font, title.number);
    return path;
}

} // namespace

QColor toneColor(TrayTitle::Tone tone, Appearance appearance)
{
    const bool dark = appearance == Appearance::Dark;
    switch (tone) {
    case TrayTitle::Tone::label:
        return SanPalette::textPrimary().resolve(appearance);
    case TrayTitle::Tone::orange:
        return dark ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xFF, 0x95, 0x00);
    case TrayTitle::Tone::red:
        return dark ? QColor(0xFF, 0x45, 0x3A) : QColor(0xFF, 0x3B, 0x30);
    }
    return SanPalette::textPrimary().resolve(appearance);
}

QColor haloColor(const QColor& textColor)
{
    const QColor black(0x10, 0x10, 0x10);
    const QColor white(0xF8, 0xF8, 0xF8);
    return contrast(textColor, black) >= contrast(textColor, white) ? black : white;
}

double haloWidth(int size)
{
    // About two pixels once a 64-pixel icon is shown at 22.
    return size / 11.0;
}

QImage render(const TrayTitle& title, Appearance appearance, int size)
{
    size = std::clamp(size, 8, 512);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    const QPainterPath path = numberPath(title, size);
    const QColor fill = toneColor(title.tone, appearance);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A stroke twice the halo's width reaches that far beyond every glyph edge; round joins keep
    // the halo an even band around corners.
    QPen halo(haloColor(fill), 2 * haloWidth(size));
    halo.setJoinStyle(Qt::RoundJoin);
    halo.setCapStyle(Qt::RoundCap);
    p.strokePath(path, halo);
    p.fillPath(path, fill);
    return image;
}

} // namespace velmora::TrayIconPainter
