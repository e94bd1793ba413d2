/*
 * Answers ray, overlap and closest-point questions through the engine's physics queries, and moves
 * spheres or whole objects out of what they overlap. The filtered ray casts share one scan over
 * the ray buffer, and the collider queries first turn a collider into a world-space shape. Both
 * solvers repeat an overlap query, push by each penetration found and stop once a pass yields
 * almost no net push. They share the collider buffer, and the object solver also keeps a static
 * list, so a callback must not start another solve.
 */
#include "framework/physics/PhysicsUtils.h"

#include <algorithm>

#include "engine/base/Exceptions.h"
#include "engine/math/Quaternion.h"
#include "framework/math/Box3.h"
#include "framework/math/Capsule3.h"
#include "framework/math/Sphere3.h"

namespace qm {

namespace {

// Compared with squared lengths, so it stands for a net push of about 0.00001 units.
constexpr float MIN_SQUARED_PUSH = 9.99999944e-11f;

// An engine object can be destroyed while pointers to it remain, so a null test alone is not
// enough. Callers run this before IsSolid, which dereferences its argument unconditionally.
bool IsLive(const Object* object) { return object != nullptr && object->IsAlive(); }

// A collider that takes part in a solver pass.
bool IsSolid(const Collider* c) { return c->enabled() && c->gameObject()->activeInHierarchy() && !c->isTrigger(); }

// Only the member named by kind carries the collider's shape; the other two are
// default-constructed. The shapes are held by value, so AsShape can hand out a reference without
// allocating.
struct ColliderShape {
    enum class Kind { Sphere, Box, Capsule } kind;
    Sphere3 sphere;
    Box3 box;
    Capsule3 capsule;
};

// The world-space shape the overlap queries use for a collider.
ColliderShape ShapeOf(Collider* collider, const char* message) {
    if (!IsLive(collider)) throw ArgumentException(message);
    if (const auto* c = dynamic_cast<const SphereCollider*>(collider)) {
        return {ColliderShape::Kind::Sphere, Sphere3(*c), {}, {}};
    }
    if (const auto* c = dynamic_cast<const BoxCollider*>(collider)) {
        return {ColliderShape::Kind::Box, {}, Box3(*c), {}};
    }
    if (const auto* c = dynamic_cast<const CapsuleCollider*>(collider)) {
        return {ColliderShape::Kind::Capsule, {}, {}, Capsule3(*c)};
    }
    // A mesh is replaced by the axis-aligned box of its world bounds, so a query may report
    // colliders that lie inside the box without touching the mesh.
    if (dynamic_cast<const MeshCollider*>(collider) != nullptr) {
        return {ColliderShape::Kind::Box, {}, Box3(collider->bounds()), {}};
    }
    // The message ends with the collider's own text here, whereas the missing-collider case above
    // throws the bare prefix because there is nothing to describe.
    throw ArgumentException(message + collider->ToString());
}

// The reference points into s. Callers pass a temporary from ShapeOf and finish the query in the
// same full expression; keeping the reference beyond that statement would leave it dangling.
const IPhysicsShape3D& AsShape(const ColliderShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Sphere: return s.sphere;
        case ColliderShape::Kind::Capsule: return s.capsule;
        default: return s.box;
    }
}

constexpr const char* OVERLAP_MESSAGE = "Collider overlap cannot be checked: ";
constexpr const char* CHECK_MESSAGE = "Collider cannot be checked: ";

// Tests false once the engine object is gone, which is how EnsureTestSphere knows to build a new
// one.
Ref<SphereCollider>& TestSphere() {
    static Ref<SphereCollider> sphere;
    return sphere;
}

// Recreated when a scene change destroyed it.
SphereCollider* EnsureTestSphere() {
    Ref<SphereCollider>& sphere = TestSphere();
    if (!sphere) {
        GameObject* go = GameObject::Create(PhysicsUtils::TEST_SPHERE_NAME);
        go->SetHideFlags(HideFlags::HideInHierarchy);
        sphere = go->AddComponent<SphereCollider>();
        // The probe rests inactive so that it stays out of other physics queries; the sphere
        // solver switches it on only for the length of a solve.
        go->SetActive(false);
    }
    return sphere.Get();
}

// Scratch list of the object solver. It is refilled before each use, and pointers left from an
// earlier call are never read.
std::vector<Collider*>& ColliderList() {
    static std::vector<Collider*> list;
    return list;
}

}  // namespace

