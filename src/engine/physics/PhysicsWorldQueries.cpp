// The world's queries: rays, sweeps, overlaps, penetration and closest points.
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>

#include <algorithm>
#include <unordered_set>

namespace qm {

namespace {

// Longest ray or sweep. An infinite maxDistance passes the callers' checks and is cut to this, so
// the end point stays finite.
constexpr float MAX_RAY = 1e6f;
constexpr int KIND_BODY = PhysicsWorld::KIND_BODY;
constexpr int KIND_COLLIDER = PhysicsWorld::KIND_COLLIDER;

// Coarse filter on whole objects, run by needsCollision before the exact shape test. A body passes
// as soon as one child's layer is in the mask, trigger or not, because the part that will be hit
// is not known yet; ColliderInMask then judges that part. Objects with any other user index are
// refused.
bool ObjectInMask(const btCollisionObject* o, uint32_t mask, bool hitTriggers) {
    if (o->getUserIndex() == KIND_COLLIDER) {
        auto* c = static_cast<const PhysCollider*>(o->getUserPointer());
        // The & 31 keeps the shift below 32, since shifting a 32-bit value further is undefined.
        // Layer 5 with mask 0x20 gives 0x20 >> 5 = 1 and passes.
        return ((mask >> (c->layer & 31)) & 1u) && (hitTriggers || !c->isTrigger);
    }
    if (o->getUserIndex() == KIND_BODY) {
        for (const PhysCollider* c : static_cast<const PhysBody*>(o->getUserPointer())->children)
            if ((mask >> (c->layer & 31)) & 1u) return true;
    }
    return false;
}

// Exact filter on the collider that was hit. Null fails, so callers can pass a failed lookup
// straight in.
bool ColliderInMask(const PhysCollider* c, uint32_t mask, bool hitTriggers) {
    return c && ((mask >> (c->layer & 31)) & 1u) && (hitTriggers || !c->isTrigger);
}

// Shared by ray and sweep results: the hit's collider, filtered, as a PhysHit.
struct HitCollector {
    uint32_t mask = 0;
    bool triggers = false;
    float length = 0;
    std::vector<PhysHit> hits;
    bool Wants(const btBroadphaseProxy* proxy) const {
        return ObjectInMask(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    void Add(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info, const btVector3& normal,
             bool normalInWorld, const btVector3& point, float fraction) {
        // Bullet passes no shape info for a plain shape, so -1 stands for "no sub-shape index".
        PhysCollider* c = PhysicsWorld::ColliderOf(o, info ? info->m_triangleIndex : -1);
        if (!ColliderInMask(c, mask, triggers)) return;
        // A local normal is a direction, so only the object's rotation is applied and not its
        // position.
        btVector3 n = normalInWorld ? normal : o->getWorldTransform().getBasis() * normal;
        // The fraction covers the whole query length: 0.25 of a length of 40 gives a distance of
        // 10.
        hits.push_back({c, point, n.normalized(), fraction * length});
    }
};

struct RayAll : btCollisionWorld::RayResultCallback, HitCollector {
    btVector3 from, to;
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Wants(proxy); }
    // Returning m_closestHitFraction unchanged keeps Bullet from shortening the ray, so hits
    // behind the first one are still reported. Ray results carry no hit point, which is why it is
    // interpolated between from and to.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Add(r.m_collisionObject, r.m_localShapeInfo, r.m_hitNormalLocal, normalInWorldSpace,
            from.lerp(to, r.m_hitFraction), r.m_hitFraction);
        return m_closestHitFraction;
    }
};

struct SweepAllCb : btCollisionWorld::ConvexResultCallback, HitCollector {
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Wants(proxy); }
    // As with rays, the unchanged fraction keeps the sweep at full length. One collider can be
    // reported several times here; SweepAll thins the list afterwards.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Add(r.m_hitCollisionObject, r.m_localShapeInfo, r.m_hitNormalLocal, normalInWorldSpace, r.m_hitPointLocal,
            r.m_hitFraction);
        return m_closestHitFraction;
    }
};

