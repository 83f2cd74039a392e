#pragma once

#include "shell/StrongAlertModel.h"

#include <QAbstractButton>

#include <functional>

class QPainter;
class QRectF;
class QVariantAnimation;

namespace velmora {

// One answer of the strong alert: a full-width face with a title and an optional subtitle.
// The face lights up while the pointer is over it; the change blends over 0.12 s (ease-out),
// while the hover flag itself flips at once. The glow is drawn by the card behind the button.
class AlertAnswerButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr double kCornerRadius = 9;
    static constexpr double kHorizontalInset = 16;
    static constexpr double kVerticalInset = 12;
    static constexpr double kSpacing = 10;
    static constexpr int kAnimationMs = 120;

    // `faceFor(active)` gives the face for the resting (false) and lit (true) state.
    explicit AlertAnswerButton(std::function<AlertAnswerFace(bool active)> faceFor, QWidget* parent = nullptr);

    // Re-reads the faces (the potion count may have changed) and enables the button by them.
    void refreshFace();

    bool isHovering() const { return m_hovering; }
    // 0 at rest, 1 fully lit; between while the blend runs.
    double activeProgress() const { return m_progress; }
    // The face drawn now, blended between the resting and the lit face.
    AlertAnswerFace currentFace() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The face's rounded shape over `rect`: its fill, then its border inside the shape. The
    // button draws it, and the card draws it again blurred as the button's glow.
    static void paintShape(QPainter& painter, const QRectF& rect, const AlertAnswerFace& face);

Q_SIGNALS:
    void hoverChanged(bool hovering);
    void faceChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);

    std::function<AlertAnswerFace(bool)> m_faceFor;
    AlertAnswerFace m_rest;
    AlertAnswerFace m_lit;
    bool m_hovering = false;
    double m_progress = 0.0;
    QVariantAnimation* m_animation;
};

} // namespace velmora
