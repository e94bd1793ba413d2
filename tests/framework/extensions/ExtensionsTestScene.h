/*
 * Supplies the extension tests with engine options, parented objects, placed box colliders and
 * cube meshes.
 */
#pragma once
// Small scene builders shared by the extension tests.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace qm::test {

inline EngineOptions Headless() {
    EngineOptions o;
    o.runLoadPhases = false;
    return o;
}

inline GameObject* MakeObject(const std::string& name, Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name);
    // False keeps the local pose, so the new object sits at its parent's origin instead of holding
    // its world position.
    if (parent) g->transform()->SetParent(parent, false);
    return g;
}

inline BoxCollider* MakeBox(const std::string& name, Vector3 position, Vector3 size = Vector3::one, int layer = 0) {
    GameObject* g = GameObject::Create(name);
    g->SetLayer(layer);
    g->transform()->SetPosition(position);
    auto* c = g->AddComponent<BoxCollider>();
    c->SetSize(size);
    return c;
}

// Closed cubes (12 triangles each) of the given half size, side by side in one mesh.
inline PhysicsMesh Cubes(std::initializer_list<Vector3> centres, float half) {
    PhysicsMesh m;
    static const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                     {2, 3, 7}, {2, 7, 6}, {1, 2, 6}, {1, 6, 5}, {0, 4, 7}, {0, 7, 3}};
    for (const Vector3& c : centres) {
        // The face table numbers corners 0 to 7, so a cube's indices are shifted by the vertices
        // already stored: the second cube uses 8 to 15.
        const int base = static_cast<int>(m.vertices.size());
        for (int i = 0; i < 8; ++i) {
            // Corners 0 to 3 form the bottom ring and 4 to 7 the top, in the order the face table
            // expects. Corner 6, for example, is (half, half, half). Changing this numbering would
            // break the triangles.
            const float x = (i == 1 || i == 2 || i == 5 || i == 6) ? half : -half;
            const float y = i >= 4 ? half : -half;
            const float z = (i == 2 || i == 3 || i == 6 || i == 7) ? half : -half;
            m.vertices.push_back(c + Vector3(x, y, z));
        }
        for (const auto& f : faces)
            for (int k : f) m.triangles.push_back(base + k);
    }
    return m;
}

}  // namespace qm::test
