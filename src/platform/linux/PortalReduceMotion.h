#pragma once

#include "platform/ReduceMotionSource.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <optional>

class QVariant;

namespace velmora {

// The desktop's wish for less motion, read through the desktop portal's settings: GNOME's
// "enable-animations" switched off, or KDE's animation speed factor at 0. Reads are
// asynchronous and the value follows SettingChanged; until an answer arrives, or when no portal
// answers, motion is not reduced.
class PortalReduceMotion final : public ReduceMotionSource
{
    Q_OBJECT

public:
    explicit PortalReduceMotion(QObject* parent = nullptr);

    bool reduceMotion() const override { return m_reduce; }
    // Asks the portal on that bus and listens for changes. Never blocks.
    void start(const QDBusConnection& bus);

    // What one setting says about motion: none when it is not one of ours or cannot be read.
    static std::optional<bool> reduceFor(const QString& group, const QString& key, const QVariant& value);

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage& message);

private:
    void read(QDBusConnection& bus, const QString& group, const QString& key);
    void setReduce(bool reduce);

    bool m_reduce = false;
    bool m_started = false;
};

} // namespace velmora
