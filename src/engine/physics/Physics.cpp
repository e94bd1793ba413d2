#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PhysicsMessages.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace qm {

QM_REGISTER_ENUM(QueryTriggerInteraction) {
    e.Name("QueryTriggerInteraction")
        .Value("UseGlobal", QueryTriggerInteraction::UseGlobal)
        .Value("Ignore", QueryTriggerInteraction::Ignore)
        .Value("Collide", QueryTriggerInteraction::Collide);
}
QM_REGISTER_ENUM(SimulationMode) {
    e.Name("SimulationMode")
        .Value("FixedUpdate", SimulationMode::FixedUpdate)
        .Value("Script", SimulationMode::Script);
}

// ---- the system ----

namespace {

std::unique_ptr<PhysicsSystem>& Instance() {
    static std::unique_ptr<PhysicsSystem> instance;
    return instance;
}

template <class T>
void Erase(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

template <class T>
void AddOnce(std::vector<T*>& v, T* x) {
    if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}

bool Moved(const Vector3& p, const Quaternion& q, const Vector3& sp, const Quaternion& sq) {
    return p.x != sp.x || p.y != sp.y || p.z != sp.z || q.x != sq.x || q.y != sq.y || q.z != sq.z || q.w != sq.w;
}

// A NaN or infinite transform never reaches the world: the physics keeps the
// last good pose, and says so once.
bool AcceptPose(const Vector3& p, const Quaternion& q, bool& warned, const Object* context) {
    if (IsFinite(p) && IsFinite(q)) {
        warned = false;
        return true;
    }
    if (!warned) Debug::LogWarning("Physics: transform position or rotation is NaN or infinite; ignored", context);
    warned = true;
    return false;
}

bool PoseDiffers(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() > 1e-10f ||
           std::fabs(a.getRotation().dot(b.getRotation())) < 1.0f - 1e-6f;
}

}  // namespace

PhysicsSystem& PhysicsSystem::Get() {
    auto& p = Instance();
    if (!p) p.reset(new PhysicsSystem());
    return *p;
}

PhysicsSystem::PhysicsSystem() : _world(std::make_unique<PhysicsWorld>()) {
    _world->SetSolverIterations(defaultSolverIterations);
    EngineHooks::physicsStep.Unsubscribe(&PhysicsSystem::OnPhysicsStep);
    EngineHooks::physicsStep.Subscribe(&PhysicsSystem::OnPhysicsStep);
    EngineHooks::animate.Unsubscribe(&PhysicsSystem::OnAnimate);
    EngineHooks::animate.Subscribe(&PhysicsSystem::OnAnimate);
    EngineHooks::shutdown.Unsubscribe(&PhysicsSystem::OnShutdown);
    EngineHooks::shutdown.Subscribe(&PhysicsSystem::OnShutdown);
}

void PhysicsSystem::OnPhysicsStep(float step) {
    PhysicsSystem& sys = Get();
    if (sys.simulationMode == SimulationMode::FixedUpdate) sys.Simulate(step);
}

void PhysicsSystem::OnAnimate() {
    if (Instance()) Instance()->Interpolate();
}

// Between steps, interpolating bodies show a pose between the last two steps
// (or ahead of the last one). A transform the game moved itself is left alone.
void PhysicsSystem::Interpolate() {
    float fixed = Time::fixedDeltaTime();
    float ahead = static_cast<float>(Time::timeAsDouble() - Time::fixedTimeAsDouble());
    float alpha = fixed > 0 ? std::clamp(ahead / fixed, 0.0f, 1.0f) : 1.0f;
    for (Rigidbody* b : _bodies) {
        PhysBody* r = b->_record;
        if (!r || !r->inWorld || !b->_hasPrevious || b->_interpolation == RigidbodyInterpolation::None) continue;
        Transform* t = b->transform();
        if (Moved(t->position(), t->rotation(), b->_syncedPosition, b->_syncedRotation)) continue;
        Vector3 p = FromBt(r->pose.getOrigin());
        Quaternion q = FromBt(r->pose.getRotation());
        if (b->_interpolation == RigidbodyInterpolation::Interpolate) {
            p = Vector3::Lerp(b->_previousPosition, p, alpha);
            q = Quaternion::Slerp(b->_previousRotation, q, alpha);
        } else {
            float dt = alpha * fixed;
            p = p + b->velocity() * dt;
            Vector3 w = b->angularVelocity();
            float angle = w.magnitude() * dt * 57.29578f;
            if (angle > 0) q = Quaternion::AngleAxis(angle, w.normalized()) * q;
        }
        t->SetPositionAndRotation(p, q);
        b->_syncedPosition = t->position();
        b->_syncedRotation = t->rotation();
    }
}

// Every component is gone by now; the next run starts from a fresh world
// with default settings.
void PhysicsSystem::OnShutdown() {
    auto& p = Instance();
    if (p && p->_colliders.empty() && p->_bodies.empty() && p->_joints.empty()) p.reset();
}

void PhysicsSystem::AddCollider(Collider* c) { AddOnce(_colliders, c); }
void PhysicsSystem::RemoveCollider(Collider* c) { Erase(_colliders, c); }
void PhysicsSystem::AddBody(Rigidbody* b) { AddOnce(_bodies, b); }
void PhysicsSystem::RemoveBody(Rigidbody* b) { Erase(_bodies, b); }
void PhysicsSystem::AddJoint(Joint* j) { AddOnce(_joints, j); }
void PhysicsSystem::RemoveJoint(Joint* j) { Erase(_joints, j); }

void PhysicsSystem::ReattachColliders(Transform* root) {
    auto colliders = _colliders;
    for (Collider* c : colliders)
        if (c->PhysicsRecord() && (c->transform() == root || c->transform()->IsChildOf(root))) c->Refresh();
}

void PhysicsSystem::StartWaitingJoints() {
    auto joints = _joints;
    for (Joint* j : joints)
        if (!j->PhysicsRecord()) j->Create();
}

void PhysicsSystem::ReleaseJointsOf(PhysBody* record) {
    auto joints = _joints;
    for (Joint* j : joints) {
        PhysJoint* r = j->PhysicsRecord();
        if (r && (r->body == record || r->connected == record)) j->Release();
    }
}

void PhysicsSystem::Sync() {
    for (Rigidbody* b : _bodies) {
        if (!b->_record) continue;
        Transform* t = b->transform();
        Vector3 p = t->position();
        Quaternion q = t->rotation();
        if (Moved(p, q, b->_syncedPosition, b->_syncedRotation) && AcceptPose(p, q, b->_badPose, b)) {
            b->_syncedPosition = p;
            b->_syncedRotation = q;
            _world->SetBodyPose(b->_record, ToBt(p, q));
        }
    }
    for (Collider* c : _colliders) {
        PhysCollider* r = c->_record;
        if (!r) continue;
        Transform* t = c->transform();
        Vector3 p = t->position();
        Quaternion q = t->rotation();
        // A collider on the body's own object goes with the body's pose.
        bool onBody = r->body && static_cast<Rigidbody*>(r->body->owner)->transform() == t;
        if (!onBody && !AcceptPose(p, q, c->_badPose, c)) continue;
        if (c->gameObject()->layer() != c->_syncedLayer || t->lossyScale() != c->_syncedScale ||
            c->HierarchyChanged()) {
            c->Refresh();
            continue;
        }
        if (!r->body) {
            if (Moved(p, q, c->_syncedPosition, c->_syncedRotation)) {
                c->_syncedPosition = p;
                c->_syncedRotation = q;
                _world->UpdateStandalonePose(r, ToBt(p, q));
            }
            continue;
        }
        Transform* bt = static_cast<Rigidbody*>(r->body->owner)->transform();
        if (bt == t) continue;
        Vector3 bp = bt->position();
        Quaternion bq = bt->rotation();
        if (!Moved(p, q, c->_syncedPosition, c->_syncedRotation) &&
            !Moved(bp, bq, c->_syncedBodyPosition, c->_syncedBodyRotation))
            continue;
        c->_syncedPosition = p;
        c->_syncedRotation = q;
        c->_syncedBodyPosition = bp;
        c->_syncedBodyRotation = bq;
        btTransform relative = ToBt(bp, bq).inverse() * ToBt(p, q);
        if (PoseDiffers(relative, r->pose)) c->Refresh();
    }
}

void PhysicsSystem::WriteBack() {
    for (Rigidbody* b : _bodies) {
        int depth = 0;
        for (Transform* x = b->transform()->parent(); x; x = x->parent()) ++depth;
        b->_depth = depth;
    }
    std::stable_sort(_bodies.begin(), _bodies.end(), [](Rigidbody* x, Rigidbody* y) { return x->_depth < y->_depth; });
    for (Rigidbody* b : _bodies) {
        PhysBody* r = b->_record;
        if (!r || !r->inWorld) continue;
        Vector3 p = FromBt(r->pose.getOrigin());
        Quaternion q = FromBt(r->pose.getRotation());
        if (!Moved(p, q, b->_syncedPosition, b->_syncedRotation)) continue;
        Transform* t = b->transform();
        t->SetPositionAndRotation(p, q);
        b->_syncedPosition = t->position();
        b->_syncedRotation = t->rotation();
    }
}

void PhysicsSystem::Simulate(float step) {
    if (!(step > 0) || !std::isfinite(step)) return;
    Sync();
    for (Collider* c : _colliders)
        if (c->_record && c->_sharedMaterial) _world->SetMaterial(c->_record, c->_sharedMaterial->Values());
    for (Rigidbody* b : _bodies) {
        if (!b->_record) continue;
        b->_previousPosition = FromBt(b->_record->pose.getOrigin());
        b->_previousRotation = FromBt(b->_record->pose.getRotation());
        b->_hasPrevious = true;
    }
    _world->Step(step);
    WriteBack();
    Deliver();
}

namespace {

enum class MessageKind { Enter, Stay, Exit };

struct Side {
    Ref<Collider> self;
    Collision collision;
};

struct Pending {
    MessageKind kind;
    bool trigger;
    Side a, b;
};

// The objects a collider's messages go to: its own and its body's.
std::vector<GameObject*> Receivers(Collider* c) {
    std::vector<GameObject*> out{c->gameObject()};
    if (Rigidbody* rb = c->attachedRigidbody(); rb && rb->gameObject() != c->gameObject()) out.push_back(rb->gameObject());
    return out;
}

template <class F>
void Send(GameObject* go, F&& call) {
    std::vector<Ref<Component>> components(go->components().begin(), go->components().end());
    for (const Ref<Component>& ref : components) {
        Component* c = ref.Get();
        if (!c || !c->IsAlive()) continue;
        if (auto* m = dynamic_cast<PhysicsMessages*>(c)) FrameLoop::Guard(c, [&] { call(*m); });
    }
}

Collision MakeCollision(Collider* self, Collider* other, const PhysEvent& e, bool flip) {
    Collision col;
    col.collider = other;
    Rigidbody* rb = other->attachedRigidbody();
    col.rigidbody = rb;
    col.gameObject = other->gameObject();
    col.transform = rb ? rb->transform() : other->transform();
    float s = flip ? -1.0f : 1.0f;
    col.relativeVelocity = FromBt(e.relativeVelocity * s);
    col.impulse = FromBt(e.impulse * s);
    for (const PhysContact& pc : e.contacts)
        col.contacts.push_back({FromBt(pc.point), FromBt(pc.normal * s), pc.separation, self, other});
    return col;
}

void DeliverSide(const Pending& p, const Side& me, const Side& other) {
    Collider* self = me.self.Get();
    Collider* them = other.self.Get();
    if (!self || !them) return;
    for (GameObject* go : Receivers(self)) {
        if (!go || !go->IsAlive() || !me.self.Get() || !other.self.Get()) return;
        if (p.trigger) {
            Send(go, [&](PhysicsMessages& m) {
                Collider* o = other.self.Get();
                if (!o) return;
                if (p.kind == MessageKind::Enter) m.OnTriggerEnter(o);
                else if (p.kind == MessageKind::Stay) m.OnTriggerStay(o);
                else m.OnTriggerExit(o);
            });
        } else {
            Send(go, [&](PhysicsMessages& m) {
                if (p.kind == MessageKind::Enter) m.OnCollisionEnter(me.collision);
                else if (p.kind == MessageKind::Stay) m.OnCollisionStay(me.collision);
                else m.OnCollisionExit(me.collision);
            });
        }
    }
}

}  // namespace

void PhysicsSystem::Deliver() {
    // Copy everything into handles first: a message may destroy anything.
    std::vector<Pending> pending;
    pending.reserve(_world->Events().size());
    for (const PhysEvent& e : _world->Events()) {
        auto* ca = static_cast<Collider*>(e.a->owner);
        auto* cb = static_cast<Collider*>(e.b->owner);
        if (!ca || !cb) continue;
        Pending p;
        p.kind = static_cast<MessageKind>(static_cast<int>(e.kind));
        p.trigger = e.trigger;
        p.a.self = ca;
        p.b.self = cb;
        if (!e.trigger) {
            p.a.collision = MakeCollision(ca, cb, e, false);
            p.b.collision = MakeCollision(cb, ca, e, true);
        }
        pending.push_back(std::move(p));
    }
    struct Break {
        Ref<Joint> joint;
        float force;
    };
    std::vector<Break> breaks;
    for (PhysJoint* j : _world->BrokenJoints()) breaks.push_back({static_cast<Joint*>(j->owner), j->lastForce});

    for (const Pending& p : pending) {
        DeliverSide(p, p.a, p.b);
        DeliverSide(p, p.b, p.a);
    }
    for (const Break& b : breaks) {
        Joint* j = b.joint.Get();
        if (!j) continue;
        j->Release();
        Send(j->gameObject(), [&](PhysicsMessages& m) { m.OnJointBreak(b.force); });
        if (Joint* still = b.joint.Get()) Object::Destroy(still);
    }
}

// ---- settings ----

Vector3 Physics::gravity() { return FromBt(PhysicsSystem::Get().World().Gravity()); }

void Physics::SetGravity(const Vector3& g) {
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
    sys.defaultSolverIterations = std::max(1, value);
    sys.World().SetSolverIterations(sys.defaultSolverIterations);
}

void Physics::Simulate(float step) { PhysicsSystem::Get().Simulate(step); }
void Physics::SyncTransforms() { PhysicsSystem::Get().Sync(); }

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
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
    sys.AutoSync();
    return sys.World();
}