// Gathers each collider touching the probe once. A pair of shapes can yield several contact
// points, so `seen` guards `found` against duplicates.
struct OverlapCb : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    uint32_t mask;
    bool triggers;
    std::vector<PhysCollider*> found;
    std::unordered_set<const PhysCollider*> seen;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return o != self && ObjectInMask(o, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet also reports near contacts with a gap between the shapes. A positive distance is
        // such a gap; exactly 0 still counts as touching.
        if (cp.getDistance() > 0) return 0;
        // The probe can arrive on either side of the pair. `first` says that the other object is
        // side 0, and the wrapper and index must both be taken from that side.
        bool first = w0->getCollisionObject() != self;
        const btCollisionObjectWrapper* w = first ? w0 : w1;
        // The touched shape's own user pointer is preferred; the lookup by object and index serves
        // shapes that carry none.
        auto* c = static_cast<PhysCollider*>(w->getCollisionShape()->getUserPointer());
        if (!c) c = PhysicsWorld::ColliderOf(w->getCollisionObject(), first ? i0 : i1);
        if (ColliderInMask(c, mask, triggers) && seen.insert(c).second) found.push_back(c);
        return 0;
    }
};

// Keeps the deepest contact of a pair. Starting at 0 means only negative distances count: -0.1,
// 0.02, -0.3 ends with deepest at -0.3.
struct PenetrationCb : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* a;
    float deepest = 0;
    btVector3 direction{0, 0, 0};
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float d = cp.getDistance();
        if (d < deepest) {
            deepest = d;
            // Bullet's normal points from the second object towards the first. It is flipped when
            // `a` is second, so the direction is the way `a` has to move to get out.
            direction = w0->getCollisionObject() == a ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }
};

// Nearest first. Hits at equal distance keep the order in which they were reported.
void SortHits(std::vector<PhysHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const PhysHit& x, const PhysHit& y) { return x.distance < y.distance; });
}

}  // namespace

std::vector<PhysHit> PhysicsWorld::RaycastAll(const btVector3& origin, const btVector3& dir, float maxDistance,
                                              uint32_t mask, bool hitTriggers) {
    Activate();
    std::vector<PhysHit> none;
    // A direction this short cannot be normalized reliably. Writing !(maxDistance > 0) rather than
    // maxDistance <= 0 also refuses NaN, for which every comparison is false.
    if (dir.length2() < 1e-12f || !(maxDistance > 0)) return none;
    float length = std::min(maxDistance, MAX_RAY);
    RayAll cb;
    cb.mask = mask;
    cb.triggers = hitTriggers;
    cb.from = origin;
    cb.to = origin + dir.normalized() * length;
    // Must be the same length that built cb.to, since Add turns fractions into distances with it.
    cb.length = length;
    _world->rayTest(cb.from, cb.to, cb);
    SortHits(cb.hits);
    // `hits` is a member of a local, so without the move the return would copy it.
    return std::move(cb.hits);
}

std::vector<PhysHit> PhysicsWorld::SweepAll(const btConvexShape& shape, const btTransform& from, const btVector3& dir,
                                            float maxDistance, uint32_t mask, bool hitTriggers) {
    Activate();
    // Unlike RaycastAll, a distance of zero is let through and sweeps between two equal poses.
    // Negative distances and NaN are refused.
    if (dir.length2() < 1e-12f || !(maxDistance >= 0)) return {};
    float length = std::min(maxDistance, MAX_RAY);
    SweepAllCb cb;
    cb.mask = mask;
    cb.triggers = hitTriggers;
    cb.length = length;
    // Both ends share one basis: the shape slides along dir without turning.
    btTransform to(from.getBasis(), from.getOrigin() + dir.normalized() * length);
    _world->convexSweepTest(&shape, from, to, cb, 0.0f);
    SortHits(cb.hits);
    // One hit per collider: the nearest.
    std::vector<PhysHit> out;
    std::unordered_set<const PhysCollider*> seen;
    // Relies on the sort above: the first hit seen for a collider is its nearest. A at 2, B at 3,
    // A at 5 becomes A at 2, B at 3.
    for (auto& h : cb.hits)
        if (seen.insert(h.collider).second) out.push_back(h);
    return out;
}

