#pragma once

#include "dashboard/QuestCardModel.h"

#include <QWidget>

class QLabel;

namespace velmora {

// The back-to-reality row: the globe, the two texts and the away estimate. Its fill brightens
// while the pointer is anywhere over it.
class RealityRowView final : public QWidget
{
    Q_OBJECT

public:
    explicit RealityRowView(QWidget* parent = nullptr);
    void setState(const QuestCardModel::RealityRowState& state);
    bool isHovered() const { return m_hovered; }
    QLabel* gainLabel() const { return m_gain; }
    QLabel* durationLabel() const { return m_duration; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
    QLabel* m_gain;
    QLabel* m_duration;
};

} // namespace velmora
