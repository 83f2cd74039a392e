#include "shell/AlertAnswerButton.h"

#include "ui_kit/SanType.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

using V3Palette::mix;

QFont titleFont() { return V3Font::tracked(V3Font::cjk(13, QFont::DemiBold), 1.6); }

QFont subtitleFont()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(11);
    return f;
}

} // namespace

AlertAnswerButton::AlertAnswerButton(std::function<AlertAnswerFace(bool)> faceFor, QWidget* parent)
    : QAbstractButton(parent)
    , m_faceFor(std::move(faceFor))
    , m_animation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus); // Return belongs to the card, not to a focused button
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_progress = v.toDouble();
        update();
        Q_EMIT faceChanged();
    });
    refreshFace();
}

void AlertAnswerButton::refreshFace()
{
    AlertAnswerFace rest = m_faceFor(false);
    AlertAnswerFace lit = m_faceFor(true);
    // The card redraws the whole window for a new face (the glows lie under both answers).
    if (rest == m_rest && lit == m_lit)
        return;
    m_rest = std::move(rest);
    m_lit = std::move(lit);
    setEnabled(m_rest.enabled);
    setText(m_rest.title);
    updateGeometry();
    update();
    Q_EMIT faceChanged();
}

AlertAnswerFace AlertAnswerButton::currentFace() const
{
    const double t = m_progress;
    if (t <= 0.0)
        return m_rest;
    if (t >= 1.0)
        return m_lit;
    AlertAnswerFace f = t < 0.5 ? m_rest : m_lit;
    f.textColor = mix(m_rest.textColor, m_lit.textColor, t);
    f.fill = mix(m_rest.fill, m_lit.fill, t);
    f.borderColor = mix(m_rest.borderColor, m_lit.borderColor, t);
    f.borderWidth = m_rest.borderWidth + (m_lit.borderWidth - m_rest.borderWidth) * t;
    const QColor clear(Qt::transparent);
    const QColor restGlow = m_rest.glow.value_or(clear);
    const QColor litGlow = m_lit.glow.value_or(clear);
    if (m_rest.glow || m_lit.glow)
        f.glow = mix(restGlow.alpha() ? restGlow : QColor(litGlow.red(), litGlow.green(), litGlow.blue(), 0),
                     litGlow.alpha() ? litGlow : QColor(restGlow.red(), restGlow.green(), restGlow.blue(), 0), t);
    f.glowRadius = std::max(m_rest.glowRadius, m_lit.glowRadius);
    return f;
}

void AlertAnswerButton::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    Q_EMIT hoverChanged(hovering);
    m_animation->stop();
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(hovering ? 1.0 : 0.0);
    m_animation->start();
}

void AlertAnswerButton::enterEvent(QEnterEvent* event)
{
    setHovering(true);
    QAbstractButton::enterEvent(event);
}

void AlertAnswerButton::leaveEvent(QEvent* event)
{
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

QSize AlertAnswerButton::sizeHint() const
{
    const QFontMetricsF title(titleFont());
    const QFontMetricsF sub(subtitleFont());
    double w = title.horizontalAdvance(m_rest.title);
    if (m_rest.subtitle)
        w += kSpacing + sub.horizontalAdvance(*m_rest.subtitle);
    const double h = std::max(title.height(), m_rest.subtitle ? sub.height() : 0.0);
    return QSizeF(w + 2 * kHorizontalInset, h + 2 * kVerticalInset).toSize() + QSize(1, 1);
}

void AlertAnswerButton::paintShape(QPainter& painter, const QRectF& rect, const AlertAnswerFace& face)
{
    QPainterPath shape;
    shape.addRoundedRect(rect, kCornerRadius, kCornerRadius);
    painter.fillPath(shape, face.fill);
    // The border lies inside the shape.
    const double inset = face.borderWidth / 2;
    painter.setPen(QPen(face.borderColor, face.borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), kCornerRadius - inset, kCornerRadius - inset);
}

void AlertAnswerButton::paintEvent(QPaintEvent*)
{
    const AlertAnswerFace face = currentFace();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QRectF r = QRectF(rect());
    paintShape(p, r, face);

    const QFont tf = titleFont();
    const QFont sf = subtitleFont();
    const QFontMetricsF tfm(tf);
    const QFontMetricsF sfm(sf);
    const double titleW = tfm.horizontalAdvance(face.title);
    const double subW = face.subtitle ? sfm.horizontalAdvance(*face.subtitle) : 0.0;
    const double total = titleW + (face.subtitle ? kSpacing + subW : 0.0);
    double x = r.center().x() - total / 2;
    p.setFont(tf);
    p.setPen(face.textColor);
    p.drawText(QRectF(x, r.top(), titleW + 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter, face.title);
    if (face.subtitle) {
        x += titleW + kSpacing;
        p.setFont(sf);
        p.setPen(V3Palette::withOpacity(face.textColor, 0.78));
        p.drawText(QRectF(x, r.top(), subW + 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter, *face.subtitle);
    }
}

} // namespace velmora
