/*
 * Builds and checks mesh data, then turns it into batched triangles. Vertices come first, because
 * triangle indices are validated against the current vertex count and the bounds are derived from
 * the positions. MeshFilter holds the mesh, either shared or as its own copy, and MeshRenderer
 * reads the shared pointer from the filter on the same object. Drawing transforms the vertices to
 * world space on the CPU and submits the sub-meshes one by one.
 */
#include "engine/render/Mesh.h"

#include "engine/base/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderPipeline.h"

namespace qm {

QM_REGISTER(Mesh) {
    t.Name("Mesh")
        .PrivateField<&Mesh::_vertices>("vertices", SerializeField{})
        .PrivateField<&Mesh::_uv>("uv", SerializeField{})
        .PrivateField<&Mesh::_colors>("colors", SerializeField{})
        .PrivateField<&Mesh::_normals>("normals", SerializeField{})
        .PrivateField<&Mesh::_submeshes>("submeshes", SerializeField{})
        .PrivateField<&Mesh::_bounds>("bounds", SerializeField{});
}
QM_REGISTER(MeshFilter) { t.Name("MeshFilter").PresentationOnly().PrivateField<&MeshFilter::_mesh>("mesh", SerializeField{}); }
QM_REGISTER(MeshRenderer) { t.Name("MeshRenderer").PresentationOnly(); }

Mesh* Mesh::Create() { return ScriptableObject::CreateInstance<Mesh>(); }

// Existing triangles and normals are left alone. Indices are not checked again here, so after
// shrinking the vertex list the triangles must be set anew.
void Mesh::SetVertices(const std::vector<Vector3>& v) {
    _vertices = v;
    RecalculateBounds();
}

std::vector<int32_t> Mesh::triangles() const {
    std::vector<int32_t> all;
    for (const auto& s : _submeshes) all.insert(all.end(), s.begin(), s.end());
    return all;
}

// The checks all run before the assignment, which is what keeps the old list intact on a throw.
// Set the vertices first: with none, even index 0 is rejected. An empty list passes and empties
// the sub-mesh.
void Mesh::SetTriangles(const std::vector<int32_t>& triangles, int submesh) {
    if (submesh < 0 || submesh >= subMeshCount()) throw IndexOutOfRangeException("submesh " + std::to_string(submesh) + " out of range");
    if (triangles.size() % 3 != 0) throw ArgumentException("The number of indices must be a multiple of 3", "triangles");
    for (int32_t i : triangles)
        if (i < 0 || i >= vertexCount())
            throw ArgumentException("Index " + std::to_string(i) + " is outside the vertices", "triangles");
    _submeshes[static_cast<size_t>(submesh)] = triangles;
}

// The reference points into the sub-mesh list, so it does not outlive a change of the sub-mesh
// count that moves or drops that list.
const std::vector<int32_t>& Mesh::GetTriangles(int submesh) const {
    if (submesh < 0 || submesh >= subMeshCount()) throw IndexOutOfRangeException("submesh " + std::to_string(submesh) + " out of range");
    return _submeshes[static_cast<size_t>(submesh)];
}

// A count below 1 becomes 1, so sub-mesh 0 stays valid for the one-argument SetTriangles.
void Mesh::SetSubMeshCount(int count) { _submeshes.resize(static_cast<size_t>(std::max(count, 1))); }

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = {};
        return;
    }
    // Starting from the first vertex keeps the origin out of the box: vertices at x = 5 and x = 7
    // give 5 to 7, not 0 to 7.
    _bounds = Bounds(_vertices[0], Vector3::zero);
    for (const Vector3& v : _vertices) _bounds.Encapsulate(v);
}

