#pragma once

#include <QWidget>

namespace velmora {

// A capsule tag of the design system: a short label on a tinted capsule.
class SanTag final : public QWidget
{
    Q_OBJECT

public:
    enum class Style { High, Mid, Low, Stable, Pollution, Anomaly, Mild, Severe };

    SanTag(const QString& label, Style style, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    Style style() const { return m_style; }

    struct Colors
    {
        QColor foreground;
        QColor tint;
        QColor outline; // transparent for none
    };
    static Colors colors(Style style);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    Style m_style;
};

} // namespace velmora
