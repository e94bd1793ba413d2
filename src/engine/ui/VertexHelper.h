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

}  // namespace qm
