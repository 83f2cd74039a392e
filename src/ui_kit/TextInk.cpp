#include "ui_kit/TextInk.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

namespace velmora::TextInk {

namespace {

// The union of the glyphs' own bounding boxes, at their places in the layout.
QRectF glyphInk(const QTextLayout& layout)
{
    QRectF ink;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF box = raw.boundingRect(glyphs[i]);
            if (!box.isEmpty())
                ink = ink.united(box.translated(positions[i]));
        }
    }
    return ink;
}

} // namespace

QRectF inRect(const QFont& font, const QRectF& rect, int flags, const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    const bool wrap = (flags & Qt::TextWordWrap) != 0;
    QTextLayout layout(text, font);
    QTextOption option(Qt::Alignment(flags & Qt::AlignHorizontal_Mask));
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    // Lines stacked as QPainter stacks them: line heights with the font's leading between.
    const double leading = QFontMetricsF(font).leading();
    double height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rect.width());
        height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    double top = rect.top();
    if (flags & Qt::AlignBottom)
        top = rect.bottom() - height;
    else if (flags & Qt::AlignVCenter)
        top = rect.top() + (rect.height() - height) / 2;
    return glyphInk(layout).translated(rect.left(), top);
}

TextBox box(const TextRun& run)
{
    return {run.text, inRect(run.font, run.box, run.flags, run.text)};
}

QRectF atBaseline(const QFont& font, QPointF baselineOrigin, const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return glyphInk(layout).translated(baselineOrigin.x(), baselineOrigin.y() - line.ascent());
}

} // namespace velmora::TextInk
