#pragma once

#include "platform/ReduceMotionSource.h"

#include <optional>

class QVariant;

namespace velmora {

class PortalSettings;

// The desktop's wish for less motion, read from the desktop's settings: GNOME's
// "enable-animations" switched off, or KDE's animation speed factor at 0. Both are asked for at
// construction and followed as they change; until an answer arrives, or when none does, motion
// is not reduced.
class PortalReduceMotion final : public ReduceMotionSource
{
    Q_OBJECT

public:
    // `settings` is asked at once and then only listened to.
    explicit PortalReduceMotion(PortalSettings& settings, QObject* parent = nullptr);

    bool reduceMotion() const override { return m_reduce; }

    // What one setting says about motion: none when it is not one of ours or cannot be read.
    static std::optional<bool> reduceFor(const QString& group, const QString& key, const QVariant& value);

private:
    void setReduce(bool reduce);

    bool m_reduce = false;
};

} // namespace velmora
