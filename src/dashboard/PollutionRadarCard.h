#pragma once

#include "core/AppUsageEntry.h"

#include <QList>
#include <QWidget>

namespace velmora {

class InvestigatorTitleView;
class V3CardHead;
class V3RadarView;

// The content of the pollution card: its header, the five-axis radar of today's categories with
// their popovers, and the investigator's title. Goes into the card frame the home page gives it.
class PollutionRadarCard final : public QWidget
{
    Q_OBJECT

public:
    explicit PollutionRadarCard(QWidget* parent = nullptr);

    // Rebuilds every figure from today's list (the coordinator's todayAppList).
    void setEntries(const QList<AppUsageEntry>& entries);

    V3CardHead* head() const { return m_head; }
    V3RadarView* radar() const { return m_radar; }
    InvestigatorTitleView* titleView() const { return m_title; }

private:
    V3CardHead* m_head;
    V3RadarView* m_radar;
    InvestigatorTitleView* m_title;
};

} // namespace velmora
