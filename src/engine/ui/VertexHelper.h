#pragma once
// The mesh a UI graphic builds: its vertex and the helper that collects
// vertices and triangles.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace qm {

struct UIVertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
};

// Collects a graphic's vertices and triangles while it builds its mesh.
class VertexHelper {
public:
    void Clear() { _vertices.clear(); _indices.clear(); }
    int currentVertCount() const { return static_cast<int>(_vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(_indices.size()); }
    void AddVert(const Vector3& position, Color32 color, const Vector2& uv0) { _vertices.push_back({position, color, uv0}); }
    void AddVert(const UIVertex& v) { _vertices.push_back(v); }
    // Indices outside the vertices added so far are refused (ArgumentOutOfRangeException).
    void AddTriangle(int a, int b, int c);
    // Two triangles over four corners in order.
    void AddUIVertexQuad(const UIVertex (&quad)[4]);
    void PopulateUIVertex(UIVertex& v, int i) const;
    void SetUIVertex(const UIVertex& v, int i);
    std::vector<UIVertex>& vertices() { return _vertices; }
    std::vector<uint32_t>& indices() { return _indices; }
    const std::vector<UIVertex>& vertices() const { return _vertices; }
    const std::vector<uint32_t>& indices() const { return _indices; }

private:
    std::vector<UIVertex> _vertices;
    std::vector<uint32_t> _indices;
};

namespace ui_detail {
// Each channel rounded to a byte; NaN and below 0 give 0, 1 and above 255.
Color32 ToColor32(const Color& c);
UIVertex Vertex(float x, float y, Color32 c, float u, float v);
// Two triangles over x0..x1 by y0..y1, textured with u0..u1 by v0..v1.
void AddQuad(VertexHelper& vh, float x0, float y0, float x1, float y1, Color32 c, float u0, float v0, float u1, float v1);
}  // namespace ui_detail

}  // namespace qm
