#pragma once

#include <QPalette>

namespace velmora {

// The dark palette of the program's dossier windows (the main window, the onboarding): the
// kit's light-and-dark colours resolve to their dark values inside them.
QPalette dossierDarkPalette();

} // namespace velmora
