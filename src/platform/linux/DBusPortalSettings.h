#pragma once

#include "platform/PortalSettings.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace velmora {

// The desktop portal's settings ("org.freedesktop.portal.Settings") on a session bus: one
// subscription to SettingChanged passes every change on, and each read is an asynchronous Read
// call (at most 2 s). With no portal on the bus, or no bus, nothing ever arrives.
class DBusPortalSettings final : public PortalSettings
{
    Q_OBJECT
public:
    explicit DBusPortalSettings(const QDBusConnection& bus, QObject* parent = nullptr);

    void read(const QString& group, const QString& key) override;

    // The value inside the variants the bus wraps it in (Read answers v(v(x)), SettingChanged
    // carries v(x)); at most four layers are taken off.
    static QVariant unwrapped(const QVariant& value);

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage& message);

private:
    QDBusConnection m_bus;
};

} // namespace velmora
