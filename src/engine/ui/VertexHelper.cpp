/*
 * Collects the vertices and triangle indices of a UI mesh and refuses indices outside the vertices
 * added. The free helpers build on it: AddQuad makes four corners and passes them to
 * AddUIVertexQuad, which appends them and joins them through AddTriangle.
 */
#include "engine/ui/VertexHelper.h"

#include <cmath>

#include "engine/base/Exceptions.h"

namespace qm {

namespace ui_detail {

Color32 ToColor32(const Color& c) {
    auto b = [](float v) {
        // Written as a negated test so that NaN, which fails every comparison, also ends here. An
        // input of 0.5 gives 127.5, rounded to 128.
        if (!(v > 0.0f)) return static_cast<uint8_t>(0);
        if (v >= 1.0f) return static_cast<uint8_t>(255);
        return static_cast<uint8_t>(std::lround(v * 255.0f));
    };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

UIVertex Vertex(float x, float y, Color32 c, float u, float v) { return {{x, y, 0.0f}, c, {u, v}}; }

void AddQuad(VertexHelper& vh, float x0, float y0, float x1, float y1, Color32 c, float u0, float v0, float u1, float v1) {
    // The corners go round the rectangle in order, as the split into triangles along the first and
    // third corner requires.
    UIVertex q[4] = {Vertex(x0, y0, c, u0, v0), Vertex(x0, y1, c, u0, v1), Vertex(x1, y1, c, u1, v1),
                     Vertex(x1, y0, c, u1, v0)};
    vh.AddUIVertexQuad(q);
}

}  // namespace ui_detail

void VertexHelper::AddTriangle(int a, int b, int c) {
    int n = currentVertCount();
    // Checked before anything is stored, so a refused triangle leaves the index list unchanged.
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n)
        throw ArgumentOutOfRangeException("index", "triangle index outside the vertices added");
    _indices.push_back(static_cast<uint32_t>(a));
    _indices.push_back(static_cast<uint32_t>(b));
    _indices.push_back(static_cast<uint32_t>(c));
}

void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
    int start = currentVertCount();
    for (const auto& v : quad) AddVert(v);
    // With 8 vertices already present the quad becomes 8 9 10 and 10 11 8.
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::PopulateUIVertex(UIVertex& v, int i) const {
    if (i < 0 || i >= currentVertCount()) throw ArgumentOutOfRangeException("i", "vertex index out of range");
    v = _vertices[static_cast<size_t>(i)];
}

void VertexHelper::SetUIVertex(const UIVertex& v, int i) {
    if (i < 0 || i >= currentVertCount()) throw ArgumentOutOfRangeException("i", "vertex index out of range");
    _vertices[static_cast<size_t>(i)] = v;
}

}  // namespace qm
