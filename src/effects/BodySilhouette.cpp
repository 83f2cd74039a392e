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

// How many times the outline winds around `p`.
int winding(QPointF p, const std::vector<QPointF>& outline)
{
    int w = 0;
    const std::size_t m = outline.size();
    for (std::size_t i = 0; i < m; ++i) {
        const QPointF a = outline[i];
        const QPointF b = outline[i + 1 < m ? i + 1 : 0];
        if (a.y() <= p.y()) {
            if (b.y() > p.y() && turn(a, b, p) > 0)
                ++w;
        } else if (b.y() <= p.y() && turn(a, b, p) < 0) {
            --w;
        }
    }
    return w;
}

// Whether a joint disc holds `p` by more than its edge.
bool underDisc(QPointF p, const std::vector<Disc>& joints)
{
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

// The pieces between facing pairs k and k + 1 (0 … n - 1) that fold, into `at`.
void foldsAt(const std::vector<QPointF>& outline, std::vector<std::size_t>* at, bool& any)
{
    any = false;
    const std::size_t m = outline.size();
    if (m < 4)
        return;
    const auto sideA = [&outline, m](std::size_t k) { return outline[k == 0 ? 0 : m - k]; };
    const auto sideB = [&outline](std::size_t k) { return outline[k + 1]; };
    for (std::size_t k = 0; k + 1 < m / 2; ++k) {
        const QPointF a0 = sideA(k), b0 = sideB(k), b1 = sideB(k + 1), a1 = sideA(k + 1);
        if (turn(a0, b0, b1) + turn(a0, b1, a1) < 0 || crosses(a0, b0, b1, a1) || crosses(b0, b1, a1, a0)) {
            any = true;
            if (!at)
                return;
            at->push_back(k);
        }
    }
}

} // namespace

bool folds(const std::vector<QPointF>& outline)
{
    bool any = false;
    foldsAt(outline, nullptr, any);
    return any;
}

