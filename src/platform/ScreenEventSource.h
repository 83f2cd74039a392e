#pragma once

#include <QObject>

namespace velmora {

// Delivers the desktop's screen-lock and display-sleep events on the main thread.
// It reports events only; it keeps no state of its own that callers should read.
class ScreenEventSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~ScreenEventSource() override = default;

Q_SIGNALS:
    void screenLocked();
    void screenUnlocked();
    void displaySlept();
    void displayWoke();
};

} // namespace velmora
