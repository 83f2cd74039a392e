#pragma once

#include "shell/MenuBarPopoverModel.h"

#include <QWidget>

class QLabel;

namespace velmora {

class AppIconView;

// The 4 pt usage bar of a row: a capsule track with the share filled in the rank colour.
class UsageBar final : public QWidget
{
    Q_OBJECT

public:
    explicit UsageBar(QWidget* parent = nullptr);
    void setShare(double share, const QColor& color);
    double share() const { return m_share; }
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return {40, 4}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_share = 0.0;
    QColor m_color;
};

// One ranked row of the popover's pollution-source list: rank, icon, name, bar, time.
class PollutionSourceRowView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRankWidth = 14;
    static constexpr int kIconSize = 16;
    static constexpr int kNameWidth = 95;
    static constexpr int kDurationWidth = 56;

    explicit PollutionSourceRowView(const PollutionSourceRow& row, QWidget* parent = nullptr);

    const PollutionSourceRow& row() const { return m_row; }
    UsageBar* bar() const { return m_bar; }
    QLabel* nameLabel() const { return m_name; }
    AppIconView* iconView() const { return m_icon; }

private:
    PollutionSourceRow m_row;
    QLabel* m_name;
    AppIconView* m_icon;
    UsageBar* m_bar;
};

} // namespace velmora
