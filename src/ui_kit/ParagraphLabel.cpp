#include "ui_kit/ParagraphLabel.h"

#include "ui_kit/PlainLabel.h"
#include "ui_kit/TextInk.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace velmora {

ParagraphLabel::ParagraphLabel(const QString& text, const QFont& font, const QColor& color, double lineSpacing,
                               QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_lineSpacing(lineSpacing)
{
    m_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_option.setAlignment(Qt::AlignLeft);
    setFont(font);
    setTextColor(this, color);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
}

void ParagraphLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    invalidate();
}

void ParagraphLabel::setMaximumLines(int lines)
{
    lines = std::max(lines, 0);
    if (lines == m_maxLines)
        return;
    m_maxLines = lines;
    invalidate();
}

void ParagraphLabel::setAlignment(Qt::Alignment horizontal)
{
    m_option.setAlignment(horizontal & Qt::AlignHorizontal_Mask);
    update();
}

ParagraphLabel::Metrics ParagraphLabel::layOut(QTextLayout& layout, double width) const
{
    layout.setText(m_text);
    layout.setFont(font());
    layout.setTextOption(m_option);
    Metrics m;
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (m_maxLines > 0 && m.lines == m_maxLines) {
            // Text goes on past the limit: this line is only laid out, never drawn.
            line.setLineWidth(width);
            m.cut = true;
            break;
        }
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        if (m.lines > 0)
            y += m_lineSpacing;
        line.setPosition(QPointF(0, y));
        y += line.height();
        m.naturalWidth = std::max(m.naturalWidth, line.naturalTextWidth());
        ++m.lines;
    }
    layout.endLayout();
    m.height = y;
    m.minimumWidth = layout.minimumWidth();
    return m;
}

ParagraphLabel::Metrics ParagraphLabel::metricsAt(int width) const
{
    if (width != m_cachedWidth) {
        QTextLayout layout;
        m_cached = layOut(layout, std::max(width, 1));
        m_cachedWidth = width;
    }
    return m_cached;
}

int ParagraphLabel::lineCount(int width) const
{
    const QMargins m = contentsMargins();
    return metricsAt(width - m.left() - m.right()).lines;
}

double ParagraphLabel::firstBaseline() const
{
    // Measured with the text on one line: the first line's tallest face decides.
    QTextLayout layout;
    layOut(layout, kMaxNaturalWidth);
    return contentsMargins().top() + (layout.lineCount() > 0 ? layout.lineAt(0).ascent() : 0);
}

QStringList ParagraphLabel::shownLines(const QTextLayout& layout, const Metrics& metrics, double width) const
{
    QStringList lines;
    for (int i = 0; i < metrics.lines; ++i) {
        const QTextLine line = layout.lineAt(i);
        if (metrics.cut && i + 1 == metrics.lines)
            lines << QFontMetricsF(font()).elidedText(m_text.mid(line.textStart()).trimmed(), Qt::ElideRight, width);
        else
            lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    return lines;
}

QStringList ParagraphLabel::linesAt(int width) const
{
    const QMargins margins = contentsMargins();
    const double textWidth = std::max(width - margins.left() - margins.right(), 1);
    QTextLayout layout;
    const Metrics m = layOut(layout, textWidth);
    return shownLines(layout, m, textWidth);
}

QList<TextBox> ParagraphLabel::textBoxes() const
{
    const QRect area = contentsRect();
    QTextLayout layout;
    const Metrics m = layOut(layout, area.width());
    const QStringList lines = shownLines(layout, m, area.width());
    QList<TextBox> boxes;
    for (int i = 0; i < m.lines; ++i) {
        const QTextLine line = layout.lineAt(i);
        const QRectF box(area.left(), area.top() + line.y(), area.width(), line.height());
        const int align = int(m_option.alignment() & Qt::AlignHorizontal_Mask);
        boxes << TextBox{lines[i], TextInk::inRect(font(), box, align | Qt::AlignTop | Qt::TextSingleLine, lines[i])};
    }
    return boxes;
}

int ParagraphLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    return int(std::ceil(metricsAt(width - m.left() - m.right()).height)) + m.top() + m.bottom();
}

QSize ParagraphLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int w = int(std::ceil(metricsAt(kMaxNaturalWidth).naturalWidth)) + m.left() + m.right();
    return QSize(w, heightForWidth(w));
}

QSize ParagraphLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    const int w = int(std::ceil(metricsAt(kMaxNaturalWidth).minimumWidth)) + m.left() + m.right();
    return QSize(w, sizeHint().height());
}

void ParagraphLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect();
    QTextLayout layout;
    const Metrics m = layOut(layout, area.width());
    if (!m.cut) {
        layout.draw(&painter, area.topLeft());
        return;
    }
    // The last line is the rest of the text cut with "…": drawn on its own.
    for (int i = 0; i + 1 < m.lines; ++i)
        layout.lineAt(i).draw(&painter, area.topLeft());
    const QTextLine last = layout.lineAt(m.lines - 1);
    const QString text = shownLines(layout, m, area.width()).constLast();
    painter.setFont(font());
    const QRectF box(area.left(), area.top() + last.y(), area.width(), last.height());
    painter.drawText(box, int(m_option.alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine, text);
}

void ParagraphLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        invalidate();
}

void ParagraphLabel::invalidate()
{
    m_cachedWidth = -1;
    updateGeometry();
    update();
}

} // namespace velmora
