#pragma once
// Helpers over the engine's 3D physics queries: three shared result buffers,
// ray casts that skip or filter hits, fan casts, overlap and check queries
// for colliders and shapes, a nearest-component search, the layer collision
// mask and two iterative depenetration solvers.
//
// Main thread only. The buffers are shared by every caller and never cleared:
// their contents are valid until the next query that writes into them. A
// non-allocating query keeps at most BUFFER_SIZE results.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "framework/math/IPhysicsShape3D.h"

namespace qm {

class Collider2D;

class PhysicsUtils {
public:
    static constexpr int BUFFER_SIZE = 256;
    using QTI = QueryTriggerInteraction;
    using ColliderFilter = std::function<bool(Collider*)>;

    // Created on first use and the same arrays ever after.
    static std::array<Collider*, BUFFER_SIZE>& ColliderBuffer();
    static std::array<Collider2D*, BUFFER_SIZE>& Collider2DBuffer();
    static std::array<RaycastHit, BUFFER_SIZE>& RaycastBuffer();

    // Puts the physics world behind the maths shapes' overlap queries (the
    // module's registration does this).
    static void InstallShapeQueries();

    // The nearest hit (through RaycastBuffer) that is not the ignored
    // collider, not in the list, or that the filter accepts; of equal
    // distances the first in the engine's order wins.
    static bool RaycastIgnoring(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                                int32_t layerMask, const Collider* ignoreCollider);
    static bool RaycastIgnoring(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                                int32_t layerMask, const std::vector<Collider*>& ignoreColliders);
    // The filter sees only hits nearer than the best so far.
    static bool RaycastFiltered(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                                int32_t layerMask, const std::function<bool(const RaycastHit&)>& filter);
    // Whether anything lies between the two points.
    static bool Raycast(const Vector3& from, const Vector3& to, int32_t layerMask);
    static std::vector<RaycastHit> RaycastAll(const Vector3& from, const Vector3& to, int32_t layerMask);
    // rays + 1 casts from -angle/2 to +angle/2 degrees about normal, each hit
    // in cast order; rays = 0 casts once along direction, negative casts nothing.
    static std::vector<RaycastHit> FanCast(const Vector3& origin, const Vector3& direction, const Vector3& normal,
                                           float angle, float distance, int rays, int32_t layerMask);

    static bool CheckShape(const IPhysicsShape3D& shape, int32_t layerMask, QTI triggerInteraction = QTI::UseGlobal);
    static std::vector<Collider*> OverlapShape(const IPhysicsShape3D& shape, int32_t layerMask,
                                               QTI triggerInteraction = QTI::UseGlobal);
    // Sphere, box, capsule and (by world bounds) mesh colliders; anything
    // else, or a missing collider, throws ArgumentException.
    static std::vector<Collider*> OverlapCollider(Collider* collider, int32_t layerMask,
                                                  QTI queryTriggerInteraction = QTI::UseGlobal);
    static int OverlapColliderNonAlloc(Collider* collider, std::span<Collider*> results, int32_t layerMask,
                                       QTI queryTriggerInteraction = QTI::UseGlobal);
    static bool CheckCollider(Collider* collider, int32_t layerMask, QTI queryTriggerInteraction = QTI::UseGlobal);
    // Non-convex meshes answer with their world bounds.
    static Vector3 GetClosestPoint(Collider* collider, const Vector3& point);
    // Bit k set for every layer k whose collisions with layer are on.
    static int32_t GetCollisionMatrixMask(int32_t layer);

    // The T on the found colliders' objects (or nearest ancestors) whose
    // position is nearest point; none when nothing qualifies.
    template <class T>
    static T* GetNearestInSphere(const Vector3& point, float radius, int32_t layermask) {
        return GetNearestInSphereWhen<T>(point, radius, layermask, nullptr);
    }
    template <class T>
    static T* GetNearestInSphereWhen(const Vector3& point, float radius, int32_t layermask,
                                     const std::function<bool(T*)>& filter) {
        T* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (Collider* collider : Physics::OverlapSphere(point, radius, layermask, QTI::UseGlobal)) {
            T* candidate = collider->GetComponentInParent<T>();
            if (candidate == nullptr || (filter && !filter(candidate))) continue;
            const float d = (candidate->transform()->position() - point).sqrMagnitude();
            if (d < best) {
                best = d;
                nearest = candidate;
            }
        }
        return nearest;
    }

    // Pushes a sphere of the given radius out of the colliders it overlaps;
    // collisionResponse is the total push.
    static Vector3 CalculateDepenetratedSpherePosition(Vector3 center, float radius, int32_t collisionMask,
                                                       Vector3& collisionResponse);
    static Vector3 CalculateDepenetratedSpherePosition(Vector3 center, float radius, int32_t collisionMask);
    // position plus the push that frees obj's colliders, posed at position,
    // from what they overlap there.
    static Vector3 CalculateDepentratedPosition(GameObject* obj, Vector3 position, int32_t layerMask,
                                                Vector3& collisionResponse, const ColliderFilter& colliderFilter = {});
    static Vector3 CalculateDepentratedPosition(GameObject* obj, int32_t layerMask,
                                                const ColliderFilter& colliderFilter = {});
    static Vector3 CalculateDepentratedPosition(GameObject* obj, Vector3 position, int32_t layerMask,
                                                const ColliderFilter& colliderFilter = {});

    // The name of the probe object of the sphere solver.
    static constexpr const char* TEST_SPHERE_NAME = "Depenetration Test Sphere";

private:
    template <class Skip>
    static bool NearestHit(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int32_t layerMask, Skip skip);
};

}  // namespace qm
