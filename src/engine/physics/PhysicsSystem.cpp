#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <memory>
#include <span>

#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PhysicsMessages.h"
#include "engine/physics/Rigidbody.h"

namespace qm {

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
}

void PhysicsSystem::Install() {
    EngineHooks::physicsStep.EnsureSubscribed(&PhysicsSystem::OnPhysicsStep);
    EngineHooks::animate.EnsureSubscribed(&PhysicsSystem::OnAnimate, EngineHooks::PHYSICS_INTERPOLATION_PLACE);
    EngineHooks::shutdown.EnsureSubscribed(&PhysicsSystem::OnShutdown);
}

void PhysicsSystem::OnPhysicsStep(float step) {
    // Without a system there is nothing to simulate; the first collider,
    // body or query makes one.
    PhysicsSystem* sys = Instance().get();
    if (sys && sys->simulationMode == SimulationMode::FixedUpdate) sys->Simulate(step);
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
    for (Rigidbody* b : _bodies) SyncPose(b);
    for (Collider* c : _colliders) SyncCollider(c);
}

void PhysicsSystem::SyncBody(Rigidbody* b, bool withColliders) {
    SyncPose(b);
    if (!withColliders || !b->_record) return;
    // A refresh may move a collider to another body.
    _scratch.clear();
    for (PhysCollider* r : b->_record->colliders) _scratch.push_back(static_cast<Collider*>(r->owner));
    for (Collider* c : _scratch) SyncCollider(c);
}

void PhysicsSystem::SyncPose(Rigidbody* b) {
    if (!b->_record) return;
    Transform* t = b->transform();
    Vector3 p = t->position();
    Quaternion q = t->rotation();
    if (Moved(p, q, b->_syncedPosition, b->_syncedRotation) && AcceptPose(p, q, b->_badPose, b)) {
        b->_syncedPosition = p;
        b->_syncedRotation = q;
        _world->SetBodyPose(b->_record, ToBt(p, q));
    }
}

void PhysicsSystem::SyncCollider(Collider* c) {
    PhysCollider* r = c->_record;
    if (!r) return;
    Transform* t = c->transform();
    // A collider on the body's own object goes with the body's pose. That
    // holds until a collider changes body.
    uint64_t attachments = PhysicsWorld::AttachmentChanges() + 1;
    if (c->_onBodyAt != attachments) {
        c->_onBody = r->body && static_cast<Rigidbody*>(r->body->owner)->transform() == t;
        c->_onBodyAt = attachments;
    }
    bool onBody = c->_onBody;
    Vector3 p;
    Quaternion q;
    if (!onBody) {
        p = t->position();
        q = t->rotation();
        if (!AcceptPose(p, q, c->_badPose, c)) return;
    }
    // On its body's object, a collider has no ancestors up to the body.
    bool moved = onBody ? !c->_syncedChain.empty() : c->HierarchyChanged();
    if (c->gameObject()->layer() != c->_syncedLayer || t->lossyScale() != c->_syncedScale || moved) {
        c->Refresh();
        return;
    }
    if (!r->body) {
        if (Moved(p, q, c->_syncedPosition, c->_syncedRotation)) {
            c->_syncedPosition = p;
            c->_syncedRotation = q;
            _world->UpdateStandalonePose(r, ToBt(p, q));
        }
        return;
    }
    if (onBody) return;
    Transform* bt = static_cast<Rigidbody*>(r->body->owner)->transform();
    Vector3 bp = bt->position();
    Quaternion bq = bt->rotation();
    if (!Moved(p, q, c->_syncedPosition, c->_syncedRotation) &&
        !Moved(bp, bq, c->_syncedBodyPosition, c->_syncedBodyRotation))
        return;
    c->_syncedPosition = p;
    c->_syncedRotation = q;
    c->_syncedBodyPosition = bp;
    c->_syncedBodyRotation = bq;
    btTransform relative = ToBt(bp, bq).inverse() * ToBt(p, q);
    if (PoseDiffers(relative, r->pose)) c->Refresh();
}

