#include "dashboard/PollutionRadarCard.h"

#include "dashboard/InvestigatorTitleView.h"
#include "dashboard/V3RadarView.h"
#include "ui_kit/V3CardHead.h"

#include <QVBoxLayout>

namespace velmora {

PollutionRadarCard::PollutionRadarCard(QWidget* parent)
    : QWidget(parent),
      m_head(new V3CardHead(nullptr, QStringLiteral("Pollutions"), QStringLiteral("污 染 分 布"), nullptr, this)),
      m_radar(new V3RadarView(this)), m_title(new InvestigatorTitleView(this))
{
    // The card frame stacks its content 12 apart; this widget keeps that spacing inside.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(m_head);
    column->addWidget(m_radar, 1);
    column->addWidget(m_title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setEntries({});
}

void PollutionRadarCard::setEntries(const QList<AppUsageEntry>& entries)
{
    m_radar->setData(PollutionRadarModel::values(entries), PollutionRadarModel::axisLabels(),
                     PollutionRadarModel::axisApps(entries));
    m_title->setTitle(InvestigatorTitle::forEntries(entries));
}

} // namespace velmora
