#include "shell/MenuBarPopoverModel.h"

#include "core/AppCategoryMap.h"
#include "core/PollutionCategory.h"
#include "core/SanCoordinator.h"
#include "core/SanMath.h"
#include "shell/DurationFormat.h"
#include "ui_kit/SanPalette.h"

#include <cmath>
#include <limits>

namespace velmora {

namespace {

// Counters come from stored per-day values; a sum of absurd ones must not overflow.
qint64 saturatingSum(std::initializer_list<qint64> parts)
{
    qint64 total = 0;
    for (qint64 v : parts) {
        if (v > 0 && total > std::numeric_limits<qint64>::max() - v)
            return std::numeric_limits<qint64>::max();
        if (v < 0 && total < std::numeric_limits<qint64>::min() - v)
            return std::numeric_limits<qint64>::min();
        total += v;
    }
    return total;
}

} // namespace

QColor MenuBarPopoverModel::stateColorFor(SanState state)
{
    return SanPalette::colorForState(state);
}

QColor MenuBarPopoverModel::rankColor(int rank)
{
    switch (rank) {
    case 1:
        return SanPalette::low();
    case 2:
        return SanPalette::caution();
    case 3:
        return QColor(255, 214, 107);
    default:
        return SanPalette::positive();
    }
}

double MenuBarPopoverModel::share(double seconds, double reference)
{
    if (!(reference > 0.0))
        return 0.0;
    const double s = seconds / reference;
    if (std::isnan(s) || s < 0.0)
        return 0.0;
    return std::min(s, 1.0);
}

MenuBarPopoverModel MenuBarPopoverModel::make(const Inputs& in)
{
    MenuBarPopoverModel m;
    m.sanText = QString::number(SanMath::roundedSan(in.san));
    m.stateColor = stateColorFor(in.state);
    m.stateTag = label(in.state);
    m.immersionText = DurationFormat::formatDuration(in.immersionSeconds);
    m.recoveryText = DurationFormat::formatDuration(
        saturatingSum({in.lockedSeconds, in.idleAwaySeconds, in.displaySleepSeconds}));

    double reference = 0.0;
    for (const AppUsageEntry& e : in.appList) {
        if (!(e.seconds >= kMinListedSeconds))
            continue;
        if (m.rows.isEmpty())
            reference = e.seconds;
        PollutionSourceRow row;
        row.rank = int(m.rows.size()) + 1;
        row.bundleId = e.bundleId;
        row.name = e.name;
        row.fallbackEmoji = icon(AppCategoryMap::categoryFor(e.bundleId));
        row.share = share(e.seconds, reference);
        row.barColor = rankColor(row.rank);
        row.durationText = DurationFormat::formatUsageDuration(e.seconds);
        m.rows.append(row);
    }
    return m;
}

MenuBarPopoverModel::Inputs MenuBarPopoverModel::inputsFrom(const SanCoordinator& c)
{
    Inputs in;
    in.san = c.currentSan();
    in.state = c.currentState();
    in.appList = c.todayAppList();
    in.immersionSeconds = c.todayImmersionSeconds();
    in.lockedSeconds = c.todayLockedSeconds();
    in.idleAwaySeconds = c.todayIdleAwaySeconds();
    in.displaySleepSeconds = c.todayDisplaySleepSeconds();
    return in;
}

} // namespace velmora
