#pragma once

#include "core/SanReading.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace velmora {

class V3CardHead;
class V3CurveView;

// The curve card's content: the header "Sanity Curve" with the axis caption, over the curve
// of the day, which takes the rest of the card's height.
class SanCurveCard final : public QWidget
{
    Q_OBJECT

public:
    explicit SanCurveCard(QWidget* parent = nullptr);

    // Rebuilds the curve from the day's readings at `now` (wall seconds), the start of the
    // local day holding it, the closing value of the day before and the current SAN.
    void showDay(const QList<SanReading>& readings, double now, double startOfDay,
                 std::optional<double> previousClosing, double currentSan);

    V3CurveView* curve() const { return m_curve; }
    V3CardHead* head() const { return m_head; }

private:
    V3CardHead* m_head;
    V3CurveView* m_curve;
};

} // namespace velmora
