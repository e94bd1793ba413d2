/*
 * Clips ears from a fixed outline and returns index triples into it. Triangulate first turns away
 * input the clipping loop cannot work with, then builds V, a counter-clockwise list of indices
 * into m_points, and shortens it by one corner for each ear that Snip accepts. The points
 * themselves are not reordered or changed, so the returned indices refer to the order given to the
 * constructor. The helpers above the class methods serve the crossing check and work in double,
 * while the ear tests work in float.
 */
#include "game/level/Triangulator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Debug.h"

namespace qm {

namespace {

void Refuse(size_t count, const char* why) {
    Debug::LogWarning("Triangulator: no triangles for an outline of " + std::to_string(count) + " points (" + why + ")");
}

// Cross product of (b - a) and (c - a): which side of a -> b the point c lies on.
double Orient(Vector2 a, Vector2 b, Vector2 c) {
    // Each coordinate is widened before the subtraction because SegmentsMeet compares the result
    // with exactly 0. For a (0,0), b (2,0), c (1,1) this gives 2 * 1 - 0 * 1 = 2: positive, so c
    // lies to the left.
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

// c, collinear with a and b, lies within their bounding box.
bool Within(Vector2 a, Vector2 b, Vector2 c) {
    return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
           c.y <= std::max(a.y, b.y);
}

// Segments p-q and r-s share at least one point.
bool SegmentsMeet(Vector2 p, Vector2 q, Vector2 r, Vector2 s) {
    double d1 = Orient(r, s, p), d2 = Orient(r, s, q), d3 = Orient(p, q, r), d4 = Orient(p, q, s);
    // Strictly opposite signs on both segments mean a proper crossing. A zero means an end point
    // on the other line, which the next test settles, so touching and overlapping edges count too.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    return (d1 == 0 && Within(r, s, p)) || (d2 == 0 && Within(r, s, q)) || (d3 == 0 && Within(p, q, r)) ||
           (d4 == 0 && Within(p, q, s));
}

}  // namespace

Triangulator::Triangulator(std::vector<Vector2> points) : m_points(std::move(points)) {}

std::vector<int> Triangulator::Triangulate() const {
    std::vector<int> indices;
    const int n = static_cast<int>(m_points.size());
    if (n < 3) {
        Refuse(m_points.size(), "fewer than three");
        return indices;
    }
    // Must precede SelfIntersects: comparisons with NaN are false, so such a point would pass
    // there as not meeting anything.
    for (const Vector2& p : m_points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            Refuse(m_points.size(), "a point is not finite");
            return indices;
        }
    }
    if (SelfIntersects()) {
        Refuse(m_points.size(), "edges cross or touch");
        return indices;
    }

    // The walk is always counter-clockwise.
    std::vector<int> V(n);
    if (Area() > 0.0f) {
        for (int i = 0; i < n; ++i) V[i] = i;
    } else {
        for (int i = 0; i < n; ++i) V[i] = n - 1 - i;
    }
    int nv = n;
    // Each full round without an ear counts the guard down; an outline with no ear left runs it out.
    int count = 2 * nv;
    for (int v = nv - 1; nv > 2;) {
        // With four corners left the guard allows eight misses in a row; each clipped ear sets it
        // anew for the shorter list. The empty return drops triangles already collected.
        if (count-- <= 0) {
            Refuse(m_points.size(), "no ear left to clip");
            return {};
        }
        // The last tip becomes the new u. With nv = 4 the first corner tried is 3, 0, 1. After an
        // erase, v already names the corner that moved up, and the wrap covers an erased last
        // entry.
        int u = v;
        if (nv <= u) u = 0;
        v = u + 1;
        if (nv <= v) v = 0;
        int w = v + 1;
        if (nv <= w) w = 0;
        if (Snip(u, v, w, nv, V)) {
            indices.push_back(V[u]);
            indices.push_back(V[v]);
            indices.push_back(V[w]);
            // Erased after the pushes, since it shifts the entries behind v.
            V.erase(V.begin() + v);
            --nv;
            count = 2 * nv;
        }
    }
    // Reversal flips winding and order together: a counter-clockwise unit square gives 3,0,1,1,2,3
    // and returns 3,2,1,1,0,3.
    std::reverse(indices.begin(), indices.end());
    return indices;
}

float Triangulator::Area() const {
    const int n = static_cast<int>(m_points.size());
    float area = 0.0f;
    // Starting p at the last point includes the closing edge in the shoelace sum.
    for (int p = n - 1, q = 0; q < n; p = q++) {
        const Vector2& pv = m_points[p];
        const Vector2& qv = m_points[q];
        area += pv.x * qv.y - qv.x * pv.y;
    }
    return area * 0.5f;
}

bool Triangulator::Snip(int u, int v, int w, int nv, const std::vector<int>& V) const {
    const Vector2 A = m_points[V[u]];
    const Vector2 B = m_points[V[v]];
    const Vector2 C = m_points[V[w]];
    // Twice the corner's signed area: reflex, straight and extremely thin corners fail. Passing it
    // also guarantees the counter-clockwise order InsideTriangle relies on.
    if ((B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x) < Mathf::Epsilon) return false;
    for (int p = 0; p < nv; ++p) {
        if (p == u || p == v || p == w) continue;
        if (InsideTriangle(A, B, C, m_points[V[p]])) return false;
    }
    return true;
}

bool Triangulator::InsideTriangle(Vector2 A, Vector2 B, Vector2 C, Vector2 P) {
    float aCrossBp = (C.x - B.x) * (P.y - B.y) - (C.y - B.y) * (P.x - B.x);
    float cCrossAp = (B.x - A.x) * (P.y - A.y) - (B.y - A.y) * (P.x - A.x);
    float bCrossCp = (A.x - C.x) * (P.y - C.y) - (A.y - C.y) * (P.x - C.x);
    return aCrossBp >= 0.0f && bCrossCp >= 0.0f && cCrossAp >= 0.0f;
}

bool Triangulator::SelfIntersects() const {
    const int n = static_cast<int>(m_points.size());
    for (int i = 0; i < n; ++i) {
        const Vector2 p = m_points[i], q = m_points[(i + 1) % n];
        // Edge j is checked against edge i unless they share a corner.
        for (int j = i + 2; j < n; ++j) {
            // The first and last edges share point 0. For four points this leaves the pairs 0-2
            // and 1-3.
            if (i == 0 && j == n - 1) continue;
            if (SegmentsMeet(p, q, m_points[j], m_points[(j + 1) % n])) return true;
        }
    }
    return false;
}

}  // namespace qm
