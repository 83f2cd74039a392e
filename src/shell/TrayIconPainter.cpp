#include "shell/TrayIconPainter.h"

#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velmora::TrayIconPainter {

namespace {

// The widest number ("100") must fit with room for the outline.
QFont fittedFont(const QString& text, bool bold, int size)
{
    const double maxWidth = size * 0.94;
    const double maxHeight = size * 0.78;
    QFont font = SanType::systemFont(size * 0.7, bold ? QFont::Bold : QFont::Normal);
    for (int px = font.pixelSize(); px > 4; --px) {
        font.setPixelSize(px);
        const QFontMetricsF fm(font);
        if (fm.horizontalAdvance(text) <= maxWidth && fm.capHeight() <= maxHeight)
            break;
    }
    return font;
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

QColor outlineColor(const QColor& textColor)
{
    return textColor.lightnessF() < 0.5 ? QColor(255, 255, 255, 210) : QColor(0, 0, 0, 190);
}

QImage render(const TrayTitle& title, Appearance appearance, int size)
{
    size = std::clamp(size, 8, 512);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    const QFont font = fittedFont(title.number, title.bold, size);
    const QFontMetricsF fm(font);
    const double x = (size - fm.horizontalAdvance(title.number)) / 2.0;
    const double y = (size + fm.capHeight()) / 2.0;
    QPainterPath path;
    path.addText(QPointF(x, y), font, title.number);

    const QColor fill = toneColor(title.tone, appearance);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen outline(outlineColor(fill), std::max(1.0, size / 16.0));
    outline.setJoinStyle(Qt::RoundJoin);
    p.strokePath(path, outline);
    p.fillPath(path, fill);
    return image;
}

} // namespace velmora::TrayIconPainter
