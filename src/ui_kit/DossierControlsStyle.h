#pragma once

#include <QProxyStyle>

namespace velmora {

// Scroll bars, sliders and tooltips in the dossier's look, over the desktop's style for everything
// else. Scroll bars: kScrollBarWidth thin, no arrow buttons and no track, only a rounded purple
// handle, and nothing at all while there is nothing to scroll. Sliders: a thin groove in the
// dossier line colour, filled up to a round knob in the slider's own highlight colour (so a slider
// whose palette carries a tint keeps it). Tooltips: the tooltip colour of the palette (the card)
// inside a one-pixel purple line, the text kTipPadding in from it. DossierStyle::applyControls
// puts it on the controls of a window and on the program's tooltips.
class DossierControlsStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    static constexpr int kScrollBarWidth = 6;
    static constexpr int kScrollHandleMin = 28;
    static constexpr int kSliderThickness = 18;
    static constexpr int kKnob = 14;
    static constexpr int kGroove = 4;
    static constexpr int kTipPadding = 6;

    DossierControlsStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;

private:
    QRect scrollBarRect(const QStyleOptionComplex* option, SubControl sub) const;
    QRect sliderRect(const QStyleOptionComplex* option, SubControl sub) const;
    void drawScrollBar(const QStyleOptionComplex* option, QPainter* painter) const;
    void drawSlider(const QStyleOptionComplex* option, QPainter* painter) const;
};

} // namespace velmora
