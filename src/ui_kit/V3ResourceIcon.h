#pragma once

#include <QColor>
#include <QWidget>

namespace velmora {

// One of the program's pictures drawn as a single-colour template, optionally with a glow of
// its own tint. A name without a picture leaves the square empty.
class V3ResourceIcon final : public QWidget
{
    Q_OBJECT

public:
    V3ResourceIcon(const QString& name, double size, const QColor& tint, bool glow, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    double iconSize() const { return m_size; }
    void setIconSize(double size);
    QColor tint() const { return m_tint; }
    void setTint(const QColor& tint);
    bool glow() const { return m_glow; }
    void setGlow(bool glow);

    QSize sizeHint() const override;

    // Draws the picture stretched to `target`; draws nothing when the name has no picture.
    static void paint(QPainter& painter, const QString& name, const QRectF& target, const QColor& tint, bool glow);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    double m_size;
    QColor m_tint;
    bool m_glow;
};

} // namespace velmora
