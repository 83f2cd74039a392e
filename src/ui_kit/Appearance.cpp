#include "ui_kit/Appearance.h"

#include "ui_kit/DesktopColorScheme.h"

#include <QApplication>
#include <QWidget>

namespace velmora {

bool isDarkColor(const QColor& windowColor)
{
    return windowColor.lightnessF() < 0.5;
}

Appearance appearanceOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->testAttribute(Qt::WA_SetPalette))
            return isDarkColor(w->palette().color(QPalette::Window)) ? Appearance::Dark : Appearance::Light;
    }
    switch (DesktopColorScheme::shared().colorScheme()) {
    case ColorScheme::PreferDark:
        return Appearance::Dark;
    case ColorScheme::PreferLight:
        return Appearance::Light;
    case ColorScheme::NoPreference:
        break;
    }
    return isDarkColor(QApplication::palette().color(QPalette::Window)) ? Appearance::Dark : Appearance::Light;
}

QColor AppearanceColor::resolve(Appearance appearance) const
{
    const QRgb rgb = appearance == Appearance::Dark ? dark : light;
    return QColor::fromRgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

} // namespace velmora
