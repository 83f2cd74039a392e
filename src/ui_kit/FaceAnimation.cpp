#include "ui_kit/FaceAnimation.h"

#include <QVariantAnimation>
#include <QWidget>

namespace velmora {

FaceAnimation::FaceAnimation(QWidget* widget, int durationMs) : m_animation(new QVariantAnimation(widget))
{
    m_animation->setDuration(durationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(m_animation, &QVariantAnimation::valueChanged, widget, [this, widget](const QVariant& v) {
        m_value = v.toDouble();
        widget->update();
    });
}

void FaceAnimation::moveTo(double target, bool animated)
{
    m_animation->stop();
    if (!animated) {
        m_value = target;
        return;
    }
    m_animation->setStartValue(m_value);
    m_animation->setEndValue(target);
    m_animation->start();
}

} // namespace velmora
