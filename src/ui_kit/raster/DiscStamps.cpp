#include "ui_kit/raster/DiscStamps.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace velmora {

namespace {

// Masks kept at most; a frame uses a few hundred.
constexpr std::size_t kMostMasks = 8192;

// Blends `count` pixels from `line` on at the coverages `cover` (0: left as they are).
inline void blendEdge(quint32* line, const uchar* cover, int count, const quint32* blends, PixelBlend::Mode mode)
{
    for (int i = 0; i < count; ++i) {
        const quint32 a = cover[i];
        if (a == 0)
            continue;
        line[i] = PixelBlend::blendCovered(line[i], blends[a], a, mode);
    }
}

} // namespace

std::size_t DiscStamps::mask(int radiusSteps, int fx, int fy)
{
    const std::size_t index = (std::size_t(radiusSteps) * kSteps + std::size_t(fx)) * kSteps + std::size_t(fy);
    if (index < m_offsets.size() && m_offsets[index] != 0)
        return m_offsets[index] - 1;
    if (m_kept >= kMostMasks)
        clear();
    if (index >= m_offsets.size())
        m_offsets.resize(index + 1, 0);
    const double radius = double(radiusSteps) / kSteps;
    // The centre pixel, a pixel of antialiasing and the radius on every side.
    const int reach = int(std::ceil(radius)) + 1;
    const int size = 2 * reach + 1;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        const QPointF centre(reach + (fx + 0.5) / kSteps, reach + (fy + 0.5) / kSteps);
        Disc{centre, radius}.draw(p);
    }
    const auto coverage = [&image](int x, int y) { return uchar(qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x])); };
    // Each row's first covered pixel, its longest full run and the one after its last.
    std::vector<std::array<int, 4>> rows(std::size_t(size), {0, 0, 0, 0});
    int rowFirst = size, rowEnd = 0;
    for (int y = 0; y < size; ++y) {
        int first = size, end = 0, runStart = 0, runEnd = 0;
        for (int x = 0; x < size; ++x) {
            const uchar a = coverage(x, y);
            if (a == 0)
                continue;
            first = std::min(first, x);
            end = x + 1;
            if (a == 255) {
                int to = x + 1;
                while (to < size && coverage(to, y) == 255)
                    ++to;
                if (to - x > runEnd - runStart) {
                    runStart = x;
                    runEnd = to;
                }
                end = to;
                x = to - 1;
            }
        }
        if (first >= end)
            continue;
        if (runStart == runEnd)
            runStart = runEnd = end;
        rows[std::size_t(y)] = {first, runStart, runEnd, end};
        rowFirst = std::min(rowFirst, y);
        rowEnd = y + 1;
    }
    if (rowFirst >= rowEnd)
        rowFirst = rowEnd = 0;
    const std::size_t start = m_arena.size();
    m_arena.push_back(uchar(size));
    m_arena.push_back(uchar(reach));
    m_arena.push_back(uchar(rowFirst));
    m_arena.push_back(uchar(rowEnd));
    for (int y = rowFirst; y < rowEnd; ++y)
        for (const int place : rows[std::size_t(y)])
            m_arena.push_back(uchar(place));
    for (int y = rowFirst; y < rowEnd; ++y) {
        const auto& row = rows[std::size_t(y)];
        for (int x = row[0]; x < row[1]; ++x)
            m_arena.push_back(coverage(x, y));
        for (int x = row[2]; x < row[3]; ++x)
            m_arena.push_back(coverage(x, y));
    }
    m_offsets[index] = std::uint32_t(start + 1);
    ++m_kept;
    return start;
}

void DiscStamps::clear()
{
    std::vector<uchar>().swap(m_arena);
    std::vector<std::uint32_t>().swap(m_offsets);
    m_kept = 0;
    ++m_clears;
}

