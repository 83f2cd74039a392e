#include "settings/DarkPalette.h"

#include "ui_kit/Appearance.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/V3Palette.h"

namespace velmora {

QPalette dossierDarkPalette()
{
    QPalette p;
    const QColor text = SanPalette::textPrimary().resolve(Appearance::Dark);
    const QColor muted = SanPalette::textSecondary().resolve(Appearance::Dark);
    const QColor surface = SanPalette::surface().resolve(Appearance::Dark);
    p.setColor(QPalette::Window, V3Palette::bg1());
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, SanPalette::background().resolve(Appearance::Dark));
    p.setColor(QPalette::AlternateBase, surface);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::PlaceholderText, muted);
    p.setColor(QPalette::ToolTipBase, surface);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Light, SanPalette::border().resolve(Appearance::Dark));
    p.setColor(QPalette::Mid, SanPalette::border().resolve(Appearance::Dark));
    p.setColor(QPalette::Dark, V3Palette::bgVoid());
    p.setColor(QPalette::Highlight, SanPalette::stable());
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::WindowText, muted);
    p.setColor(QPalette::Disabled, QPalette::Text, muted);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, muted);
    return p;
}

} // namespace velmora
