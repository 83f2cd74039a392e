#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace velmora {

// The desktop's own settings, by group and key ("org.gnome.desktop.interface",
// "enable-animations"), as the desktop portal publishes them. Asking never blocks: a value
// arrives later through valueChanged, as does every change the desktop announces. Main thread.
class PortalSettings : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~PortalSettings() override = default;

    // Asks for one setting's current value; it comes as valueChanged if the desktop answers.
    virtual void read(const QString& group, const QString& key) = 0;

Q_SIGNALS:
    // A setting's value, answered or changed, as a plain value (no bus wrapping left).
    void valueChanged(const QString& group, const QString& key, const QVariant& value);
};

} // namespace velmora
