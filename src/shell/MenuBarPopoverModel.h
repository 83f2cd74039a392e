#pragma once

#include "core/AppUsageEntry.h"
#include "core/SanState.h"

#include <QColor>
#include <QList>
#include <QString>

namespace velmora {

class SanCoordinator;

// One ranked pollution source of the tray popover.
struct PollutionSourceRow
{
    int rank = 0;          // from 1
    QString bundleId;
    QString name;          // outside text: shown as plain text
    QString fallbackEmoji; // the category's emoji when the application has no icon
    double share = 0.0;    // of the first row's seconds, 0..1
    QColor barColor;
    QString durationText;

    bool operator==(const PollutionSourceRow&) const = default;
};

// What the tray popover shows, computed from the coordinator each time it is redrawn.
struct MenuBarPopoverModel
{
    // What the popover reads of the coordinator.
    struct Inputs
    {
        double san = 100.0;
        SanState state = SanState::stable;
        QList<AppUsageEntry> appList; // largest first
        qint64 immersionSeconds = 0;
        qint64 lockedSeconds = 0;
        qint64 idleAwaySeconds = 0;
        qint64 displaySleepSeconds = 0;
    };

    static constexpr double kMinListedSeconds = 5.0;

    QString sanText;
    QColor stateColor;
    QString stateTag;
    QString immersionText;
    QString recoveryText;
    QList<PollutionSourceRow> rows; // empty: the empty state

    bool operator==(const MenuBarPopoverModel&) const = default;

    static MenuBarPopoverModel make(const Inputs& inputs);
    static Inputs inputsFrom(const SanCoordinator& coordinator);

    static QColor stateColorFor(SanState state);
    // 1 red, 2 amber, 3 yellow, 4 and below green.
    static QColor rankColor(int rank);
    // seconds / reference, at most 1; 0 when the reference is not above 0.
    static double share(double seconds, double reference);
};

} // namespace velmora
