#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>

namespace velmora::test {

// The faces Qt draws `text` with in `font`, in order of first use; a face that lacks a
// character makes Qt fall back to another one for it, which shows here as a second face.
inline QStringList facesDrawing(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QString face = run.rawFont().familyName();
        if (!faces.contains(face))
            faces << face;
    }
    return faces;
}

} // namespace velmora::test
