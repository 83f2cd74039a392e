#pragma once

#include "ui_kit/Appearance.h"
#include "ui_kit/FaceAnimation.h"

#include <QAbstractButton>
#include <QColor>

namespace velmora {

// The look of the tray popover's two buttons: prominent (filled with the stable blue, white
// label) or plain (a faint wash with a thin outline). Pressed wins over hovered.
struct MenuBarHoverButtonStyle
{
    bool prominent = false;

    static constexpr double kCornerRadius = 6;
    static constexpr double kHorizontalInset = 10;
    static constexpr double kVerticalInset = 7;
    static constexpr int kAnimationMs = 120;

    QColor fillColor(bool pressed, bool hovered, Appearance appearance) const;
    QColor labelColor(bool pressed, bool hovered, Appearance appearance) const;
    // Transparent for a prominent button.
    QColor borderColor(bool hovered, Appearance appearance) const;
};

// A popover button with a symbol and a label, its hover and press faces blended over 0.12 s.
class MenuBarHoverButton final : public QAbstractButton
{
    Q_OBJECT

public:
    MenuBarHoverButton(const QString& text, const QString& symbol, bool prominent, QWidget* parent = nullptr);

    bool isProminent() const { return m_style.prominent; }
    bool isHovering() const { return m_hovering; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The colours of the current (possibly mid-animation) face.
    QColor currentFill() const;
    QColor currentLabelColor() const;
    QColor currentBorder() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    MenuBarHoverButtonStyle m_style;
    QString m_symbol;
    bool m_hovering = false;
    FaceAnimation m_hover;
    FaceAnimation m_press;
};

} // namespace velmora