// Only the first n entries, n being the count returned by the query that filled the buffer, belong
// to that query. Anything after them is left from earlier ones.
std::array<Collider*, PhysicsUtils::BUFFER_SIZE>& PhysicsUtils::ColliderBuffer() {
    static std::array<Collider*, BUFFER_SIZE> buffer{};
    return buffer;
}

std::array<Collider2D*, PhysicsUtils::BUFFER_SIZE>& PhysicsUtils::Collider2DBuffer() {
    static std::array<Collider2D*, BUFFER_SIZE> buffer{};
    return buffer;
}

std::array<RaycastHit, PhysicsUtils::BUFFER_SIZE>& PhysicsUtils::RaycastBuffer() {
    static std::array<RaycastHit, BUFFER_SIZE> buffer{};
    return buffer;
}

// The engine's hits are not assumed to be sorted, so all of them are scanned: distances 5, 2, 3
// move best from infinity to 5, then 2, and 3 is passed over. skip also receives best, which lets
// a caller avoid costly tests on hits that cannot win.
template <class Skip>
bool PhysicsUtils::NearestHit(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                              int32_t layerMask, Skip skip) {
    // Cleared first, so a false return leaves a default hit rather than the caller's old value.
    hit = RaycastHit();
    float best = std::numeric_limits<float>::infinity();
    auto& buffer = RaycastBuffer();
    const int n = Physics::RaycastNonAlloc(origin, direction, buffer, maxDistance, layerMask, QTI::UseGlobal);
    for (int i = 0; i < n; ++i) {
        const RaycastHit& candidate = buffer[static_cast<size_t>(i)];
        if (skip(candidate, best)) continue;
        if (candidate.distance < best) {
            hit = candidate;
            best = candidate.distance;
        }
    }
    // best is still infinity when no hit was accepted.
    return best < std::numeric_limits<float>::infinity();
}

bool PhysicsUtils::RaycastIgnoring(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                                   int32_t layerMask, const Collider* ignoreCollider) {
    return NearestHit(origin, direction, hit, maxDistance, layerMask, [ignoreCollider](const RaycastHit& h, float) {
        return h.collider.Unchecked() == ignoreCollider;
    });
}

bool PhysicsUtils::RaycastIgnoring(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                                   int32_t layerMask, const std::vector<Collider*>& ignoreColliders) {
    // An empty list ignores nothing. The list is searched linearly for each hit, so it suits short
    // lists.
    return NearestHit(origin, direction, hit, maxDistance, layerMask, [&](const RaycastHit& h, float) {
        return std::ranges::find(ignoreColliders, h.collider.Unchecked()) != ignoreColliders.end();
    });
}

bool PhysicsUtils::RaycastFiltered(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                                   int32_t layerMask, const std::function<bool(const RaycastHit&)>& filter) {
    return NearestHit(origin, direction, hit, maxDistance, layerMask, [&](const RaycastHit& h, float best) {
        // The distance test stands first to spare the filter. With distances 5, 2, 3 it sees 5 and
        // 2, and sees 3 only if it refused 2, so it must not count on being called for each hit.
        // An empty filter throws std::bad_function_call as soon as a hit reaches it.
        return !(h.distance < best) || !filter(h);
    });
}

bool PhysicsUtils::Raycast(const Vector3& from, const Vector3& to, int32_t layerMask) {
    // The direction is normalised and the length passed separately, which ends the cast at to
    // instead of running on past it.
    return Physics::Raycast(from, (to - from).normalized(), (to - from).magnitude(), layerMask);
}

std::vector<RaycastHit> PhysicsUtils::RaycastAll(const Vector3& from, const Vector3& to, int32_t layerMask) {
    return Physics::RaycastAll(from, (to - from).normalized(), (to - from).magnitude(), layerMask);
}

std::vector<RaycastHit> PhysicsUtils::FanCast(const Vector3& origin, const Vector3& direction, const Vector3& normal,
                                              float angle, float distance, int rays, int32_t layerMask) {
    std::vector<RaycastHit> hits;
    if (rays < 0) return hits;
    // Local z follows direction and local y is normal made perpendicular to it. The fan turns
    // about that local y, so a tilted normal still keeps the middle of the fan on direction.
    const Quaternion base = Quaternion::LookRotation(direction.normalized(), normal);
    // One ray of a fan has no spread: it goes straight along the direction.
    const float first = rays == 0 ? 0.0f : -angle / 2.0f;
    // The zero case also avoids dividing by zero. For angle 90 and rays 3, first is -45 and step
    // is 30, giving casts at -45, -15, 15 and 45 degrees.
    const float step = rays == 0 ? 0.0f : angle / static_cast<float>(rays);
    const Quaternion start = base * Quaternion::AngleAxis(first, Vector3::up);
    for (int i = 0; i <= rays; ++i) {
        const Vector3 ray = ((start * Quaternion::AngleAxis(step * static_cast<float>(i), Vector3::up)) *
                             Vector3::forward).normalized();
        RaycastHit hit;
        // Misses leave no entry, so an index into hits is not the index of the ray.
        if (Physics::Raycast(origin, ray, hit, distance, layerMask)) hits.push_back(hit);
    }
    return hits;
}

