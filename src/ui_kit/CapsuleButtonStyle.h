#pragma once

#include "ui_kit/Appearance.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace velmora {

// The state a capsule button is drawn in. Press and hover run 0..1 so that animations can
// blend between faces; 0 and 1 are the resting faces.
struct CapsuleFace
{
    double press = 0;
    double hover = 0;
    bool enabled = true;

    bool operator==(const CapsuleFace&) const = default;
};

// The pill-shaped button look of the monitored-list editor and its sheets: prominent (filled
// with the tint, white label) or plain (a faint wash with a thin outline), reacting to hover,
// press and disabled.
struct CapsuleButtonStyle
{
    bool prominent = false;
    std::optional<QColor> tint; // none: SanPalette.stable
    double minWidth = 0;

    bool operator==(const CapsuleButtonStyle&) const = default;

    static constexpr double kHorizontalPadding = 14;
    static constexpr double kVerticalPadding = 6;
    static constexpr double kDisabledOpacity = 0.45;
    static constexpr double kPressedScale = 0.97;

    QColor resolvedTint() const;
    // Fill for the resting faces; pressed wins over hovering.
    QColor fillColor(bool pressed, bool hovering, Appearance appearance) const;
    QColor labelColor(bool hovering, Appearance appearance) const;
    // Outline colour; none for a prominent button.
    std::optional<QColor> outlineColor(bool hovering, Appearance appearance) const;

    static QFont labelFont();
    // Size of the capsule for a label (and optional icon of `iconSize`).
    QSizeF capsuleSize(const QString& label, double iconSize = 0) const;

    // Draws the capsule with a label and, when `symbol` names one, a symbol image before it in
    // the label's colour.
    void paint(QPainter& painter, const QRectF& rect, const QString& label, const QString& symbol, double iconSize,
               const CapsuleFace& face, Appearance appearance) const;

    // The desktop's label colours in an appearance.
    static QColor primaryLabel(Appearance appearance);
    static QColor secondaryLabel(Appearance appearance);
};

} // namespace velmora
