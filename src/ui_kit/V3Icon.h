#pragma once

#include <QWidget>

namespace velmora {

// Eight small vector glyphs of the dossier kit, drawn in purpleLight.
class V3Icon final : public QWidget
{
    Q_OBJECT

public:
    enum class Glyph { Eye, WaveCurve, Hexagon, DotRing, Star, Clock, Settings, Calendar };

    explicit V3Icon(Glyph glyph, double size = 16, QWidget* parent = nullptr);

    Glyph glyph() const { return m_glyph; }
    double iconSize() const { return m_size; }
    void setIconSize(double size);
    QSize sizeHint() const override;

    // One glyph in `rect`; coordinates are fractions of its width and height.
    static void drawGlyph(QPainter& painter, Glyph glyph, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph m_glyph;
    double m_size;
};

} // namespace velmora
