/*
 * Replaces a 2D polygon outline with a 3D mesh collider when the component starts. The outline's
 * points are triangulated and extruded into a temporary mesh, flipped if asked, and handed to a
 * new MeshCollider as plain positions and indices. The outline's points and enabled state have to
 * be read before it is destroyed, and the temporary mesh goes last.
 */
#include "game/level/ExtrudeSprite.h"

#include <algorithm>
#include <utility>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Mesh.h"
#include "game/level/Triangulator.h"

namespace qm {

QM_REGISTER(ExtrudeSprite) {
    t.Name("ExtrudeSprite")
        .Field<&ExtrudeSprite::extrudeColor>("extrudeColor")
        .Field<&ExtrudeSprite::frontDistance>("frontDistance")
        .Field<&ExtrudeSprite::backDistance>("backDistance")
        .Field<&ExtrudeSprite::flipMesh>("flipMesh")
        .Field<&ExtrudeSprite::makeTrigger>("makeTrigger");
}

Mesh* ExtrudeSprite::CreateMesh(const std::vector<Vector2>& poly, float frontDistance, float backDistance) {
    // Clamping keeps the front at or above zero and the back at or below it, so the two faces
    // cannot change places.
    const float front = std::max(frontDistance, 0.0f);
    const float back = std::min(backDistance, 0.0f);
    const int n = static_cast<int>(poly.size());
    std::vector<Vector3> vertices;
    vertices.reserve(2 * poly.size());
    for (const Vector2& p : poly) vertices.push_back({p.x, p.y, front});
    for (const Vector2& p : poly) vertices.push_back({p.x, p.y, back});

    const std::vector<int> outlineTriangles = Triangulator(poly).Triangulate();
    std::vector<int32_t> indices;
    // Six indices per edge for the walls plus both faces: a square has 4 points and 2 triangles,
    // so 24 + 12 = 36.
    indices.reserve(6 * poly.size() + 2 * outlineTriangles.size());
    indices.insert(indices.end(), outlineTriangles.begin(), outlineTriangles.end());
    for (size_t t = 0; t + 2 < outlineTriangles.size(); t += 3) {
        // The back face uses the second half of the vertices, with the order reversed so that it
        // faces away from the front.
        indices.push_back(n + outlineTriangles[t + 2]);
        indices.push_back(n + outlineTriangles[t + 1]);
        indices.push_back(n + outlineTriangles[t]);
    }
    for (int i = 0; i < n; ++i) {
        // The modulo closes the outline. For a square the last edge has i = 3 and j = 0, giving
        // triangles 3, 0, 7 and 0, 4, 7.
        const int j = (i + 1) % n;
        indices.insert(indices.end(), {i, j, n + i, j, n + j, n + i});
    }

    Mesh* mesh = Mesh::Create();
    mesh->SetVertices(vertices);
    mesh->SetTriangles(indices);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

void ExtrudeSprite::FlipMesh(Mesh* mesh) {
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        std::vector<int32_t> triangles = mesh->GetTriangles(s);
        // Swapping two corners reverses the winding and with it the side a triangle faces.
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) std::swap(triangles[t], triangles[t + 1]);
        mesh->SetTriangles(triangles, s);
    }
    // The stored normals still belong to the old winding, so they are computed again.
    mesh->RecalculateNormals();
}

PhysicsMesh ExtrudeSprite::ToPhysicsMesh(const Mesh& mesh) {
    PhysicsMesh physics;
    physics.vertices = mesh.vertices();
    physics.triangles = mesh.triangles();
    return physics;
}

void ExtrudeSprite::Start() {
    auto* outline = gameObject()->GetComponent<PolygonCollider2D>();
    if (outline == nullptr) {
        Debug::LogWarning("ExtrudeSprite: no PolygonCollider2D to extrude", this);
        return;
    }
    Mesh* mesh = CreateMesh(outline->LocalPoints(), frontDistance, backDistance);
    if (flipMesh) FlipMesh(mesh);
    const bool enabled = outline->enabled();
    DestroyImmediate(outline);
    auto* collider = gameObject()->AddComponent<MeshCollider>();
    // Convex is set before the trigger flag, and both before the mesh is assigned.
    if (makeTrigger) {
        collider->SetConvex(true);
        collider->SetIsTrigger(true);
    }
    // The new collider takes over the state of the outline, so a disabled outline stays without
    // effect.
    collider->SetEnabled(enabled);
    collider->SetSharedMesh(ToPhysicsMesh(*mesh));
    DestroyImmediate(mesh);
}

}  // namespace qm
