#pragma once
// A mesh made in code: vertices with optional uv, colours and normals, and
// one index list per sub-mesh. MeshRenderer draws sub-mesh i with its
// material i (sub-meshes beyond the material list are not drawn).
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/ScriptableObject.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"

namespace qm {

class Mesh : public ScriptableObject {
    QM_OBJECT(Mesh, ScriptableObject)
public:
    static Mesh* Create();

    const std::vector<Vector3>& vertices() const { return _vertices; }
    // Setting vertices recalculates the bounds.
    void SetVertices(const std::vector<Vector3>& v);
    const std::vector<Vector2>& uv() const { return _uv; }
    void SetUV(const std::vector<Vector2>& uv) { _uv = uv; }
    const std::vector<Color>& colors() const { return _colors; }
    void SetColors(const std::vector<Color>& c) { _colors = c; }
    const std::vector<Vector3>& normals() const { return _normals; }
    void SetNormals(const std::vector<Vector3>& n) { _normals = n; }
    // All sub-meshes' indices, in order.
    std::vector<int32_t> triangles() const;
    // Replaces every sub-mesh with one. Indices outside the vertices, or a
    // count not a multiple of 3: ArgumentException, mesh unchanged.
    void SetTriangles(const std::vector<int32_t>& triangles) { SetTriangles(triangles, 0); }
    void SetTriangles(const std::vector<int32_t>& triangles, int submesh);
    const std::vector<int32_t>& GetTriangles(int submesh) const;
    int subMeshCount() const { return static_cast<int>(_submeshes.size()); }
    // Grows with empty sub-meshes or drops the last ones.
    void SetSubMeshCount(int count);
    const Bounds& bounds() const { return _bounds; }
    void SetBounds(const Bounds& b) { _bounds = b; }
    void RecalculateBounds();
    // Area-weighted face normals summed per vertex.
    void RecalculateNormals();
    void Clear();
    int vertexCount() const { return static_cast<int>(_vertices.size()); }

private:
    std::vector<Vector3> _vertices;
    std::vector<Vector2> _uv;
    std::vector<Color> _colors;
    std::vector<Vector3> _normals;
    std::vector<std::vector<int32_t>> _submeshes{{}};
    Bounds _bounds;
};

class MeshFilter : public Component {
    QM_OBJECT(MeshFilter, Component)
public:
    Mesh* sharedMesh() const { return _mesh.Get(); }
    void SetSharedMesh(Mesh* mesh) { _mesh = mesh; }
    // A copy of the shared mesh owned by this filter, made on first read.
    Mesh* mesh();
    void SetMesh(Mesh* mesh) { _mesh = mesh; _own = false; }

private:
    Ref<Mesh> _mesh;
    bool _own = false;
};

class MeshRenderer : public Renderer {
    QM_OBJECT(MeshRenderer, Renderer)
public:
    Bounds localBounds() const override;
    void Draw(RenderBatcher& batcher, const Camera& camera) override;

private:
    std::vector<Vertex2D> _scratch;
    std::vector<uint32_t> _indices;
};

}  // namespace qm
