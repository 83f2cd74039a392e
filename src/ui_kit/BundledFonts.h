#pragma once

#include <QByteArrayView>
#include <QStringList>

#include <vector>

namespace velmora::BundledFonts {

// The dossier's own faces, shipped inside the program with their licences: "Cinzel" (regular,
// semibold, bold) for the engraved capitals and "Cormorant Garamond" (regular and semibold,
// upright and italic, with lining figures) for the display text. Registers them with the font
// database once per process (a QGuiApplication must exist); later calls only answer. Returns
// the families that registered. The faces are stored unpacked and read where they lie.
QStringList ensureRegistered();

// The bytes of the faces registered where they lie in the program (none before
// `ensureRegistered`), for whoever lets go of their pages once nothing draws with them.
std::vector<QByteArrayView> facesInPlace();

// The resource paths of the font files and of their licence texts.
QStringList fontFiles();
QStringList licenceFiles();

} // namespace velmora::BundledFonts
