// The physics world over Bullet. Sections, in order:
//   helpers and Bullet hooks   record lookups, joint frames, shape measures,
//                              the broadphase filter, material combining on
//                              contact, the continuous sweep, ContactSolver,
//                              DynamicsWorld
//   the world                  poses, the near callback and the pair filter's
//                              cached answer, construction
//   settings                   solver iterations, gravity, layer and pair ignores
//   records                    creating and destroying bodies and colliders
//   shapes and colliders       building shapes, adding colliders, attaching, materials
//   bodies                     rebuilding bodies, poses, velocities, forces, sleep
//   joints                     creating and configuring joints, solve order,
//                              feedback, breaking, distance springs
//   stepping                   sub-steps, touches and their events, Step, bounds
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

namespace qm {

// ---- helpers and Bullet hooks ----

namespace {

// Bullet's filtering hooks are global; they consult the world being stepped
// or queried.
PhysicsWorld* s_active = nullptr;
// Counts changes of a collider's body, whichever world they happen in. AttachCollider raises it
// once when the body really changes and leaves it alone on a plain refresh, so a reader of
// AttachmentChanges can compare a remembered number instead of walking the colliders.
uint64_t s_attachmentChanges = 0;

// Stored as the Bullet object's user index, these say which record type its user pointer holds.
// The index has to be tested before the pointer is cast, as the lookups below do.
constexpr int KIND_BODY = PhysicsWorld::KIND_BODY;
constexpr int KIND_COLLIDER = PhysicsWorld::KIND_COLLIDER;
// Floor for half extents and radii in BuildShape, so a collider scaled to zero still gets a shape
// with some thickness. A box of size 0 ends up with half extents of 0.0001.
constexpr float MIN_EXTENT = 1e-4f;
// Kept as a positive depth; the constructor negates it, because Bullet counts penetration as a
// negative distance.
constexpr float SPLIT_IMPULSE_DEPTH = 0.005f;

// Decides whose combine mode applies when two materials disagree: the higher rank wins, in the
// order Average, Minimum, Multiply, Maximum. The return after the switch covers a value outside
// the enum, which then ranks as Average.
int Rank(PhysicMaterialCombine m) {
    switch (m) {
        case PhysicMaterialCombine::Average: return 0;
        case PhysicMaterialCombine::Minimum: return 1;
        case PhysicMaterialCombine::Multiply: return 2;
        case PhysicMaterialCombine::Maximum: return 3;
    }
    return 0;
}

// A trigger on a body has its own Bullet object, so the second case returns the body it is
// attached to. A collider without a body gives null, which the filters read as static ground.
PhysBody* BodyOfObject(const btCollisionObject* o) {
    if (o->getUserIndex() == KIND_BODY) return static_cast<PhysBody*>(o->getUserPointer());
    if (o->getUserIndex() == KIND_COLLIDER) return static_cast<PhysCollider*>(o->getUserPointer())->body;
    return nullptr;
}

// Null counts as not dynamic, so a static collider can be passed straight in as its missing body.
bool IsDynamic(const PhysBody* b) { return b && !b->isKinematic; }

// The collider an object stands for when it stands for one: a standalone
// collider, or a body whose shape is its only collider's.
const PhysCollider* SingleColliderOf(const btCollisionObject* o) {
    if (o->getUserIndex() == KIND_COLLIDER) return static_cast<const PhysCollider*>(o->getUserPointer());
    if (o->getUserIndex() != KIND_BODY) return nullptr;
    auto* b = static_cast<const PhysBody*>(o->getUserPointer());
    // A direct body hands Bullet the collider's shape itself, so no per-child callback runs for it
    // and the object-level test has to do the collider check. With a compound the answer is null
    // and ChildShapesMayCollide decides child by child.
    return b->direct ? b->only : nullptr;
}

// The collider behind every contact point of the object, when it has one.
PhysCollider* OnlyColliderOf(const btCollisionObject* o) {
    if (o->getUserIndex() == KIND_COLLIDER) return static_cast<PhysCollider*>(o->getUserPointer());
    if (o->getUserIndex() != KIND_BODY) return nullptr;
    auto* b = static_cast<PhysBody*>(o->getUserPointer());
    // Looser than SingleColliderOf: it also answers for a lone collider sitting off centre inside
    // a compound, since every contact of that body still belongs to it.
    return b->only;
}

// Bullet asks this for child shapes when a compound is involved. The user pointers are the records
// BuildShape put on the shapes; a shape without one, such as the sphere of a continuous sweep, is
// let through.
bool ChildShapesMayCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* c0 = static_cast<const PhysCollider*>(s0->getUserPointer());
    auto* c1 = static_cast<const PhysCollider*>(s1->getUserPointer());
    if (!c0 || !c1 || !s_active) return true;
    return s_active->ShouldCollide(c0, c1);
}

// Runs as Bullet adds a contact point. The wrappers carry the child shape that was hit, so two
// colliders of one body can have different friction. The results are stored in the point itself,
// which is why SetMaterial throws existing contacts away. If either shape has no record, the
// values Bullet combined stay.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                  int, int) {
    auto* c0 = static_cast<const PhysCollider*>(w0->getCollisionShape()->getUserPointer());
    auto* c1 = static_cast<const PhysCollider*>(w1->getCollisionShape()->getUserPointer());
    if (!c0 || !c1) return true;
    const auto& m0 = c0->material;
    const auto& m1 = c1->material;
    cp.m_combinedFriction = CombineMaterialValue(m0.dynamicFriction, m0.frictionCombine, m1.dynamicFriction,
                                                 m1.frictionCombine);
    cp.m_combinedRestitution =
        CombineMaterialValue(m0.bounciness, m0.bounceCombine, m1.bounciness, m1.bounceCombine);
    return true;
}

// Object pairs that can never touch: parts of one body, or two colliders
// without bodies. The rest is decided every step in the near callback, so
// switching a filter on or off never loses a broadphase pair.
struct BroadphaseFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        if (o0->getUserIndex() == 0 || o1->getUserIndex() == 0) return true;
        PhysBody* b0 = BodyOfObject(o0);
        PhysBody* b1 = BodyOfObject(o1);
        // Both null means two colliders without bodies. Attaching or detaching takes the
        // collider's object out of the world and rebuilds the body, so the question is put again
        // when the answer could change. A trigger against its own body falls to the next line,
        // where both sides are the same record.
        if (!b0 && !b1) return false;
        return b0 != b1;
    }
};

// Expects a unit vector. It crosses with the x axis unless v lies close to it, where that product
// would nearly vanish. For v = (1, 0, 0) the y axis is taken and the result is (0, 0, 1).
btVector3 Orthogonal(const btVector3& v) {
    btVector3 a = std::fabs(v.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
    return v.cross(a).normalized();
}

// Rotation whose x column is `axis` and y column `secondary` made orthogonal.
btQuaternion JointFrame(btVector3 axis, btVector3 secondary) {
    // A zero axis cannot be normalized, so it falls back to x.
    if (axis.length2() < 1e-10f) axis = btVector3(1, 0, 0);
    axis.normalize();
    btVector3 z = axis.cross(secondary);
    // A secondary axis that is zero or parallel to the main one leaves no plane to build on, so a
    // perpendicular is chosen. With axis (1, 0, 0) and secondary (2, 0, 0), z becomes (0, -1, 0)
    // and y becomes (0, 0, 1).
    if (z.length2() < 1e-10f) z = axis.cross(Orthogonal(axis));
    z.normalize();
    // Both factors are unit length and perpendicular, so y needs no normalizing. It equals the
    // secondary axis with its part along the main axis taken out, and the three axes form a
    // right-handed set.
    btVector3 y = z.cross(axis);
    // Bullet takes the nine values row by row, so listing the x parts first puts the axes into the
    // columns.
    btMatrix3x3 m(axis.x(), y.x(), z.x(), axis.y(), y.y(), z.y(), axis.z(), y.z(), z.z());
    btQuaternion q;
    m.getRotation(q);
    return q;
}

// The result serves as a weight in RebuildBody, for the centre of mass and for sharing out the
// body's mass. The floor of 1e-9 keeps the total above zero there, since the shares are divided by
// it. A capsule with radius 0.5 and height 2 has a cylinder of length 1, giving 0.524 + 0.785 =
// 1.309. Mesh shapes count with the volume of their bounding box.
float ShapeVolume(const PhysCollider* c) {
    switch (c->kind) {
        case PhysShapeKind::Box: return std::max(c->size.x() * c->size.y() * c->size.z(), 1e-9f);
        case PhysShapeKind::Sphere: return std::max(4.18879f * c->radius * c->radius * c->radius, 1e-9f);
        case PhysShapeKind::Capsule: {
            float r = c->radius;
            float cyl = std::max(0.0f, c->height - 2 * r);
            return std::max(4.18879f * r * r * r + SIMD_PI * r * r * cyl, 1e-9f);
        }
        default: {
            btVector3 mn, mx;
            c->shape->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 d = mx - mn;
            return std::max(d.x() * d.y() * d.z(), 1e-9f);
        }
    }
}

bool Finite(float v) { return std::isfinite(v); }

// The two sides are multiplied by different odd constants, so (a, b) and (b, a) generally land in
// different slots; callers pass the smaller id first. TouchOf masks the result down to its table
// size.
size_t PairHash(uint64_t a, uint64_t b) {
    return static_cast<size_t>((a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full));
}

// Radius of a sphere about the collider's centre that fits inside it.
float InnerRadius(const PhysCollider* c) {
    // RebuildBody uses the smallest of these over a body's colliders both as the motion that
    // triggers a sweep and as the swept sphere's radius. A box of 2 x 0.2 x 1 gives 0.1, half its
    // thinnest side. Hulls and other shapes go by half the thinnest side of their bounding box.
    const btCollisionShape* s = c->shape.get();
    switch (s->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: return static_cast<const btSphereShape*>(s)->getRadius();
        case CAPSULE_SHAPE_PROXYTYPE: return static_cast<const btCapsuleShape*>(s)->getRadius();
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 half = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
            return half[half.minAxis()];
        }
        default: {
            btVector3 mn, mx;
            s->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 half = (mx - mn) * 0.5f;
            return half[half.minAxis()];
        }
    }
}

