/*
 * Static front end to the physics world: settings are forwarded to PhysicsSystem or its world, and
 * spatial queries are turned into Bullet shapes and back into engine results. A cast or overlap
 * builds its probe, passes through RayHits, Sweep or OverlapShape, where bad input yields an empty
 * list, and then has its records converted to colliders. The public variants differ only in what
 * they do with that list: return it, take its first entry, copy it into a span or test whether it
 * is empty. Queries reach the world through QueryWorld, which brings it up to date first.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/base/Debug.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace qm {

QM_REGISTER_ENUM(QueryTriggerInteraction) {
    e.Name("QueryTriggerInteraction").Values(QM_ENUMERATORS(QueryTriggerInteraction, UseGlobal, Ignore, Collide));
}
QM_REGISTER_ENUM(SimulationMode) {
    e.Name("SimulationMode").Values(QM_ENUMERATORS(SimulationMode, FixedUpdate, Script));
}

// ---- settings ----

Vector3 Physics::gravity() { return FromBt(PhysicsSystem::Get().World().Gravity()); }

void Physics::SetGravity(const Vector3& g) {
    // The old gravity stays in force. A NaN let through here would spread into the velocity of the
    // bodies it acts on.
    if (!IsFinite(g)) return Debug::LogWarning("Physics.gravity: value is NaN or infinite; ignored");
    PhysicsSystem::Get().World().SetGravity(ToBt(g));
}

bool Physics::queriesHitTriggers() { return PhysicsSystem::Get().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { PhysicsSystem::Get().queriesHitTriggers = value; }
SimulationMode Physics::simulationMode() { return PhysicsSystem::Get().simulationMode; }
void Physics::SetSimulationMode(SimulationMode mode) { PhysicsSystem::Get().simulationMode = mode; }
bool Physics::autoSyncTransforms() { return PhysicsSystem::Get().autoSyncTransforms; }
void Physics::SetAutoSyncTransforms(bool value) { PhysicsSystem::Get().autoSyncTransforms = value; }
int Physics::defaultSolverIterations() { return PhysicsSystem::Get().defaultSolverIterations; }

void Physics::SetDefaultSolverIterations(int value) {
    PhysicsSystem& sys = PhysicsSystem::Get();
    if (value < 1) Debug::LogWarning("Physics.defaultSolverIterations must be at least 1; clamped");
    // The value is stored for the getter and also pushed to the world, so both must be updated
    // together. A request for 0 or -3 ends as 1.
    sys.defaultSolverIterations = std::max(1, value);
    sys.World().SetSolverIterations(sys.defaultSolverIterations);
}

void Physics::Simulate(float step) { PhysicsSystem::Get().Simulate(step); }
void Physics::SyncTransforms() { PhysicsSystem::Get().Sync(); }

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    // The pair is stored by physics record, which a collider has only while it is in the world. A
    // refused call is not remembered, so it has to be repeated once both colliders are there.
    if (!a || !b || !a->PhysicsRecord() || !b->PhysicsRecord()) {
        Debug::LogWarning("Physics.IgnoreCollision needs two colliders that are in the world");
        return;
    }
    PhysicsSystem::Get().World().IgnoreCollision(a->PhysicsRecord(), b->PhysicsRecord(), ignore);
}

bool Physics::GetIgnoreCollision(Collider* a, Collider* b) {
    if (!a || !b) return false;
    return PhysicsSystem::Get().World().GetIgnoreCollision(a->PhysicsRecord(), b->PhysicsRecord());
}

void Physics::IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore) {
    // Layers 0 and 31 are accepted, -1 and 32 are refused, matching the 32 bits of a layer mask.
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Debug::LogError("Physics.IgnoreLayerCollision: layer numbers must be between 0 and 31");
        return;
    }
    PhysicsSystem::Get().World().SetIgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int32_t layer1, int32_t layer2) {
    return PhysicsSystem::Get().World().GetIgnoreLayerCollision(layer1, layer2);
}

// ---- queries ----

namespace {

// With autoSyncTransforms off, queries see the world as of the last step or
// SyncTransforms.
PhysicsWorld& QueryWorld() {
    PhysicsSystem& sys = PhysicsSystem::Get();
    // Must run before the world is used, or a query could miss objects moved since the last step.
    sys.AutoSync();
    return sys.World();
}

// The probe's bounds are finite: no NaN or infinite position, size or rotation.
bool FiniteProbe(const btCollisionShape& shape, const btTransform& pose) {
    btVector3 mn, mx;
    // The bounds combine size, position and rotation, so testing these six numbers covers all of
    // them in one go.
    shape.getAabb(pose, mn, mx);
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(mn[i]) || !std::isfinite(mx[i])) return false;
    return true;
}

// Needs a non-null h.collider, which is dereferenced without a test; ToHits filters for that
// before calling.
RaycastHit ToHit(const PhysHit& h) {
    RaycastHit hit;
    auto* c = static_cast<Collider*>(h.collider->owner);
    hit.point = FromBt(h.point);
    hit.normal = FromBt(h.normal);
    hit.distance = h.distance;
    hit.collider = c;
    Rigidbody* rb = c ? c->attachedRigidbody() : nullptr;
    hit.rigidbody = rb;
    // The body's transform wins over the collider's. With a collider on a child object and the
    // Rigidbody on its parent, hit.transform is the parent's while hit.collider is still the
    // child's.
    hit.transform = rb ? rb->transform() : (c ? c->transform() : nullptr);
    return hit;
}

std::vector<RaycastHit> ToHits(const std::vector<PhysHit>& hits) {
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    // Hits without an owning component have nothing to report and are dropped, so the result can
    // be shorter than the input. The order of the rest is kept, which First depends on.
    for (const PhysHit& h : hits)
        if (h.collider && h.collider->owner) out.push_back(ToHit(h));
    return out;
}

// Copies as many hits as fit and returns that number: 5 hits into 3 slots write the first 3 and
// return 3. Slots past the returned count keep their old contents, so callers must not read beyond
// it.
int Fill(const std::vector<RaycastHit>& hits, std::span<RaycastHit> results) {
    size_t n = std::min(hits.size(), results.size());
    std::copy_n(hits.begin(), n, results.begin());
    return static_cast<int>(n);
}

std::vector<Collider*> ToColliders(const std::vector<PhysCollider*>& found) {
    std::vector<Collider*> out;
    out.reserve(found.size());
    for (PhysCollider* c : found)
        if (c->owner) out.push_back(static_cast<Collider*>(c->owner));
    return out;
}

int Fill(const std::vector<Collider*>& found, std::span<Collider*> results) {
    size_t n = std::min(found.size(), results.size());
    std::copy_n(found.begin(), n, results.begin());
    return static_cast<int>(n);
}

// Takes the front entry without comparing distances, so the order of the list decides which hit is
// reported. On a miss the output is reset, so no data from an earlier query survives in it.
bool First(const std::vector<RaycastHit>& hits, RaycastHit& hit) {
    if (hits.empty()) {
        hit = RaycastHit{};
        return false;
    }
    hit = hits.front();
    return true;
}

bool HitTriggers(QueryTriggerInteraction q) { return PhysicsSystem::Get().HitTriggers(q); }
// Keeps the bit pattern: -1 becomes 0xFFFFFFFF, every layer, and a mask with layer 31 set,
// negative as int32_t, still selects that layer.
uint32_t Mask(int32_t m) { return static_cast<uint32_t>(m); }

// A capsule between two points, as a Bullet shape and pose.
struct CapsuleProbe {
    btCapsuleShape shape;
    btTransform pose;
    CapsuleProbe(const Vector3& p0, const Vector3& p1, float radius)
        : shape(std::max(radius, 1e-4f), (p1 - p0).magnitude()) {
        Vector3 axis = p1 - p0;
        // btCapsuleShape lies along Y, so up is turned onto the segment. Points closer than about
        // 1e-6 (squared, 1e-12) have no usable direction; the capsule is then practically a sphere
        // and needs no rotation.
        Quaternion q = axis.sqrMagnitude() > 1e-12f ? Quaternion::FromToRotation(Vector3::up, axis) : Quaternion::identity;
        // Bullet places a capsule by its centre, hence the midpoint; for the points above that is
        // (0,1,0).
        pose = ToBt((p0 + p1) * 0.5f, q);
    }
};

struct BoxProbe {
    btBoxShape shape;
    explicit BoxProbe(const Vector3& halfExtents)
        : shape(btVector3(std::max(std::fabs(halfExtents.x), 1e-4f), std::max(std::fabs(halfExtents.y), 1e-4f),
                          std::max(std::fabs(halfExtents.z), 1e-4f))) {
        btVector3 half = shape.getHalfExtentsWithMargin();
        // Bullet's default margin is large next to a thin box. This one is at most half the
        // smallest half extent, so a core remains inside it: half extents of 0.5 use 0.001, while
        // a side clamped to 0.0001 uses 0.00005. setMargin keeps the outer size of a btBoxShape
        // unchanged.
        shape.setMargin(std::min(0.001f, 0.5f * half[half.minAxis()]));
    }
};

std::vector<RaycastHit> RayHits(const Vector3& origin, const Vector3& direction, float maxDistance, int32_t mask,
                                QueryTriggerInteraction q) {
    // Only NaN is refused for the distance; infinity is a valid range. The test comes before
    // QueryWorld, so a rejected ray causes no sync.
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) return {};
    return ToHits(QueryWorld().RaycastAll(ToBt(origin), ToBt(direction), maxDistance, Mask(mask), HitTriggers(q)));
}

std::vector<RaycastHit> Sweep(const btConvexShape& shape, const btTransform& pose, const Vector3& direction,
                              float maxDistance, int32_t mask, QueryTriggerInteraction q) {
    // Direction is tested on its own because the probe's bounds cover only its starting pose.
    if (!IsFinite(direction) || std::isnan(maxDistance) || !FiniteProbe(shape, pose)) return {};
    return ToHits(QueryWorld().SweepAll(shape, pose, ToBt(direction), maxDistance, Mask(mask), HitTriggers(q)));
}

std::vector<Collider*> OverlapShape(btCollisionShape& shape, const btTransform& pose, int32_t mask,
                                    QueryTriggerInteraction q) {
    if (!FiniteProbe(shape, pose)) return {};
    return ToColliders(QueryWorld().Overlap(shape, pose, Mask(mask), HitTriggers(q)));
}

std::vector<RaycastHit> SphereHits(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                                   int32_t mask, QueryTriggerInteraction q) {
    // A radius of -2 acts as 2, and 0 becomes 0.0001, so the probe always has some volume. The
    // shape lives on the stack and serves this one query only.
    btSphereShape s(std::max(std::fabs(radius), 1e-4f));
    return Sweep(s, ToBt(origin, Quaternion::identity), direction, maxDistance, mask, q);
}

std::vector<Collider*> SphereOverlap(const Vector3& p, float radius, int32_t mask, QueryTriggerInteraction q) {
    btSphereShape s(std::max(std::fabs(radius), 1e-4f));
    return OverlapShape(s, ToBt(p, Quaternion::identity), mask, q);
}

std::vector<Collider*> BoxOverlap(const Vector3& c, const Vector3& half, const Quaternion& rot, int32_t mask,
                                  QueryTriggerInteraction q) {
    BoxProbe b(half);
    return OverlapShape(b.shape, ToBt(c, rot), mask, q);
}

std::vector<Collider*> CapsuleOverlap(const Vector3& p0, const Vector3& p1, float radius, int32_t mask,
                                      QueryTriggerInteraction q) {
    // The probe owns both shape and pose, so it has to stay alive until the overlap call returns.
    CapsuleProbe c(p0, p1, radius);
    return OverlapShape(c.shape, c.pose, mask, q);
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int32_t layerMask, QTI q) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int32_t layerMask, QTI q) {
    // The full list of hits is gathered even though one is kept, so this costs as much as
    // RaycastAll. The overload without a hit parameter also ends here.
    return First(RayHits(origin, direction, maxDistance, layerMask, q), hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int32_t layerMask, QTI q) {
    return Raycast(ray.origin(), ray.direction(), hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int32_t layerMask, QTI q) {
    return RayHits(origin, direction, maxDistance, layerMask, q);
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                             float maxDistance, int32_t layerMask, QTI q) {
    // The caller's span receives the results, but the intermediate vectors are still built on each
    // call.
    return Fill(RayHits(origin, direction, maxDistance, layerMask, q), results);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int32_t layerMask, QTI q) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, q);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int32_t layerMask, QTI q) {
    Vector3 d = end - start;
    // The segment's length becomes the range, so nothing beyond end is reported: from (0,0,0) to
    // (0,3,4) the direction is (0,3,4) and the range 5.
    return Raycast(start, d, hit, d.magnitude(), layerMask, q);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int32_t layerMask, QTI q) {
    return First(SphereHits(origin, radius, direction, maxDistance, layerMask, q), hit);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int32_t layerMask, QTI q) {
    return SphereHits(origin, radius, direction, maxDistance, layerMask, q);
}

int Physics::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                std::span<RaycastHit> results, float maxDistance, int32_t layerMask, QTI q) {
    return Fill(SphereHits(origin, radius, direction, maxDistance, layerMask, q), results);
}

bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, RaycastHit& hit,
                      const Quaternion& orientation, float maxDistance, int32_t layerMask, QTI q) {
    BoxProbe b(halfExtents);
    // The arguments change order here: the public method takes the orientation after hit, while
    // Sweep expects it inside the pose.
    return First(Sweep(b.shape, ToBt(center, orientation), direction, maxDistance, layerMask, q), hit);
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                          RaycastHit& hit, float maxDistance, int32_t layerMask, QTI q) {
    CapsuleProbe c(point1, point2, radius);
    return First(Sweep(c.shape, c.pose, direction, maxDistance, layerMask, q), hit);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int32_t layerMask, QTI q) {
    return SphereOverlap(position, radius, layerMask, q);
}

int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                   int32_t layerMask, QTI q) {
    return Fill(SphereOverlap(position, radius, layerMask, q), results);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int32_t layerMask, QTI q) {
    return BoxOverlap(center, halfExtents, orientation, layerMask, q);
}

int Physics::OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                                const Quaternion& orientation, int32_t layerMask, QTI q) {
    return Fill(BoxOverlap(center, halfExtents, orientation, layerMask, q), results);
}

std::vector<Collider*> Physics::OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                               int32_t layerMask, QTI q) {
    return CapsuleOverlap(point0, point1, radius, layerMask, q);
}

int Physics::OverlapCapsuleNonAlloc(const Vector3& point0, const Vector3& point1, float radius,
                                    std::span<Collider*> results, int32_t layerMask, QTI q) {
    return Fill(CapsuleOverlap(point0, point1, radius, layerMask, q), results);
}

bool Physics::CheckSphere(const Vector3& position, float radius, int32_t layerMask, QTI q) {
    // Collects every overlap and tests for none, so it follows the same mask and trigger rules as
    // OverlapSphere.
    return !SphereOverlap(position, radius, layerMask, q).empty();
}

bool Physics::CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                       int32_t layerMask, QTI q) {
    return !BoxOverlap(center, halfExtents, orientation, layerMask, q).empty();
}

bool Physics::CheckCapsule(const Vector3& start, const Vector3& end, float radius, int32_t layerMask, QTI q) {
    return !CapsuleOverlap(start, end, radius, layerMask, q).empty();
}

bool Physics::ComputePenetration(Collider* colliderA, const Vector3& positionA, const Quaternion& rotationA,
                                 Collider* colliderB, const Vector3& positionB, const Quaternion& rotationB,
                                 Vector3& direction, float& distance) {
    // Cleared before the checks, so the early returns leave zeros rather than the caller's old
    // values.
    direction = Vector3::zero;
    distance = 0;
    // The records stand for the colliders in the world call, so both must be in the world. The
    // poses come from the caller, which allows testing a placement before moving anything there.
    if (!colliderA || !colliderB || !colliderA->PhysicsRecord() || !colliderB->PhysicsRecord()) return false;
    if (!IsFinite(positionA) || !IsFinite(positionB)) return false;
    btVector3 dir;
    float dist = 0;
    bool hit = QueryWorld().ComputePenetration(colliderA->PhysicsRecord(), ToBt(positionA, rotationA),
                                               colliderB->PhysicsRecord(), ToBt(positionB, rotationB), dir, dist);
    direction = FromBt(dir);
    distance = dist;
    return hit;
}

Vector3 Physics::ClosestPoint(Collider* collider, const Vector3& point) {
    // Without a collider the point itself is returned, so a caller measuring the distance to the
    // result gets 0.
    if (!collider) return point;
    return collider->ClosestPoint(point);
}

}  // namespace qm