void pieces(const std::vector<QPointF>& outline, const std::vector<Disc>& joints, std::vector<QPointF>& pieces)
{
    pieces.clear();
    thread_local std::vector<std::size_t> foldAt;
    foldAt.clear();
    bool any = false;
    foldsAt(outline, &foldAt, any);
    if (!any)
        return;
    const std::size_t m = outline.size();
    const std::size_t n = m / 2 - 1; // joints 0 … n
    const auto end = [&outline, m](std::size_t i) { return outline[i + 1 < m ? i + 1 : 0]; };
    // The segments near a fold, as far as it can reach (a few body widths along the body), are
    // the ones that may cross or lie inside the body; the rest of the outline bounds it as it is.
    thread_local std::vector<char> nearFold;
    nearFold.assign(m, 0);
    for (const std::size_t k : foldAt) {
        const QPointF a0 = outline[k == 0 ? 0 : m - k], b0 = outline[k + 1];
        const QPointF a1 = outline[m - k - 1], b1 = outline[k + 2];
        const QPointF step = (a1 + b1 - a0 - b0) / 2;
        const double width = std::max(std::hypot(a0.x() - b0.x(), a0.y() - b0.y()), std::hypot(a1.x() - b1.x(), a1.y() - b1.y()));
        const double along = std::max(std::hypot(step.x(), step.y()), 0.001);
        const double reach = std::min(std::ceil(1.5 * width / along) + 2, double(n));
        const std::size_t from = k > reach ? k - std::size_t(reach) : 0;
        const std::size_t to = std::min(n - 1, k + std::size_t(reach));
        for (std::size_t j = from; j <= to; ++j) {
            nearFold[j + 1] = 1; // side B, from joint j to j + 1
            nearFold[m - j - 1] = 1; // side A, from joint j + 1 to j
        }
        if (from == 0)
            nearFold[0] = 1; // the root's end
        if (to + 1 == n)
            nearFold[n + 1] = 1; // the tip's end
    }
    // Where each segment near a fold is crossed by another: (segment, parameter along it, the
    // other segment).
    struct Cut
    {
        std::size_t segment;
        double t;
        std::size_t other;
        bool operator<(const Cut& c) const { return segment != c.segment ? segment < c.segment : t < c.t; }
    };
    thread_local std::vector<Cut> cuts;
    cuts.clear();
    // Pairs of segments are tried in a sweep along the outline's longer side, so that a long
    // body tries only the segments that overlap along it.
    struct Box
    {
        double low, high, otherLow, otherHigh;
    };
    thread_local std::vector<Box> boxes;
    thread_local std::vector<std::size_t> order;
    boxes.resize(m);
    order.resize(m);
    double minX = outline[0].x(), maxX = minX, minY = outline[0].y(), maxY = minY;
    for (const QPointF& q : outline) {
        minX = std::min(minX, q.x());
        maxX = std::max(maxX, q.x());
        minY = std::min(minY, q.y());
        maxY = std::max(maxY, q.y());
    }
    const bool alongX = maxX - minX >= maxY - minY;
    for (std::size_t i = 0; i < m; ++i) {
        const QPointF a = outline[i], b = end(i);
        const double a0 = alongX ? a.x() : a.y(), b0 = alongX ? b.x() : b.y();
        const double a1 = alongX ? a.y() : a.x(), b1 = alongX ? b.y() : b.x();
        boxes[i] = {std::min(a0, b0), std::max(a0, b0), std::min(a1, b1), std::max(a1, b1)};
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [](std::size_t a, std::size_t b) { return boxes[a].low < boxes[b].low; });
    const auto neighbours = [m](std::size_t i, std::size_t j) { return i + 1 == j || j + 1 == i || (i == 0 && j + 1 == m) || (j == 0 && i + 1 == m); };
    for (std::size_t a = 0; a < m; ++a) {
        const std::size_t i = order[a];
        const Box& bi = boxes[i];
        for (std::size_t b = a + 1; b < m && boxes[order[b]].low <= bi.high; ++b) {
            const std::size_t j = order[b];
            const Box& bj = boxes[j];
            if ((!nearFold[i] && !nearFold[j]) || bj.otherHigh < bi.otherLow || bj.otherLow > bi.otherHigh || neighbours(i, j))
                continue;
            double t = 0, u = 0;
            if (cross(outline[i], end(i), outline[j], end(j), t, u)) {
                if (nearFold[i])
                    cuts.push_back({i, t, j});
                if (nearFold[j])
                    cuts.push_back({j, u, i});
            }
        }
    }
    std::sort(cuts.begin(), cuts.end());
    // A piece between cuts bounds the body when the outline winds around one side of it only,
    // and no disc covers that side. Across a piece, from its right to its left, the winding
    // grows by one; along a segment it changes only where another segment crosses it, by one,
    // the way that segment runs.
    // The pieces of a run of segments near a fold, with the winding right of each relative to
    // the run's first piece: at a corner the outline's right side stays in one place, and along
    // a segment it changes only where another segment crosses it, by one, the way that one runs.
    // The run's windings are then fixed at its longest piece, where a point beside it lies
    // farthest from every crossing.
    struct Piece
    {
        QPointF from, to, right, left;
        int winding;
        double length;
    };
    thread_local std::vector<Piece> run;
    run.clear();
    const auto settle = [&outline, &joints, &pieces]() {
        if (run.empty())
            return;
        const auto longest = std::max_element(run.begin(), run.end(), [](const Piece& a, const Piece& b) { return a.length < b.length; });
        const int offset = winding(longest->right, outline) - longest->winding;
        // A piece bounds the body when the outline winds around one side of it only (across it,
        // from its right to its left, the winding grows by one) and no disc covers that side.
        for (const Piece& piece : run) {
            const int right = piece.winding + offset;
            const int left = right + 1;
            if ((left == 0 || right == 0) && !underDisc(left == 0 ? piece.left : piece.right, joints)) {
                pieces.push_back(piece.from);
                pieces.push_back(piece.to);
            }
        }
        run.clear();
    };
    auto cut = cuts.begin();
    int relative = 0;
    for (std::size_t i = 0; i < m; ++i) {
        const QPointF p = outline[i];
        const QPointF d = end(i) - p;
        if (!nearFold[i]) {
            settle();
            relative = 0;
            pieces.push_back(p);
            pieces.push_back(p + d);
            continue;
        }
        const double length = std::sqrt(d.x() * d.x() + d.y() * d.y());
        const QPointF beside = length > 0 ? QPointF(-d.y(), d.x()) * (kBeside / length) : QPointF();
        double from = 0;
        while (from < 1) {
            const bool crossing = cut != cuts.end() && cut->segment == i;
            const double to = crossing ? cut->t : 1.0;
            if (length > 0 && (to - from) * length > 4 * kBeside) {
                const QPointF middle = p + d * ((from + to) / 2);
                run.push_back({p + d * from, p + d * to, middle - beside, middle + beside, relative, (to - from) * length});
            }
            if (crossing) {
                const QPointF e = end(cut->other) - outline[cut->other];
                const double side = e.x() * d.y() - e.y() * d.x();
                relative += side > 0 ? 1 : side < 0 ? -1 : 0;
                ++cut;
            }
            from = to;
        }
    }
    settle();
}

} // namespace velmora::BodySilhouette
