/*
 * Turns joint components into constraints in the physics world. Create makes the constraint once
 * the joint and the bodies it needs are ready; Fill gathers the shared fields and then lets the
 * concrete kind add its own through Describe. Setters for limits, drives and targets call Apply,
 * which pushes settings to the live constraint, while changes to the frame or the pair of bodies
 * call Rebuild, which releases and creates it again. Without a record Apply does nothing, but
 * Rebuild still tries to create one.
 */
#include "engine/physics/Joint.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsConvert.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace qm {

QM_REGISTER_ENUM(ConfigurableJointMotion) {
    e.Name("ConfigurableJointMotion").Values(QM_ENUMERATORS(ConfigurableJointMotion, Locked, Limited, Free));
}
QM_REGISTER_ENUM(RotationDriveMode) {
    e.Name("RotationDriveMode").Values(QM_ENUMERATORS(RotationDriveMode, XYAndZ, Slerp));
}
QM_REGISTER(JointDrive) {
    t.Name("JointDrive")
        .Namespace("")
        .ValueType()
        .Field<&JointDrive::positionSpring>("positionSpring")
        .Field<&JointDrive::positionDamper>("positionDamper")
        .Field<&JointDrive::maximumForce>("maximumForce")
        .Field<&JointDrive::useAcceleration>("useAcceleration");
}
QM_REGISTER(SoftJointLimit) {
    t.Name("SoftJointLimit")
        .Namespace("")
        .ValueType()
        .Field<&SoftJointLimit::limit>("limit")
        .Field<&SoftJointLimit::bounciness>("bounciness")
        .Field<&SoftJointLimit::contactDistance>("contactDistance");
}
QM_REGISTER(JointLimits) {
    t.Name("JointLimits")
        .Namespace("")
        .ValueType()
        .Field<&JointLimits::min>("min")
        .Field<&JointLimits::max>("max")
        .Field<&JointLimits::bounciness>("bounciness");
}
QM_REGISTER(JointSpring) {
    t.Name("JointSpring")
        .Namespace("")
        .ValueType()
        .Field<&JointSpring::spring>("spring")
        .Field<&JointSpring::damper>("damper")
        .Field<&JointSpring::targetPosition>("targetPosition");
}
QM_REGISTER(JointMotor) {
    t.Name("JointMotor")
        .Namespace("")
        .ValueType()
        .Field<&JointMotor::targetVelocity>("targetVelocity")
        .Field<&JointMotor::force>("force")
        .Field<&JointMotor::freeSpin>("freeSpin");
}
QM_REGISTER(Joint) {
    t.Name("Joint")
        .Namespace("")
        .Abstract()
        .PrivateField<&Joint::_connectedBody>("connectedBody", SerializeField{})
        .PrivateField<&Joint::_anchor>("anchor", SerializeField{})
        .PrivateField<&Joint::_connectedAnchor>("connectedAnchor", SerializeField{})
        .PrivateField<&Joint::_autoConfigureConnectedAnchor>("autoConfigureConnectedAnchor", SerializeField{})
        .PrivateField<&Joint::_axis>("axis", SerializeField{})
        .PrivateField<&Joint::_breakForce>("breakForce", SerializeField{})
        .PrivateField<&Joint::_breakTorque>("breakTorque", SerializeField{})
        .PrivateField<&Joint::_enableCollision>("enableCollision", SerializeField{})
        .PrivateField<&Joint::_massScale>("massScale", SerializeField{})
        .PrivateField<&Joint::_connectedMassScale>("connectedMassScale", SerializeField{});
}
QM_REGISTER(FixedJoint) { t.Name("FixedJoint").Namespace(""); }
QM_REGISTER(HingeJoint) {
    t.Name("HingeJoint")
        .Namespace("")
        .PrivateField<&HingeJoint::_useLimits>("useLimits", SerializeField{})
        .PrivateField<&HingeJoint::_limits>("limits", SerializeField{})
        .PrivateField<&HingeJoint::_useSpring>("useSpring", SerializeField{})
        .PrivateField<&HingeJoint::_spring>("spring", SerializeField{})
        .PrivateField<&HingeJoint::_useMotor>("useMotor", SerializeField{})
        .PrivateField<&HingeJoint::_motor>("motor", SerializeField{});
}
QM_REGISTER(SpringJoint) {
    t.Name("SpringJoint")
        .Namespace("")
        .PrivateField<&SpringJoint::_spring>("spring", SerializeField{})
        .PrivateField<&SpringJoint::_damper>("damper", SerializeField{})
        .PrivateField<&SpringJoint::_minDistance>("minDistance", SerializeField{})
        .PrivateField<&SpringJoint::_maxDistance>("maxDistance", SerializeField{})
        .PrivateField<&SpringJoint::_tolerance>("tolerance", SerializeField{});
}
QM_REGISTER(ConfigurableJoint) {
    t.Name("ConfigurableJoint")
        .Namespace("")
        .PrivateField<&ConfigurableJoint::_secondaryAxis>("secondaryAxis", SerializeField{})
        .PrivateField<&ConfigurableJoint::_configuredInWorldSpace>("configuredInWorldSpace", SerializeField{})
        .PrivateField<&ConfigurableJoint::_xMotion>("xMotion", SerializeField{})
        .PrivateField<&ConfigurableJoint::_yMotion>("yMotion", SerializeField{})
        .PrivateField<&ConfigurableJoint::_zMotion>("zMotion", SerializeField{})
        .PrivateField<&ConfigurableJoint::_angularXMotion>("angularXMotion", SerializeField{})
        .PrivateField<&ConfigurableJoint::_angularYMotion>("angularYMotion", SerializeField{})
        .PrivateField<&ConfigurableJoint::_angularZMotion>("angularZMotion", SerializeField{})
        .PrivateField<&ConfigurableJoint::_xDrive>("xDrive", SerializeField{})
        .PrivateField<&ConfigurableJoint::_yDrive>("yDrive", SerializeField{})
        .PrivateField<&ConfigurableJoint::_zDrive>("zDrive", SerializeField{})
        .PrivateField<&ConfigurableJoint::_angularXDrive>("angularXDrive", SerializeField{})
        .PrivateField<&ConfigurableJoint::_angularYZDrive>("angularYZDrive", SerializeField{})
        .PrivateField<&ConfigurableJoint::_slerpDrive>("slerpDrive", SerializeField{})
        .PrivateField<&ConfigurableJoint::_linearLimit>("linearLimit", SerializeField{})
        .PrivateField<&ConfigurableJoint::_lowAngularXLimit>("lowAngularXLimit", SerializeField{})
        .PrivateField<&ConfigurableJoint::_highAngularXLimit>("highAngularXLimit", SerializeField{})
        .PrivateField<&ConfigurableJoint::_angularYLimit>("angularYLimit", SerializeField{})
        .PrivateField<&ConfigurableJoint::_angularZLimit>("angularZLimit", SerializeField{})
        .PrivateField<&ConfigurableJoint::_rotationDriveMode>("rotationDriveMode", SerializeField{})
        .PrivateField<&ConfigurableJoint::_targetPosition>("targetPosition", SerializeField{})
        .PrivateField<&ConfigurableJoint::_targetVelocity>("targetVelocity", SerializeField{})
        .PrivateField<&ConfigurableJoint::_targetRotation>("targetRotation", SerializeField{})
        .PrivateField<&ConfigurableJoint::_targetAngularVelocity>("targetAngularVelocity", SerializeField{});
}

