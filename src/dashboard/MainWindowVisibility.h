#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QWindow;

namespace velmora {

class WindowCoverageSource;

// Whether the main window is really on screen: visible, not minimised, exposed and, where a
// coverage source can tell (X11 without a compositor), not fully covered by other windows. The
// dashboard runs its animations only while `isAnimating` is true. Main thread only.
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

    // Where full coverage of the window is reported; none means never covered. The source must
    // outlive this object or be replaced first.
    void setCoverageSource(WindowCoverageSource* source);

    // Watches `window` (a top-level widget) instead of whatever was watched before, and
    // evaluates it at once.
    void attach(QWidget* window);
    // Evaluates the rule and publishes the result when it changed. A released window counts
    // as off screen.
    void recompute();

    // The rule itself: visible, not minimised, exposed, not covered.
    static bool isOnScreen(const QWidget* window, bool fullyCovered = false);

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
    QPointer<WindowCoverageSource> m_coverage;
    QMetaObject::Connection m_destroyedConnection;
    bool m_recomputeQueued = false;
};

} // namespace velmora
