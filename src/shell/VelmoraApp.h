#pragma once

#include <QApplication>

namespace velmora {

// The program's application object. It announces a quit before Qt asks the windows to close,
// so windows that refuse a user's close (the main window hides, the strong alert waits for an
// answer) can let the quit through whoever asked for it: the tray's quit button, a signal or
// the session.
class VelmoraApp final : public QApplication
{
    Q_OBJECT

public:
    VelmoraApp(int& argc, char** argv);

Q_SIGNALS:
    // Delivered directly, before any window gets its close event.
    void quitStarting();

protected:
    bool event(QEvent* event) override;
};

} // namespace velmora