namespace {

PhysDrive ToPhys(const JointDrive& d) { return {d.positionSpring, d.positionDamper, d.maximumForce}; }

// Unlimited: +inf, the largest float, or above.
float DriveForce(float f) { return std::isnan(f) ? 0.0f : f; }

// Hands ok back so that a setter can warn and leave in one line, with its old value kept.
bool WarnIfBad(bool ok, const char* what, const Object* context) {
    if (!ok) Debug::LogWarning(std::string("Joint.") + what + ": value is NaN or infinite; ignored", context);
    return ok;
}

}  // namespace

// ---- Joint ----

Rigidbody* Joint::connectedBody() const { return _connectedBody.Get(); }

// Null is a valid body here: Create then passes no second body. An existing constraint is tied to
// the old pair, so it has to be made anew.
void Joint::SetConnectedBody(Rigidbody* body) {
    _connectedBody = body;
    Rebuild();
}

void Joint::SetAnchor(const Vector3& v) {
    if (!WarnIfBad(IsFinite(v), "anchor", this)) return;
    _anchor = v;
    // Apply puts the old anchors back on purpose, so a new anchor reaches the constraint just
    // through a rebuild.
    Rebuild();
}

// Moves the anchor on the live constraint without a rebuild. While _autoConfigureConnectedAnchor
// is set, the next Create replaces the value stored here.
void Joint::SetConnectedAnchor(const Vector3& v) {
    if (!WarnIfBad(IsFinite(v), "connectedAnchor", this)) return;
    _connectedAnchor = v;
    if (!_record) return;
    Rigidbody* other = _connectedBody.Get();
    // The anchor is in the connected body's unscaled space, so its scale is applied first: (1,0,0)
    // under scale (2,1,1) is pushed as (2,0,0). Without a body it is used as given. Fill follows
    // the same rule.
    Vector3 scaled = other ? Vector3::Scale(other->transform()->lossyScale(), v) : v;
    PhysicsSystem::Get().World().SetJointConnectedAnchor(_record, ToBt(scaled));
}

