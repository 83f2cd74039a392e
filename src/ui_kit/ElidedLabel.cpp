#include "ui_kit/ElidedLabel.h"

#include "ui_kit/PlainLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace velmora {

ElidedLabel::ElidedLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_head(text.size() > kMaxShownCharacters ? text.first(kMaxShownCharacters) + QChar(0x2026) : text)
{
    setFont(font);
    setTextColor(this, color);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(m_head);
}

QString ElidedLabel::shownText() const
{
    return QFontMetricsF(font()).elidedText(m_head, Qt::ElideRight, width());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetricsF fm(font());
    const double natural = std::min(fm.horizontalAdvance(m_head), double(kMaxWidth));
    return QSize(int(std::ceil(natural)), int(std::ceil(fm.height())));
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetricsF fm(font());
    const double few = fm.horizontalAdvance(m_head.left(3) + QChar(0x2026));
    return QSize(int(std::ceil(std::min(few, double(sizeHint().width())))), sizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

} // namespace velmora
