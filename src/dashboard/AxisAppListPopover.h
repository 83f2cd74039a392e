#pragma once

#include "dashboard/PollutionRadarModel.h"

#include <QWidget>

namespace velmora {

// The list behind one radar axis, in a small frameless window beside the axis label: the
// label, then each application with its time and a total row, or "今日尚无记录".
class AxisAppListPopover final : public QWidget
{
    Q_OBJECT

public:
    enum class Closer { owner, other };

    explicit AxisAppListPopover(QWidget* owner = nullptr);

    void setContent(const QString& label, const QList<AxisApp>& apps);
    const QString& label() const { return m_label; }
    const QList<AxisApp>& apps() const { return m_apps; }

    // Places the window beside the label rectangle (global coordinates) on the side named by the
    // arrow edge, kept on the label's screen, and shows it without taking focus.
    void showBeside(const QRect& labelRect, PopoverArrowEdge edge);
    // The top-left corner for a popover of `size` beside `labelRect`, kept inside `screen`.
    static QPoint placement(const QRect& labelRect, PopoverArrowEdge edge, QSize size, const QRect& screen);

    void dismiss(Closer closer);

    // The height the content needs at the fixed width.
    int contentHeight() const;
    static constexpr int kWidth = 220;

    // Painting alone, for pictures of the popover.
    static void paintContent(QPainter& painter, const QRectF& rect, const QString& label, const QList<AxisApp>& apps);
    static double heightFor(const QList<AxisApp>& apps);

Q_SIGNALS:
    // Hidden by anything but its owner.
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateShape();

    QString m_label;
    QList<AxisApp> m_apps;
    bool m_closingByOwner = false;
};

} // namespace velmora
