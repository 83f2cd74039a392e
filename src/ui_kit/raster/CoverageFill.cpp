#include "ui_kit/raster/CoverageFill.h"

#include "ui_kit/raster/PixelBlend.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>

namespace velmora {

namespace {

// Points beyond this (in pixels) are brought back to it: far off any screen, and small enough
// that no sum below overflows.
constexpr double kFar = 1e7;
// Cells and pieces kept for the next shape at most; a tentacle needs a few thousand, and a rare
// shape across a whole screen should not hold its megabytes for the life of the program.
constexpr std::size_t kMostKept = 1 << 18;

double nearer(double v) { return std::clamp(v, -kFar, kFar); }

} // namespace

QImage* CoverageFill::plainTarget(const QPainter& painter)
{
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QTransform t = painter.deviceTransform();
    if (image->format() != QImage::Format_ARGB32_Premultiplied || t.type() > QTransform::TxScale || t.m11() != t.m22()
        || !(t.m11() > 0) || painter.opacity() != 1 || painter.hasClipping()
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    return image;
}

void CoverageFill::begin(QSize size)
{
    m_width = std::max(size.width(), 0);
    m_height = std::max(size.height(), 0);
    m_broken = false;
    m_edges.clear();
}

void CoverageFill::addPolygon(const QPointF* points, std::size_t count, const QTransform& transform)
{
    if (count < 3)
        return;
    QPointF previous = transform.map(points[count - 1]);
    for (std::size_t i = 0; i < count; ++i) {
        const QPointF p = transform.map(points[i]);
        addEdge(previous, p);
        previous = p;
    }
}

void CoverageFill::addLine(QPointF a, QPointF b, double width)
{
    const QPointF d = b - a;
    const double length = std::sqrt(d.x() * d.x() + d.y() * d.y());
    if (!std::isfinite(length) || !std::isfinite(width)) {
        m_broken = true;
        return;
    }
    if (!(length > 0) || !(width > 0))
        return;
    const QPointF n = QPointF(-d.y(), d.x()) * (width / 2 / length);
    // Every band turns the same way, so where bands overlap their windings add up.
    addEdge(a + n, b + n);
    addEdge(b + n, b - n);
    addEdge(b - n, a - n);
    addEdge(a - n, a + n);
}

void CoverageFill::addEdge(QPointF a, QPointF b)
{
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y())) {
        m_broken = true;
        return;
    }
    const double x0 = nearer(a.x()), y0 = nearer(a.y()), x1 = nearer(b.x()), y1 = nearer(b.y());
    const double h = m_height;
    if (y0 == y1 || (y0 <= 0 && y1 <= 0) || (y0 >= h && y1 >= h))
        return;
    // Split where the edge crosses the image's left or right side: a piece beyond the left side
    // still counts, as an upright edge on that side; one beyond the right side changes no pixel
    // of the image, and is kept upright on that side for the same reason.
    double cuts[4] = {0, 1, 1, 1};
    int n = 1;
    const double w = m_width;
    for (const double side : {0.0, w}) {
        if ((x0 < side) != (x1 < side)) {
            const double t = (side - x0) / (x1 - x0);
            if (t > 0 && t < 1)
                cuts[n++] = t;
        }
    }
    cuts[n] = 1;
    if (n == 3 && cuts[1] > cuts[2])
        std::swap(cuts[1], cuts[2]);
    for (int i = 0; i < n; ++i) {
        const double ta = cuts[i], tb = cuts[i + 1];
        const double ya = i == 0 ? y0 : y0 + (y1 - y0) * ta;
        const double yb = i + 1 == n ? y1 : y0 + (y1 - y0) * tb;
        const double xa = i == 0 ? x0 : x0 + (x1 - x0) * ta;
        const double xb = i + 1 == n ? x1 : x0 + (x1 - x0) * tb;
        addClippedEdge(std::clamp(xa, 0.0, w), ya, std::clamp(xb, 0.0, w), yb);
    }
}

void CoverageFill::addClippedEdge(double x0, double y0, double x1, double y1)
{
    if (y0 != y1)
        m_edges.push_back({x0, y0, x1, y1});
}

// Calls `f(row, x, xNext, d)` for each row of the image the edge passes: where it enters and
// leaves the row, and its height within the row, signed by its direction.
template<typename F>
void CoverageFill::walk(const Edge& e, F f) const
{
    const bool down = e.y0 < e.y1;
    const double dir = down ? 1 : -1;
    const double xa = down ? e.x0 : e.x1, ya = down ? e.y0 : e.y1;
    const double xb = down ? e.x1 : e.x0, yb = down ? e.y1 : e.y0;
    const double dxdy = (xb - xa) / (yb - ya);
    const double w = m_width;
    const double top = std::max(ya, 0.0);
    const int end = static_cast<int>(std::min(std::ceil(yb), static_cast<double>(m_height)));
    double x = std::clamp(xa + (top - ya) * dxdy, 0.0, w);
    for (int row = static_cast<int>(std::floor(top)); row < end; ++row) {
        const double dy = std::min(row + 1.0, yb) - std::max(static_cast<double>(row), top);
        const double next = std::clamp(x + dxdy * dy, 0.0, w);
        f(row, x, next, dy * dir);
        x = next;
    }
}

