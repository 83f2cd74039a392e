#pragma once

#include "core/SanSettings.h"

#include <QPointF>
#include <QUuid>
#include <QtGlobal>

namespace velmora {

// One short-lived apparition on the desktop. It keeps the theme and colour it was spawned with;
// every animation runs on the time since `born`, every shape follows from `seed`.
struct Rift
{
    QUuid id;
    SanSettings::ThemeKind theme = SanSettings::ThemeKind::tendril;
    SanSettings::ThemeColor color = SanSettings::ThemeColor::purple;
    QPointF center; // in the overlay view's coordinates
    double radius = 0; // 11 to 30
    double born = 0; // seconds since 1970
    double life = 0; // visible seconds, 4 to 6.5
    quint64 seed = 0;

    friend bool operator==(const Rift& a, const Rift& b)
    {
        return a.id == b.id && a.theme == b.theme && a.color == b.color && a.center == b.center
            && a.radius == b.radius && a.born == b.born && a.life == b.life && a.seed == b.seed;
    }
};

} // namespace velmora
