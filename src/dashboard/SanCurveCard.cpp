#include "dashboard/SanCurveCard.h"

#include "dashboard/SanCurveModel.h"
#include "dashboard/V3CurveView.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/V3CardHead.h"
#include "ui_kit/V3Palette.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

SanCurveCard::SanCurveCard(QWidget* parent) : QWidget(parent)
{
    QLabel* caption = plainLabel(QStringLiteral("00:00 → 24:00"), QFont(), V3Palette::inkMuted(), nullptr);
    m_head = new V3CardHead(nullptr, QStringLiteral("Sanity Curve"), QStringLiteral("今 日 SAN 曲 线"), caption, this);
    m_curve = new V3CurveView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_head);
    layout->addWidget(m_curve, 1);
}

void SanCurveCard::showDay(const QList<SanReading>& readings, double now, double startOfDay,
                           std::optional<double> previousClosing, double currentSan)
{
    m_curve->setValues(SanCurveModel::samples(readings, startOfDay, previousClosing), currentSan,
                       SanCurveModel::hourOfDay(now, startOfDay), SanCurveModel::events(readings, startOfDay));
}

} // namespace velmora