// The probe's bounds are finite: no NaN or infinite position, size or rotation.
bool FiniteProbe(const btCollisionShape& shape, const btTransform& pose) {
    btVector3 mn, mx;
    shape.getAabb(pose, mn, mx);
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(mn[i]) || !std::isfinite(mx[i])) return false;
    return true;
}

RaycastHit ToHit(const PhysHit& h) {
    RaycastHit hit;
    auto* c = static_cast<Collider*>(h.collider->owner);
    hit.point = FromBt(h.point);
    hit.normal = FromBt(h.normal);
    hit.distance = h.distance;
    hit.collider = c;
    Rigidbody* rb = c ? c->attachedRigidbody() : nullptr;
    hit.rigidbody = rb;
    hit.transform = rb ? rb->transform() : (c ? c->transform() : nullptr);
    return hit;
}

std::vector<RaycastHit> ToHits(const std::vector<PhysHit>& hits) {
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    for (const PhysHit& h : hits)
        if (h.collider && h.collider->owner) out.push_back(ToHit(h));
    return out;
}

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

bool First(const std::vector<RaycastHit>& hits, RaycastHit& hit) {
    if (hits.empty()) {
        hit = RaycastHit{};
        return false;
    }
    hit = hits.front();
    return true;
}

bool HitTriggers(QueryTriggerInteraction q) { return PhysicsSystem::Get().HitTriggers(q); }
uint32_t Mask(int32_t m) { return static_cast<uint32_t>(m); }

