#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QWindow;

namespace velmora {

// Whether the main window is really on screen: visible, not minimised and exposed. On X11
// without a compositor the window system reports a fully covered window as not exposed
// (VisibilityNotify), so covering it counts as off screen too. The dashboard runs its
// animations only while `isAnimating` is true. Main thread only.
class MainWindowVisibility final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isAnimating READ isAnimating NOTIFY isAnimatingChanged)

public:
    explicit MainWindowVisibility(QObject* parent = nullptr);

    // The one instance the shell attaches the main window to.
    static MainWindowVisibility& shared();

    bool isAnimating() const { return m_isAnimating; }
    QWidget* window() const { return m_window; }

    // Watches `window` (a top-level widget) instead of whatever was watched before, and
    // evaluates it at once.
    void attach(QWidget* window);
    // Evaluates the rule and publishes the result when it changed. A released window counts
    // as off screen.
    void recompute();

    // The rule itself: visible, not minimised, exposed.
    static bool isOnScreen(const QWidget* window);

Q_SIGNALS:
    void isAnimatingChanged(bool animating);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindowHandle();
    void scheduleRecompute();

    bool m_isAnimating = true;
    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    bool m_recomputeQueued = false;
};

} // namespace velmora