void Joint::SetAxis(const Vector3& v) {
    if (!WarnIfBad(IsFinite(v), "axis", this)) return;
    _axis = v;
    Rebuild();
}

void Joint::SetBreakForce(float v) {
    // Infinity is let through, as a joint with an infinite threshold does not break; NaN is
    // refused because it cannot be compared with a force.
    if (std::isnan(v)) return (void)WarnIfBad(false, "breakForce", this);
    _breakForce = v;
    Apply();
}

void Joint::SetBreakTorque(float v) {
    if (std::isnan(v)) return (void)WarnIfBad(false, "breakTorque", this);
    _breakTorque = v;
    Apply();
}

void Joint::SetEnableCollision(bool value) {
    _enableCollision = value;
    // Bullet takes the choice of collisions between linked bodies when a constraint is added, so
    // changing it means adding the constraint again.
    Rebuild();
}

// Bullet writes these feedback values while it solves, so they describe the latest step, as
// applied to the constraint's body A. Without a constraint the answer is zero.
Vector3 Joint::currentForce() const { return _record ? FromBt(_record->feedback.m_appliedForceBodyA) : Vector3::zero; }

Vector3 Joint::currentTorque() const {
    return _record ? FromBt(_record->feedback.m_appliedTorqueBodyA) : Vector3::zero;
}

void Joint::OnEnable() {
    // Registered even if Create then returns early, so the system knows of joints that still wait
    // for a body.
    PhysicsSystem::Get().AddJoint(this);
    Create();
}

void Joint::OnDisable() {
    // The constraint goes before the joint is unregistered, the reverse of OnEnable. If OnDestroy
    // follows an earlier OnDisable, Release finds no record and does nothing.
    Release();
    PhysicsSystem::Get().RemoveJoint(this);
}

void Joint::OnDestroy() { OnDisable(); }

void Joint::Fill(PhysJointSettings& s) const {
    Vector3 scale = transform()->lossyScale();
    // The anchor field is in the object's local space and physics bodies carry no scale, so the
    // scale is multiplied in here.
    s.anchor = ToBt(Vector3::Scale(scale, _anchor));
    Rigidbody* other = _connectedBody.Get();
    s.connectedAnchor =
        ToBt(other ? Vector3::Scale(other->transform()->lossyScale(), _connectedAnchor) : _connectedAnchor);
    s.axis = ToBt(_axis);
    s.secondaryAxis = ToBt(SecondaryAxis());
    s.breakForce = _breakForce;
    s.breakTorque = _breakTorque;
    s.enableCollision = _enableCollision;
    // A mass scale that is not finite falls back to 1, which leaves the mass as it is.
    s.massScale = IsFinite(_massScale) ? _massScale : 1.0f;
    s.connectedMassScale = IsFinite(_connectedMassScale) ? _connectedMassScale : 1.0f;
    // Runs last, so a kind can replace what was filled in above.
    Describe(s);
}

