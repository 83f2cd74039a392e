#pragma once

namespace velmora {

// Registers the kit's compiled-in pictures; safe to call any number of times. A static library's
// resource initialiser is otherwise dropped by the linker.
void initUiKitResources();

} // namespace velmora
