#pragma once

#include "core/AlertEvent.h"
#include "core/AppUsageEntry.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// The look of one answer button of the strong alert in one state.
struct AlertAnswerFace
{
    QString title;
    std::optional<QString> subtitle;
    QColor textColor;
    QColor fill;
    QColor borderColor;
    double borderWidth = 1.0;
    std::optional<QColor> glow; // none: no glow
    double glowRadius = 0.0;
    bool enabled = true;

    bool operator==(const AlertAnswerFace&) const = default;
};

// What the strong alert card shows, as plain functions of the coordinator's values.
namespace StrongAlertModel {

inline constexpr int kPotionsPerDay = 3;

QString title(AlertEvent::Reason reason);

// teal from 60, gold from 40, danger below (and for a NaN); from the unrounded value.
QColor sanTint(double san);

// The SAN number as shown: rounded, halves away from zero.
QString sanText(double san);

// Lit while the pointer is over it.
AlertAnswerFace snoozeFace(bool active);
// The potions-left face when any is left, else the spent face that never lights up.
AlertAnswerFace potionFace(int potionsLeft, bool hovering);

// The minutes the message names: today's immersion in whole minutes for a low-SAN alert, the
// continuous-work minutes for a work alert.
int messageMinutes(AlertEvent::Reason reason, qint64 todayImmersionSeconds, int continuousWorkMinutes);

// The first entry (largest first) that is on the monitored list, else the first entry; none
// for an empty list.
std::optional<QString> topAppName(const QList<AppUsageEntry>& todayAppList, const QStringList& monitoredAppIds);

} // namespace StrongAlertModel
} // namespace velmora