// The first surface a continuous body's swept sphere meets, among the
// colliders its own would touch.
struct ContinuousSweep : btCollisionWorld::ClosestConvexResultCallback {
    btRigidBody* self;
    float allowedPenetration;
    ContinuousSweep(btRigidBody* body, const btVector3& from, const btVector3& to, float allowed)
        : ClosestConvexResultCallback(from, to), self(body), allowedPenetration(allowed) {
        // The sweep takes over the body's own Bullet filter bits. The proxy exists only while the
        // body is in the world, so a sweep can't be set up for one that is out of it.
        m_collisionFilterGroup = body->getBroadphaseProxy()->m_collisionFilterGroup;
        m_collisionFilterMask = body->getBroadphaseProxy()->m_collisionFilterMask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Objects without contact response are triggers; stopping at one would halt the body in
        // mid-air. The world's filter comes last, so ignored layers, ignored pairs and jointed
        // bodies don't stop the sweep either.
        if (o == self || !o->hasContactResponse() || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
        return !s_active || s_active->ObjectsMayTouch(self, o);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* o = r.m_hitCollisionObject;
        // Bullet reports the normal either in world space or in the hit object's space; the test
        // against the motion below needs it in world space.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Moving along or away from the surface: no time of impact.
        if (n.dot(m_convexToWorld - m_convexFromWorld) >= -allowedPenetration) return 1.0f;
        // For a compound, Bullet passes the child's index in the triangle index field. Without
        // shape info the index is -1, and a body with several colliders then yields null, in which
        // case the hit is kept without the per-collider test.
        PhysCollider* hit = PhysicsWorld::ColliderOf(o, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        auto* body = static_cast<const PhysBody*>(self->getUserPointer());
        if (hit && s_active && self->getUserIndex() == KIND_BODY) {
            // The sphere stands for the whole body, so the hit counts as soon as one of the body's
            // colliders would collide with the surface. Returning 1 without calling the base class
            // leaves the closest hit found so far unchanged, which passes over this surface.
            bool any = false;
            for (const PhysCollider* c : body->children) any = any || s_active->ShouldCollide(c, hit);
            if (!any) return 1.0f;
        }
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

}  // namespace

// Bullet's solver, handing each solved group's manifolds to the world.
class ContactSolver final : public btSequentialImpulseConstraintSolver {
public:
    explicit ContactSolver(PhysicsWorld* world) : _world(world) {}
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* draw, btDispatcher* dispatcher) override {
        btScalar r = btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds,
                                                                    constraints, numConstraints, info, draw, dispatcher);
        // Has to follow the base call: the impulses are written back to the contact points when
        // the solver finishes, and CollectSolved sums them.
        _world->CollectSolved(manifolds, numManifolds);
        return r;
    }

private:
    // Not owned. The world creates this solver in its constructor and passes itself in.
    PhysicsWorld* _world;
};

namespace {

// Bullet clamps the motion of continuous bodies only for convex shapes, and
// every body here is a compound; this clamps them the same way, with a sphere
// swept from the start of the sub-step to where it would end.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    // Bullet's loop with the rest test of PhysicsWorld::AtRest in place of its
    // speed test.
    void updateActivationState(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            const int state = b->getActivationState();
            // Sleeping bodies and those with deactivation disabled keep their state here. For the
            // rest, time at rest adds up in the deactivation timer, and one sub-step of real
            // motion resets it to zero.
            if (state != ISLAND_SLEEPING && state != DISABLE_DEACTIVATION) {
                // An object that is not one of the world's bodies has no record to keep mean
                // velocities in, so it counts as moving.
                auto* body = b->getUserIndex() == KIND_BODY ? static_cast<PhysBody*>(b->getUserPointer()) : nullptr;
                if (body && PhysicsWorld::AtRest(*body, timeStep)) {
                    b->setDeactivationTime(b->getDeactivationTime() + timeStep);
                } else {
                    b->setDeactivationTime(0);
                    b->setActivationState(ACTIVE_TAG);
                }
            }
            if (b->wantsSleeping()) {
                if (b->isStaticOrKinematicObject()) {
                    b->setActivationState(ISLAND_SLEEPING);
                } else {
                    // The body is only marked as willing. Bullet puts a whole island to sleep at
                    // once, when its members are ready, so a body resting on a moving one stays
                    // awake. The speeds are cleared after the island has actually gone to sleep.
                    if (b->getActivationState() == ACTIVE_TAG) b->setActivationState(WANTS_DEACTIVATION);
                    if (b->getActivationState() == ISLAND_SLEEPING) {
                        b->setAngularVelocity(btVector3(0, 0, 0));
                        b->setLinearVelocity(btVector3(0, 0, 0));
                    }
                }
            } else if (b->getActivationState() != DISABLE_DEACTIVATION) {
                b->setActivationState(ACTIVE_TAG);
            }
        }
    }

    void integrateTransforms(btScalar timeStep) override {
        // The base call below overwrites the transforms, so the start of each continuous body is
        // noted first. Bodies that are not continuous have a threshold of 0 and are skipped here.
        _starts.clear();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            if (b->getCcdSquareMotionThreshold() > 0 && b->isActive() && !b->isStaticOrKinematicObject())
                _starts.push_back({b, b->getWorldTransform()});
        }
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        // Clamping runs after all bodies have moved, so the sweep meets the others at the end of
        // the sub-step.
        for (const Start& s : _starts) Clamp(s.body, s.pose, timeStep);
    }

private:
    struct Start {
        btRigidBody* body;
        btTransform pose;
    };
    // A member rather than a local, so its storage is reused from one sub-step to the next.
    std::vector<Start> _starts;

    void Clamp(btRigidBody* b, const btTransform& start, btScalar timeStep) {
        btVector3 from = start.getOrigin();
        btVector3 to = b->getWorldTransform().getOrigin();
        // Short moves can't carry the body through a surface, so they skip the costly sweep. With
        // a threshold of 0.1, a move of 0.05 compares 0.0025 against 0.01 and returns.
        if ((to - from).length2() <= b->getCcdSquareMotionThreshold()) return;
        ContinuousSweep sweep(b, from, to, getDispatchInfo().m_allowedCcdPenetration);
        btSphereShape sphere(b->getCcdSweptSphereRadius());
        // Stopped on the surface rather than in it: a penetration would be
        // pushed out with a velocity that outlasts the contact.
        convexSweepTest(&sphere, btTransform(start.getBasis(), from), btTransform(start.getBasis(), to), sweep, 0.0f);
        if (!sweep.hasHit() || !(sweep.m_closestHitFraction < 1)) return;
        btTransform clamped;
        // The start pose is integrated again over the shortened time, so rotation is cut back
        // together with translation. With a sub-step of 0.005 s and a hit at fraction 0.4, the
        // body moves for 0.002 s. Its velocity is untouched, and the remaining time is not made
        // up.
        btTransformUtil::integrateTransform(start, b->getLinearVelocity(), b->getAngularVelocity(),
                                            timeStep * sweep.m_closestHitFraction, clamped);
        b->proceedToTransform(clamped);
    }
};

}  // namespace

// ---- the world ----

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

// The result does not depend on the order of the two materials, since equal ranks mean equal
// modes. For example 0.4 with Average against 0.8 with Maximum uses Maximum and gives 0.8, while
// two Average materials would give 0.6.
float CombineMaterialValue(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb) {
    PhysicMaterialCombine m = Rank(ma) >= Rank(mb) ? ma : mb;
    switch (m) {
        case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

// An offset without rotation. A capsule's direction is handled by the choice of shape class in
// BuildShape, not here.
btTransform PhysCollider::ShapeLocal() const { return btTransform(btQuaternion::getIdentity(), center); }

// A record's pose is that of the object's origin, while Bullet places a rigid body at its centre
// of mass. This goes from the first to the second; the axes stay the same. An unrotated pose at
// (0, 1, 0) with centre of mass (0, 0.5, 0) gives (0, 1.5, 0).
btTransform PhysBody::ComFrame() const { return pose * btTransform(btQuaternion::getIdentity(), centerOfMass); }

// The inverse of ComFrame, starting from where Bullet has the body now: (0, 1.5, 0) with the same
// centre of mass goes back to (0, 1, 0).
btTransform PhysicsWorld::SteppedPose(const PhysBody* b) {
    return b->rb->getCenterOfMassTransform() * btTransform(btQuaternion::getIdentity(), -b->centerOfMass);
}

// Between sub-steps the stored pose of a dynamic body is still the one from before the step, so it
// is worked out from Bullet. Kinematic poses are stored in every sub-step and can be read
// directly.
btTransform PhysicsWorld::PoseNow(const PhysBody* b) const {
    return _posesStepped && !b->isKinematic ? SteppedPose(b) : b->pose;
}

// Applies the world's per-step filter, then Bullet's own narrow phase.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    if (s_active && !s_active->PairMayTouch(pair)) {
        // A filtered pair keeps no manifold: its contacts would still push.
        if (pair.m_algorithm) {
            // The algorithm lives in memory handed out by the dispatcher, so it is destroyed by
            // hand and its storage given back rather than deleted. Clearing the pointer makes
            // Bullet create a new one if the pair is allowed again.
            pair.m_algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// The filter's answer for a pair is kept in the pair (a field Bullet leaves
// to its users) until anything it reads changes.
bool PhysicsWorld::PairMayTouch(btBroadphasePair& pair) const {
    // The low bit holds the answer and the bits above it the epoch it was worked out in: epoch 5
    // with "may touch" is stored as 11. A new pair holds null, which reads as epoch 0. Objects
    // enter the world through RefreshCollider or RebuildBody, which raise the epoch first.
    // Whatever the filter reads must raise _filterEpoch when it changes, or old answers stay in
    // use.
    auto known = reinterpret_cast<uintptr_t>(pair.m_internalInfo1);
    if ((known >> 1) == _filterEpoch) return (known & 1) != 0;
    bool touch = ObjectsMayTouch(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject),
                                 static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
    pair.m_internalInfo1 = reinterpret_cast<void*>((_filterEpoch << 1) | (touch ? 1u : 0u));
    return touch;
}

bool PhysicsWorld::ObjectsMayTouch(const btCollisionObject* o0, const btCollisionObject* o1) const {
    if (!o0->getUserIndex() || !o1->getUserIndex()) return true;
    PhysBody* b0 = BodyOfObject(o0);
    PhysBody* b1 = BodyOfObject(o1);
    const PhysCollider* c0 = SingleColliderOf(o0);
    const PhysCollider* c1 = SingleColliderOf(o1);
    // Triggers are kept out of compounds, so a trigger has an object of its own and the
    // single-collider lookup finds it. A null on either side therefore means there are no triggers
    // hidden in it.
    bool trigger = (c0 && c0->isTrigger) || (c1 && c1->isTrigger);
    if ((b0 && !b0->detectCollisions) || (b1 && !b1->detectCollisions)) return false;
    // Contacts need a dynamic body; triggers any body.
    if (!trigger && !IsDynamic(b0) && !IsDynamic(b1)) return false;
    // With several colliders on one side the answer may differ from child to child, so the pair
    // passes here and ChildShapesMayCollide sorts it out.
    if (c0 && c1 && !ShouldCollide(c0, c1)) return false;
    return BodiesMayTouch(b0, b1);
}

PhysicsWorld::PhysicsWorld() {
    _config = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
    _dispatcher->setNearCallback(&NearCallback);
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<ContactSolver>(this);
    // The Bullet world keeps plain pointers to the four parts made before it, and to the filter
    // set below, so they must outlive it.
    _world = std::make_unique<DynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _config.get());
    _filter = std::make_unique<BroadphaseFilter>();
    _world->getPairCache()->setOverlapFilterCallback(_filter.get());
    _world->setGravity(_gravity);
    // Contacts closing slower than this do not bounce, which lets bouncy bodies come to rest.
    _world->getSolverInfo().m_restitutionVelocityThreshold = 2.0f;
    _world->getSolverInfo().m_numIterations = DEFAULT_SOLVER_ITERATIONS;
    // Penetrations deeper than this (landings) are pushed apart without adding
    // velocity, so bodies do not hop. Shallower ones, which every resting
    // contact has, stay in the velocity solve where friction holds them: the
    // split push has no friction, and a stack creeps sideways under it.
    _world->getSolverInfo().m_splitImpulsePenetrationThreshold = -SPLIT_IMPULSE_DEPTH;
    // Stands in for the other side of a joint that has no connected body. It has no mass and is
    // not added to the world; being at the origin, it lets a connected anchor be given in world
    // coordinates.
    _fixedBody = std::make_unique<btRigidBody>(0.0f, nullptr, nullptr);
    _emptyShape = std::make_unique<btEmptyShape>();
    // These three hooks are process-wide in Bullet. Another world would install the same
    // functions, and they find the world concerned through s_active.
    gContactAddedCallback = &ContactAdded;
    gCompoundChildShapePairCallback = &ChildShapesMayCollide;
    gCompoundCompoundChildShapePairCallback = &ChildShapesMayCollide;
    for (auto& m : _layerMask) m = 0xFFFFFFFFu;
    s_active = this;
}

PhysicsWorld::~PhysicsWorld() {
    // The order matters. Joints go first, because their constraints refer to the rigid bodies.
    // Colliders go before bodies, because DestroyBody would otherwise turn the attached ones into
    // static colliders first. Each call removes the last entry of its list, which ends the loops.
    s_active = this;
    while (!_joints.empty()) DestroyJoint(_joints.back().get());
    while (!_colliders.empty()) DestroyCollider(_colliders.back().get());
    while (!_bodies.empty()) DestroyBody(_bodies.back().get());
    s_active = nullptr;
}

// Has to run before Bullet is entered on behalf of this world, because the global hooks ask
// s_active. Step and the calls that rebuild colliders or bodies do it themselves.
void PhysicsWorld::Activate() { s_active = this; }

uint64_t PhysicsWorld::AttachmentChanges() { return s_attachmentChanges; }

// ---- settings ----

void PhysicsWorld::SetSolverIterations(int iterations) {
    // Zero or negative counts become 1, so contacts and joints get at least one pass.
    _world->getSolverInfo().m_numIterations = std::max(1, iterations);
}

int PhysicsWorld::SolverIterations() const { return _world->getSolverInfo().m_numIterations; }

void PhysicsWorld::SetGravity(const btVector3& g) {
    _gravity = g;
    _world->setGravity(g);
    // Bodies outside the world need nothing here: they pick up the stored gravity in
    // AddBodyToWorld. Live ones are woken, or a sleeping body would hang where it rested under the
    // old gravity.
    for (PhysBody* b : _liveBodies) {
        if (b->useGravity) b->rb->setGravity(g);
        b->rb->activate(true);
    }
}

void PhysicsWorld::SetIgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    // Raised so that the answers PairMayTouch cached under the old masks are worked out again.
    ++_filterEpoch;
    if (ignore) {
        // ShouldCollide reads just the row of its first collider's layer, so the mask must stay
        // symmetric. Ignoring 3 and 5 clears bit 5 in row 3 and bit 3 in row 5.
        _layerMask[a] &= ~(1u << b);
        _layerMask[b] &= ~(1u << a);
    } else {
        _layerMask[a] |= 1u << b;
        _layerMask[b] |= 1u << a;
    }
    // Pairs already touching across these layers drop or pick up contacts now.
    auto* cache = _world->getPairCache();
    // Cleaning drops a pair's contacts but leaves the pair in the cache, so the near callback can
    // decide about it afresh in the next step.
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) cache->cleanOverlappingPair(pairs[i], _dispatcher.get());
    if (ignore) DropTouching([&](const PhysCollider* x, const PhysCollider* y) {
            return (x->layer == a && y->layer == b) || (x->layer == b && y->layer == a);
        });
    // A sleeping body may have been resting on something it now falls through, and it would not
    // notice by itself.
    WakeAll();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (_layerMask[a] & (1u << b)) == 0;
}

