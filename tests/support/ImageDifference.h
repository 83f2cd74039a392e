#pragma once

#include <QImage>
#include <QRgb>

#include <algorithm>
#include <cstdlib>

namespace velmora::test {

// The largest difference between two pixels in any channel, alpha included.
inline int channelDistance(QRgb p, QRgb q)
{
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                     std::abs(qAlpha(p) - qAlpha(q))});
}

// How far apart two pictures of one size and 32-bit format are.
struct ImageDifference
{
    int worst = 0;
    int overTwo = 0; // pixels off by more than 2 in some channel
    int drawn = 0; // pixels drawn in either picture
};

inline ImageDifference compareImages(const QImage& a, const QImage& b)
{
    ImageDifference d;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int off = channelDistance(p[x], q[x]);
            d.worst = std::max(d.worst, off);
            d.overTwo += off > 2 ? 1 : 0;
            d.drawn += qAlpha(p[x]) > 0 || qAlpha(q[x]) > 0 ? 1 : 0;
        }
    }
    return d;
}

} // namespace velmora::test
