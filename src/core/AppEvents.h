#pragma once

#include <QObject>

namespace velmora {

// Process-wide notices between windows that do not know each other: the tray popover and the
// end of onboarding ask for the main window, the title plaque asks for the settings drawer.
// Receivers connect queued, so a sender may close or delete itself right after emitting.
class AppEvents final : public QObject
{
    Q_OBJECT

public:
    explicit AppEvents(QObject* parent = nullptr);

    // The one instance of the process (main thread).
    static AppEvents& shared();

Q_SIGNALS:
    void openMainWindow();
    void openSettings();
};

} // namespace velmora