// Sorting first makes the key the same from both sides: 7 and 3 give 3 in the upper half and 7 in
// the lower. Keys stay unique while ids fit in 32 bits.
uint64_t PhysicsWorld::PairId(uint64_t a, uint64_t b) {
    if (a > b) std::swap(a, b);
    return (a << 32) ^ b;
}

void PhysicsWorld::IgnoreCollision(PhysCollider* a, PhysCollider* b, bool ignore) {
    if (!a || !b) return;
    ++_filterEpoch;
    uint64_t key = PairId(a->id, b->id);
    if (ignore) {
        // The two lists record who ignores whom, so DestroyCollider can find its pairs without
        // searching the whole set. Adding to them only on a first insert keeps repeated calls from
        // leaving duplicates.
        if (_ignoredPairs.insert(key).second) {
            _ignoresOf[a->id].push_back(b->id);
            _ignoresOf[b->id].push_back(a->id);
        }
        DropTouching([&](const PhysCollider* x, const PhysCollider* y) {
            return (x == a && y == b) || (x == b && y == a);
        });
    } else if (_ignoredPairs.erase(key)) {
        // An emptied list is removed from the map, so colliders without ignores take no entry.
        auto unlink = [&](uint64_t from, uint64_t other) {
            auto& v = _ignoresOf[from];
            v.erase(std::remove(v.begin(), v.end(), other), v.end());
            if (v.empty()) _ignoresOf.erase(from);
        };
        unlink(a->id, b->id);
        unlink(b->id, a->id);
    }
    // Contacts the pair already has would still push, or keep an old filter result, so they are
    // discarded. ObjectOf may return null for a collider that is out of the world, and CleanPair
    // accepts that.
    CleanPair(ObjectOf(a), ObjectOf(b));
    if (a->body && a->body->inWorld) a->body->rb->activate(true);
    if (b->body && b->body->inWorld) b->body->rb->activate(true);
}

bool PhysicsWorld::GetIgnoreCollision(const PhysCollider* a, const PhysCollider* b) const {
    if (!a || !b) return false;
    return _ignoredPairs.count(PairId(a->id, b->id)) != 0;
}

bool PhysicsWorld::ShouldCollide(const PhysCollider* a, const PhysCollider* b) const {
    if (a == b) return false;
    if (a->body && a->body == b->body) return false;
    // An ignored pair overrides everything below, including a body's include layers. The empty
    // check spares the lookup in the common case, as this runs for child shapes inside the narrow
    // phase.
    if (!_ignoredPairs.empty() && _ignoredPairs.count(PairId(a->id, b->id))) return false;
    int la = a->layer & 31, lb = b->layer & 31;
    bool collide = (_layerMask[la] >> lb) & 1u;
    // Later rules win: the layer matrix first, then the include masks, then the exclude masks. Say
    // layers 2 and 4 ignore each other. If the body on layer 2 includes bit 4 they collide after
    // all; if the body on layer 4 also excludes bit 2, they don't.
    if ((a->body && ((a->body->includeLayers >> lb) & 1u)) || (b->body && ((b->body->includeLayers >> la) & 1u)))
        collide = true;
    if ((a->body && ((a->body->excludeLayers >> lb) & 1u)) || (b->body && ((b->body->excludeLayers >> la) & 1u)))
        collide = false;
    return collide;
}

// Bodies joined with collision off do not touch. SetJointInWorld enters the link on both bodies,
// so searching one list is enough. A missing body can't be joined and passes.
bool PhysicsWorld::BodiesMayTouch(const PhysBody* a, const PhysBody* b) const {
    if (!a || !b) return true;
    const std::vector<PhysBody*>& joined = a->unjoinedContacts;
    return std::find(joined.begin(), joined.end(), b) == joined.end();
}

// ---- records ----

PhysCollider* PhysicsWorld::CreateCollider(void* owner) {
    auto c = std::make_unique<PhysCollider>();
    c->owner = owner;
    // Colliders and bodies draw from one rising counter, and ids are not reused. Children, live
    // bodies and touch pairs are ordered by id, which makes results independent of memory
    // addresses.
    c->id = _nextId++;
    _colliders.push_back(std::move(c));
    return _colliders.back().get();
}

void PhysicsWorld::DestroyCollider(PhysCollider* c) {
    if (!c) return;
    Activate();
    ++_filterEpoch;
    // Kept touches hold raw collider pointers, so they go before the record does. As a result no
    // Exit event follows for them.
    DropTouching([&](const PhysCollider* x, const PhysCollider* y) { return x == c || y == c; });
    AttachCollider(c, nullptr);
    // Still needed after detaching: for a collider that had no body, AttachCollider amounts to a
    // refresh, which can put it back into the world. Detaching from a body ends in the same
    // refresh.
    RemoveColliderFromWorld(c);
    auto it = _ignoresOf.find(c->id);
    if (it != _ignoresOf.end()) {
        // The ignore is recorded from both sides, so the partner's list must lose this id too, not
        // just the set of pairs.
        for (uint64_t other : it->second) {
            _ignoredPairs.erase(PairId(c->id, other));
            auto jt = _ignoresOf.find(other);
            if (jt != _ignoresOf.end()) {
                auto& v = jt->second;
                v.erase(std::remove(v.begin(), v.end(), c->id), v.end());
                if (v.empty()) _ignoresOf.erase(jt);
            }
        }
        _ignoresOf.erase(c->id);
    }
    _colliders.erase(std::remove_if(_colliders.begin(), _colliders.end(),
                                    [&](const std::unique_ptr<PhysCollider>& p) { return p.get() == c; }),
                     _colliders.end());
}

PhysBody* PhysicsWorld::CreateBody(void* owner) {
    auto b = std::make_unique<PhysBody>();
    b->owner = owner;
    b->id = _nextId++;
    // Mass, inertia and shape are placeholders until RebuildBody sets the real ones. There is no
    // motion state, so poses are read from and written to the rigid body directly. The body joins
    // the world once it is made live.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, _emptyShape.get(), btVector3(1, 1, 1));
    b->rb = std::make_unique<btRigidBody>(info);
    b->rb->setUserPointer(b.get());
    b->rb->setUserIndex(KIND_BODY);
    b->rb->setSleepingThresholds(SLEEP_SPEED, SLEEP_ANGULAR_SPEED);
    b->compound = std::make_unique<btCompoundShape>(false);
    _bodies.push_back(std::move(b));
    return _bodies.back().get();
}

void PhysicsWorld::DestroyBody(PhysBody* b) {
    if (!b) return;
    Activate();
    ++_filterEpoch;
    while (!b->joints.empty()) DestroyJoint(b->joints.back());
    // Its colliders stay where they are, as static colliders.
    auto attached = b->colliders;
    // Walks a copy, because AttachCollider erases from the body's own list.
    for (PhysCollider* c : attached) {
        // While attached, a collider's pose is relative to its body; on its own it is a world
        // pose. AttachCollider does not convert it, so that happens here: with the body at (0, 5,
        // 0), unrotated, and the collider at (1, 0, 0), it stays at (1, 5, 0).
        c->pose = b->pose * c->pose;
        AttachCollider(c, nullptr);
    }
    // Comes after the loop, since each detach rebuilds the body and puts a live one back into the
    // world.
    RemoveBodyFromWorld(b);
    _bodies.erase(std::remove_if(_bodies.begin(), _bodies.end(),
                                 [&](const std::unique_ptr<PhysBody>& p) { return p.get() == b; }),
                  _bodies.end());
}

// The object that stands for the collider in the world now. A collider that
// was once standalone keeps its idle object after joining a body's compound.
btCollisionObject* PhysicsWorld::ObjectOf(PhysCollider* c) {
    if (c->object && c->inWorld) return c->object.get();
    if (c->body && c->body->inWorld) return c->body->rb.get();
    return nullptr;
}

// Objects without a broadphase handle are not in the world and have no pair to clean.
void PhysicsWorld::CleanPair(btCollisionObject* a, btCollisionObject* b) {
    if (!a || !b || !a->getBroadphaseHandle() || !b->getBroadphaseHandle()) return;
    auto* cache = _world->getPairCache();
    if (btBroadphasePair* p = cache->findPair(a->getBroadphaseHandle(), b->getBroadphaseHandle()))
        cache->cleanOverlappingPair(*p, _dispatcher.get());
}

void PhysicsWorld::WakeAll() {
    // Kinematic bodies are left out; StirKinematic sets their state at the start of a step.
    for (PhysBody* b : _liveBodies)
        if (!b->isKinematic) b->rb->activate(true);
}

template <typename Pred>
void PhysicsWorld::DropTouching(Pred pred) {
    // A forgotten pair gets no Exit event, and if it still touches in the next step it counts as a
    // new Enter. Erasing keeps the remaining order, which the merge in Step relies on.
    std::erase_if(_touching, [&](const Kept& t) { return pred(t.a, t.b); });
}

// ---- shapes and colliders ----

static bool Finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

