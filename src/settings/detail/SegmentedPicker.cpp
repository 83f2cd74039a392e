#include "settings/detail/SegmentedPicker.h"

#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"
#include "ui_kit/V3Palette.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velmora {

namespace {
constexpr double kInset = 2;
constexpr double kRadius = 7;
} // namespace

SegmentedPicker::SegmentedPicker(QStringList labels, QWidget* parent)
    : QWidget(parent)
    , m_labels(std::move(labels))
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void SegmentedPicker::setCurrentIndex(int index)
{
    if (index == m_current || index < -1 || index >= m_labels.size())
        return;
    m_current = index;
    update();
}

QRectF SegmentedPicker::segmentRect(int index) const
{
    const double w = (width() - 2 * kInset) / std::max<qsizetype>(m_labels.size(), 1);
    return {kInset + index * w, kInset, w, height() - 2 * kInset};
}

QSize SegmentedPicker::sizeHint() const
{
    return {240, 28};
}

void SegmentedPicker::choose(int index)
{
    if (index < 0 || index >= m_labels.size())
        return;
    setCurrentIndex(index);
    Q_EMIT activated(index);
}

void SegmentedPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    for (int i = 0; i < m_labels.size(); ++i) {
        if (segmentRect(i).contains(event->position()))
            return choose(i);
    }
}

void SegmentedPicker::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left && m_current > 0)
        return choose(m_current - 1);
    if (event->key() == Qt::Key_Right && m_current + 1 < m_labels.size())
        return choose(m_current + 1);
    QWidget::keyPressEvent(event);
}

void SegmentedPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius + kInset, kRadius + kInset);
    painter.fillPath(track, SanPalette::border().resolve(this));
    if (m_current >= 0) {
        QPainterPath chosen;
        chosen.addRoundedRect(segmentRect(m_current), kRadius, kRadius);
        painter.fillPath(chosen, SanPalette::surface().resolve(this));
        if (hasFocus())
            painter.strokePath(chosen, QPen(V3Palette::withOpacity(SanPalette::stable(), 0.8), 1.5));
    }
    painter.setFont(SanType::body());
    for (int i = 0; i < m_labels.size(); ++i) {
        painter.setPen(i == m_current ? SanPalette::textPrimary().resolve(this)
                                      : SanPalette::textSecondary().resolve(this));
        painter.drawText(segmentRect(i), Qt::AlignCenter, m_labels[i]);
    }
}

} // namespace velmora
