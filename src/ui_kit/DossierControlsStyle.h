#pragma once

#include <QProxyStyle>

namespace velmora {

// Scroll bars and sliders in the dossier's look, over the desktop's style for everything else.
// Scroll bars: kScrollBarWidth thin, no arrow buttons and no track, only a rounded purple handle,
// and nothing at all while there is nothing to scroll. Sliders: a thin groove in the dossier line
// colour, filled up to a round knob in the slider's own highlight colour (so a slider whose
// palette carries a tint keeps it). DossierStyle::applyControls puts it on the controls of a
// window.
class DossierControlsStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    static constexpr int kScrollBarWidth = 6;
    static constexpr int kScrollHandleMin = 28;
    static constexpr int kSliderThickness = 18;
    static constexpr int kKnob = 14;
    static constexpr int kGroove = 4;

    DossierControlsStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;

private:
    QRect scrollBarRect(const QStyleOptionComplex* option, SubControl sub) const;
    QRect sliderRect(const QStyleOptionComplex* option, SubControl sub) const;
    void drawScrollBar(const QStyleOptionComplex* option, QPainter* painter) const;
    void drawSlider(const QStyleOptionComplex* option, QPainter* painter) const;
};

} // namespace velmora