void Mesh::RecalculateNormals() {
    _normals.assign(_vertices.size(), Vector3::zero);
    for (const auto& s : _submeshes)
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            const auto a = static_cast<size_t>(s[i]), b = static_cast<size_t>(s[i + 1]), c = static_cast<size_t>(s[i + 2]);
            // Vertices can be replaced after the triangles were set, so stale indices are skipped.
            // A negative index becomes a huge size_t and fails the same test.
            if (a >= _vertices.size() || b >= _vertices.size() || c >= _vertices.size()) continue;
            // The cross product's length is twice the triangle's area, so larger faces weigh more
            // in the sum. Normalizing waits until all sub-meshes are added, since a vertex may
            // belong to several of them.
            const Vector3 n = Vector3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
            _normals[a] += n;
            _normals[b] += n;
            _normals[c] += n;
        }
    for (Vector3& n : _normals) n = n.normalized();
}

void Mesh::Clear() {
    _vertices.clear();
    _uv.clear();
    _colors.clear();
    _normals.clear();
    // One empty sub-mesh remains, matching the state of a new mesh.
    _submeshes.assign(1, {});
    _bounds = {};
}

Mesh* MeshFilter::mesh() {
    Mesh* m = _mesh.Get();
    // The first read of a shared mesh copies it, so edits through the result don't reach other
    // users of the original. Later reads return the same copy while _own is set.
    if (m && !_own) {
        Mesh* copy = Mesh::Create();
        copy->SetName(m->name() + " Instance");
        // Vertices and the sub-mesh count must be in place before the triangles are copied,
        // because SetTriangles checks against both.
        copy->SetVertices(m->vertices());
        copy->SetUV(m->uv());
        copy->SetColors(m->colors());
        copy->SetNormals(m->normals());
        copy->SetSubMeshCount(m->subMeshCount());
        for (int i = 0; i < m->subMeshCount(); ++i) copy->SetTriangles(m->GetTriangles(i), i);
        _mesh = copy;
        _own = true;
        return copy;
    }
    // A filter with no mesh gets a new empty one, so the result can be filled in directly.
    if (!m) {
        m = Mesh::Create();
        _mesh = m;
        _own = true;
    }
    return m;
}

Bounds MeshRenderer::localBounds() const {
    const MeshFilter* f = GetComponent<MeshFilter>();
    const Mesh* m = f ? f->sharedMesh() : nullptr;
    return m ? m->bounds() : Bounds();
}

void MeshRenderer::Draw(RenderBatcher& batcher, const Camera&) {
    const MeshFilter* f = GetComponent<MeshFilter>();
    Mesh* m = f ? f->sharedMesh() : nullptr;
    if (!m || m->vertices().empty()) return;
    const Matrix4x4& w = transform()->localToWorldMatrix();
    const auto& verts = m->vertices();
    const auto& uv = m->uv();
    const auto& colors = m->colors();
    // The scratch buffers are members, so their capacity is reused from one draw to the next.
    _scratch.resize(verts.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        _scratch[i].position = w.MultiplyPoint3x4(verts[i]);
        // Colours and uv may be shorter than the vertex list. Vertices past their end get white
        // and the default uv.
        _scratch[i].color = i < colors.size() ? Color32(colors[i]) : Color32(255, 255, 255, 255);
        _scratch[i].uv = i < uv.size() ? uv[i] : Vector2();
    }
    // Three sub-meshes with two materials draw two. An empty material list counts as one, so
    // sub-mesh 0 is still drawn.
    const size_t drawn = std::min(static_cast<size_t>(m->subMeshCount()), std::max<size_t>(_materials.size(), 1));
    for (size_t s = 0; s < drawn; ++s) {
        const auto& tris = m->GetTriangles(static_cast<int>(s));
        if (tris.empty()) continue;
        _indices.assign(tris.begin(), tris.end());
        batcher.SetState(MaterialAt(s, Material::defaultSpriteMaterial()), nullptr, &propertyBlock().values());
        batcher.BeginItem({gameObject()->GetInstanceID(), {}, _sortingLayerID, _sortingOrder});
        // The indices refer to the whole vertex list, so each non-empty sub-mesh passes all the
        // vertices along with its own indices.
        batcher.AddTriangles(_scratch.data(), _scratch.size(), _indices.data(), _indices.size());
    }
}

}  // namespace qm
