#pragma once
// The common face of the world-space physics shapes: the physics engine's
// overlap queries for the shape, its axis-aligned bounds, and moving it by a
// matrix. Queries report nothing found as an empty array, 0 or false.
//
// The maths knows no physics world: a shape describes itself as a ShapeQuery
// and the queries installed by the framework physics module answer it
// (framework/physics/PhysicsUtils.h). Without them a shape finds nothing.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace qm {

class Collider;
enum class QueryTriggerInteraction;

// A shape as the physics queries see it.
struct ShapeQuery {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Sphere;
    Vector3 a;          // box and sphere: centre; capsule: inner start point
    Vector3 b;          // box: half extents; capsule: inner end point
    Quaternion rotation = Quaternion::identity;  // box only
    float radius = 0.0f;                          // sphere and capsule
};

struct ShapeQueries {
    std::vector<Collider*> (*overlap)(const ShapeQuery&, int32_t, QueryTriggerInteraction) = nullptr;
    int (*overlapNonAlloc)(const ShapeQuery&, std::span<Collider*>, int32_t, QueryTriggerInteraction) = nullptr;
    bool (*check)(const ShapeQuery&, int32_t, QueryTriggerInteraction) = nullptr;

    // The installed queries (none until the physics module installs them).
    static ShapeQueries& Installed();
    static std::vector<Collider*> Overlap(const ShapeQuery& q, int32_t layerMask, QueryTriggerInteraction qti);
    static int OverlapNonAlloc(const ShapeQuery& q, std::span<Collider*> results, int32_t layerMask,
                               QueryTriggerInteraction qti);
    static bool Check(const ShapeQuery& q, int32_t layerMask, QueryTriggerInteraction qti);
};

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