std::vector<PhysCollider*> PhysicsWorld::Overlap(btCollisionShape& shape, const btTransform& pose, uint32_t mask,
                                                 bool hitTriggers) {
    Activate();
    // A temporary object that is never added to the world. It borrows the caller's shape, which
    // must stay alive only for this call.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCb cb;
    cb.self = &probe;
    cb.mask = mask;
    cb.triggers = hitTriggers;
    _world->contactTest(&probe, cb);
    // Ordering by id makes the result independent of the order in which contacts were found.
    std::sort(cb.found.begin(), cb.found.end(), [](PhysCollider* x, PhysCollider* y) { return x->id < y->id; });
    return std::move(cb.found);
}

bool PhysicsWorld::ComputePenetration(PhysCollider* a, const btTransform& poseA, PhysCollider* b,
                                      const btTransform& poseB, btVector3& direction, float& distance) {
    Activate();
    // The outputs are cleared before any early return, so a false result leaves zeros and no stale
    // values.
    direction.setZero();
    distance = 0;
    if (!a || !b || !a->shape || !b->shape) return false;
    btCollisionObject oa, ob;
    oa.setCollisionShape(a->shape.get());
    // The poses given are those of the colliders; ShapeLocal adds the shape's own offset within
    // its collider.
    oa.setWorldTransform(poseA * a->ShapeLocal());
    ob.setCollisionShape(b->shape.get());
    ob.setWorldTransform(poseB * b->ShapeLocal());
    PenetrationCb cb;
    cb.a = &oa;
    _world->contactPairTest(&oa, &ob, cb);
    // Shapes that are apart or merely touch leave deepest at 0 and count as not penetrating. A
    // deepest of -0.3 is returned as a distance of 0.3.
    if (cb.deepest >= 0) return false;
    direction = cb.direction.normalized();
    distance = -cb.deepest;
    return true;
}

// Solves in the shape's local space and transforms the answer back. q starts as the point itself,
// so a point inside the shape comes back unchanged. The collider must have a shape.
btVector3 PhysicsWorld::ClosestPoint(PhysCollider* c, const btVector3& point) {
    btTransform t = ColliderWorldTransform(c);
    btVector3 p = t.invXform(point);
    btVector3 q = p;
    switch (c->shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 half = static_cast<btBoxShape*>(c->shape.get())->getHalfExtentsWithMargin();
            // Half extents (1, 2, 3) and p (4, 0, -5) give (1, 0, -3).
            for (int i = 0; i < 3; ++i) q[i] = std::clamp(p[i], -half[i], half[i]);
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<btSphereShape*>(c->shape.get())->getRadius();
            if (p.length() > r) q = p.normalized() * r;
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<btCapsuleShape*>(c->shape.get());
            int up = cap->getUpAxis();
            float half = cap->getHalfHeight();
            btVector3 s(0, 0, 0);
            // Nearest point on the capsule's inner segment, whose half length leaves out the round
            // caps. With up = y, half 1, radius 0.5 and p (0, 3, 0), s is (0, 1, 0) and q is (0,
            // 1.5, 0).
            s[up] = std::clamp(p[up], -half, half);
            btVector3 d = p - s;
            if (d.length() > cap->getRadius()) q = s + d.normalized() * cap->getRadius();
            break;
        }
        case CONVEX_HULL_SHAPE_PROXYTYPE: {
            // A sphere of radius zero stands in for the point, so GJK measures point against hull.
            btSphereShape dot(0.0f);
            btVoronoiSimplexSolver simplex;
            btGjkEpaPenetrationDepthSolver epa;
            btGjkPairDetector gjk(&dot, static_cast<btConvexShape*>(c->shape.get()), &simplex, &epa);
            btGjkPairDetector::ClosestPointInput in;
            in.m_transformA = btTransform(btQuaternion::getIdentity(), p);
            // The hull sits at identity, so the "world" point GJK returns is already in shape
            // space.
            in.m_transformB = btTransform::getIdentity();
            btPointCollector out;
            gjk.getClosestPoints(in, out, nullptr);
            // Without a positive distance the point is in or on the hull, and q stays p.
            if (out.m_hasResult && out.m_distance > 0) q = out.m_pointInWorld;
            break;
        }
        // Other shapes are answered by their local bounding box, so the result can lie off the
        // real surface.
        default: {
            btVector3 mn, mx;
            c->shape->getAabb(btTransform::getIdentity(), mn, mx);
            for (int i = 0; i < 3; ++i) q[i] = std::clamp(p[i], mn[i], mx[i]);
            break;
        }
    }
    return t * q;
}

}  // namespace qm
