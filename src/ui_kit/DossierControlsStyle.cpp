#include "ui_kit/DossierControlsStyle.h"

#include "ui_kit/V3Palette.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <algorithm>

namespace velmora {

namespace {

// Along and across a control, whatever its orientation.
int along(const QRect& r, Qt::Orientation o)
{
    return o == Qt::Horizontal ? r.width() : r.height();
}

QRect span(const QRect& r, Qt::Orientation o, int from, int length)
{
    return o == Qt::Horizontal ? QRect(r.x() + from, r.y(), length, r.height())
                               : QRect(r.x(), r.y() + from, r.width(), length);
}

} // namespace

DossierControlsStyle::DossierControlsStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

int DossierControlsStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return kScrollBarWidth;
    case PM_ScrollBarSliderMin:
        return kScrollHandleMin;
    case PM_SliderThickness:
        return kSliderThickness;
    case PM_SliderLength:
    case PM_SliderControlThickness:
        return kKnob;
    case PM_ToolTipLabelFrameWidth:
        return kTipPadding - 1; // a tooltip adds one pixel of its own
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize DossierControlsStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                             const QWidget* widget) const
{
    if (type == CT_ScrollBar || type == CT_Slider)
        return contents; // nothing around the parts drawn here
    return QProxyStyle::sizeFromContents(type, option, contents, widget);
}

QRect DossierControlsStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                           const QWidget* widget) const
{
    if (control == CC_ScrollBar)
        return scrollBarRect(option, sub);
    if (control == CC_Slider)
        return sliderRect(option, sub);
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

QRect DossierControlsStyle::scrollBarRect(const QStyleOptionComplex* option, SubControl sub) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    const QRect r = option->rect;
    if (!bar)
        return r;
    const Qt::Orientation o = bar->orientation;
    const int length = along(r, o);
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    int handle = length;
    if (range > 0) {
        const qint64 page = std::max(bar->pageStep, 1);
        handle = int(std::clamp<qint64>(length * page / (range + page), kScrollHandleMin, length));
    }
    const int at = range > 0 ? sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                       length - handle, bar->upsideDown)
                             : 0;
    switch (sub) {
    case SC_ScrollBarGroove:
        return r;
    case SC_ScrollBarSlider:
        return span(r, o, at, handle);
    case SC_ScrollBarSubPage:
        return span(r, o, 0, at);
    case SC_ScrollBarAddPage:
        return span(r, o, at + handle, length - at - handle);
    case SC_ScrollBarSubLine:
    case SC_ScrollBarFirst:
        return span(r, o, 0, 0);
    case SC_ScrollBarAddLine:
    case SC_ScrollBarLast:
        return span(r, o, length, 0);
    default:
        return {};
    }
}

QRect DossierControlsStyle::sliderRect(const QStyleOptionComplex* option, SubControl sub) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    const QRect r = option->rect;
    if (!slider)
        return r;
    const Qt::Orientation o = slider->orientation;
    if (sub == SC_SliderHandle) {
        const int at = sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition,
                                               std::max(along(r, o) - kKnob, 0), slider->upsideDown);
        return o == Qt::Horizontal ? QRect(r.x() + at, r.center().y() - kKnob / 2 + 1, kKnob, kKnob)
                                   : QRect(r.center().x() - kKnob / 2 + 1, r.y() + at, kKnob, kKnob);
    }
    if (sub == SC_SliderGroove)
        return r; // the knob travels the whole length
    return {};
}

void DossierControlsStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                              QPainter* painter, const QWidget* widget) const
{
    if (control == CC_ScrollBar)
        drawScrollBar(option, painter);
    else if (control == CC_Slider)
        drawSlider(option, painter);
    else
        QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void DossierControlsStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                         const QWidget* widget) const
{
    if (element != PE_PanelTipLabel) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->save();
    painter->fillRect(option->rect, option->palette.toolTipBase());
    painter->setPen(QPen(V3Palette::purpleLine(), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
    painter->restore();
}

void DossierControlsStyle::drawScrollBar(const QStyleOptionComplex* option, QPainter* painter) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!bar || bar->maximum <= bar->minimum)
        return; // nothing to scroll: no bar to see
    const bool lit = (bar->activeSubControls & SC_ScrollBarSlider)
                     && (bar->state & (State_MouseOver | State_Sunken));
    const QRectF handle = QRectF(scrollBarRect(option, SC_ScrollBarSlider)).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = std::min(handle.width(), handle.height()) / 2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(lit ? V3Palette::withOpacity(V3Palette::purpleLight(), 0.7)
                          : V3Palette::withOpacity(V3Palette::purple(), 0.45));
    painter->drawRoundedRect(handle, radius, radius);
    painter->restore();
}

void DossierControlsStyle::drawSlider(const QStyleOptionComplex* option, QPainter* painter) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider)
        return;
    const bool horizontal = slider->orientation == Qt::Horizontal;
    const QRect r = option->rect;
    const QRectF knob = QRectF(sliderRect(option, SC_SliderHandle)).adjusted(1, 1, -1, -1);
    const QColor tint = option->palette.color(QPalette::Highlight);
    const double half = kKnob / 2.0;
    QRectF groove = horizontal ? QRectF(r.x() + half, r.center().y() + 1 - kGroove / 2.0, r.width() - kKnob, kGroove)
                               : QRectF(r.center().x() + 1 - kGroove / 2.0, r.y() + half, kGroove, r.height() - kKnob);
    QRectF filled = groove;
    if (horizontal)
        filled.setRight(knob.center().x());
    else
        filled.setTop(knob.center().y());

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!(option->state & State_Enabled))
        painter->setOpacity(0.4);
    painter->setPen(Qt::NoPen);
    painter->setBrush(V3Palette::purpleLine());
    painter->drawRoundedRect(groove, kGroove / 2.0, kGroove / 2.0);
    painter->setBrush(tint);
    painter->drawRoundedRect(filled, kGroove / 2.0, kGroove / 2.0);
    const bool lit = (slider->activeSubControls & SC_SliderHandle) && (option->state & (State_MouseOver | State_Sunken));
    QColor ring = lit ? V3Palette::purpleLight() : V3Palette::cardBottom();
    ring.setAlpha(255);
    painter->setPen(QPen(ring, 2));
    painter->drawEllipse(knob.adjusted(1, 1, -1, -1));
    painter->restore();
}

} // namespace velmora