void PhysicsWorld::BuildShape(PhysCollider* c) {
    // A concave mesh serves only static ground; on a body or as a trigger it is
    // replaced by its convex hull.
    PhysShapeKind kind = c->kind;
    // The shape depends on whether the collider has a body, so c->body must be set before this
    // runs, as AttachCollider does. A change of either condition calls for a rebuild.
    if (kind == PhysShapeKind::TriangleMesh && (c->body || c->isTrigger)) kind = PhysShapeKind::ConvexMesh;
    c->meshData.reset();
    switch (kind) {
        case PhysShapeKind::Box: {
            // Negative sizes, as from a mirrored scale, are taken by their absolute value.
            btVector3 half(std::max(std::fabs(c->size.x()) * 0.5f, MIN_EXTENT),
                           std::max(std::fabs(c->size.y()) * 0.5f, MIN_EXTENT),
                           std::max(std::fabs(c->size.z()) * 0.5f, MIN_EXTENT));
            // Bullet takes the margin out of the box's inside, so the outer size stays. It must be
            // smaller than the thinnest half extent: a plate 0.02 thick has a half extent of 0.01
            // and gets a margin of 0.005, while a unit cube gets 0.04.
            float margin = std::min(0.04f, half[half.minAxis()] * 0.5f);
            auto box = std::make_unique<btBoxShape>(half);
            box->setMargin(margin);
            c->shape = std::move(box);
            break;
        }
        case PhysShapeKind::Sphere:
            c->shape = std::make_unique<btSphereShape>(std::max(std::fabs(c->radius), MIN_EXTENT));
            break;
        case PhysShapeKind::Capsule: {
            float r = std::max(std::fabs(c->radius), MIN_EXTENT);
            // The height includes the two round ends, while Bullet wants the length between them.
            // Height 2 with radius 0.5 leaves 1; a height below the diameter leaves 0, which is a
            // sphere.
            float cyl = std::max(0.0f, std::fabs(c->height) - 2 * r);
            if (c->direction == 0)
                c->shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (c->direction == 2)
                c->shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            else
                c->shape = std::make_unique<btCapsuleShape>(r, cyl);
            break;
        }
        case PhysShapeKind::ConvexMesh: {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const auto& v : c->vertices)
                if (Finite(v)) hull->addPoint(v, false);
            // Points that are not finite were left out above. If none remain, a single point at
            // the origin keeps the hull from being empty.
            if (hull->getNumPoints() == 0) hull->addPoint(btVector3(0, 0, 0), false);
            // The points were added without updating the bounds each time, so the bounds are
            // worked out once here, before anything reads them.
            hull->recalcLocalAabb();
            hull->setMargin(0.005f);
            c->shape = std::move(hull);
            break;
        }
        case PhysShapeKind::TriangleMesh: {
            size_t tris = c->indices.size() / 3;
            bool valid = tris > 0 && !c->vertices.empty();
            for (int i : c->indices) valid = valid && i >= 0 && static_cast<size_t>(i) < c->vertices.size();
            // Bullet's tree quantises the vertices: a point that is not finite has no place in it.
            for (const auto& v : c->vertices) valid = valid && Finite(v);
            // Bad indices, bad points or no triangles give a shape that touches nothing, rather
            // than letting Bullet read outside the arrays.
            if (!valid) {
                c->shape = std::make_unique<btEmptyShape>();
                break;
            }
            // Bullet keeps pointers into the collider's own vertices and indices instead of
            // copying them. Those vectors must therefore not be changed or resized while this
            // shape is in use, and meshData has to live as long as the shape does.
            c->meshData = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(tris), c->indices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(c->vertices.size()), const_cast<btScalar*>(&c->vertices[0].x()),
                static_cast<int>(sizeof(btVector3)));
            c->shape = std::make_unique<btBvhTriangleMeshShape>(c->meshData.get(), true);
            break;
        }
    }
    // ContactAdded and ChildShapesMayCollide find the collider through this pointer, so a newly
    // built shape can't go without it.
    c->shape->setUserPointer(c);
}

btTransform PhysicsWorld::ColliderWorldTransform(const PhysCollider* c) const {
    // An attached collider's pose is relative to its body. PoseNow makes this right between
    // sub-steps as well, when attached triggers have to follow bodies whose stored pose is still
    // old.
    if (c->body) return PoseNow(c->body) * c->pose * c->ShapeLocal();
    return c->pose * c->ShapeLocal();
}

// Bullet wakes a sleeping body when something touches it, not when its
// support goes or moves; this wakes the bodies around a static collider.
void PhysicsWorld::WakeAround(const PhysCollider* c) {
    // Applies to solid colliders without a body: a trigger supports nothing, and a body's
    // colliders wake their neighbours through the body.
    if (!c->object || !c->inWorld || c->body || c->isTrigger) return;
    struct Waker final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() == KIND_BODY && !o->isStaticOrKinematicObject()) o->activate();
            return true;
        }
    } waker;
    btVector3 min, max;
    c->object->getCollisionShape()->getAabb(c->object->getWorldTransform(), min, max);
    // Resting contacts can have a small gap up to the contact offset, so the box is widened by it
    // to reach the bodies lying on the collider.
    const btVector3 pad(CONTACT_OFFSET, CONTACT_OFFSET, CONTACT_OFFSET);
    _broadphase->aabbTest(min - pad, max + pad, waker);
}

// Bullet takes every awake kinematic body for a moving one and keeps awake
// whatever comes near it, so one standing still is put to sleep for the step.
// One that moves wakes what it touches (Bullet does) and what is joined to it.
void PhysicsWorld::StirKinematic(PhysBody* b) {
    btRigidBody* rb = b->rb.get();
    if (!b->kinematicMoved) {
        if (rb->getActivationState() != ISLAND_SLEEPING) {
            // Leftover speed would make the solver treat a standing platform as a moving one and
            // carry along what rests on it.
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
            rb->forceActivationState(ISLAND_SLEEPING);
        }
        return;
    }
    // Used up here, so a step without a new move lets the body go back to sleep.
    b->kinematicMoved = false;
    rb->forceActivationState(DISABLE_DEACTIVATION);
    for (const PhysJoint* j : b->joints) {
        PhysBody* other = j->body == b ? j->connected : j->body;
        if (j->inWorld && other && !other->isKinematic) other->rb->activate();
    }
}

void PhysicsWorld::RemoveColliderFromWorld(PhysCollider* c) {
    // Comes first, because WakeAround does nothing once the collider is marked as out of the
    // world. Bodies resting on it would stay asleep over the gap.
    WakeAround(c);
    if (c->object && c->inWorld) _world->removeCollisionObject(c->object.get());
    _attachedTriggers.erase(std::remove(_attachedTriggers.begin(), _attachedTriggers.end(), c),
                            _attachedTriggers.end());
    c->inWorld = false;
}

void PhysicsWorld::AddColliderToWorld(PhysCollider* c) {
    // Standalone object: static colliders, and every trigger.
    if (!c->object) c->object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = c->object.get();
    o->setCollisionShape(c->shape.get());
    o->setUserPointer(c);
    o->setUserIndex(KIND_COLLIDER);
    // Without this flag Bullet would not call ContactAdded for the object, and the materials'
    // combine modes would be ignored.
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c->body) {
        // A trigger on a body is moved by hand in SyncAttachedTriggers, so Bullet must see it as
        // kinematic. Disabling deactivation keeps it tested against sleeping bodies, since Bullet
        // skips a pair in which both sides are inactive.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o->forceActivationState(DISABLE_DEACTIVATION);
        _attachedTriggers.push_back(c);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    o->setCollisionFlags(flags);
    o->setFriction(c->material.dynamicFriction);
    o->setRestitution(c->material.bounciness);
    o->setWorldTransform(ColliderWorldTransform(c));
    o->setInterpolationWorldTransform(o->getWorldTransform());
    // The broad filter bits let everything through; layers and ignores are decided later, in
    // PairMayTouch.
    _world->addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    c->inWorld = true;
}

void PhysicsWorld::AttachCollider(PhysCollider* c, PhysBody* body) {
    if (c->body == body) {
        RefreshCollider(c);
        return;
    }
    ++s_attachmentChanges;
    // The old body must be rebuilt without the collider, since its mass distribution and shape
    // included it. The collider's body is cleared first, so that the rebuild and the removal see
    // it as detached.
    if (PhysBody* old = c->body) {
        old->colliders.erase(std::remove(old->colliders.begin(), old->colliders.end(), c), old->colliders.end());
        c->body = nullptr;
        RemoveColliderFromWorld(c);
        RebuildBody(old);
    }
    c->body = body;
    if (body) body->colliders.push_back(c);
    // Not just a matter of adding it to the world: the shape itself can change, as a concave mesh
    // becomes a hull on a body and turns back into a mesh when it leaves.
    RefreshCollider(c);
}

void PhysicsWorld::RefreshCollider(PhysCollider* c) {
    Activate();
    ++_filterEpoch;
    // Out before the shape is replaced, so Bullet does not hold an object in the world whose shape
    // has been deleted.
    RemoveColliderFromWorld(c);
    BuildShape(c);
    // A solid collider on a body is part of the body's shape and gets no object of its own.
    // Standalone colliders do, and so do triggers, though a trigger on a body waits until that
    // body is live.
    bool inCompound = c->body && !c->isTrigger;
    if (c->live && !inCompound && (!c->body || c->body->live)) AddColliderToWorld(c);
    if (c->body) RebuildBody(c->body);
}

void PhysicsWorld::UpdateStandalonePose(PhysCollider* c, const btTransform& pose) {
    c->pose = pose;
    if (c->object && c->inWorld) {
        // Called on both sides of the move, to wake the bodies that lose their support and those
        // the collider arrives at.
        WakeAround(c);
        c->object->setWorldTransform(ColliderWorldTransform(c));
        _world->updateSingleAabb(c->object.get());
        WakeAround(c);
    }
}

void PhysicsWorld::SetMaterial(PhysCollider* c, const PhysicMaterialValues& m) {
    const PhysicMaterialValues& o = c->material;
    // Setting equal values returns early, which keeps existing contacts and their accumulated
    // impulses.
    if (o.dynamicFriction == m.dynamicFriction && o.staticFriction == m.staticFriction &&
        o.bounciness == m.bounciness && o.frictionCombine == m.frictionCombine && o.bounceCombine == m.bounceCombine)
        return;
    c->material = m;
    btCollisionObject* obj = ObjectOf(c);
    // Contact points hold the friction and bounce they were created with, so the object's contacts
    // are dropped and come back with the new values.
    if (obj && obj->getBroadphaseHandle())
        _world->getPairCache()->cleanProxyFromPairs(obj->getBroadphaseHandle(), _dispatcher.get());
}

// ---- bodies ----

void PhysicsWorld::RemoveBodyFromWorld(PhysBody* b) {
    if (b->inWorld) {
        // Constraints leave before the body they refer to. The joints stay in the body's list and
        // return with it in AddBodyToWorld.
        for (PhysJoint* j : b->joints) SetJointInWorld(j, false);
        _world->removeRigidBody(b->rb.get());
        _liveBodies.erase(std::remove(_liveBodies.begin(), _liveBodies.end(), b), _liveBodies.end());
    }
    b->inWorld = false;
}

