#include "settings/detail/BusySpinner.h"

#include "settings/detail/SheetWindow.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace velmora {

BusySpinner::BusySpinner(int size, QWidget* parent) : QWidget(parent), m_size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
}

void BusySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void BusySpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void BusySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const double radius = m_size / 2.0;
    QColor color = secondaryColor(this);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the current step is the darkest; those behind it fade.
        const int age = (m_step - i + kSpokes) % kSpokes;
        color.setAlphaF(float(1.0 - 0.8 * age / double(kSpokes - 1)));
        painter.setPen(QPen(color, std::max(1.5, m_size / 9.0), Qt::SolidLine, Qt::RoundCap));
        const double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(direction * radius * 0.45, direction * radius * 0.85);
    }
}

} // namespace velmora
