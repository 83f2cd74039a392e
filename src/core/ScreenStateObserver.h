#pragma once

#include <QObject>

namespace velmora {

class ScreenEventSource;

// Follows screen locking and display sleep. Both flags start false whatever the real state is,
// and each event sets its flag to a fixed value. Readers poll the flags; they are not published.
class ScreenStateObserver final : public QObject
{
    Q_OBJECT
public:
    explicit ScreenStateObserver(ScreenEventSource& source, QObject* parent = nullptr);

    bool isScreenLocked() const { return m_isScreenLocked; }
    bool isDisplayAsleep() const { return m_isDisplayAsleep; }

private:
    bool m_isScreenLocked = false;
    bool m_isDisplayAsleep = false;
};

} // namespace velmora