// Can be called again at any time: it returns quietly while a record exists or something it needs
// is not ready, and a later call may succeed.
void Joint::Create() {
    if (_record || !isEnabledInWorld()) return;
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body || !body->PhysicsRecord()) return;  // waits for its body
    Rigidbody* other = _connectedBody.Get();
    // Get gives null both for no connected body and for one that is gone; the unchecked pointer
    // tells them apart. Without this test a joint whose partner was destroyed would be created
    // with no second body, as if none had been set.
    if (_connectedBody.Unchecked() && !other) return;  // the connected body is gone
    // The partner exists but has no physics body yet, so creation is left to a later call.
    if (other && !other->PhysicsRecord()) return;
    if (other == body) {
        Debug::LogWarning("A joint cannot connect a body to itself", this);
        return;
    }
    PhysicsSystem& sys = PhysicsSystem::Get();
    // Transforms edited since the last sync must reach the bodies first, because the joint's start
    // frame depends on where they are.
    sys.Sync();
    PhysJointSettings s;
    Fill(s);
    _record = sys.World().CreateJoint(this, body->PhysicsRecord(), other ? other->PhysicsRecord() : nullptr, s,
                                      _autoConfigureConnectedAnchor, ConfiguredInWorldSpace());
    // The world has chosen the connected anchor, so it is read back into the field with the body's
    // scale divided out: 3 under scale 2 is stored as 1.5. An axis with zero scale gets 0 instead
    // of a division by zero.
    if (_autoConfigureConnectedAnchor) {
        Vector3 a = FromBt(_record->settings.connectedAnchor);
        Vector3 scale = other ? other->transform()->lossyScale() : Vector3::one;
        _connectedAnchor = Vector3(scale.x != 0 ? a.x / scale.x : 0, scale.y != 0 ? a.y / scale.y : 0,
                                   scale.z != 0 ? a.z / scale.z : 0);
    }
}

void Joint::Release() {
    if (!_record) return;
    PhysicsSystem::Get().World().DestroyJoint(_record);
    _record = nullptr;
}

// Updates the settings in place, so the constraint and its start frame survive.
void Joint::Apply() {
    if (!_record) return;
    PhysJointSettings& s = _record->settings;
    // Fill works the anchors out again from the present scale, but the live constraint should keep
    // those it has. If it was created with anchor (1,0,0) at scale 1 and the object is now at
    // scale 2, Fill writes (2,0,0) and the lines below restore (1,0,0).
    btVector3 anchor = s.anchor, connected = s.connectedAnchor;
    Fill(s);
    s.anchor = anchor;
    s.connectedAnchor = connected;
    PhysicsSystem::Get().World().ApplyJointSettings(_record);
}

void Joint::Rebuild() {
    // The field just changed may be what held creation back, such as a connected body that was
    // gone, so a missing constraint is worth another try.
    if (!_record) {
        Create();
        return;
    }
    Release();
    // Create may decline, for instance when the new partner is the joint's own body; the joint is
    // then left without a constraint.
    Create();
}

// ---- FixedJoint ----

void FixedJoint::Describe(PhysJointSettings& s) const {
    // With all six motions locked, neither body can move or turn relative to the other, and no
    // drive or limit is needed.
    for (auto& m : s.motion) m = PhysMotion::Locked;
}

// ---- HingeJoint ----

void HingeJoint::SetUseLimits(bool v) { _useLimits = v; Apply(); }
void HingeJoint::SetLimits(const JointLimits& v) { _limits = v; Apply(); }
void HingeJoint::SetUseSpring(bool v) { _useSpring = v; Apply(); }
void HingeJoint::SetSpring(const JointSpring& v) { _spring = v; Apply(); }
void HingeJoint::SetUseMotor(bool v) { _useMotor = v; Apply(); }
void HingeJoint::SetMotor(const JointMotor& v) { _motor = v; Apply(); }

float HingeJoint::angle() const {
    PhysJoint* r = PhysicsRecord();
    if (!r) return 0;
    // Bullet keeps the angles of its last calculation; this brings them up to date with the
    // present body poses before one is read. getAngle returns radians, so a quarter turn of about
    // 1.571 comes back as 90.
    r->constraint->calculateTransforms();
    return r->constraint->getAngle(0) * SIMD_DEGS_PER_RAD;
}

