#pragma once

#include "core/AlertEvent.h"

#include <QObject>
#include <QPointer>

namespace velmora {

class SanCoordinator;
class StrongAlertView;

// Shows the strong alert window for a pending alert and hands the answer to the coordinator.
// Holds no window until `show`; after an answer the window is hidden and dropped, so the next
// alert the coordinator raises gets a new one.
class StrongAlertController final : public QObject
{
    Q_OBJECT

public:
    explicit StrongAlertController(QObject* parent = nullptr);
    ~StrongAlertController() override;

    // Replaces any window still held by a new one for `reason`, centred on the screen under the
    // pointer, raised and activated.
    void show(AlertEvent::Reason reason, SanCoordinator& coordinator);

    // The alert window while an alert is up, else null.
    StrongAlertView* window() const { return m_window; }

    // The program is quitting: the window must not refuse the close that quitting sends it.
    void prepareForQuit();

    // Without a compositing manager translucent windows turn black; the owner says which, and
    // says again whenever a compositing manager starts or stops. The alert window up at that
    // moment is replaced by one of the other kind for the same alert, its card where it was:
    // whether a window can be see-through is fixed when the window is made.
    void setTranslucentWindows(bool translucent);

    // Hands `response` to the coordinator, then closes and drops the window if this controller
    // still exists. The coordinator is told even when the controller is gone.
    static void handleResponse(QPointer<StrongAlertController> controller, QPointer<SanCoordinator> coordinator,
                               AlertEvent::Response response);

private:
    StrongAlertView* makeWindow(AlertEvent::Reason reason, SanCoordinator& coordinator);
    void present(StrongAlertView* view);
    void dropWindow();

    QPointer<StrongAlertView> m_window;
    QPointer<SanCoordinator> m_coordinator; // the one the window up answers to
    bool m_translucent = true;
    bool m_quitting = false;
};

} // namespace velmora
