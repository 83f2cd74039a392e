#pragma once

#include <QWidget>

namespace velmora {

class OnboardingView;

// The onboarding's frameless window: no close, minimise or zoom button; dragged by its top
// strip. Every close (the window manager's, Alt+F4) is refused, since only finishing ends the
// onboarding, until the program quits.
class OnboardingWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit OnboardingWindow(QWidget* parent = nullptr);

    // Takes ownership of the view and sizes the window to it.
    void setView(OnboardingView* view);
    OnboardingView* view() const { return m_view; }

    void setQuitting(bool quitting) { m_quitting = quitting; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    OnboardingView* m_view = nullptr;
    bool m_quitting = false;
};

} // namespace velmora