bool PhysicsUtils::CheckShape(const IPhysicsShape3D& shape, int32_t layerMask, QTI triggerInteraction) {
    return shape.CheckOverlap(layerMask, triggerInteraction);
}

std::vector<Collider*> PhysicsUtils::OverlapShape(const IPhysicsShape3D& shape, int32_t layerMask,
                                                  QTI triggerInteraction) {
    return shape.GetOverlappingColliders(layerMask, triggerInteraction);
}

std::vector<Collider*> PhysicsUtils::OverlapCollider(Collider* collider, int32_t layerMask,
                                                     QTI queryTriggerInteraction) {
    return AsShape(ShapeOf(collider, OVERLAP_MESSAGE)).GetOverlappingColliders(layerMask, queryTriggerInteraction);
}

int PhysicsUtils::OverlapColliderNonAlloc(Collider* collider, std::span<Collider*> results, int32_t layerMask,
                                          QTI queryTriggerInteraction) {
    // Results go to the caller's span, not to the shared buffer, so they outlast later queries
    // made here.
    return AsShape(ShapeOf(collider, OVERLAP_MESSAGE))
        .GetOverlappingCollidersNonAlloc(results, layerMask, queryTriggerInteraction);
}

bool PhysicsUtils::CheckCollider(Collider* collider, int32_t layerMask, QTI queryTriggerInteraction) {
    return AsShape(ShapeOf(collider, CHECK_MESSAGE)).CheckOverlap(layerMask, queryTriggerInteraction);
}

Vector3 PhysicsUtils::GetClosestPoint(Collider* collider, const Vector3& point) {
    // The engine's closest-point query does not cover non-convex meshes, so the bounds stand in
    // and the answer may lie off the mesh surface.
    if (const auto* mesh = dynamic_cast<const MeshCollider*>(collider); mesh != nullptr && !mesh->convex()) {
        return collider->bounds().ClosestPoint(point);
    }
    return Physics::ClosestPoint(collider, point);
}

int32_t PhysicsUtils::GetCollisionMatrixMask(int32_t layer) {
    // Built unsigned so that setting bit 31 is well defined. If layer collides only with layers 0
    // and 3 the mask is 1 + 8 = 9; with all 32 layers on, the returned value is -1.
    uint32_t mask = 0;
    for (int32_t k = 0; k < 32; ++k) {
        if (!Physics::GetIgnoreLayerCollision(layer, k)) mask |= 1u << static_cast<uint32_t>(k);
    }
    return static_cast<int32_t>(mask);
}

// Each push moves center at once, so the next collider in the same pass is tested from the new
// place. The passes are limited by the engine's solver iteration count, so a tight spot may still
// overlap on return. collisionResponse ends as the returned centre minus the one passed in.
Vector3 PhysicsUtils::CalculateDepenetratedSpherePosition(Vector3 center, float radius, int32_t collisionMask,
                                                          Vector3& collisionResponse) {
    collisionResponse = Vector3::zero;
    SphereCollider* probe = EnsureTestSphere();
    probe->SetRadius(radius);
    probe->transform()->SetPositionAndRotation(center, Quaternion::identity);
    // The probe is active from here to the end of the solve. A return added in between would leave
    // it in the scene for other queries to find.
    probe->gameObject()->SetActive(true);
    auto& buffer = ColliderBuffer();
    const int iterations = Physics::defaultSolverIterations();
    for (int iteration = 0; iteration < iterations; ++iteration) {
        Vector3 offset = Vector3::zero;
        const int n = Physics::OverlapSphereNonAlloc(center, radius, buffer, collisionMask, QTI::Ignore);
        for (int i = 0; i < n; ++i) {
            Collider* other = buffer[static_cast<size_t>(i)];
            // The active probe sits inside the queried sphere and can turn up in its own results.
            // The liveness test must precede IsSolid.
            if (other == probe || !IsLive(other) || !IsSolid(other)) continue;
            Vector3 direction;
            float distance = 0.0f;
            if (Physics::ComputePenetration(probe, center, Quaternion::identity, other, other->transform()->position(),
                                            other->transform()->rotation(), direction, distance)) {
                const Vector3 push = direction * distance;
                center += push;
                collisionResponse += push;
                offset += push;
            }
        }
        // Nothing moved: later passes would find the same.
        if (offset.sqrMagnitude() < MIN_SQUARED_PUSH) break;
    }
    probe->transform()->SetPositionAndRotation(center, Quaternion::identity);
    probe->gameObject()->SetActive(false);
    return center;
}

