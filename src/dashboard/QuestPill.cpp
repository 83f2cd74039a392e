#include "dashboard/QuestPill.h"

#include "ui_kit/TextInk.h"

#include "ui_kit/Shadow.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace velmora {

namespace {

constexpr double kPadX = 11;
constexpr double kPadY = 5;
constexpr double kRadius = 7;
constexpr double kGlowRadius = 4;

QFont pillFont()
{
    return V3Font::tracked(V3Font::cjk(10, QFont::DemiBold), 1.2);
}

} // namespace

QuestPill::QuestPill(const QuestCardModel::Pill& pill, QWidget* parent)
    : QAbstractButton(parent), m_kind(pill.kind), m_animation(new QVariantAnimation(this))
{
    setText(pill.text);
    setEnabled(pill.enabled);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    m_animation->setDuration(kHighlightMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_light = v.toDouble();
        update();
    });
}

void QuestPill::setHighlighted(bool highlighted)
{
    highlighted = highlighted && QuestCardModel::canHighlight(m_kind);
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    m_animation->stop();
    m_animation->setStartValue(m_light);
    m_animation->setEndValue(highlighted ? 1.0 : 0.0);
    m_animation->start();
}

QSize QuestPill::sizeHint() const
{
    const QFontMetricsF fm(pillFont());
    return {static_cast<int>(std::ceil(fm.horizontalAdvance(text()) + 2 * kPadX)),
            static_cast<int>(std::ceil(fm.height() + 2 * kPadY))};
}

QList<TextBox> QuestPill::textBoxes() const
{
    return {TextInk::box({text(), pillFont(), QRectF(rect()), Qt::AlignCenter})};
}

void QuestPill::paintEvent(QPaintEvent*)
{
    using namespace QuestCardModel;
    const PillLook rest = pillLook(m_kind, false);
    const PillLook lit = pillLook(m_kind, true);
    const double t = m_light;
    const QColor fill = V3Palette::mix(rest.fill, lit.fill, t);
    const QColor stroke = V3Palette::mix(rest.stroke, lit.stroke, t);
    const double width = rest.strokeWidth + (lit.strokeWidth - rest.strokeWidth) * t;

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect());
    auto drawShape = [&](QPainter& sp) {
        sp.setRenderHint(QPainter::Antialiasing);
        sp.setPen(Qt::NoPen);
        sp.setBrush(fill);
        sp.drawRoundedRect(shape, kRadius, kRadius);
    };
    if (t > 0 && lit.glow)
        Shadow::paintShadowOnly(p, shape.adjusted(-3 * kGlowRadius, -3 * kGlowRadius, 3 * kGlowRadius, 3 * kGlowRadius),
                                kGlowRadius, V3Palette::withOpacity(V3Palette::purpleLight(), 0.55 * t), QPointF(),
                                drawShape);
    drawShape(p);
    const double h = width / 2;
    p.setPen(QPen(stroke, width));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(shape.adjusted(h, h, -h, -h), kRadius - h, kRadius - h);
    p.setFont(pillFont());
    p.setPen(rest.text);
    p.drawText(shape, Qt::AlignCenter, text());
}

} // namespace velmora
