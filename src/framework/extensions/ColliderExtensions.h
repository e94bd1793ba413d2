#pragma once
// Helpers over colliders and rigid bodies: switching collisions between two
// sets of colliders off and on (also for a limited time), the collider kinds
// as physics shape values, world bounds, centres, point containment, overlaps
// and penetration. Box, sphere, capsule and mesh colliders are handled; the
// dispatching forms refuse any other kind with NotImplementedException.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "framework/math/IPhysicsShape3D.h"

namespace qm {

class ColliderExtensions {
public:
    // Lists hold weak handles: a destroyed element counts as absent.
    using ColliderList = std::vector<Ref<Collider>>;
    // The timed forms share ownership of a list: the restore reads the list's
    // contents at restore time, and the list lives until then.
    using SharedColliderList = std::shared_ptr<ColliderList>;

    // Every pair (a from colliders, b from otherColliders) with both present
    // gets the pair flag; pairs within one list are never touched.
    static void IgnoreCollisions(const ColliderList& colliders, const ColliderList& otherColliders, bool ignore = true);
    // Nothing happens while the single collider is absent.
    static void IgnoreCollisions(const ColliderList& colliders, Collider* otherCollider, bool ignore = true);
    static void IgnoreCollisions(Collider* collider, const ColliderList& otherColliders, bool ignore = true);
    // Passed to the physics engine as it is (it logs absent colliders).
    static void IgnoreCollisions(Collider* collider, Collider* otherCollider, bool ignore = true);
    // The colliders of each body's object and active descendants.
    static void IgnoreCollisions(Rigidbody* body, Rigidbody* otherBody, bool ignore = true);

    // The flag now; after duration seconds of scaled time the opposite flag
    // on the same pairs (at least one routine resume later, even for 0; never
    // while the time scale is 0). A null shared list throws ArgumentNullException.
    static void TemporarilyIgnoreCollisions(SharedColliderList colliders, SharedColliderList otherColliders,
                                            float duration, bool ignore = true);
    static void TemporarilyIgnoreCollisions(SharedColliderList colliders, Collider* otherCollider, float duration,
                                            bool ignore = true);
    static void TemporarilyIgnoreCollisions(Collider* collider, SharedColliderList otherColliders, float duration,
                                            bool ignore = true);
    // The restore does nothing when either collider is gone by then.
    static void TemporarilyIgnoreCollisions(Collider* collider, Collider* otherCollider, float duration,
                                            bool ignore = true);
    // Both bodies' collider lists are gathered once, now.
    static void TemporarilyIgnoreCollisions(Rigidbody* body, Rigidbody* otherBody, float duration,
                                            bool ignore = true);

    // Box -> Box3, sphere -> Sphere3, capsule -> Capsule3, mesh -> the Box3 of
    // its world bounds.
    static std::unique_ptr<IPhysicsShape3D> GetPhysicsShape(Collider* collider);

    // World axis-aligned bounds: the engine's, or the shape's when the engine
    // reports empty bounds (a collider not in the world).
    static Bounds CalculateBounds(Collider* collider);
    static Bounds CalculateBounds(BoxCollider* collider);
    static Bounds CalculateBounds(SphereCollider* collider);
    static Bounds CalculateBounds(CapsuleCollider* collider);
    static Bounds CalculateBounds(MeshCollider* collider);

    static Vector3 GetWorldspaceCenter(Collider* collider);
    static Vector3 GetWorldspaceCenter(BoxCollider* collider);
    static Vector3 GetWorldspaceCenter(SphereCollider* collider);
    static Vector3 GetWorldspaceCenter(CapsuleCollider* collider);
    static Vector3 GetWorldspaceCenter(MeshCollider* collider);

    static bool ContainsPoint(Collider* collider, const Vector3& point);
    static bool ContainsPoint(BoxCollider* collider, const Vector3& point);
    static bool ContainsPoint(SphereCollider* collider, const Vector3& point);
    static bool ContainsPoint(CapsuleCollider* collider, const Vector3& point);
    // A probe at the point finds the collider's surface; inside a closed
    // non-convex mesh a ray-crossing count decides.
    static bool ContainsPoint(MeshCollider* collider, const Vector3& point);

    // Colliders overlapping the shape scaled by overlapScale, without the
    // collider itself; triggers follow the engine's global setting.
    static std::vector<Collider*> GetIntersectingColliders(Collider* collider, LayerMask layerMask,
                                                           float overlapScale = 1.0f);
    static std::vector<Collider*> GetIntersectingColliders(Collider* collider, float overlapScale = 1.0f);
    static std::vector<Collider*> GetIntersectingColliders(BoxCollider* collider, LayerMask layerMask,
                                                           float overlapScale = 1.0f);
    static std::vector<Collider*> GetIntersectingColliders(SphereCollider* collider, LayerMask layerMask,
                                                           float overlapScale = 1.0f);
    static std::vector<Collider*> GetIntersectingColliders(CapsuleCollider* collider, LayerMask layerMask,
                                                           float overlapScale = 1.0f);
    // Only colliders that really penetrate the mesh.
    static std::vector<Collider*> GetIntersectingColliders(MeshCollider* collider, LayerMask layerMask,
                                                           float overlapScale = 1.0f);

    // Whether the two overlap at their current poses.
    static bool IsColliding(Collider* collider, Collider* otherCollider);
    // Also the distance and direction that move the collider out of the other.
    static bool ComputePenetration(Collider* collider, Collider* otherCollider, float& distance, Vector3& direction);

    static int32_t GetColliderLayer(const Collision& collision);
    static std::string GetColliderLayerName(const Collision& collision);
    // Direction 1 (Y): a quarter turn about Y; 2 (Z): about X; others: about Z.
    static Quaternion GetDirectionRotation(const CapsuleCollider* collider);
};

}  // namespace qm
