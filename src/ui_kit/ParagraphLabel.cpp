#include "ui_kit/ParagraphLabel.h"

#include "ui_kit/PlainLabel.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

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
    layOut(layout, area.width());
    layout.draw(&painter, area.topLeft());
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
