#pragma once

#include "platform/IdleDetector.h"

#include <QDBusConnection>
#include <QObject>

#include <optional>

namespace velmora {

// Idle time on GNOME Wayland, where X11 clients see no global input: Mutter's IdleMonitor
// (GetIdletime, milliseconds). Asked asynchronously at most once a second; between answers the
// cached value grows with the clock. Mutter counts pointer motion as activity too.
class MutterIdleDetector final : public QObject, public IdleDetector
{
    Q_OBJECT
public:
    explicit MutterIdleDetector(QDBusConnection sessionBus, QObject* parent = nullptr);

    double secondsSinceLastInput() const override;

Q_SIGNALS:
    // An answer (or a failure) came back; tests wait for it.
    void refreshed();

private:
    void refresh();

    QDBusConnection m_bus;
    bool m_pending = false;
    double m_askedAt = -1.0;
    std::optional<double> m_idleSeconds;
    double m_answeredAt = 0.0;
    bool m_reportedFailure = false;
};

} // namespace velmora
