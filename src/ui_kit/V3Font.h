#pragma once

#include <QFont>
#include <QStringList>

#include <optional>

namespace velmora {

// Fonts of the dark dossier windows: candidate lists in order of preference (the Debian
// families appended last), each with a fallback to a desktop font. The dossier's own faces,
// "Cinzel" and "Cormorant Garamond", ship inside the program (BundledFonts), so the engraved and
// display lists resolve to the faces they name first.
namespace V3Font {

QStringList displayItalicNames();
QStringList displayNames();
QStringList engravedNames();
QStringList cjkNames();
// The colour emoji face, for fallback emoji.
QString emojiFamily();

// The first installed candidate that loads at that size, through the shared resolver.
std::optional<QFont> resolve(const QStringList& candidates, double size);

// English display text; italic when asked. Fallback: the desktop's serif face.
QFont display(bool italic, double size);
// Engraved capitals. Fallback: the desktop's serif face with that weight.
QFont engraved(double size, QFont::Weight weight = QFont::Normal);
// Chinese text. Fallback: the desktop's general font with that weight, led by the face that
// draws its Chinese.
QFont cjk(double size, QFont::Weight weight = QFont::Normal);

// The family of the dossier's Chinese face (the first installed of cjkNames()), or empty when
// none is installed.
QString cjkFamily();

// `font` for Chinese text: the Chinese face is put first, so the digits and Latin letters among
// the Chinese come from that face too instead of the font's own Latin face.
QFont withChineseFace(QFont font);
// `font` with the dossier's Chinese face right after its own: Latin text keeps the font's face,
// Chinese comes from the Chinese face in the font's weight.
QFont withChineseFallback(QFont font);

// A font with absolute letter spacing (tracking) in points.
QFont tracked(QFont font, double tracking);

} // namespace V3Font

} // namespace velmora
