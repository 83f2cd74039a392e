#pragma once

#include <QAbstractButton>

namespace velmora {

// An on/off switch: a capsule track with a round knob at its left (off) or right (on) end.
class SwitchButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SwitchButton(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {40, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velmora