std::optional<DiscStamps::Placement> DiscStamps::place(const Disc& disc)
{
    if (!(disc.radius > 0) || !std::isfinite(disc.radius) || !std::isfinite(disc.centre.x()) || !std::isfinite(disc.centre.y()))
        return std::nullopt;
    const double cx = std::floor(disc.centre.x());
    const double cy = std::floor(disc.centre.y());
    if (std::abs(cx) > 1e6 || std::abs(cy) > 1e6 || disc.radius > 64)
        return std::nullopt;
    const int fx = std::clamp(int((disc.centre.x() - cx) * kSteps), 0, kSteps - 1);
    const int fy = std::clamp(int((disc.centre.y() - cy) * kSteps), 0, kSteps - 1);
    const int radiusSteps = std::max(1, int(std::lround(disc.radius * kSteps)));
    return Placement{mask(radiusSteps, fx, fy), int(cx), int(cy)};
}

void DiscStamps::stamp(QImage& image, const Disc& disc, QRgb colour, PixelBlend::Mode mode)
{
    if (qAlpha(colour) == 0)
        return;
    if (const std::optional<Placement> at = place(disc))
        blend(image, *at, colour, mode);
}

void DiscStamps::stamp(QImage& image, const Disc* discs, std::size_t count, const QTransform& transform, QRgb colour,
                       PixelBlend::Mode mode)
{
    if (qAlpha(colour) == 0 || count == 0)
        return;
    const auto mapped = [&transform, discs](std::size_t i) {
        return Disc{transform.map(discs[i].centre), discs[i].radius * transform.m11()};
    };
    std::optional<Placement> next = place(mapped(0));
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<Placement> at = next;
        if (i + 1 < count) {
            const std::size_t clears = m_clears;
            next = place(mapped(i + 1));
            if (next) {
                const uchar* m = m_arena.data() + next->mask;
                __builtin_prefetch(m);
                __builtin_prefetch(m + 64);
            }
            // Finding the next mask let go of this one: found again.
            if (clears != m_clears)
                at = place(mapped(i));
        }
        if (at)
            blend(image, *at, colour, mode);
    }
}

void DiscStamps::blend(QImage& image, const Placement& at, QRgb colour, PixelBlend::Mode mode)
{
    const uchar* m = m_arena.data() + at.mask;
    const int size = m[0];
    const int left = at.x - m[1];
    const int top = at.y - m[1];
    const int rowFirst = m[2], rowEnd = m[3];
    const int x0 = std::max(left, 0);
    const int x1 = std::min(left + size, image.width());
    const int y0 = std::max(top + rowFirst, 0);
    const int y1 = std::min(top + rowEnd, image.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    const uchar* rows = m + 4 + 4 * (y0 - top - rowFirst);
    // The coverage of the rows above the image is passed over.
    const uchar* cover = m + 4 + 4 * (rowEnd - rowFirst);
    for (const uchar* row = m + 4; row < rows; row += 4)
        cover += (row[1] - row[0]) + (row[3] - row[2]);
    const quint32* blends = m_colours.of(colour);
    // Inside the full run the colour is the same everywhere: stored as it is wherever it hides
    // what lies under it.
    const bool store = mode == PixelBlend::Mode::toward || qAlpha(colour) == 255;
    const quint32 keepFull = 255 - qAlpha(colour);
    // The image's pixels are taken once: asking for each line would check for sharing each time.
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = y0; y < y1; ++y, rows += 4) {
        auto* line = reinterpret_cast<quint32*>(bits + y * stride);
        // Each part of the row in the image's columns, clipped to [x0, x1).
        const int first = left + rows[0], runStart = left + rows[1], runEnd = left + rows[2], end = left + rows[3];
        const auto clipped = [x0, x1](int from, int to) { return std::pair(std::max(from, x0), std::min(to, x1)); };
        if (const auto [from, to] = clipped(first, runStart); from < to)
            blendEdge(line + from, cover + (from - first), to - from, blends, mode);
        if (const auto [from, to] = clipped(runStart, runEnd); from < to) {
            if (store) {
                std::fill(line + from, line + to, colour);
            } else {
                for (int x = from; x < to; ++x)
                    line[x] = colour + PixelBlend::byteMul(line[x], keepFull);
            }
        }
        cover += runStart - first;
        if (const auto [from, to] = clipped(runEnd, end); from < to)
            blendEdge(line + from, cover + (from - runEnd), to - from, blends, mode);
        cover += end - runEnd;
    }
}

} // namespace velmora
