#pragma once

#include "ui_kit/CapsuleButtonStyle.h"
#include "ui_kit/FaceAnimation.h"

#include <QAbstractButton>

namespace velmora {

// A push button drawn with CapsuleButtonStyle. It tracks hovering only while enabled (a
// disabled button keeps its last hover flag), animates press changes over 0.1 s and hover
// changes over 0.12 s (ease in-out), and takes clicks only inside its capsule.
class CapsuleButton final : public QAbstractButton
{
    Q_OBJECT

public:
    CapsuleButton(const QString& text, const CapsuleButtonStyle& style, QWidget* parent = nullptr);

    const CapsuleButtonStyle& capsuleStyle() const { return m_style; }
    void setCapsuleStyle(const CapsuleButtonStyle& style);
    // A symbol image drawn before the text in the label's colour; empty for none.
    void setSymbol(const QString& name);
    QString symbol() const { return m_symbol; }

    bool hovering() const { return m_hovering; }
    // The face being drawn now (animations included).
    CapsuleFace currentFace() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kPressAnimationMs = 100;
    static constexpr int kHoverAnimationMs = 120;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    bool event(QEvent* event) override;

private:
    void setHovering(bool hovering);
    double iconSize() const;

    CapsuleButtonStyle m_style;
    QString m_symbol;
    bool m_hovering = false;
    FaceAnimation m_press;
    FaceAnimation m_hover;
};

} // namespace velmora