void PhysicsWorld::AddBodyToWorld(PhysBody* b) {
    _world->addRigidBody(b->rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Set after adding, because Bullet may give a body the world's gravity as it is added.
    b->rb->setGravity(b->useGravity ? _gravity : btVector3(0, 0, 0));
    b->inWorld = true;
    _liveBodies.push_back(b);
    // Kept in id order, so the order bodies are worked on in a step doesn't depend on when they
    // were last rebuilt.
    std::sort(_liveBodies.begin(), _liveBodies.end(), [](PhysBody* x, PhysBody* y) { return x->id < y->id; });
    // The centre of mass may have changed, and joint frames are measured from it. inWorld must
    // already be true, or SetJointInWorld would refuse. A joint whose other body is still out
    // stays out until that one is added.
    for (PhysJoint* j : b->joints) {
        UpdateJointFrames(j);
        SetJointInWorld(j, true);
    }
}

void PhysicsWorld::SetBodyLive(PhysBody* b, bool live) {
    if (b->live == live) return;
    b->live = live;
    // The contacts of a body leaving the world are forgotten, so no Exit event follows for them.
    if (!live) DropTouching([&](const PhysCollider* x, const PhysCollider* y) { return x->body == b || y->body == b; });
    // Attached triggers have their own objects, which enter or leave with the body.
    // RefreshCollider reads body->live, so the flag is set before this loop.
    for (PhysCollider* c : b->colliders)
        if (c->isTrigger) RefreshCollider(c);
    RebuildBody(b);
}

void PhysicsWorld::RefreshBody(PhysBody* b) { RebuildBody(b); }

void PhysicsWorld::RebuildBody(PhysBody* b) {
    Activate();
    ++_filterEpoch;
    // Saved before the body is taken out, so a change of collider or setting in mid-flight does
    // not stop it. A body out of the world starts from rest.
    btVector3 v = b->inWorld ? b->rb->getLinearVelocity() : btVector3(0, 0, 0);
    btVector3 w = b->inWorld ? b->rb->getAngularVelocity() : btVector3(0, 0, 0);
    // A kinematic body sleeps while it stands still; made dynamic, it starts awake.
    bool wasSleeping = b->inWorld && b->rb->getActivationState() == ISLAND_SLEEPING && !b->rb->isKinematicObject();
    RemoveBodyFromWorld(b);

    b->children.clear();
    for (PhysCollider* c : b->colliders)
        if (c->live && !c->isTrigger && c->shape) b->children.push_back(c);
    // In id order, so child indices and the sums below do not depend on the order colliders were
    // attached in. Bullet's child index is used directly as an index into this list.
    std::sort(b->children.begin(), b->children.end(), [](PhysCollider* x, PhysCollider* y) { return x->id < y->id; });
    b->only = b->children.size() == 1 ? b->children[0] : nullptr;

    // Centre of mass: volume-weighted centre of the colliders unless set.
    float totalVolume = 0;
    std::vector<float> volumes;
    for (PhysCollider* c : b->children) {
        volumes.push_back(ShapeVolume(c));
        totalVolume += volumes.back();
    }
    if (b->autoCenterOfMass) {
        btVector3 com(0, 0, 0);
        // Weights each collider's centre by its volume. Volumes 1 and 3 at x = 0 and x = 4 give (0
        // + 12) / 4 = 3.
        for (size_t i = 0; i < b->children.size(); ++i)
            com += (b->children[i]->pose * b->children[i]->ShapeLocal()).getOrigin() * volumes[i];
        b->centerOfMass = totalVolume > 0 ? com / totalVolume : btVector3(0, 0, 0);
    }

    b->compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b->children.size()));
    btTransform toCom(btQuaternion::getIdentity(), -b->centerOfMass);
    btVector3 inertia(0, 0, 0);
    float mass = std::max(b->mass, 1e-7f);
    // One collider centred on the centre of mass and aligned with the body
    // is the body's shape itself: Bullet collides it without the compound's
    // per-child work.
    b->direct = false;
    if (b->children.size() == 1) {
        btTransform local = toCom * b->children[0]->pose * b->children[0]->ShapeLocal();
        // The offset may be off by a millionth at most, while the rotation must match exactly.
        // Anything else needs the compound, since Bullet places a body's shape squarely on its
        // centre of mass.
        b->direct = local.getOrigin().length2() < 1e-12f && local.getBasis() == btMatrix3x3::getIdentity();
    }
    for (size_t i = 0; i < b->children.size(); ++i) {
        PhysCollider* c = b->children[i];
        btTransform local = toCom * c->pose * c->ShapeLocal();
        if (!b->direct) b->compound->addChildShape(local, c->shape.get());
        c->childIndex = static_cast<int>(i);
        // Inertia of the child about the centre of mass (diagonal part).
        float m = mass * volumes[i] / totalVolume;
        btVector3 li;
        c->shape->calculateLocalInertia(m, li);
        btMatrix3x3 r = local.getBasis();
        // Turns the child's inertia from its own axes to the body's.
        btMatrix3x3 ic = r * btMatrix3x3(li.x(), 0, 0, 0, li.y(), 0, 0, 0, li.z()) * r.transpose();
        btVector3 d = local.getOrigin();
        // The parallel axis rule: mass away from the centre resists turning about the axes it is
        // distant from. A child of mass 2 at (3, 0, 0) adds nothing about x and 18 about y and z.
        inertia += btVector3(ic[0][0] + m * (d.y() * d.y() + d.z() * d.z()),
                             ic[1][1] + m * (d.x() * d.x() + d.z() * d.z()),
                             ic[2][2] + m * (d.x() * d.x() + d.y() * d.y()));
    }
    if (b->children.empty()) inertia = btVector3(1, 1, 1) * (0.1f * mass);
    // Bullet reads zero inertia as an axis that cannot turn, so a tiny value is kept instead.
    for (int i = 0; i < 3; ++i) inertia[i] = std::max(inertia[i], 1e-7f);

    btRigidBody* rb = b->rb.get();
    if (b->children.empty())
        rb->setCollisionShape(_emptyShape.get());
    else if (b->direct)
        rb->setCollisionShape(b->children[0]->shape.get());
    else
        rb->setCollisionShape(b->compound.get());
    int flags = rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b->isKinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb->setMassProps(0, btVector3(0, 0, 0));
    } else {
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        rb->setMassProps(mass, inertia);
    }
    // Must follow setMassProps. With a mass of 0 Bullet also marks the body static, and writing
    // back the flags read earlier removes that mark, so a kinematic body remains one that may
    // move.
    rb->setCollisionFlags(flags);
    int rbFlags = rb->getFlags();
    // This flag keeps Bullet from writing the world's gravity into the body when it is added or
    // when the gravity changes.
    rb->setFlags(b->useGravity ? (rbFlags & ~BT_DISABLE_WORLD_GRAVITY) : (rbFlags | BT_DISABLE_WORLD_GRAVITY));
    float h = _dt / SUB_STEPS;
    // Bullet multiplies the velocity by (1 - damping)^h in each sub-step. Solving for damping so
    // that this factor is 1 / (1 + h * d) gives the formula below: with h = 0.005 and d = 2 the
    // velocity keeps 0.990 per sub-step. Written as !(d > 0), the test also turns NaN into no
    // damping. The result depends on the step length, which is why Step rebuilds bodies when that
    // changes.
    auto damping = [&](float d) {
        if (!(d > 0)) return 0.0f;
        return std::clamp(1.0f - std::pow(1.0f + h * d, -1.0f / h), 0.0f, 1.0f);
    };
    rb->setDamping(damping(b->linearDamping), damping(b->angularDamping));
    using RC = RigidbodyConstraints;
    // A factor of 0 makes Bullet drop impulses along a frozen axis; SetVelocity and the pushes
    // multiply by the same factors.
    auto factor = [&](RC frozen) { return HasAll(b->constraints, frozen) ? 0.0f : 1.0f; };
    rb->setLinearFactor(btVector3(factor(RC::FreezePositionX), factor(RC::FreezePositionY), factor(RC::FreezePositionZ)));
    rb->setAngularFactor(btVector3(factor(RC::FreezeRotationX), factor(RC::FreezeRotationY), factor(RC::FreezeRotationZ)));
    if (b->continuous && !b->children.empty()) {
        // A sub-step moving further than the thinnest collider is thick may skip a wall.
        float inner = INFINITY;
        for (PhysCollider* c : b->children) inner = std::min(inner, InnerRadius(c));
        rb->setCcdMotionThreshold(inner);
        rb->setCcdSweptSphereRadius(inner);
    } else {
        // A threshold of 0 marks the body as not continuous, for Bullet as well as for
        // integrateTransforms above.
        rb->setCcdMotionThreshold(0);
    }
    rb->updateInertiaTensor();
    btTransform com = b->ComFrame();
    rb->setWorldTransform(com);
    // Bullet works out a kinematic body's velocity from the difference between these two
    // transforms. Setting both keeps a rebuild from looking like a sudden movement.
    rb->setInterpolationWorldTransform(com);
    rb->setCenterOfMassTransform(com);

    if (b->live) {
        AddBodyToWorld(b);
        if (b->isKinematic) {
            rb->forceActivationState(DISABLE_DEACTIVATION);
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
        } else {
            // Comes after AddBodyToWorld, whose joints wake the bodies they join. A sleeping body
            // goes back to sleep, so a mere rebuild does not disturb a resting stack.
            rb->forceActivationState(wasSleeping ? ISLAND_SLEEPING : ACTIVE_TAG);
            // Multiplied by the new factors, so an axis that has just been frozen loses its speed
            // at once.
            rb->setLinearVelocity(v * rb->getLinearFactor());
            rb->setAngularVelocity(w * rb->getAngularFactor());
            if (!wasSleeping) rb->activate(true);
        }
    }
    for (PhysCollider* c : b->colliders)
        if (c->object && c->inWorld) c->object->setWorldTransform(ColliderWorldTransform(c));
}

void PhysicsWorld::SetBodyPose(PhysBody* b, const btTransform& pose) {
    b->pose = pose;
    // A direct placement overrides a move requested for the next step, which would otherwise pull
    // the body away again.
    b->hasKinematicTarget = false;
    btTransform com = b->ComFrame();
    b->rb->setWorldTransform(com);
    b->rb->setInterpolationWorldTransform(com);
    b->rb->setCenterOfMassTransform(com);
    if (b->inWorld) {
        _world->updateSingleAabb(b->rb.get());
        // A dynamic body is woken directly. A kinematic one is only marked as moved, and
        // StirKinematic acts on the mark at the start of the next step.
        if (!b->isKinematic) b->rb->activate(true);
        else b->kinematicMoved = true;
    }
    for (PhysCollider* c : b->colliders)
        if (c->object && c->inWorld) {
            c->object->setWorldTransform(ColliderWorldTransform(c));
            _world->updateSingleAabb(c->object.get());
        }
}

btVector3 PhysicsWorld::GetVelocity(const PhysBody* b) const { return b->rb->getLinearVelocity(); }
btVector3 PhysicsWorld::GetAngularVelocity(const PhysBody* b) const { return b->rb->getAngularVelocity(); }

void PhysicsWorld::SetVelocity(PhysBody* b, const btVector3& v) {
    if (b->isKinematic) return;
    b->rb->setLinearVelocity(v * b->rb->getLinearFactor());
    // Setting zero does not wake a sleeping body, so code that writes it every frame lets the body
    // rest.
    if (v.length2() > 0) b->rb->activate(true);
}

void PhysicsWorld::SetAngularVelocity(PhysBody* b, const btVector3& w) {
    if (b->isKinematic) return;
    btVector3 c = w * b->rb->getAngularFactor();
    float len = c.length();
    // Keeps the direction and limits the speed: 10 rad/s with a maximum of 7 is scaled by 0.7.
    if (len > b->maxAngularVelocity && len > 0) c *= b->maxAngularVelocity / len;
    b->rb->setAngularVelocity(c);
    if (c.length2() > 0) b->rb->activate(true);
}

void PhysicsWorld::AddForce(PhysBody* b, const btVector3& f, ForceMode mode) {
    if (b->isKinematic) return;
    btRigidBody* rb = b->rb.get();
    float mass = std::max(b->mass, 1e-7f);
    // Force and Acceleration are collected here, applied in each sub-step of the next Step and
    // then cleared, so they act over the whole step. Impulse and VelocityChange alter the velocity
    // at once. The two modes with mass taken into account divide by it, so an impulse of 10 on 2
    // kg adds 5 m/s.
    switch (mode) {
        case ForceMode::Force:
            b->pendingForce += f;
            b->hasPendingPush = true;
            break;
        case ForceMode::Acceleration:
            b->pendingForce += f * mass;
            b->hasPendingPush = true;
            break;
        case ForceMode::Impulse: rb->setLinearVelocity(rb->getLinearVelocity() + f * rb->getLinearFactor() / mass); break;
        case ForceMode::VelocityChange: rb->setLinearVelocity(rb->getLinearVelocity() + f * rb->getLinearFactor()); break;
    }
    rb->activate(true);
}

void PhysicsWorld::AddTorque(PhysBody* b, const btVector3& t, ForceMode mode) {
    if (b->isKinematic) return;
    btRigidBody* rb = b->rb.get();
    const btMatrix3x3& invInertia = rb->getInvInertiaTensorWorld();
    auto inertiaTimes = [&](const btVector3& alpha) {
        // I * alpha, with I = R diag(1 / invDiag) R^T; frozen axes stay zero.
        const btMatrix3x3& r = rb->getWorldTransform().getBasis();
        // The inverse inertia is diagonal only in the body's own axes, so the vector is turned
        // there, divided axis by axis and turned back. Multiplying by the inertia here cancels the
        // inverse Bullet applies later, leaving the requested angular acceleration.
        btVector3 local = r.transpose() * alpha;
        btVector3 inv = rb->getInvInertiaDiagLocal();
        for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0.0f;
        return r * local;
    };
    switch (mode) {
        case ForceMode::Force:
            b->pendingTorque += t;
            b->hasPendingPush = true;
            break;
        case ForceMode::Acceleration:
            b->pendingTorque += inertiaTimes(t);
            b->hasPendingPush = true;
            break;
        case ForceMode::Impulse: rb->setAngularVelocity(rb->getAngularVelocity() + (invInertia * t) * rb->getAngularFactor()); break;
        case ForceMode::VelocityChange: rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor()); break;
    }
    rb->activate(true);
}

void PhysicsWorld::AddForceAtPosition(PhysBody* b, const btVector3& f, const btVector3& worldPoint,
                                      ForceMode mode) {
    if (b->isKinematic) return;
    // The arm starts at the centre of mass, so a push through it causes no turning. An arm of (0,
    // 1, 0) with a push of (1, 0, 0) gives a torque of (0, 0, -1).
    btVector3 r = worldPoint - b->rb->getCenterOfMassPosition();
    AddForce(b, f, mode);
    AddTorque(b, r.cross(f), mode);
}

