#pragma once

#include <QPalette>

class QWidget;

namespace velmora {

// The look of the program's dark dossier windows (the main window with its settings drawer, the
// onboarding, the sheets over them) in one place: their palette, and the controls that would
// otherwise come in the desktop's default look.
namespace DossierStyle {

// The dark palette: the kit's light-and-dark colours resolve to their dark values inside it.
QPalette darkPalette();

// The dossier's own scroll bars and sliders (DossierControlsStyle) for everything inside `root`,
// its sheets and other child windows included, also those made later; and tooltips on the card
// colours in the dossier's frame (one palette and one look serve every tooltip of the program).
void applyControls(QWidget* root);

} // namespace DossierStyle

} // namespace velmora
