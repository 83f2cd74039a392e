#include "ui_kit/V3Font.h"

#include "ui_kit/SanType.h"
#include "ui_kit/V3FontResolver.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace velmora::V3Font {

namespace {

// Debian's packaged faces (fonts-ebgaramond, fonts-lxgw-wenkai), tried after the dossier's faces.
const QString kDebianSerif = QStringLiteral("EB Garamond");
const QString kDebianCjk = QStringLiteral("LXGW WenKai");

QStringList withDebian(QStringList names, const QString& debian)
{
    if (!names.contains(debian))
        names.append(debian);
    return names;
}

QFont serifFallback(double size, QFont::Weight weight)
{
    QFont font;
    font.setFamilies({QStringLiteral("serif")});
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(SanType::pixelSizeFor(V3FontResolver::sanitizedSize(size)));
    font.setWeight(weight);
    return font;
}

} // namespace

QStringList displayItalicNames()
{
    return withDebian({QStringLiteral("Cormorant Garamond Italic"), QStringLiteral("Cormorant Garamond"),
                       QStringLiteral("Garamond Italic"), QStringLiteral("Georgia")},
                      kDebianSerif);
}

QStringList displayNames()
{
    return withDebian({QStringLiteral("Cormorant Garamond"), QStringLiteral("Garamond"), QStringLiteral("Georgia")},
                      kDebianSerif);
}

QStringList engravedNames()
{
    return withDebian({QStringLiteral("Cinzel"), QStringLiteral("Trajan Pro"), QStringLiteral("Optima"),
                       QStringLiteral("Georgia")},
                      kDebianSerif);
}

QStringList cjkNames()
{
    return withDebian({QStringLiteral("LXGW WenKai Screen"), QStringLiteral("LXGW WenKai"), QStringLiteral("霞鹜文楷"),
                       QStringLiteral("STSongti-SC-Regular"), QStringLiteral("Songti SC")},
                      kDebianCjk);
}

QString emojiFamily()
{
    return QStringLiteral("Noto Color Emoji");
}

std::optional<QFont> resolve(const QStringList& candidates, double size)
{
    return V3FontResolver::shared().resolve(candidates, size);
}

QFont display(bool italic, double size)
{
    QFont font = resolve(italic ? displayItalicNames() : displayNames(), size).value_or(serifFallback(size, QFont::Normal));
    font.setItalic(italic);
    return font;
}

QFont engraved(double size, QFont::Weight weight)
{
    std::optional<QFont> font = resolve(engravedNames(), size);
    if (!font)
        return serifFallback(size, weight);
    font->setWeight(weight);
    return *font;
}

QFont cjk(double size, QFont::Weight weight)
{
    std::optional<QFont> font = resolve(cjkNames(), size);
    if (!font)
        return withChineseFace(SanType::systemFont(V3FontResolver::sanitizedSize(size), weight));
    font->setWeight(weight);
    return *font;
}

QString cjkFamily()
{
    const std::optional<QFont> font = resolve(cjkNames(), 13);
    return font ? font->family() : QString();
}

namespace {

// The face Qt draws Chinese with in `font`, when the dossier's own Chinese face is missing.
QString drawingChineseFace(const QFont& font)
{
    // One layout per distinct font: the answer depends only on the font and the installed faces.
    static QHash<QString, QString> faceByKey;
    const QString key = font.key();
    auto it = faceByKey.constFind(key);
    if (it == faceByKey.constEnd()) {
        QTextLayout layout(QStringLiteral("中文"), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        it = faceByKey.insert(key, runs.isEmpty() ? QString() : runs.first().rawFont().familyName());
    }
    return *it;
}

QStringList familiesOf(const QFont& font)
{
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    return families;
}

// `font`'s families with `face` at `position` (0 first, 1 second), named once.
QFont withFaceAt(QFont font, const QString& face, qsizetype position)
{
    if (face.isEmpty())
        return font;
    QStringList families = familiesOf(font);
    if (families.indexOf(face) == position)
        return font;
    families.removeAll(face);
    families.insert(std::min(position, families.size()), face);
    font.setFamilies(families);
    return font;
}

} // namespace

QFont withChineseFace(QFont font)
{
    QString face = cjkFamily();
    if (face.isEmpty())
        face = drawingChineseFace(font);
    if (!face.isEmpty() && familiesOf(font).first().compare(face, Qt::CaseInsensitive) == 0)
        return font;
    return withFaceAt(std::move(font), face, 0);
}

QFont withChineseFallback(QFont font)
{
    const QString face = cjkFamily();
    if (face.isEmpty())
        return font;
    // A family list skips names that are only aliases ("Sans Serif"): name the face they stand for.
    const QString own = QFontInfo(font).family();
    if (own.compare(face, Qt::CaseInsensitive) == 0)
        return font;
    font.setFamilies({own, face});
    return font;
}

QFont tracked(QFont font, double tracking)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, std::isfinite(tracking) ? tracking : 0.0);
    return font;
}

} // namespace velmora::V3Font