void PhysicsSystem::WriteBack() {
    for (Rigidbody* b : _bodies) {
        int depth = 0;
        for (Transform* x = b->transform()->parent(); x; x = x->parent()) ++depth;
        b->_depth = depth;
    }
    // Parents before children. The order rarely changes between steps, so an
    // insertion sort (stable, and without a buffer) is near linear.
    for (size_t i = 1; i < _bodies.size(); ++i) {
        Rigidbody* b = _bodies[i];
        size_t k = i;
        for (; k > 0 && _bodies[k - 1]->_depth > b->_depth; --k) _bodies[k] = _bodies[k - 1];
        _bodies[k] = b;
    }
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
    // The pose a body starts the step from is known once its own transform
    // is in: syncing colliders never moves a body.
    for (Rigidbody* b : _bodies) {
        SyncPose(b);
        if (!b->_record) continue;
        b->_previousPosition = FromBt(b->_record->pose.getOrigin());
        b->_previousRotation = FromBt(b->_record->pose.getRotation());
        b->_hasPrevious = true;
    }
    for (Collider* c : _colliders) SyncCollider(c);
    for (Collider* c : _colliders)
        if (c->_record && c->_sharedMaterial) _world->SetMaterial(c->_record, c->_sharedMaterial->Values());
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

// Delivery storage, reused from step to step; one set per nesting level, as
// a message may step the world again.
struct DeliveryBuffers {
    std::vector<Pending> pending;
    std::vector<Ref<Component>> components;  // of the object being sent to
};
std::vector<std::unique_ptr<DeliveryBuffers>> s_buffers;
size_t s_depth = 0;

struct DeliveryScope {
    DeliveryBuffers& buffers;
    DeliveryScope() : buffers(Acquire()) {}
    ~DeliveryScope() { --s_depth; }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;
    static DeliveryBuffers& Acquire() {
        if (s_depth == s_buffers.size()) s_buffers.push_back(std::make_unique<DeliveryBuffers>());
        return *s_buffers[s_depth++];
    }
};

bool Listens(const GameObject* go) {
    const std::vector<Component*>& all = go->components();
    return std::any_of(all.begin(), all.end(), [](Component* c) { return dynamic_cast<PhysicsMessages*>(c); });
}

// Receivers made and colliders moved between bodies, as one count.
uint64_t s_receiverChanges = 0;

uint64_t ReceiverEpoch() { return s_receiverChanges + PhysicsWorld::AttachmentChanges() + 1; }

template <class F>
void Send(GameObject* go, std::vector<Ref<Component>>& components, F&& call) {
    // Most objects have no receiver: skip taking handles to their components.
    if (!Listens(go)) return;
    const std::vector<Component*>& all = go->components();
    components.assign(all.begin(), all.end());
    for (const Ref<Component>& ref : components) {
        Component* c = ref.Get();
        if (!c || !c->IsAlive()) continue;
        if (auto* m = dynamic_cast<PhysicsMessages*>(c)) FrameLoop::Guard(c, [&] { call(*m); });
    }
}

void FillCollision(Collision& col, Collider* self, Collider* other, const PhysEvent& e, bool flip) {
    col.collider = other;
    Rigidbody* rb = other->attachedRigidbody();
    col.rigidbody = rb;
    col.gameObject = other->gameObject();
    col.transform = rb ? rb->transform() : other->transform();
    float s = flip ? -1.0f : 1.0f;
    col.relativeVelocity = FromBt(e.relativeVelocity * s);
    col.impulse = FromBt(e.impulse * s);
    col.contacts.clear();
    for (const PhysContact& pc : e.contacts)
        col.contacts.push_back({FromBt(pc.point), FromBt(pc.normal * s), pc.separation, self, other});
}

void DeliverSide(const Pending& p, const Side& me, const Side& other, std::vector<Ref<Component>>& components) {
    Collider* self = me.self.Get();
    Collider* them = other.self.Get();
    if (!self || !them) return;
    // The collider's own object, then its body's.
    GameObject* receivers[2] = {self->gameObject(), nullptr};
    if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != self->gameObject())
        receivers[1] = rb->gameObject();
    for (GameObject* go : receivers) {
        if (!go) break;
        if (!go->IsAlive() || !me.self.Get() || !other.self.Get()) return;
        if (p.trigger) {
            Send(go, components, [&](PhysicsMessages& m) {
                Collider* o = other.self.Get();
                if (!o) return;
                if (p.kind == MessageKind::Enter) m.OnTriggerEnter(o);
                else if (p.kind == MessageKind::Stay) m.OnTriggerStay(o);
                else m.OnTriggerExit(o);
            });
        } else {
            Send(go, components, [&](PhysicsMessages& m) {
                if (p.kind == MessageKind::Enter) m.OnCollisionEnter(me.collision);
                else if (p.kind == MessageKind::Stay) m.OnCollisionStay(me.collision);
                else m.OnCollisionExit(me.collision);
            });
        }
    }
}

}  // namespace