// A capsule between two points, as a Bullet shape and pose.
struct CapsuleProbe {
    btCapsuleShape shape;
    btTransform pose;
    CapsuleProbe(const Vector3& p0, const Vector3& p1, float radius)
        : shape(std::max(radius, 1e-4f), (p1 - p0).magnitude()) {
        Vector3 axis = p1 - p0;
        Quaternion q = axis.sqrMagnitude() > 1e-12f ? Quaternion::FromToRotation(Vector3::up, axis) : Quaternion::identity;
        pose = ToBt((p0 + p1) * 0.5f, q);
    }
};

struct BoxProbe {
    btBoxShape shape;
    explicit BoxProbe(const Vector3& halfExtents)
        : shape(btVector3(std::max(std::fabs(halfExtents.x), 1e-4f), std::max(std::fabs(halfExtents.y), 1e-4f),
                          std::max(std::fabs(halfExtents.z), 1e-4f))) {
        btVector3 half = shape.getHalfExtentsWithMargin();
        shape.setMargin(std::min(0.001f, 0.5f * half[half.minAxis()]));
    }
};

std::vector<RaycastHit> RayHits(const Vector3& origin, const Vector3& direction, float maxDistance, int32_t mask,
                                QueryTriggerInteraction q) {
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) return {};
    return ToHits(QueryWorld().RaycastAll(ToBt(origin), ToBt(direction), maxDistance, Mask(mask), HitTriggers(q)));
}

std::vector<RaycastHit> Sweep(const btConvexShape& shape, const btTransform& pose, const Vector3& direction,
                              float maxDistance, int32_t mask, QueryTriggerInteraction q) {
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
    return Fill(RayHits(origin, direction, maxDistance, layerMask, q), results);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int32_t layerMask, QTI q) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, q);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int32_t layerMask, QTI q) {
    Vector3 d = end - start;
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
    direction = Vector3::zero;
    distance = 0;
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
    if (!collider) return point;
    return collider->ClosestPoint(point);
}

}  // namespace qm
