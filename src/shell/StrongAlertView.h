#pragma once

#include "core/AlertEvent.h"
#include "ui_kit/LayerCache.h"

#include <QPoint>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace velmora {

class AlertAnswerButton;
class SanCoordinator;

namespace detail {
class AlertIconBlock;
class CenteredTextView;
class RoundedWindowShape;
class SanReadout;
} // namespace detail

// The strong alert card as its own frameless, always-on-top window: icon, title by reason,
// current SAN, the quote message and two answers (snooze, potion). It is a plain window, not
// a dialog: Return drinks a potion while one is left, Escape does nothing, and a close from
// the window manager is refused until an answer was given or the program quits.
class StrongAlertView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCardWidth = 520;
    static constexpr int kCardHeight = 440;
    static constexpr double kCornerRadius = 18;
    // Room around the card for its shadow when the window can be translucent.
    static constexpr int kShadowMargin = 30;
    static constexpr int kSideInset = 30;
    static constexpr int kBottomInset = 26;

    // `translucent` false (no compositing manager) gives an opaque window of exactly the card,
    // cut to the card's rounded corners by a shape of the window system.
    StrongAlertView(AlertEvent::Reason reason, SanCoordinator& coordinator,
                    std::function<void(AlertEvent::Response)> onResponse, bool translucent = true,
                    QWidget* parent = nullptr);

    AlertEvent::Reason reason() const { return m_reason; }
    // The card within the window.
    QRect cardRect() const;
    int margin() const { return m_margin; }
    // The device pixels the window system is asked to keep: empty for a translucent window,
    // which is not cut.
    QRegion windowShape() const;

    // Lets the next close through: after an answer, or when the program quits.
    void allowClose() { m_closeAllowed = true; }
    bool isCloseAllowed() const { return m_closeAllowed; }

    // Re-reads SAN, its tint, the message, the top application and the potions.
    void refresh();

    AlertAnswerButton* snoozeButton() const { return m_snooze; }
    AlertAnswerButton* potionButton() const { return m_potion; }
    detail::AlertIconBlock* iconBlock() const { return m_icon; }
    detail::SanReadout* readout() const { return m_readout; }
    QString titleText() const;
    QString messageText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void respond(AlertEvent::Response response);
    void paintBackgroundLayer(QPainter& painter) const;
    void paintGlow(QPainter& painter, const AlertAnswerButton* button) const;

    const AlertEvent::Reason m_reason;
    SanCoordinator& m_coordinator;
    std::function<void(AlertEvent::Response)> m_onResponse;
    const int m_margin;
    bool m_closeAllowed = false;
    bool m_answered = false;

    detail::AlertIconBlock* m_icon;
    QLabel* m_title;
    detail::SanReadout* m_readout;
    detail::CenteredTextView* m_message;
    AlertAnswerButton* m_snooze;
    AlertAnswerButton* m_potion;

    detail::RoundedWindowShape* m_shape = nullptr; // only on an opaque window
    LayerCache m_background; // card, its shadow and the icon glow: they never move
    std::optional<QPoint> m_dragOffset;
};

} // namespace velmora