void CoverageFill::fill(QImage& image, QRgb colour, PixelBlend::Mode mode)
{
    if (m_broken || m_edges.empty() || qAlpha(colour) == 0 || image.format() != QImage::Format_ARGB32_Premultiplied) {
        m_edges.clear();
        return;
    }
    const int width = std::min(m_width, image.width());
    const int height = std::min(m_height, image.height());
    int top = INT_MAX, bottom = -1;
    for (const Edge& e : m_edges) {
        top = std::min(top, static_cast<int>(std::clamp(std::min(e.y0, e.y1), 0.0, double(m_height))));
        bottom = std::max(bottom, static_cast<int>(std::ceil(std::clamp(std::max(e.y0, e.y1), 0.0, double(m_height)))));
    }
    if (top >= bottom) {
        m_edges.clear();
        return;
    }
    const auto rows = static_cast<std::size_t>(bottom - top);
    m_first.assign(rows, INT_MAX);
    m_last.assign(rows, -1);
    // Each edge's piece in each row, with the cells it reaches: from the one holding its left
    // end to the one after the one holding its right end.
    m_pieces.clear();
    for (const Edge& e : m_edges)
        walk(e, [&](int row, double x, double next, double d) {
            const double left = std::min(x, next), right = std::max(x, next);
            const int first = static_cast<int>(left); // not negative
            int last = static_cast<int>(right);
            last += last < right || last == first ? 1 : 0;
            const auto r = static_cast<std::size_t>(row - top);
            m_first[r] = std::min(m_first[r], first);
            m_last[r] = std::max(m_last[r], last);
            m_pieces.push_back({static_cast<int>(r), first, last, left, right, d});
        });
    m_start.resize(rows + 1);
    std::size_t total = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        m_start[r] = total;
        if (m_first[r] <= m_last[r])
            total += static_cast<std::size_t>(m_last[r] - m_first[r] + 1);
    }
    m_cells.assign(total, 0.0f);

    // Each piece adds the area it leaves to its right in each cell it crosses (and the rest of
    // its height to the next cell), so that a running sum along the row gives each pixel's
    // covered share.
    for (const Piece& piece : m_pieces) {
        const auto r = static_cast<std::size_t>(piece.row);
        float* cells = m_cells.data() + m_start[r] - m_first[r];
        const int first = piece.first, last = piece.last;
        const double d = piece.d;
        if (last == first + 1) {
            const double mid = 0.5 * (piece.left + piece.right) - first;
            cells[first] += static_cast<float>(d - d * mid);
            cells[first + 1] += static_cast<float>(d * mid);
            continue;
        }
        const double s = 1 / (piece.right - piece.left);
        const double lf = piece.left - first;
        const double a0 = 0.5 * s * (1 - lf) * (1 - lf);
        const double rf = piece.right - last + 1;
        const double am = 0.5 * s * rf * rf;
        cells[first] += static_cast<float>(d * a0);
        if (last == first + 2) {
            cells[first + 1] += static_cast<float>(d * (1 - a0 - am));
        } else {
            const double a1 = s * (1.5 - lf);
            cells[first + 1] += static_cast<float>(d * (a1 - a0));
            const auto step = static_cast<float>(d * s);
            for (int c = first + 2; c < last - 1; ++c)
                cells[c] += step;
            const double a2 = a1 + (last - first - 3) * s;
            cells[last - 1] += static_cast<float>(d * (1 - a2 - am));
        }
        cells[last] += static_cast<float>(d * am);
    }

    const quint32* blends = m_colours.of(colour);
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (std::size_t r = 0; r < rows; ++r) {
        const int y = top + static_cast<int>(r);
        if (m_first[r] > m_last[r] || y >= height)
            continue;
        auto* line = reinterpret_cast<quint32*>(bits + y * stride);
        const float* cells = m_cells.data() + m_start[r] - m_first[r];
        const int to = std::min(m_last[r], width - 1);
        float sum = 0;
        for (int x = m_first[r]; x <= to;) {
            sum += cells[x];
            // The cells after it that add nothing (inside the shape, or between its parts) keep
            // its coverage: one span of the same colour.
            int end = x + 1;
            while (end <= to && cells[end] == 0)
                ++end;
            const auto cover = static_cast<int>(std::min(std::abs(sum), 1.0f) * 255 + 0.5f);
            if (cover != 0) {
                const quint32 source = blends[cover];
                const quint32 keep = PixelBlend::keptUnder(source, quint32(cover), mode);
                if (keep == 0)
                    std::fill(line + x, line + end, source);
                else
                    for (int i = x; i < end; ++i)
                        line[i] = source + PixelBlend::byteMul(line[i], keep);
            }
            x = end;
        }
    }
    m_edges.clear();
    if (m_cells.capacity() > kMostKept)
        m_cells = {};
    if (m_pieces.capacity() > kMostKept)
        m_pieces = {};
}

} // namespace velmora