void PhysicsWorld::MoveKinematic(PhysBody* b, const btTransform& target) {
    if (!b->isKinematic) {
        SetBodyPose(b, target);
        return;
    }
    // The start is taken at the first call before a step, so later calls just replace the target.
    // The pose itself moves during the step, spread over the sub-steps, which gives Bullet a
    // velocity to push other bodies with.
    if (!b->hasKinematicTarget) b->kinematicStart = b->pose;
    b->kinematicTarget = target;
    b->hasKinematicTarget = true;
    // A target equal to the start does not count as movement, so an object that sets its place
    // again in every step can still go to sleep.
    if (!(target == b->kinematicStart)) b->kinematicMoved = true;
}

btVector3 PhysicsWorld::GetPointVelocity(const PhysBody* b, const btVector3& worldPoint) const {
    return b->rb->getVelocityInLocalPoint(worldPoint - b->rb->getCenterOfMassPosition());
}

btVector3 PhysicsWorld::WorldCenterOfMass(const PhysBody* b) const { return b->ComFrame().getOrigin(); }

btVector3 PhysicsWorld::InertiaTensor(const PhysBody* b) const {
    btVector3 inv = b->rb->getInvInertiaDiagLocal();
    // An inverse of 0 stands for an axis that can't be turned, as on a kinematic body, and is
    // reported as 0 instead of dividing by it.
    return btVector3(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0);
}

void PhysicsWorld::Sleep(PhysBody* b) {
    // The state of kinematic bodies belongs to StirKinematic, so requests to sleep or wake pass
    // them by.
    if (!b->inWorld || b->isKinematic) return;
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->forceActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::WakeUp(PhysBody* b) {
    if (!b->inWorld || b->isKinematic) return;
    b->rb->forceActivationState(ACTIVE_TAG);
    b->rb->activate(true);
}

// A body at rest jitters in place, at a few cm/s and tenths of rad/s that
// change direction from one sub-step to the next; its mean velocities over the
// last REST_TIME (smoothed exponentially) stay near zero. One that slides or
// turns, however slowly, keeps them at its speed.
bool PhysicsWorld::AtRest(PhysBody& body, float h) {
    const btRigidBody& rb = *body.rb;
    // The weight of the newest velocity. A sub-step as long as REST_TIME or longer gives 1, so the
    // mean is simply the current value. Since the means are updated here, this must be called once
    // per sub-step and body, not as a plain query.
    const float k = std::min(1.0f, h / REST_TIME);
    body.meanVelocity += (rb.getLinearVelocity() - body.meanVelocity) * k;
    body.meanAngularVelocity += (rb.getAngularVelocity() - body.meanAngularVelocity) * k;
    const float v = rb.getLinearSleepingThreshold();
    const float w = rb.getAngularSleepingThreshold();
    // Both tests must hold. The means let jitter through but not slow steady sliding; the limits
    // on the current speed catch a sudden push the means have not followed yet.
    return body.meanVelocity.length2() < REST_SPEED * REST_SPEED &&
           body.meanAngularVelocity.length2() < REST_ANGULAR_SPEED * REST_ANGULAR_SPEED &&
           rb.getLinearVelocity().length2() < v * v && rb.getAngularVelocity().length2() < w * w;
}

bool PhysicsWorld::IsSleeping(const PhysBody* b) const {
    // StirKinematic puts standing kinematic bodies to sleep inside Bullet; that is not reported
    // here.
    return b->inWorld && !b->isKinematic && b->rb->getActivationState() == ISLAND_SLEEPING;
}

// ---- joints ----

PhysJoint* PhysicsWorld::CreateJoint(void* owner, PhysBody* body, PhysBody* connected, const PhysJointSettings& s,
                                     bool autoConfigureConnectedAnchor, bool configuredInWorldSpace) {
    Activate();
    auto j = std::make_unique<PhysJoint>();
    j->owner = owner;
    j->body = body;
    // A body joined to itself is treated as joined to the world.
    j->connected = connected == body ? nullptr : connected;
    j->settings = s;
    btQuaternion rotA = body->pose.getRotation();
    btQuaternion frame = JointFrame(s.axis, s.secondaryAxis);
    // World-space axes are turned into the body's frame once, at creation.
    j->frameRotA = configuredInWorldSpace ? rotA.inverse() * frame : frame;
    btQuaternion rotB = j->connected ? j->connected->pose.getRotation() : btQuaternion::getIdentity();
    // Chosen so that both frames point the same way in the world at this moment. The joint's
    // angles therefore start at zero, and limits count from the pose it was created in.
    j->frameRotB = rotB.inverse() * rotA * j->frameRotA;
    if (autoConfigureConnectedAnchor) {
        // Places the connected anchor where the body's own anchor is now, so the joint starts
        // without an offset. Without a connected body it is stored in world coordinates.
        btVector3 world = body->pose * s.anchor;
        j->settings.connectedAnchor = j->connected ? j->connected->pose.inverse() * world : world;
    }
    btRigidBody& rbB = j->connected ? *j->connected->rb : *_fixedBody;
    // The identity frames are placeholders that UpdateJointFrames replaces below. The rotation
    // order has to match the XYZ angles ApplyJointSettings computes for its drive targets.
    j->constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*body->rb, rbB, btTransform::getIdentity(),
                                                                     btTransform::getIdentity(), RO_XYZ);
    // Bullet writes into the record through this pointer. The record is held by unique_ptr, so its
    // address stays the same when the list of joints grows.
    j->constraint->setJointFeedback(&j->feedback);
    j->constraint->enableFeedback(true);
    body->joints.push_back(j.get());
    if (j->connected) j->connected->joints.push_back(j.get());
    PhysJoint* raw = j.get();
    _joints.push_back(std::move(j));
    _jointsSorted = false;
    UpdateJointFrames(raw);
    ApplyJointSettings(raw);
    SetJointInWorld(raw, true);
    return raw;
}

void PhysicsWorld::SetJointInWorld(PhysJoint* j, bool in) {
    // A joint needs both its bodies in the world, and a broken one does not come back when a body
    // is added again.
    bool want = in && !j->broken && j->body->inWorld && (!j->connected || j->connected->inWorld);
    // Repeated calls change nothing, which keeps the contact links below balanced: one entry added
    // and one removed.
    if (want == j->inWorld) return;
    ++_filterEpoch;
    if (want) {
        // Bullet's own switch for collision between joined bodies stays off; unjoinedContacts does
        // that job through the pair filter.
        _world->addConstraint(j->constraint.get(), false);
        if (!j->settings.enableCollision && j->connected) {
            // One entry per joint. If two joints link the same bodies, removing one leaves the
            // other's entry, and they still don't collide. enableCollision must have the same
            // value when the joint is taken out, or its entry would not be found again.
            j->body->unjoinedContacts.push_back(j->connected);
            j->connected->unjoinedContacts.push_back(j->body);
            CleanPair(j->body->rb.get(), j->connected->rb.get());
        }
        j->body->rb->activate(true);
        if (j->connected) j->connected->rb->activate(true);
    } else {
        _world->removeConstraint(j->constraint.get());
        if (!j->settings.enableCollision && j->connected) {
            auto unlink = [](PhysBody* from, PhysBody* other) {
                auto& v = from->unjoinedContacts;
                if (auto it = std::find(v.begin(), v.end(), other); it != v.end()) v.erase(it);
            };
            unlink(j->body, j->connected);
            unlink(j->connected, j->body);
        }
        if (j->body->inWorld) j->body->rb->activate(true);
        if (j->connected && j->connected->inWorld) j->connected->rb->activate(true);
    }
    j->inWorld = want;
}

void PhysicsWorld::DestroyJoint(PhysJoint* j) {
    if (!j) return;
    SetJointInWorld(j, false);
    auto unlink = [&](PhysBody* b) {
        if (b) b->joints.erase(std::remove(b->joints.begin(), b->joints.end(), j), b->joints.end());
    };
    unlink(j->body);
    unlink(j->connected);
    // The list of broken joints from the last step holds plain pointers, so the joint must leave
    // it too.
    _broken.erase(std::remove(_broken.begin(), _broken.end(), j), _broken.end());
    _joints.erase(std::remove_if(_joints.begin(), _joints.end(),
                                 [&](const std::unique_ptr<PhysJoint>& p) { return p.get() == j; }),
                  _joints.end());
    // _breakable and _sprung may still point at the destroyed joint. Clearing this flag has
    // SortJoints rebuild both before a step uses them.
    _jointsSorted = false;
}

void PhysicsWorld::UpdateJointFrames(PhysJoint* j) {
    const PhysJointSettings& s = j->settings;
    // Anchors are given from the object's origin, while Bullet measures from the centre of mass:
    // anchor (0, 1, 0) with centre of mass (0, 0.25, 0) becomes (0, 0.75, 0). The fixed body has
    // no such offset.
    btTransform a(j->frameRotA, s.anchor - j->body->centerOfMass);
    btTransform b = j->connected ? btTransform(j->frameRotB, s.connectedAnchor - j->connected->centerOfMass)
                                 : btTransform(j->frameRotB, s.connectedAnchor);
    j->constraint->setFrames(a, b);
    // Nothing has been measured on the new frames yet, so ApplyJointSettings must not take an
    // offset from them. The next BreakCheck sets this again.
    j->stepped = false;
}

void PhysicsWorld::SetJointConnectedAnchor(PhysJoint* j, const btVector3& anchor) {
    j->settings.connectedAnchor = anchor;
    UpdateJointFrames(j);
    // A new anchor is where locked motions hold.
    for (float& v : j->lockedAt) v = 0;
    ApplyJointSettings(j);
    j->body->rb->activate(true);
}