Vector3 PhysicsUtils::CalculateDepenetratedSpherePosition(Vector3 center, float radius, int32_t collisionMask) {
    Vector3 ignored;
    return CalculateDepenetratedSpherePosition(center, radius, collisionMask, ignored);
}

// Works on poses only: obj's transform is read but never moved, and the caller applies the
// returned position. Missing objects and those without a usable collider get position back with a
// zero response.
Vector3 PhysicsUtils::CalculateDepentratedPosition(GameObject* obj, Vector3 position, int32_t layerMask,
                                                   Vector3& collisionResponse, const ColliderFilter& colliderFilter) {
    collisionResponse = Vector3::zero;
    if (!IsLive(obj)) return position;
    std::vector<Collider*>& own = ColliderList();
    own = obj->GetComponentsInChildren<Collider>(true);
    // Inactive children are collected by the call above but dropped here, along with triggers,
    // disabled colliders and those with empty bounds.
    std::erase_if(own, [](Collider* c) { return !IsSolid(c) || c->bounds().extents == Vector3::zero; });
    if (own.empty()) return position;

    // Every own collider is posed as if obj stood at position.
    const Vector3 shift = position - obj->transform()->position();
    // front() is valid because an empty list has already returned. One box around all own
    // colliders, moved by shift, lets a single query per pass serve them all.
    Bounds bounds = own.front()->bounds();
    for (size_t i = 1; i < own.size(); ++i) bounds.Encapsulate(own[i]->bounds());
    bounds.center += shift;

    auto& buffer = ColliderBuffer();
    const int iterations = Physics::defaultSolverIterations();
    for (int iteration = 0; iteration < iterations; ++iteration) {
        Vector3 offset = Vector3::zero;
        bool pushed = false;
        const int n = Physics::OverlapBoxNonAlloc(bounds.center, bounds.extents, buffer, Quaternion::identity,
                                                  layerMask, QTI::Ignore);
        if (n < 1) break;
        for (int i = 0; i < n; ++i) {
            Collider* other = buffer[static_cast<size_t>(i)];
            if (!IsLive(other) || !IsSolid(other)) continue;
            // An empty filter accepts every collider, unlike the filter of RaycastFiltered. It
            // runs while own and buffer are in use, so it must not call anything that refills
            // either.
            if (colliderFilter && !colliderFilter(other)) continue;
            // The box may cover obj where it really stands, and its own parts must not push each
            // other.
            if (std::ranges::find(own, other) != own.end()) continue;
            for (Collider* mine : own) {
                if (Physics::GetIgnoreCollision(other, mine)) continue;
                Vector3 direction;
                float distance = 0.0f;
                // The real transform has not moved, so the tested pose is rebuilt each time. With
                // obj at x = 0, position at 5 and a response of 0.2 so far, a collider at x = 1 is
                // tested at 6.2. Rotation stays as it is.
                if (Physics::ComputePenetration(mine, mine->transform()->position() + shift + collisionResponse,
                                                mine->transform()->rotation(), other, other->transform()->position(),
                                                other->transform()->rotation(), direction, distance)) {
                    const Vector3 push = direction * distance;
                    offset += push;
                    collisionResponse += push;
                    position += push;
                    pushed = true;
                }
            }
        }
        // offset is the net push of this pass alone, while collisionResponse keeps the total over
        // all passes.
        if (!pushed || offset.sqrMagnitude() < MIN_SQUARED_PUSH) break;
    }
    return position;
}

// obj must be live here, because its transform is read before the full overload can test it.
Vector3 PhysicsUtils::CalculateDepentratedPosition(GameObject* obj, int32_t layerMask,
                                                   const ColliderFilter& colliderFilter) {
    Vector3 ignored;
    return CalculateDepentratedPosition(obj, obj->transform()->position(), layerMask, ignored, colliderFilter);
}

Vector3 PhysicsUtils::CalculateDepentratedPosition(GameObject* obj, Vector3 position, int32_t layerMask,
                                                   const ColliderFilter& colliderFilter) {
    Vector3 ignored;
    return CalculateDepentratedPosition(obj, position, layerMask, ignored, colliderFilter);
}

}  // namespace qm
