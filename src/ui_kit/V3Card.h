#pragma once

#include "ui_kit/LayerCache.h"

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace velmora {

// The look of one dossier card.
struct V3CardStyle
{
    double padding = 16;
    bool withCorners = true;
    QString backgroundIcon;  // a picture name; empty draws none
    double backgroundIconSize = 180;
    double backgroundIconExtraLeading = 0;
    double backgroundIconExtraTop = 0;

    bool operator==(const V3CardStyle&) const = default;
};

// A dossier card: a rounded dark panel (radius 14) with a hairline border, a faint picture in
// its top-left corner, corner marks, and its content stacked top to bottom (spacing 12, inset
// padding + 2 left and right, padding top and bottom).
//
// A widget cannot paint outside its own rectangle, so the drop shadow and the parts of the
// corner marks that reach past the card are painted by the card's parent: call
// paintOutsideOfChildCards() from the parent's paintEvent.
class V3Card final : public QWidget
{
    Q_OBJECT

public:
    explicit V3Card(const V3CardStyle& style = {}, QWidget* parent = nullptr);

    const V3CardStyle& cardStyle() const { return m_style; }
    void setCardStyle(const V3CardStyle& style);

    // The content stack; add the card's widgets here.
    QVBoxLayout* contentLayout() const { return m_layout; }
    void addContent(QWidget* widget);

    static constexpr double kCornerRadius = 14;

    // Everything the card draws inside its rectangle.
    static void paintCard(QPainter& painter, const QRectF& rect, const V3CardStyle& style);
    // The drop shadow (black 0.5, radius 10, 4 down) and the full corner marks with their glow.
    static void paintOutside(QPainter& painter, const QRectF& rect, bool withCorners);
    // paintOutside for every visible V3Card that is a direct child of `container`.
    static void paintOutsideOfChildCards(QPainter& painter, const QWidget* container);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyMargins();

    V3CardStyle m_style;
    QVBoxLayout* m_layout;
    LayerCache m_cache;
};

} // namespace velmora