void PhysicsWorld::ApplyJointSettings(PhysJoint* j) {
    ++_filterEpoch;
    _jointsSorted = false;
    PhysJointSettings& s = j->settings;
    btGeneric6DofSpring2Constraint* c = j->constraint.get();
    float lin = std::max(0.0f, s.linearLimit);
    // Brings the constraint's offsets up to the bodies' present poses before they are read below.
    if (j->stepped) c->calculateTransforms();
    for (int i = 0; i < 6; ++i) {
        if (s.motion[i] != PhysMotion::Locked) {
            j->lockedAt[i] = 0;
        } else if (j->stepped && j->appliedMotion[i] != PhysMotion::Locked) {
            // An axis that becomes locked after moving holds where it is, rather than snapping
            // back to its start. If x was free and has drifted to 0.3, its limits become 0.3 to
            // 0.3. An axis that was already locked keeps its value. Indices 0 to 2 are linear, 3
            // to 5 angular.
            j->lockedAt[i] = i < 3 ? c->getRelativePivotPosition(i) : c->getAngle(i - 3);
        }
        j->appliedMotion[i] = s.motion[i];
    }
    for (int i = 0; i < 3; ++i) {
        switch (s.motion[i]) {
            case PhysMotion::Locked: c->setLimit(i, j->lockedAt[i], j->lockedAt[i]); break;
            case PhysMotion::Limited: c->setLimit(i, -lin, lin); break;
            // Bullet reads a lower limit above the upper one as no limit; equal limits lock the
            // axis.
            case PhysMotion::Free: c->setLimit(i, 1, -1); break;
        }
        c->setBounce(i, s.linearBounciness);
    }
    auto rad = [](float deg) { return deg * SIMD_RADS_PER_DEG; };
    // The middle Euler axis of the constraint cannot pass +-90 degrees.
    float yLimit = std::min(std::fabs(s.angularYLimit), 89.0f);
    float lows[3] = {rad(s.lowAngularXLimit), -rad(yLimit), -rad(std::fabs(s.angularZLimit))};
    float highs[3] = {rad(s.highAngularXLimit), rad(yLimit), rad(std::fabs(s.angularZLimit))};
    for (int i = 0; i < 3; ++i) {
        switch (s.motion[3 + i]) {
            case PhysMotion::Locked: c->setLimit(3 + i, j->lockedAt[3 + i], j->lockedAt[3 + i]); break;
            // Sorted, because a low limit given above the high one would otherwise free the axis.
            case PhysMotion::Limited: c->setLimit(3 + i, std::min(lows[i], highs[i]), std::max(lows[i], highs[i])); break;
            case PhysMotion::Free: c->setLimit(3 + i, 1, -1); break;
        }
        c->setBounce(3 + i, s.angularBounciness);
    }
    // Drive targets in the constraint's terms (measured on these frames): its
    // springs settle the body at the negative of their equilibrium and its
    // motors move the body along their target velocity. So the body settles
    // at targetPosition and at the inverse of targetRotation.
    btVector3 euler;
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(s.targetRotation.normalized()), euler);
    float targets[6] = {-s.targetPosition.x(), -s.targetPosition.y(), -s.targetPosition.z(),
                        euler.x(), euler.y(), euler.z()};
    float velocities[6] = {s.targetVelocity.x(), s.targetVelocity.y(), s.targetVelocity.z(),
                           s.targetAngularVelocity.x(), s.targetAngularVelocity.y(), s.targetAngularVelocity.z()};
    float h = _dt / SUB_STEPS;
    // Bullet's own limit on a spring (a sixteenth of m/h^2) sags a stiff
    // drive badly; an explicit spring row stays stable while w*h < 1, so only
    // stiffer springs are held to that.
    auto invMass = [](const PhysBody* b) { return (!b || b->isKinematic) ? 0.0f : 1.0f / std::max(b->mass, 1e-7f); };
    float inv = invMass(j->body) * std::max(0.0f, s.massScale) +
                invMass(j->connected) * std::max(0.0f, s.connectedMassScale);
    // Follows from w*h < 1 with w squared = k * inv. For 1 kg against a fixed body and h = 0.005,
    // it is 1 / 0.000025 = 40000. If neither side can move there is nothing to limit.
    float maxStiffness = inv > 0 ? 1.0f / (inv * h * h) : INFINITY;
    for (int i = 0; i < 6; ++i) {
        const PhysDrive& d = s.drive[i];
        float k = Finite(d.positionSpring) ? std::max(0.0f, d.positionSpring) : 0.0f;
        float damp = Finite(d.positionDamper) ? std::max(0.0f, d.positionDamper) : 0.0f;
        // An infinite force is meaningful here and leads to the uncapped branch; NaN turns the
        // drive off.
        float cap = std::isnan(d.maximumForce) ? 0.0f : std::max(0.0f, d.maximumForce);
        bool active = (k > 0 || damp > 0) && cap > 0 && s.motion[i] != PhysMotion::Locked;
        bool unlimited = cap >= 3.4028235e38f;
        // Cleared first, since the axis may still be set up for the kind of drive it had before.
        c->enableSpring(i, false);
        c->enableMotor(i, false);
        c->setServo(i, false);
        if (!active) continue;
        if (unlimited) {
            // Implicit spring rows: stable at any stiffness.
            c->enableSpring(i, true);
            // Linear axes use the limit worked out above and switch Bullet's own off; angular axes
            // leave the limiting to Bullet.
            c->setStiffness(i, i < 3 ? std::min(k, maxStiffness) : k, i >= 3);
            c->setDamping(i, damp);
            c->setEquilibriumPoint(i, targets[i]);
            if (velocities[i] != 0 && damp > 0) {
                // The spring's damping pulls towards standing still. This motor adds the target
                // velocity, with a force no larger than the damper would give at that speed.
                c->enableMotor(i, true);
                c->setTargetVelocity(i, velocities[i]);
                c->setMaxMotorForce(i, damp * std::fabs(velocities[i]));
            }
        } else if (k > 0) {
            // A capped drive: a servo that pulls to the target within the cap.
            c->enableMotor(i, true);
            c->setServo(i, true);
            c->setServoTarget(i, targets[i]);
            // Fast enough to close an error of one unit within a sub-step, so in practice the
            // force cap is what holds the drive back.
            c->setTargetVelocity(i, 1.0f / h);
            c->setMaxMotorForce(i, cap);
        } else {
            // A damper without a spring has no position to reach, so the motor just works towards
            // the target velocity within the cap.
            c->enableMotor(i, true);
            c->setTargetVelocity(i, velocities[i]);
            c->setMaxMotorForce(i, cap);
        }
    }
    if (j->body->inWorld) j->body->rb->activate(true);
    if (j->connected && j->connected->inWorld) j->connected->rb->activate(true);
}

void PhysicsWorld::SortJoints() {
    if (_jointsSorted) return;
    _breakable.clear();
    _sprung.clear();
    for (auto& up : _joints) {
        PhysJoint* j = up.get();
        const PhysJointSettings& s = j->settings;
        // Nothing exceeds an infinite or NaN threshold.
        j->mayBreak = s.breakForce < INFINITY || s.breakTorque < INFINITY;
        if (j->mayBreak) _breakable.push_back(j);
        // Joints without a spring are not visited by ApplyDistanceSprings, so a value left from
        // before would stay in their reported force unless it is cleared here.
        if (s.distanceSpring.enabled)
            _sprung.push_back(j);
        else
            j->springForce = 0;
    }
    _jointsSorted = true;
}

// Bullet sums the forces of every joint it solves into the joint's feedback,
// which is read only as the last sub-step leaves it (lastForce, the joint's
// currentForce). A joint that cannot break and has a body sure to stay awake
// through the step (active, and short of the sleeping time by more than the
// step) is solved in the last sub-step, so it goes without feedback before.
// Any other joint keeps it in every sub-step: it may break on an earlier
// one, or its island may fall asleep and leave the feedback of the last
// sub-step that solved it.
void PhysicsWorld::SetJointFeedback(bool all) {
    if (all) {
        // Runs right before the last sub-step, so the final reading is complete and no constraint
        // is left without feedback after Step.
        for (PhysJoint* j : _quiet) j->constraint->setJointFeedback(&j->feedback);
        _quiet.clear();
        return;
    }
    float h = _dt / SUB_STEPS;
    auto awake = [&](const PhysBody* b) {
        if (!b || b->isKinematic) return false;
        const btRigidBody* rb = b->rb.get();
        int state = rb->getActivationState();
        if (state == DISABLE_DEACTIVATION) return true;
        if (state != ACTIVE_TAG) return false;
        return gDisableDeactivation || gDeactivationTime == 0 ||
               rb->getDeactivationTime() + static_cast<float>(SUB_STEPS) * h < gDeactivationTime;
    };
    for (auto& up : _joints) {
        PhysJoint* j = up.get();
        // One awake body is enough, as it keeps the island and with it the joint in the solver.
        if (!j->inWorld || j->mayBreak || !(awake(j->body) || awake(j->connected))) continue;
        j->constraint->setJointFeedback(nullptr);
        _quiet.push_back(j);
    }
}

void PhysicsWorld::BreakCheck(bool last) {
    auto check = [&](PhysJoint* j) {
        if (!j->inWorld || j->broken) return;
        // From here on the constraint's offsets mean something, so ApplyJointSettings may lock an
        // axis at its current position.
        j->stepped = true;
        const PhysJointSettings& s = j->settings;
        btVector3 f = j->feedback.m_appliedForceBodyA;
        // Torque about the anchor, without the lever arm of the linear force.
        btVector3 r = PoseNow(j->body) * s.anchor - j->body->rb->getCenterOfMassPosition();
        // Bullet reports the torque about the centre of mass, which includes the force acting at
        // the anchor's distance. With r = (0, 1, 0) and f = (1, 0, 0), that part is (0, 0, -1) and
        // is taken off.
        btVector3 t = j->feedback.m_appliedTorqueBodyA - r.cross(f);
        // A distance spring is applied as an outside force and does not show up in the
        // constraint's feedback, so the larger of the two counts.
        j->lastForce = std::max(f.length(), j->springForce);
        j->lastTorque = t.length();
        if (j->mayBreak && (j->lastForce > s.breakForce || j->lastTorque > s.breakTorque)) {
            j->broken = true;
            SetJointInWorld(j, false);
            // The record stays alive and listed until DestroyJoint or the next Step, so the break
            // can be reported after the step.
            _broken.push_back(j);
        }
    };
    // Before the last sub-step only a joint that may break needs its reading.
    if (!last) {
        for (PhysJoint* j : _breakable) check(j);
        return;
    }
    for (auto& up : _joints) check(up.get());
}

// Explicit forces, once per sub-step: at 0.005 s they stay stable far above
// the stiffness a spring joint is given.
void PhysicsWorld::ApplyDistanceSprings() {
    for (PhysJoint* j : _sprung) {
        j->springForce = 0;
        const PhysDistanceSpring& d = j->settings.distanceSpring;
        if (!j->inWorld) continue;
        btRigidBody* a = j->body->rb.get();
        btRigidBody* b = j->connected ? j->connected->rb.get() : nullptr;
        btVector3 pa = PoseNow(j->body) * j->settings.anchor;
        btVector3 pb = j->connected ? PoseNow(j->connected) * j->settings.connectedAnchor : j->settings.connectedAnchor;
        btVector3 delta = pb - pa;
        float length = delta.length();
        float low = std::max(0.0f, d.minDistance - d.tolerance);
        float high = std::max(low, d.maxDistance + d.tolerance);
        // Positive when too long, negative when too short, zero in between. With distances 1 to 2
        // and tolerance 0.1, a length of 2.5 gives 0.4 and a length of 0.5 gives -0.4.
        float stretch = length > high ? length - high : (length < low ? length - low : 0.0f);
        if (stretch == 0) continue;
        // Coincident anchors pushed apart: any direction will do.
        btVector3 dir = length > 1e-6f ? delta / length : btVector3(0, 1, 0);
        btVector3 ra = pa - a->getCenterOfMassPosition();
        btVector3 va = a->getVelocityInLocalPoint(ra);
        btVector3 vb{0, 0, 0}, rb{0, 0, 0};
        if (b) {
            rb = pb - b->getCenterOfMassPosition();
            vb = b->getVelocityInLocalPoint(rb);
        }
        // Positive pulls the anchors together. The damper works along the line between them and
        // acts while the spring is stretched or compressed; inside the slack range the loop has
        // already moved on.
        float f = std::max(0.0f, d.spring) * stretch + std::max(0.0f, d.damper) * (vb - va).dot(dir);
        if (!Finite(f)) continue;
        j->springForce = std::fabs(f);
        if (!j->body->isKinematic) {
            // Bullet ignores forces on a sleeping body, so it is woken first.
            a->activate(true);
            a->applyForce(dir * f, ra);
        }
        if (b && !j->connected->isKinematic) {
            b->activate(true);
            b->applyForce(-dir * f, rb);
        }
    }
}

// ---- stepping ----

PhysCollider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int index) {
    if (o->getUserIndex() == KIND_COLLIDER) return static_cast<PhysCollider*>(o->getUserPointer());
    if (o->getUserIndex() != KIND_BODY) return nullptr;
    auto* b = static_cast<PhysBody*>(o->getUserPointer());
    // Comes before the index check, because for a lone collider Bullet may pass -1 or a number
    // that is not a child index.
    if (b->only) return b->only;
    if (index >= 0 && static_cast<size_t>(index) < b->children.size()) return b->children[index];
    return nullptr;
}

void PhysicsWorld::SyncAttachedTriggers() {
    // Triggers are not part of the body's shape, so Bullet doesn't move them along. SubStep calls
    // this before the step, for kinematic movement, and after it, for the results.
    for (PhysCollider* c : _attachedTriggers) c->object->setWorldTransform(ColliderWorldTransform(c));
}

void PhysicsWorld::SubStep(float h, int index) {
    // The share of the step finished at the end of this sub-step. With four of them it would run
    // 0.25, 0.5, 0.75 and 1, so the last one reaches the kinematic target.
    float t = static_cast<float>(index + 1) / SUB_STEPS;
    for (PhysBody* b : _liveBodies) {
        btRigidBody* rb = b->rb.get();
        // Kept for TouchOf: after the solver has run, the speed at which two bodies met is gone.
        b->preStepVelocity = rb->getLinearVelocity();
        if (b->isKinematic) {
            if (b->hasKinematicTarget) {
                btVector3 p = b->kinematicStart.getOrigin().lerp(b->kinematicTarget.getOrigin(), t);
                btQuaternion q = b->kinematicStart.getRotation().slerp(b->kinematicTarget.getRotation(), t);
                b->pose = btTransform(q, p);
                rb->setWorldTransform(b->ComFrame());
            }
        } else if (b->hasPendingPush && rb->isActive() && (!b->pendingForce.isZero() || !b->pendingTorque.isZero())) {
            // Adding zero would leave Bullet's force sums as they are.
            rb->applyCentralForce(b->pendingForce);
            rb->applyTorque(b->pendingTorque);
        }
    }
    // After the kinematic bodies have moved, since the springs read their poses.
    ApplyDistanceSprings();
    SyncAttachedTriggers();
    // Tells CollectSolved, which Bullet calls from inside the solver, which sub-step the contacts
    // belong to; -1 makes it do nothing.
    _collectingSubStep = index;
    // With a maximum of 0 sub-steps, Bullet advances by exactly h and does no splitting of its
    // own. It clears the applied forces at the end, which is why the pushes are applied again in
    // every sub-step.
    _world->stepSimulation(h, 0, h);
    _collectingSubStep = -1;
    // Poses are stored after the last sub-step; before it they are worked
    // out where read (PoseNow), the same way.
    bool last = index == SUB_STEPS - 1;
    for (PhysBody* b : _liveBodies) {
        btRigidBody* rb = b->rb.get();
        if (b->isKinematic) continue;
        btVector3 w = rb->getAngularVelocity();
        float len = w.length();
        if (len > b->maxAngularVelocity) rb->setAngularVelocity(w * (std::max(0.0f, b->maxAngularVelocity) / len));
        if (last) b->pose = SteppedPose(b);
    }
    // Before the last sub-step the stored poses lag behind, and this makes PoseNow read from
    // Bullet instead. BreakCheck below already depends on it.
    _posesStepped = !last;
    SyncAttachedTriggers();
    BreakCheck(last);
}

