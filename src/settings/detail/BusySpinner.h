#pragma once

#include <QTimer>
#include <QWidget>

namespace velmora {

// A small spinning progress indicator: spokes fading round a circle in the secondary text
// colour. It turns only while it is shown.
class BusySpinner final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSpokes = 8;

    explicit BusySpinner(int size, QWidget* parent = nullptr);

    bool spinning() const { return m_timer.isActive(); }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_size;
    int m_step = 0;
    QTimer m_timer;
};

} // namespace velmora
