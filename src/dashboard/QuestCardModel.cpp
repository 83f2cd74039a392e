#include "dashboard/QuestCardModel.h"

#include "ui_kit/V3Palette.h"

namespace velmora::QuestCardModel {

namespace {

QColor at(const QColor& color, double opacity)
{
    return V3Palette::withOpacity(color, opacity);
}

} // namespace

QuestRowState questRow(const RitualBook& book, RitualQuest quest, double now, int potionsRemaining)
{
    QuestRowState row;
    row.quest = quest;
    if (quest == RitualQuest::usePotion) {
        row.statusKind = StatusKind::potionCount;
        row.status = QStringLiteral("%1/3").arg(potionsRemaining);
        if (potionsRemaining > 0)
            row.pills = {{PillKind::use, QStringLiteral("使 用"), true}};
        else
            row.pills = {{PillKind::usedUp, QStringLiteral("已 用 完"), false}};
        return row;
    }
    row.running = book.isRunning(quest);
    if (row.running) {
        row.progress = book.progress(quest, now);
        row.clockText = RitualBook::runningClockText(book.elapsed(quest, now));
        const bool ready = row.progress >= RitualBook::kMinimumProgress;
        row.pills = {{PillKind::cancel, QStringLiteral("取 消"), true},
                     {ready ? PillKind::finish : PillKind::finishTooEarly, QStringLiteral("结 束"), ready}};
    } else {
        row.pills = {{PillKind::start, QStringLiteral("开 始"), true}};
    }
    // The last gain shows only while the ritual rests.
    const std::optional<double> gain = book.lastGain(quest);
    if (!row.running && gain && *gain > 0) {
        row.statusKind = StatusKind::gain;
        row.status = QStringLiteral("+") + RitualBook::gainText(*gain) + QStringLiteral(" SAN");
    } else {
        row.statusKind = StatusKind::blank;
        row.status = QStringLiteral(" ");
    }
    return row;
}

RealityRowState realityRow(const RitualBook& book, const AwayCounters& counters, double now)
{
    return {RitualBook::awayGainText(book.awaySanGain(counters, now)),
            RitualBook::durationText(book.awaySecondsSinceBaseline(counters, now))};
}

bool canHighlight(PillKind kind)
{
    return kind == PillKind::start || kind == PillKind::finish || kind == PillKind::use;
}

PillLook pillLook(PillKind kind, bool highlighted)
{
    const QColor light = V3Palette::purpleLight();
    switch (kind) {
    case PillKind::start:
    case PillKind::finish:
    case PillKind::use:
        return {at(light, highlighted ? 0.45 : 0.25), at(light, highlighted ? 1.0 : 0.65), V3Palette::ink(),
                highlighted ? 1.3 : 1.0, highlighted};
    case PillKind::cancel:
        return {Qt::transparent, at(light, 0.65), light, 1.0, false};
    case PillKind::finishTooEarly:
    case PillKind::usedUp:
        break;
    }
    return {Qt::transparent, at(V3Palette::purple(), 0.25), V3Palette::inkMuted(), 1.0, false};
}

RowLook questRowLook(bool running)
{
    if (running)
        return {at(V3Palette::purpleLight(), 0.1), at(V3Palette::purpleLight(), 0.45), at(V3Palette::purpleLight(), 0.55)};
    return {at(V3Palette::purple(), 0.06), at(V3Palette::purple(), 0.18), at(V3Palette::purple(), 0.55)};
}

QColor realityRowFill(bool hovered)
{
    return at(V3Palette::purple(), hovered ? 0.14 : 0.06);
}

} // namespace velmora::QuestCardModel
