#pragma once
// Ear clipping of a simple 2D outline into triangles (vertex indices, three
// per triangle). The ears are clipped walking the outline counter-clockwise,
// whichever way it runs, and the list is returned reversed: each triangle
// clockwise, the last clipped first. An outline
// with fewer than three points, a point that is not finite, edges that cross
// or touch, or no ear left to clip (all points collinear) gives no triangles
// and one warning: never a partial or endless triangulation.
#include <vector>

#include "engine/math/Vector2.h"

namespace qm {

class Triangulator {
public:
    explicit Triangulator(std::vector<Vector2> points);

    std::vector<int> Triangulate() const;

private:
    // Signed area: positive for a counter-clockwise outline.
    float Area() const;
    // Whether the corner V[u], V[v], V[w] is a convex ear holding none of the other points.
    bool Snip(int u, int v, int w, int nv, const std::vector<int>& V) const;
    // Points on an edge count as inside.
    static bool InsideTriangle(Vector2 A, Vector2 B, Vector2 C, Vector2 P);
    // Two edges that are not neighbours in the outline meet.
    bool SelfIntersects() const;

    std::vector<Vector2> m_points;
};

}  // namespace qm
