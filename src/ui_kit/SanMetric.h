#pragma once

#include <QWidget>

#include <optional>

class QLabel;

namespace velmora {

// A metric block of the design system: a caption over a large value and an optional change in
// percent (a rise in red, a fall in green).
class SanMetric final : public QWidget
{
    Q_OBJECT

public:
    SanMetric(const QString& label, const QString& value, std::optional<double> delta, bool mono,
              QWidget* parent = nullptr);

    // "+12.0%", "-1.5%", "+0.0%"; none for a delta that is not a finite number.
    static std::optional<QString> deltaText(double delta);
    QLabel* deltaLabel() const { return m_delta; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    QLabel* m_label;
    QLabel* m_value;
    QLabel* m_delta = nullptr;
    std::optional<double> m_deltaValue;
};

} // namespace velmora
