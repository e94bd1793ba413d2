/*
 * Connects the body component to its record in the physics world. Settings live in the component's
 * fields, and Push copies them into the record, which exists from OnEnable to OnDisable. Setters
 * called without a record therefore still take effect at the next OnEnable, while velocities,
 * forces and sleep requests go straight to the world and are dropped. The pose is held by the
 * transform, the _synced pair and the record, and code that places the body updates all three
 * together.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PhysicsSystem.h"

namespace qm {

QM_REGISTER_ENUM(ForceMode) {
    e.Name("ForceMode").Values(QM_ENUMERATORS(ForceMode, Force, Impulse, VelocityChange, Acceleration));
}
QM_REGISTER_ENUM(RigidbodyConstraints) {
    e.Name("RigidbodyConstraints")
        .Values(QM_ENUMERATORS(RigidbodyConstraints, None, FreezePositionX, FreezePositionY, FreezePositionZ,
                               FreezeRotationX, FreezeRotationY, FreezeRotationZ, FreezePosition, FreezeRotation,
                               FreezeAll));
}
QM_REGISTER_ENUM(RigidbodyInterpolation) {
    e.Name("RigidbodyInterpolation").Values(QM_ENUMERATORS(RigidbodyInterpolation, None, Interpolate, Extrapolate));
}
QM_REGISTER_ENUM(CollisionDetectionMode) {
    e.Name("CollisionDetectionMode")
        .Values(QM_ENUMERATORS(CollisionDetectionMode, Discrete, Continuous, ContinuousDynamic,
                               ContinuousSpeculative));
}
QM_REGISTER(Rigidbody) {
    t.Name("Rigidbody")
        .Namespace("")
        .PrivateField<&Rigidbody::_mass>("mass", SerializeField{})
        .PrivateField<&Rigidbody::_linearDamping>("linearDamping", SerializeField{})
        .PrivateField<&Rigidbody::_angularDamping>("angularDamping", SerializeField{})
        .PrivateField<&Rigidbody::_useGravity>("useGravity", SerializeField{})
        .PrivateField<&Rigidbody::_isKinematic>("isKinematic", SerializeField{})
        .PrivateField<&Rigidbody::_constraints>("constraints", SerializeField{})
        .PrivateField<&Rigidbody::_maxAngularVelocity>("maxAngularVelocity", SerializeField{})
        .PrivateField<&Rigidbody::_interpolation>("interpolation", SerializeField{})
        .PrivateField<&Rigidbody::_collisionDetectionMode>("collisionDetectionMode", SerializeField{})
        .PrivateField<&Rigidbody::_detectCollisions>("detectCollisions", SerializeField{})
        .PrivateField<&Rigidbody::_includeLayers>("includeLayers", SerializeField{})
        .PrivateField<&Rigidbody::_excludeLayers>("excludeLayers", SerializeField{});
}

namespace {

// Refuses bad input at the API: logged, body unchanged.
bool Accept(bool ok, const char* what, const Object* context) {
    // `what` names the property or method in the warning. Returning ok lets callers test and
    // report in one condition.
    if (!ok) Debug::LogWarning(std::string("Rigidbody.") + what + ": value is NaN or infinite; ignored", context);
    return ok;
}

}  // namespace

void Rigidbody::Awake() {}

// Order matters: the record gets its pose and settings before it goes live, so the world never
// runs a body with default values. Colliders and waiting joints are handled last, when there is a
// live body for them to find.
void Rigidbody::OnEnable() {
    PhysicsSystem& sys = PhysicsSystem::Get();
    if (!_record) _record = sys.World().CreateBody(this);
    sys.AddBody(this);
    _syncedPosition = transform()->position();
    _syncedRotation = transform()->rotation();
    _record->pose = ToBt(_syncedPosition, _syncedRotation);
    Push();
    sys.World().SetBodyLive(_record, true);
    sys.ReattachColliders(transform());
    sys.StartWaitingJoints();
}

// Takes the record down in the reverse direction: joints first, while the record still exists,
// then the body, then its former colliders.
void Rigidbody::OnDisable() {
    // Makes a second call harmless, as when OnDestroy follows an earlier OnDisable.
    if (!_record) return;
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.ReleaseJointsOf(_record);
    // Copied out beforehand, because the record's own list cannot be read once DestroyBody has
    // run.
    std::vector<Collider*> attached;
    for (PhysCollider* c : _record->colliders) attached.push_back(static_cast<Collider*>(c->owner));
    sys.RemoveBody(this);
    sys.World().DestroyBody(_record);
    // Cleared before the colliders refresh, so PhysicsRecord() no longer hands out the destroyed
    // body.
    _record = nullptr;
    // They may belong to a body further up now.
    for (Collider* c : attached) c->Refresh();
}

void Rigidbody::OnDestroy() { OnDisable(); }

// Has an effect only when values are loaded into an enabled body; otherwise OnEnable pushes them
// later.
void Rigidbody::OnAfterDeserialize() { Push(); }

// Copies the settings as a whole and then has the world refresh the body once. Does nothing
// without a record, so setters can call it at any time.
void Rigidbody::Push() {
    if (!_record) return;
    PhysBody& r = *_record;
    r.mass = _mass;
    r.linearDamping = _linearDamping;
    r.angularDamping = _angularDamping;
    r.useGravity = _useGravity;
    r.isKinematic = _isKinematic;
    r.constraints = _constraints;
    r.maxAngularVelocity = _maxAngularVelocity;
    // The world knows a single continuous flag: the three modes other than Discrete behave alike
    // here.
    r.continuous = _collisionDetectionMode != CollisionDetectionMode::Discrete;
    r.detectCollisions = _detectCollisions;
    r.includeLayers = static_cast<uint32_t>(_includeLayers.value);
    r.excludeLayers = static_cast<uint32_t>(_excludeLayers.value);
    r.autoCenterOfMass = _autoCenterOfMass;
    // The record holds the centre with the object's scale applied, axis by axis: scale (2, 1, 1)
    // and centre (0.5, 0, 0) give (1, 0, 0). In automatic mode the record's value is not written
    // here.
    if (!_autoCenterOfMass) r.centerOfMass = ToBt(Vector3::Scale(transform()->lossyScale(), _centerOfMass));
    PhysicsSystem::Get().World().RefreshBody(_record);
}

void Rigidbody::SetMass(float value) {
    // Has to come before the range check: NaN <= 0 is false, so NaN would get past the clamp.
    if (!Accept(IsFinite(value), "mass", this)) return;
    if (value <= 0) {
        Debug::LogWarning("Rigidbody.mass must be positive; clamped to 1e-7", this);
        value = 1e-7f;
    }
    _mass = value;
    Push();
}

void Rigidbody::SetLinearDamping(float value) {
    if (!Accept(IsFinite(value), "linearDamping", this)) return;
    // Negative damping becomes 0. The finite check above matters, since std::max(0.0f, NaN) would
    // return 0 without a warning.
    _linearDamping = std::max(0.0f, value);
    Push();
}

void Rigidbody::SetAngularDamping(float value) {
    if (!Accept(IsFinite(value), "angularDamping", this)) return;
    _angularDamping = std::max(0.0f, value);
    Push();
}

void Rigidbody::SetUseGravity(bool value) {
    _useGravity = value;
    Push();
}

void Rigidbody::SetIsKinematic(bool value) {
    // Setting the current value again skips the refresh of the body.
    if (_isKinematic == value) return;
    _isKinematic = value;
    Push();
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    _constraints = value;
    Push();
}

void Rigidbody::SetMaxAngularVelocity(float value) {
    // Only NaN is refused; unlike mass and damping, this limit may be infinite.
    if (std::isnan(value)) return (void)Accept(false, "maxAngularVelocity", this);
    _maxAngularVelocity = std::max(0.0f, value);
    // Written directly into the record, without the RefreshBody that Push would trigger.
    if (_record) _record->maxAngularVelocity = _maxAngularVelocity;
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode value) {
    _collisionDetectionMode = value;
    Push();
}

void Rigidbody::SetDetectCollisions(bool value) {
    _detectCollisions = value;
    Push();
}

void Rigidbody::SetIncludeLayers(LayerMask value) {
    _includeLayers = value;
    Push();
}

void Rigidbody::SetExcludeLayers(LayerMask value) {
    _excludeLayers = value;
    Push();
}

Vector3 Rigidbody::velocity() const {
    return _record ? FromBt(PhysicsSystem::Get().World().GetVelocity(_record)) : Vector3::zero;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    // Accept runs first, so bad input is logged even when there is no record. A valid velocity
    // without a record is dropped and not kept for later.
    if (!Accept(IsFinite(v), "velocity", this) || !_record) return;
    PhysicsSystem::Get().World().SetVelocity(_record, ToBt(v));
}

Vector3 Rigidbody::angularVelocity() const {
    return _record ? FromBt(PhysicsSystem::Get().World().GetAngularVelocity(_record)) : Vector3::zero;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!Accept(IsFinite(w), "angularVelocity", this) || !_record) return;
    PhysicsSystem::Get().World().SetAngularVelocity(_record, ToBt(w));
}

Vector3 Rigidbody::centerOfMass() const {
    if (_record) return FromBt(_record->centerOfMass);
    return _centerOfMass;
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    if (!Accept(IsFinite(local), "centerOfMass", this)) return;
    // Must be off before Push, which copies the centre only when automatic mode is off.
    _autoCenterOfMass = false;
    _centerOfMass = local;
    Push();
}

// The old _centerOfMass stays in its field, but Push ignores it while automatic mode is on.
void Rigidbody::ResetCenterOfMass() {
    _autoCenterOfMass = true;
    Push();
}

Vector3 Rigidbody::worldCenterOfMass() const {
    // Without a record the object's position stands in for the centre of mass.
    if (!_record) return transform()->position();
    return FromBt(PhysicsSystem::Get().World().WorldCenterOfMass(_record));
}

Vector3 Rigidbody::inertiaTensor() const {
    return _record ? FromBt(PhysicsSystem::Get().World().InertiaTensor(_record)) : Vector3::zero;
}

Vector3 Rigidbody::position() const {
    // Reads the simulated pose. With interpolation on, the transform can show a pose between two
    // steps and so differ from this.
    return _record ? FromBt(_record->pose.getOrigin()) : transform()->position();
}

Quaternion Rigidbody::rotation() const {
    return _record ? FromBt(_record->pose.getRotation()) : transform()->rotation();
}

void Rigidbody::SetPosition(const Vector3& p) {
    if (!Accept(IsFinite(p), "position", this)) return;
    // The transform moves even when the body is disabled; OnEnable picks the pose up from there.
    transform()->SetPosition(p);
    if (!_record) return;
    // Read back from the transform, not taken from p, so the synced pose equals what the transform
    // reports. Rotation is sent along because SetBodyPose takes a full pose.
    _syncedPosition = transform()->position();
    _syncedRotation = transform()->rotation();
    PhysicsSystem::Get().World().SetBodyPose(_record, ToBt(_syncedPosition, _syncedRotation));
}

void Rigidbody::SetRotation(const Quaternion& q) {
    if (!Accept(IsFinite(q), "rotation", this)) return;
    // Scaled to unit length, so a finite quaternion such as (0, 0, 0, 2) works as a rotation.
    transform()->SetRotation(q.normalized());
    if (!_record) return;
    _syncedPosition = transform()->position();
    _syncedRotation = transform()->rotation();
    PhysicsSystem::Get().World().SetBodyPose(_record, ToBt(_syncedPosition, _syncedRotation));
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!Accept(IsFinite(p), "MovePosition", this) || !_record) return;
    PhysicsSystem::Get().SyncBody(this, false);
    // Continues from a target already pending, so MoveRotation followed by MovePosition before the
    // step keeps both. Starting from the pose would throw the earlier rotation away.
    btTransform target = _record->hasKinematicTarget ? _record->kinematicTarget : _record->pose;
    target.setOrigin(ToBt(p));
    if (_isKinematic)
        PhysicsSystem::Get().World().MoveKinematic(_record, target);
    else
        SetPosition(p);
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!Accept(IsFinite(q), "MoveRotation", this) || !_record) return;
    PhysicsSystem::Get().SyncBody(this, false);
    // Counterpart of MovePosition: replaces the rotation and keeps a pending target's position.
    btTransform target = _record->hasKinematicTarget ? _record->kinematicTarget : _record->pose;
    target.setRotation(ToBt(q.normalized()));
    if (_isKinematic)
        PhysicsSystem::Get().World().MoveKinematic(_record, target);
    else
        SetRotation(q);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!Accept(IsFinite(force), "AddForce", this) || !_record) return;
    PhysicsSystem::Get().World().AddForce(_record, ToBt(force), mode);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    // Checked here as well as in AddForce, so the warning names the method the caller used.
    if (!Accept(IsFinite(force), "AddRelativeForce", this) || !_record) return;
    // Turns the force from the body's axes to world axes, using the simulated rotation.
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!Accept(IsFinite(torque), "AddTorque", this) || !_record) return;
    PhysicsSystem::Get().World().AddTorque(_record, ToBt(torque), mode);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    if (!Accept(IsFinite(torque), "AddRelativeTorque", this) || !_record) return;
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    // Both vectors must be finite; one bad component drops the whole call.
    if (!Accept(IsFinite(force) && IsFinite(position), "AddForceAtPosition", this) || !_record) return;
    // The centre of mass in the world: the body's pose and its colliders' offsets.
    PhysicsSystem::Get().SyncBody(this, true);
    PhysicsSystem::Get().World().AddForceAtPosition(_record, ToBt(force), ToBt(position), mode);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    if (!_record) return Vector3::zero;
    return FromBt(PhysicsSystem::Get().World().GetPointVelocity(_record, ToBt(worldPoint)));
}

Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& localPoint) const {
    // The point is converted by the transform, not by the record's pose that position() returns.
    return GetPointVelocity(transform()->TransformPoint(localPoint));
}

void Rigidbody::Sleep() {
    if (_record) PhysicsSystem::Get().World().Sleep(_record);
}

void Rigidbody::WakeUp() {
    if (_record) PhysicsSystem::Get().World().WakeUp(_record);
}

// A body without a record counts as not sleeping, and the && keeps the null record away from the
// world.
bool Rigidbody::IsSleeping() const { return _record && PhysicsSystem::Get().World().IsSleeping(_record); }

}  // namespace qm