// The touch of a collider pair in this step, made on first sight. Storage is
// reused from step to step.
PhysicsWorld::Touch& PhysicsWorld::TouchOf(PhysCollider* a, PhysCollider* b, bool trigger, int subStep) {
    PairKey key{a->id, b->id};
    // The mask works because the table size is a power of two: Step starts it at 64 and growth
    // doubles it. A taken slot moves the search to the next one, and since the table is at most
    // half full, an empty slot ends it.
    size_t mask = _touchSlots.size() - 1;
    size_t slot = PairHash(a->id, b->id) & mask;
    for (;; slot = (slot + 1) & mask) {
        int index = _touchSlots[slot];
        if (index < 0) break;
        Touch& t = _stepTouches[static_cast<size_t>(index)];
        if (t.key != key) continue;
        // Each sub-step's contacts replace the last; impulses add up.
        if (t.subStep != subStep) {
            t.contacts.clear();
            t.subStep = subStep;
        }
        return t;
    }
    // The vector may be longer than the number in use. Old entries are taken over with the memory
    // of their contact lists, so each field has to be set again below.
    if (_stepCount == _stepTouches.size()) _stepTouches.emplace_back();
    _touchSlots[slot] = static_cast<int>(_stepCount);
    Touch& t = _stepTouches[_stepCount++];
    t.key = key;
    t.a = a;
    t.b = b;
    t.trigger = trigger;
    t.subStep = subStep;
    t.contacts.clear();
    t.impulse.setZero();
    btVector3 va = a->body ? a->body->preStepVelocity : btVector3(0, 0, 0);
    btVector3 vb = b->body ? b->body->preStepVelocity : btVector3(0, 0, 0);
    // The velocity of b as seen from a, before the sub-step in which the pair was first seen. Step
    // passes it on with the Enter event.
    t.relativeVelocity = vb - va;
    // Keep the table at most half full.
    if (2 * _stepCount > _touchSlots.size()) {
        // With 64 slots, the 33rd touch doubles the table to 128. Entries refer to touches by
        // index, so the touches themselves stay put and the reference returned below remains good.
        std::fill(_touchSlots.begin(), _touchSlots.end(), -1);
        _touchSlots.resize(2 * _touchSlots.size(), -1);
        size_t grown = _touchSlots.size() - 1;
        for (size_t k = 0; k < _stepCount; ++k) {
            const Touch& x = _stepTouches[k];
            size_t at = PairHash(x.key.first, x.key.second) & grown;
            while (_touchSlots[at] >= 0) at = (at + 1) & grown;
            _touchSlots[at] = static_cast<int>(k);
        }
    }
    return t;
}

// Manifolds the solver worked on are read right after it, while Bullet's
// points are still in cache; the walk over all of them after the sub-step
// takes the rest (sleeping islands, triggers). A touch's points all come from
// the manifold of its collider pair, so the order manifolds are read in
// changes no touch's contacts or impulse sum.
void PhysicsWorld::CollectSolved(btPersistentManifold** manifolds, int count) {
    if (_collectingSubStep < 0) return;
    int n = _dispatcher->getNumManifolds();
    if (_solvedAt.size() < static_cast<size_t>(n)) _solvedAt.resize(static_cast<size_t>(n), nullptr);
    for (int k = 0; k < count; ++k) {
        btPersistentManifold* pm = manifolds[k];
        // The dispatcher's index of the manifold, confirmed.
        int m = pm->m_index1a;
        // The index is checked against the dispatcher before it is used. A manifold that fails is
        // not marked, so CollectContacts picks it up later.
        if (m < 0 || m >= n || _dispatcher->getManifoldByIndexInternal(m) != pm) continue;
        _solvedAt[static_cast<size_t>(m)] = pm;
        CollectManifold(pm, _collectingSubStep);
    }
}

void PhysicsWorld::CollectContacts(int subStep) {
    int n = _dispatcher->getNumManifolds();
    size_t known = std::min(_solvedAt.size(), static_cast<size_t>(n));
    for (int m = 0; m < n; ++m) {
        btPersistentManifold* pm = _dispatcher->getManifoldByIndexInternal(m);
        if (static_cast<size_t>(m) < known) {
            bool solved = _solvedAt[static_cast<size_t>(m)] == pm;
            // Cleared while reading, so the marks of this sub-step are not mistaken for marks of
            // the next.
            _solvedAt[static_cast<size_t>(m)] = nullptr;
            if (solved) continue;
        }
        CollectManifold(pm, subStep);
    }
}

void PhysicsWorld::CollectManifold(const btPersistentManifold* pm, int subStep) {
    int count = pm->getNumContacts();
    if (count == 0) return;
    const btCollisionObject* o0 = pm->getBody0();
    const btCollisionObject* o1 = pm->getBody1();
    PhysCollider* only0 = OnlyColliderOf(o0);
    PhysCollider* only1 = OnlyColliderOf(o1);
    // Set when one collider pair owns every point of the manifold.
    Touch* pairTouch = nullptr;
    for (int i = 0; i < count; ++i) {
        const btManifoldPoint& p = pm->getContactPoint(i);
        PhysCollider* c0 = only0 ? only0 : ColliderOf(o0, p.m_index0);
        PhysCollider* c1 = only1 ? only1 : ColliderOf(o1, p.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        bool trigger = c0->isTrigger || c1->isTrigger;
        // A trigger needs real overlap, while solid colliders already count as touching across the
        // small contact gap.
        if (p.getDistance() > (trigger ? 0.0f : CONTACT_OFFSET)) continue;
        // The smaller id goes first, so the pair has one key no matter which way round Bullet
        // holds it.
        bool swapped = c0->id > c1->id;
        Touch& t = pairTouch ? *pairTouch : TouchOf(swapped ? c1 : c0, swapped ? c0 : c1, trigger, subStep);
        // The reference is kept only while no other pair can be looked up, as a new touch could
        // move the vector it points into.
        if (only0 && only1) pairTouch = &t;
        // Triggers record that they touch, without points or impulses.
        if (trigger) continue;
        // Bullet's normal points from body1 to body0.
        btVector3 n0 = p.m_normalWorldOnB;
        // Points towards a in both cases, so the sum below is the impulse that a receives.
        btVector3 na = swapped ? -n0 : n0;
        t.contacts.push_back({(p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f, na, p.getDistance()});
        t.impulse += na * p.getAppliedImpulse();
    }
}

PhysEvent& PhysicsWorld::NextEvent(PhysEventKind kind, bool trigger, PhysCollider* a, PhysCollider* b) {
    // Events are reused along with their contact lists; _eventCount says how many belong to this
    // step. The returned reference holds until the next call, which may grow the vector.
    if (_eventCount == _events.size()) _events.emplace_back();
    PhysEvent& e = _events[_eventCount++];
    e.kind = kind;
    e.trigger = trigger;
    e.a = a;
    e.b = b;
    e.contacts.clear();
    e.impulse.setZero();
    e.relativeVelocity.setZero();
    return e;
}

void PhysicsWorld::Step(float dt) {
    Activate();
    _eventCount = 0;
    _broken.clear();
    // The events and broken joints of the step before are cleared even when nothing is simulated,
    // so they are not delivered twice. Written this way, the test catches NaN as well.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    if (dt != _dt) {
        _dt = dt;
        // The damping stored in the rigid bodies is worked out for one sub-step length.
        for (auto& b : _bodies) RebuildBody(b.get());
    }
    float h = dt / SUB_STEPS;
    _stepCount = 0;
    if (_touchSlots.empty()) _touchSlots.resize(64, -1);
    std::fill(_touchSlots.begin(), _touchSlots.end(), -1);
    for (PhysBody* b : _liveBodies)
        if (b->isKinematic) StirKinematic(b);
    // Must come before the feedback is switched, which reads mayBreak, and before the sub-steps
    // use the lists of breakable and sprung joints.
    SortJoints();
    SetJointFeedback(false);
    for (int i = 0; i < SUB_STEPS; ++i) {
        if (i == SUB_STEPS - 1) SetJointFeedback(true);
        SubStep(h, i);
        CollectContacts(i);
    }
    for (PhysBody* b : _liveBodies) {
        if (b->hasPendingPush) {
            b->pendingForce.setZero();
            b->pendingTorque.setZero();
            b->hasPendingPush = false;
        }
        if (b->hasKinematicTarget) {
            // Sets the exact target, free of rounding from the interpolation.
            b->pose = b->kinematicTarget;
            b->hasKinematicTarget = false;
        }
    }
    // Sorts indices rather than the touches, which would mean moving their contact lists around.
    _stepOrder.resize(_stepCount);
    for (size_t k = 0; k < _stepCount; ++k) _stepOrder[k] = static_cast<uint32_t>(k);
    std::sort(_stepOrder.begin(), _stepOrder.end(),
              [&](uint32_t x, uint32_t y) { return _stepTouches[x].key < _stepTouches[y].key; });
    // Enter and stay in pair order, then the exits; both lists are in pair order.
    size_t known = 0;
    for (uint32_t k : _stepOrder) {
        const Touch& t = _stepTouches[k];
        while (known < _touching.size() && _touching[known].key < t.key) ++known;
        // A merge of two sorted lists. If pairs A and B touched before and B and C touch now, this
        // loop reports Stay for B and Enter for C, and the loop further down reports Exit for A.
        bool stays = known < _touching.size() && _touching[known].key == t.key;
        PhysEvent& e = NextEvent(stays ? PhysEventKind::Stay : PhysEventKind::Enter, t.trigger, t.a, t.b);
        e.contacts.assign(t.contacts.begin(), t.contacts.end());
        e.impulse = t.impulse;
        if (stays) {
            // A pair that was already touching reports the velocities after the step; a new one
            // reports how it came together.
            btVector3 va = t.a->body ? t.a->body->rb->getLinearVelocity() : btVector3(0, 0, 0);
            btVector3 vb = t.b->body ? t.b->body->rb->getLinearVelocity() : btVector3(0, 0, 0);
            e.relativeVelocity = vb - va;
        } else {
            e.relativeVelocity = t.relativeVelocity;
        }
    }
    size_t now = 0;
    for (const Kept& t : _touching) {
        while (now < _stepOrder.size() && _stepTouches[_stepOrder[now]].key < t.key) ++now;
        if (now < _stepOrder.size() && _stepTouches[_stepOrder[now]].key == t.key) continue;
        NextEvent(PhysEventKind::Exit, t.trigger, t.a, t.b);
    }
    // Refilled in sorted order, as the next Step's merge expects.
    _touching.clear();
    for (uint32_t k : _stepOrder) {
        const Touch& t = _stepTouches[k];
        _touching.push_back({t.key, t.a, t.b, t.trigger});
    }
}

bool PhysicsWorld::Bounds(const PhysCollider* c, btVector3& min, btVector3& max) const {
    min.setZero();
    max.setZero();
    // A collider that is switched off, not built, or on a body that is not live has no bounds; the
    // caller then gets false and two zero vectors.
    if (!c->live || !c->shape || (c->body && !c->body->live)) return false;
    c->shape->getAabb(ColliderWorldTransform(c), min, max);
    return true;
}

}  // namespace qm
