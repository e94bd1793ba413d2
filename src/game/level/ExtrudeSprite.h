#pragma once
// Turns the 2D outline drawn around a sprite (a PolygonCollider2D on the same
// object) into 3D ground: at start the outline becomes a prism between the
// front and the back depth, used as a mesh collider (convex and a trigger
// when makeTrigger), and the outline is removed.
#include <vector>

#include "engine/core/ScriptBehaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace qm {

class Mesh;
struct PhysicsMesh;

class ExtrudeSprite : public ScriptBehaviour {
    QM_OBJECT(ExtrudeSprite, ScriptBehaviour)
public:
    Color extrudeColor = Color::white;  // authored, read by nothing yet
    float frontDistance = 0.5f;
    float backDistance = -0.5f;
    bool flipMesh = false;
    bool makeTrigger = false;

    // A prism over the outline of n points: vertices 0..n-1 at the front depth
    // max(frontDistance, 0), n..2n-1 at the back depth min(backDistance, 0);
    // the front triangles, the back ones reversed, then two per outline edge.
    // The caller owns the new mesh.
    static Mesh* CreateMesh(const std::vector<Vector2>& poly, float frontDistance, float backDistance);
    // Reverses every face (swaps the first two indices of each triangle).
    static void FlipMesh(Mesh* mesh);
    // The positions and indices of a mesh, for a mesh collider.
    static PhysicsMesh ToPhysicsMesh(const Mesh& mesh);

protected:
    void Start() override;
};

}  // namespace qm
