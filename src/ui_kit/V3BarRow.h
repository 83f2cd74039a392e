#pragma once

#include <QGradientStops>
#include <QWidget>

class QLabel;

namespace velmora {

// A one-line labelled bar: a 14 x 14 icon, a 70-point label, a capsule bar filled to the
// progress with the tint's gradient, and a right-aligned trailing text.
class V3BarRow final : public QWidget
{
    Q_OBJECT

public:
    enum class BarTint { Purple, Teal, Gold };

    // Takes ownership of `icon` (may be null). Progress is clamped to 0..1; NaN gives 1.
    V3BarRow(QWidget* icon, const QString& label, double progress, const QString& trailingText, BarTint tint,
             QWidget* parent = nullptr);

    double progress() const { return m_progress; }
    BarTint tint() const { return m_tint; }
    QWidget* barArea() const { return m_bar; }

    static double clampedProgress(double progress);
    static QGradientStops gradient(BarTint tint);
    static QColor shadowColor(BarTint tint);
    // The bar (track, fill, highlight and glow) in `barRect`.
    static void paintBar(QPainter& painter, const QRectF& barRect, double progress, BarTint tint);

private:
    double m_progress;
    BarTint m_tint;
    QWidget* m_bar;
};

} // namespace velmora