void HingeJoint::Describe(PhysJointSettings& s) const {
    for (int i = 0; i < 6; ++i) s.motion[i] = PhysMotion::Locked;
    // Slot 3 is rotation about the joint's x axis; freeing or limiting just that one makes the
    // hinge.
    s.motion[3] = _useLimits ? PhysMotion::Limited : PhysMotion::Free;
    s.lowAngularXLimit = _limits.min;
    s.highAngularXLimit = _limits.max;
    s.angularBounciness = _limits.bounciness;
    // The spring wins when both spring and motor are switched on.
    if (_useSpring) {
        s.drive[3] = {_spring.spring, _spring.damper, INFINITY};
        // The body settles at the inverse of targetRotation, hence the minus sign: a target of 30
        // is passed as -30 degrees about x, and the hinge comes to rest at +30.
        s.targetRotation = ToBt(Quaternion::AngleAxis(-_spring.targetPosition, Vector3::right));
    } else if (_useMotor && !_motor.freeSpin) {
        // With no spring and a damper of 1, the drive chases a velocity and not an angle. The
        // motor's force is the cap, and a negative one counts as 0.
        s.drive[3] = {0, 1, std::max(0.0f, _motor.force)};
        // The field is in degrees and Bullet works in radians: 180 becomes about 3.14.
        s.targetAngularVelocity = btVector3(_motor.targetVelocity * SIMD_RADS_PER_DEG, 0, 0);
    }
}

// ---- SpringJoint ----

bool SpringJoint::Accept(float v, const char* what) const {
    // Zero passes, so a spring, damper or distance can be switched off; NaN and infinity fail the
    // first test.
    if (std::isfinite(v) && v >= 0) return true;
    Debug::LogWarning(std::string("SpringJoint.") + what + " must be finite and not negative; ignored", this);
    return false;
}

void SpringJoint::SetSpring(float v) {
    if (!Accept(v, "spring")) return;
    _spring = v;
    Apply();
}

void SpringJoint::SetDamper(float v) {
    if (!Accept(v, "damper")) return;
    _damper = v;
    Apply();
}

void SpringJoint::SetMinDistance(float v) {
    if (!Accept(v, "minDistance")) return;
    _minDistance = v;
    Apply();
}

void SpringJoint::SetMaxDistance(float v) {
    if (!Accept(v, "maxDistance")) return;
    _maxDistance = v;
    Apply();
}

void SpringJoint::SetTolerance(float v) {
    if (!Accept(v, "tolerance")) return;
    _tolerance = v;
    Apply();
}

void SpringJoint::Describe(PhysJointSettings& s) const {
    // All motions stay free, so the distance spring alone ties the bodies together. With a minimum
    // of 3 and a maximum of 1, the range passed on is 3 to 3.
    for (auto& m : s.motion) m = PhysMotion::Free;
    // A maximum below the minimum acts as the minimum.
    s.distanceSpring = {true, _spring, _damper, _minDistance, std::max(_minDistance, _maxDistance), _tolerance};
}

// ---- ConfigurableJoint ----

void ConfigurableJoint::SetSecondaryAxis(const Vector3& v) {
    if (!WarnIfBad(IsFinite(v), "secondaryAxis", this)) return;
    _secondaryAxis = v;
    // The secondary axis helps to fix the joint frame, which is set up at creation, so Apply would
    // not be enough.
    Rebuild();
}

void ConfigurableJoint::SetConfiguredInWorldSpace(bool v) {
    _configuredInWorldSpace = v;
    Rebuild();
}

// Indices 0 to 4 are matched one by one and anything else lands on angular z, so callers must stay
// within 0 to 5.
ConfigurableJointMotion& ConfigurableJoint::MotionAt(int i) {
    switch (i) {
        case 0: return _xMotion;
        case 1: return _yMotion;
        case 2: return _zMotion;
        case 3: return _angularXMotion;
        case 4: return _angularYMotion;
        default: return _angularZMotion;
    }
}

// Any index other than 0 to 4 selects the slerp drive, which Describe asks for as 5.
JointDrive& ConfigurableJoint::DriveAt(int i) {
    switch (i) {
        case 0: return _xDrive;
        case 1: return _yDrive;
        case 2: return _zDrive;
        case 3: return _angularXDrive;
        case 4: return _angularYZDrive;
        default: return _slerpDrive;
    }
}

