#pragma once

#include "shell/MenuBarPopoverModel.h"

#include <QWidget>

namespace velmora {

// The popover's head: current SAN with its band tag, today's immersion and today's recovery,
// three equal columns between two thin rules. Values shrink (to 0.7 of their size at most)
// rather than wrap.
class MenuBarPopoverHeader final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kSpacing = 12;
    static constexpr double kRuleHeight = 56;
    static constexpr double kMinScale = 0.7;

    explicit MenuBarPopoverHeader(QWidget* parent = nullptr);

    void setModel(const MenuBarPopoverModel& model);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The left edge of column `index` (0..2) and the common column width, for a given width.
    static double columnWidth(double width);
    static double columnLeft(int index, double width);
    // The current SAN's face: 36, heavy.
    static QFont sanValueFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MenuBarPopoverModel m_model;
};

} // namespace velmora
