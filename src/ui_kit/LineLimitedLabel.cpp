#include "ui_kit/LineLimitedLabel.h"

#include "ui_kit/TextInk.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace velmora {

LineLimitedLabel::LineLimitedLabel(const QString& text, const QFont& font, const QColor& color, int maxLines,
                                   QWidget* parent)
    : QWidget(parent), m_text(text), m_color(color), m_maxLines(std::max(maxLines, 1))
{
    setFont(font);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LineLimitedLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

QStringList LineLimitedLabel::linesFor(double width) const
{
    QStringList lines;
    if (m_text.isEmpty() || !(width > 0))
        return lines;
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() + 1 == m_maxLines) {
            // The last line allowed takes the rest of the text, cut with "…" when it is too long.
            const QString rest = m_text.mid(line.textStart()).trimmed();
            lines << QFontMetricsF(font()).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int LineLimitedLabel::heightForWidth(int width) const
{
    const qsizetype n = std::max<qsizetype>(linesFor(width).size(), 1);
    const QFontMetricsF fm(font());
    return static_cast<int>(std::ceil(n * fm.height() + (n - 1) * fm.leading()));
}

QSize LineLimitedLabel::sizeHint() const
{
    const int w = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text)));
    return {w, heightForWidth(std::max(w, 1))};
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    return {0, heightForWidth(std::max(width(), 1))};
}

QList<TextRun> LineLimitedLabel::runs() const
{
    QList<TextRun> result;
    const QFontMetricsF fm(font());
    double y = 0;
    for (const QString& line : lines()) {
        result << TextRun{line, font(), QRectF(0, y, width(), fm.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine};
        y += fm.height() + fm.leading();
    }
    return result;
}

QList<TextBox> LineLimitedLabel::textBoxes() const
{
    QList<TextBox> boxes;
    for (const TextRun& run : runs())
        boxes << TextInk::box(run);
    return boxes;
}

void LineLimitedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(m_color);
    for (const TextRun& run : runs()) {
        p.setFont(run.font);
        p.drawText(run.box, run.flags, run.text);
    }
}

void LineLimitedLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace velmora