void ConfigurableJoint::SetMotion(int i, ConfigurableJointMotion m) {
    MotionAt(i) = m;
    Apply();
}

void ConfigurableJoint::SetDrive(int i, const JointDrive& d) {
    // One bad number rejects the whole drive and keeps the old one. The force is tested for NaN
    // alone, because infinity is a valid way to say unlimited.
    if (!WarnIfBad(IsFinite(d.positionSpring) && IsFinite(d.positionDamper) && !std::isnan(d.maximumForce),
                   "drive", this))
        return;
    DriveAt(i) = d;
    Apply();
}

void ConfigurableJoint::SetLinearLimit(const SoftJointLimit& v) { _linearLimit = v; Apply(); }
void ConfigurableJoint::SetLowAngularXLimit(const SoftJointLimit& v) { _lowAngularXLimit = v; Apply(); }
void ConfigurableJoint::SetHighAngularXLimit(const SoftJointLimit& v) { _highAngularXLimit = v; Apply(); }
void ConfigurableJoint::SetAngularYLimit(const SoftJointLimit& v) { _angularYLimit = v; Apply(); }
void ConfigurableJoint::SetAngularZLimit(const SoftJointLimit& v) { _angularZLimit = v; Apply(); }
void ConfigurableJoint::SetRotationDriveMode(RotationDriveMode m) { _rotationDriveMode = m; Apply(); }

void ConfigurableJoint::SetTargetPosition(const Vector3& v) {
    if (!WarnIfBad(IsFinite(v), "targetPosition", this)) return;
    _targetPosition = v;
    Apply();
}

void ConfigurableJoint::SetTargetVelocity(const Vector3& v) {
    if (!WarnIfBad(IsFinite(v), "targetVelocity", this)) return;
    _targetVelocity = v;
    Apply();
}

void ConfigurableJoint::SetTargetRotation(const Quaternion& q) {
    if (!WarnIfBad(IsFinite(q), "targetRotation", this)) return;
    // Stored as given, so the getter returns the caller's own values; Describe normalizes the copy
    // it passes on.
    _targetRotation = q;
    Apply();
}

void ConfigurableJoint::SetTargetAngularVelocity(const Vector3& v) {
    if (!WarnIfBad(IsFinite(v), "targetAngularVelocity", this)) return;
    _targetAngularVelocity = v;
    Apply();
}

void ConfigurableJoint::Describe(PhysJointSettings& s) const {
    for (int i = 0; i < 6; ++i) s.motion[i] = static_cast<PhysMotion>(static_cast<int>(MotionAt(i)));
    s.linearLimit = _linearLimit.limit;
    s.linearBounciness = _linearLimit.bounciness;
    s.lowAngularXLimit = _lowAngularXLimit.limit;
    s.highAngularXLimit = _highAngularXLimit.limit;
    s.angularYLimit = _angularYLimit.limit;
    s.angularZLimit = _angularZLimit.limit;
    // The settings hold one bounciness for all angular limits, and it is taken from the low x
    // limit.
    s.angularBounciness = _lowAngularXLimit.bounciness;
    for (int i = 0; i < 3; ++i) s.drive[i] = ToPhys(DriveAt(i));
    if (_rotationDriveMode == RotationDriveMode::Slerp) {
        // Slerp uses one drive for all three angular slots. Otherwise x has its own drive, and y
        // and z share index 4.
        for (int i = 3; i < 6; ++i) s.drive[i] = ToPhys(DriveAt(5));
    } else {
        s.drive[3] = ToPhys(DriveAt(3));
        s.drive[4] = s.drive[5] = ToPhys(DriveAt(4));
    }
    // SetDrive already refuses NaN, but the fields are also serialized. A NaN force becomes 0
    // here, which turns the drive off, while infinity passes unchanged.
    for (auto& d : s.drive) d.maximumForce = DriveForce(d.maximumForce);
    s.targetPosition = ToBt(_targetPosition);
    s.targetVelocity = ToBt(_targetVelocity);
    // A rotation needs unit length; a stored (0,0,0,2) is passed on as (0,0,0,1).
    s.targetRotation = ToBt(_targetRotation.normalized());
    s.targetAngularVelocity = ToBt(_targetAngularVelocity);
}

}  // namespace qm