void PhysicsSystem::NoteReceiverChange() { ++s_receiverChanges; }

// Whether a message to the collider reaches a receiver on its object or its
// body's; a collider found without one is not looked at again until a
// receiver is made or a collider changes body.
bool PhysicsSystem::Heard(Collider* c, uint64_t epoch) {
    if (c->_quietAt == epoch) return false;
    GameObject* go = c->gameObject();
    bool heard = Listens(go);
    if (Rigidbody* rb = c->attachedRigidbody(); !heard && rb && rb->gameObject() != go) heard = Listens(rb->gameObject());
    c->_quietAt = heard ? 0 : epoch;
    return heard;
}

bool PhysicsSystem::Heard(const PhysEvent& e) {
    auto* ca = static_cast<Collider*>(e.a->owner);
    auto* cb = static_cast<Collider*>(e.b->owner);
    if (!ca || !cb) return false;
    uint64_t epoch = ReceiverEpoch();
    return Heard(ca, epoch) || Heard(cb, epoch);
}

void PhysicsSystem::Deliver() {
    DeliveryScope scope;
    std::vector<Pending>& pending = scope.buffers.pending;
    // No message runs before the first event someone hears, so the events
    // before it need no handles; from there on, everything is copied into
    // handles first, as a message may destroy or move anything.
    std::span<const PhysEvent> events = _world->Events();
    size_t first = 0;
    while (first < events.size() && !Heard(events[first])) ++first;
    size_t count = 0;
    for (const PhysEvent& e : events.subspan(first)) {
        auto* ca = static_cast<Collider*>(e.a->owner);
        auto* cb = static_cast<Collider*>(e.b->owner);
        if (!ca || !cb) continue;
        if (count == pending.size()) pending.emplace_back();
        Pending& p = pending[count++];
        p.kind = static_cast<MessageKind>(static_cast<int>(e.kind));
        p.trigger = e.trigger;
        p.a.self = ca;
        p.b.self = cb;
        if (!e.trigger) {
            FillCollision(p.a.collision, ca, cb, e, false);
            FillCollision(p.b.collision, cb, ca, e, true);
        }
    }
    struct Break {
        Ref<Joint> joint;
        float force;
    };
    std::vector<Break> breaks;
    for (PhysJoint* j : _world->BrokenJoints()) breaks.push_back({static_cast<Joint*>(j->owner), j->lastForce});

    std::vector<Ref<Component>>& components = scope.buffers.components;
    for (size_t k = 0; k < count; ++k) {
        DeliverSide(pending[k], pending[k].a, pending[k].b, components);
        DeliverSide(pending[k], pending[k].b, pending[k].a, components);
    }
    for (const Break& b : breaks) {
        Joint* j = b.joint.Get();
        if (!j) continue;
        j->Release();
        Send(j->gameObject(), components, [&](PhysicsMessages& m) { m.OnJointBreak(b.force); });
        if (Joint* still = b.joint.Get()) Object::Destroy(still);
    }
}

}  // namespace qm
