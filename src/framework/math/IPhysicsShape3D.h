#pragma once
// The common face of the world-space physics shapes: the physics engine's
// overlap queries for the shape, its axis-aligned bounds, and moving it by a
// matrix. Queries report nothing found as an empty array, 0 or false.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"

namespace qm {

class Collider;
enum class QueryTriggerInteraction;

class IPhysicsShape3D {
public:
    virtual ~IPhysicsShape3D() = default;

    // The trigger interaction defaults to the engine's global setting (0).
    virtual std::vector<Collider*> GetOverlappingColliders(
        int32_t layerMask, QueryTriggerInteraction triggerInteraction = QueryTriggerInteraction{}) const = 0;
    // Fills results (at most its length) and returns the count.
    virtual int GetOverlappingCollidersNonAlloc(
        std::span<Collider*> results, int32_t layerMask,
        QueryTriggerInteraction triggerInteraction = QueryTriggerInteraction{}) const = 0;
    virtual bool CheckOverlap(int32_t layerMask,
                              QueryTriggerInteraction triggerInteraction = QueryTriggerInteraction{}) const = 0;
    virtual Bounds GetBounds() const = 0;
    virtual void ApplyTransformation(const Matrix4x4& transformation) = 0;

protected:
    IPhysicsShape3D() = default;
    IPhysicsShape3D(const IPhysicsShape3D&) = default;
    IPhysicsShape3D& operator=(const IPhysicsShape3D&) = default;
};

}  // namespace qm
