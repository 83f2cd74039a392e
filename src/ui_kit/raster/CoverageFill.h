#pragma once

#include "ui_kit/raster/PixelBlend.h"

#include <QImage>
#include <QPointF>
#include <QRgb>

#include <cstddef>
#include <vector>

class QPainter;
class QTransform;

namespace velmora {

// One solid colour filled through a shape straight into a premultiplied image: each pixel takes
// the exact share of its square that the shape covers (non-zero winding), and only the pixels
// the shape's edges reach in each row are visited. A tentacle's outline fills several times
// faster so than through the raster engine's general path fill; edges match it to a few levels.
class CoverageFill final
{
public:
    // The image a painter draws into when it draws plainly: a premultiplied image, at full
    // opacity, unclipped, source over, through a translation and one scale for both axes.
    // None otherwise: such drawing goes through the painter.
    static QImage* plainTarget(const QPainter& painter);

    // Starts a shape for an image of `size` pixels; the shape may reach beyond the image.
    void begin(QSize size);
    // The closed polygon `points`, mapped through `transform` into the image's pixels.
    void addPolygon(const QPointF* points, std::size_t count, const QTransform& transform);
    // A band `width` pixels wide centred on the line from `a` to `b` (in the image's pixels).
    // Bands that overlap count once, so a closed outline's bands make one even rim.
    void addLine(QPointF a, QPointF b, double width);
    // Blends `colour` (premultiplied) through the shape into `image` and forgets the shape.
    // A shape with a point that is not a number draws nothing.
    void fill(QImage& image, QRgb colour, PixelBlend::Mode mode = PixelBlend::Mode::over);

private:
    struct Edge
    {
        double x0, y0, x1, y1;
    };
    // An edge's piece within one row: the cells it reaches, where it enters and leaves the row
    // (left to right) and its height there, signed by its direction.
    struct Piece
    {
        int row, first, last;
        double left, right, d;
    };
    void addEdge(QPointF a, QPointF b);
    void addClippedEdge(double x0, double y0, double x1, double y1);
    template<typename F>
    void walk(const Edge& e, F f) const;

    int m_width = 0;
    int m_height = 0;
    bool m_broken = false;
    std::vector<Edge> m_edges;
    std::vector<Piece> m_pieces;
    // Per row of the shape: its first and last cell, and where its cells start.
    std::vector<int> m_first;
    std::vector<int> m_last;
    std::vector<std::size_t> m_start;
    std::vector<float> m_cells;
    PixelBlend::CoverageColours m_colours;
};

} // namespace velmora
