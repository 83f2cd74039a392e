#pragma once

#include <QObject>

namespace velmora {

// A process-wide notice between windows that do not know each other: the tray popover and the
// end of onboarding ask for the main window. Receivers connect queued, so a sender may close or
// delete itself right after emitting.
class AppEvents final : public QObject
{
    Q_OBJECT

public:
    explicit AppEvents(QObject* parent = nullptr);

    // The one instance of the process (main thread).
    static AppEvents& shared();

Q_SIGNALS:
    void openMainWindow();
};

} // namespace velmora
