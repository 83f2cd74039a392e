#include "effects/BodySilhouette.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora::BodySilhouette {

namespace {

// Twice the signed area of the triangle a, b, c: positive when it turns the way a body's
// outline turns.
double turn(QPointF a, QPointF b, QPointF c)
{
    return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

// Where the segments p0 p1 and q0 q1 cross strictly inside both: their parameters along each.
bool cross(QPointF p0, QPointF p1, QPointF q0, QPointF q1, double& t, double& u)
{
    const double d1 = turn(q0, q1, p0), d2 = turn(q0, q1, p1);
    const double d3 = turn(p0, p1, q0), d4 = turn(p0, p1, q1);
    if (!((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) || !((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return false;
    t = d1 / (d1 - d2);
    u = d3 / (d3 - d4);
    return true;
}

bool crosses(QPointF p0, QPointF p1, QPointF q0, QPointF q1)
{
    double t = 0, u = 0;
    return cross(p0, p1, q0, q1, t, u);
}

// Where the outline bends, its joint's disc bulges a little beyond it: pieces of the outline that
// lie under a disc by less than this (points) still bound the body, as near as a rim can show.
constexpr double kDiscEdge = 0.35;

// Whether `p` lies in the body: the outline winds around it, or a joint disc holds it by more
// than its edge.
bool inBody(QPointF p, const std::vector<QPointF>& outline, const std::vector<Disc>& joints)
{
    int winding = 0;
    const std::size_t m = outline.size();
    for (std::size_t i = 0; i < m; ++i) {
        const QPointF a = outline[i];
        const QPointF b = outline[i + 1 < m ? i + 1 : 0];
        if (a.y() <= p.y()) {
            if (b.y() > p.y() && turn(a, b, p) > 0)
                ++winding;
        } else if (b.y() <= p.y() && turn(a, b, p) < 0) {
            --winding;
        }
    }
    if (winding != 0)
        return true;
    for (const Disc& d : joints) {
        const QPointF v = p - d.centre;
        const double r = d.radius - kDiscEdge;
        if (v.x() * v.x() + v.y() * v.y() < r * r)
            return true;
    }
    return false;
}

// How far beside a piece its two sides are tried, in points: far below what a body can show.
constexpr double kBeside = 0.01;

} // namespace

bool folds(const std::vector<QPointF>& outline)
{
    const std::size_t m = outline.size();
    if (m < 4)
        return false;
    const auto sideA = [&outline, m](std::size_t k) { return outline[k == 0 ? 0 : m - k]; };
    const auto sideB = [&outline](std::size_t k) { return outline[k + 1]; };
    for (std::size_t k = 0; k + 1 < m / 2; ++k) {
        const QPointF a0 = sideA(k), b0 = sideB(k), b1 = sideB(k + 1), a1 = sideA(k + 1);
        if (turn(a0, b0, b1) + turn(a0, b1, a1) < 0 || crosses(a0, b0, b1, a1) || crosses(b0, b1, a1, a0))
            return true;
    }
    return false;
}

void pieces(const std::vector<QPointF>& outline, const std::vector<Disc>& joints, std::vector<QPointF>& pieces)
{
    pieces.clear();
    if (!folds(outline))
        return;
    const std::size_t m = outline.size();
    const auto end = [&outline, m](std::size_t i) { return outline[i + 1 < m ? i + 1 : 0]; };
    // Where each segment is crossed by another, as (segment, parameter along it).
    thread_local std::vector<std::pair<std::size_t, double>> cuts;
    cuts.clear();
    for (std::size_t i = 0; i < m; ++i) {
        const QPointF p0 = outline[i], p1 = end(i);
        const double left = std::min(p0.x(), p1.x()), right = std::max(p0.x(), p1.x());
        const double top = std::min(p0.y(), p1.y()), bottom = std::max(p0.y(), p1.y());
        for (std::size_t j = i + 2; j < m; ++j) {
            if (i == 0 && j + 1 == m)
                continue; // neighbours across the closing point
            const QPointF q0 = outline[j], q1 = end(j);
            if (std::max(q0.x(), q1.x()) < left || std::min(q0.x(), q1.x()) > right || std::max(q0.y(), q1.y()) < top
                || std::min(q0.y(), q1.y()) > bottom)
                continue;
            double t = 0, u = 0;
            if (cross(p0, p1, q0, q1, t, u)) {
                cuts.emplace_back(i, t);
                cuts.emplace_back(j, u);
            }
        }
    }
    std::sort(cuts.begin(), cuts.end());
    // Each piece between cuts is kept when the body lies on one side of it only.
    auto cut = cuts.begin();
    for (std::size_t i = 0; i < m; ++i) {
        const QPointF p = outline[i];
        const QPointF d = end(i) - p;
        const double length = std::sqrt(d.x() * d.x() + d.y() * d.y());
        double from = 0;
        while (from < 1) {
            const double to = cut != cuts.end() && cut->first == i ? (cut++)->second : 1.0;
            if (length > 0 && (to - from) * length > 1e-6) {
                const QPointF middle = p + d * ((from + to) / 2);
                const QPointF beside = QPointF(-d.y(), d.x()) * (kBeside / length);
                if (inBody(middle + beside, outline, joints) != inBody(middle - beside, outline, joints)) {
                    pieces.push_back(p + d * from);
                    pieces.push_back(p + d * to);
                }
            }
            from = to;
        }
    }
}

} // namespace velmora::BodySilhouette
