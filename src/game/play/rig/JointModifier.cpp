/*
 * Copies a joint's motions and drives into stored defaults, then writes locked, reverted or scaled
 * versions back to the joint. The drive setters funnel into Scale, which rebuilds a working drive
 * from its default and pushes it out through Apply. Motion changes go through SetMotion and leave
 * the drives alone. A joint has to be captured first, by Awake or SetJoint, because reverting and
 * scaling both read the stored defaults.
 */
#include "game/play/rig/JointModifier.h"

#include "engine/reflect/EngineValues.h"

namespace qm {

// Just _joint carries SerializeField. The defaults and working drives are registered without it,
// and CaptureJointDefaults fills them from the joint.
QM_REGISTER(JointModifier) {
    t.Name("JointModifier").Namespace("")
        .PrivateField<&JointModifier::_joint>("_joint", SerializeField{})
        .PrivateField<&JointModifier::_defaultXMotion>("_defaultXMotion")
        .PrivateField<&JointModifier::_defaultYMotion>("_defaultYMotion")
        .PrivateField<&JointModifier::_defaultZMotion>("_defaultZMotion")
        .PrivateField<&JointModifier::_defaultAngularXMotion>("_defaultAngularXMotion")
        .PrivateField<&JointModifier::_defaultAngularYMotion>("_defaultAngularYMotion")
        .PrivateField<&JointModifier::_defaultAngularZMotion>("_defaultAngularZMotion")
        .PrivateField<&JointModifier::_defaultXDrive>("_defaultXDrive")
        .PrivateField<&JointModifier::_defaultYDrive>("_defaultYDrive")
        .PrivateField<&JointModifier::_defaultZDrive>("_defaultZDrive")
        .PrivateField<&JointModifier::_defaultAngularXDrive>("_defaultAngularXDrive")
        .PrivateField<&JointModifier::_defaultAngularYZDrive>("_defaultAngularYZDrive")
        .PrivateField<&JointModifier::_defaultSlerpDrive>("_defaultSlerpDrive")
        .PrivateField<&JointModifier::_xDrive>("_xDrive")
        .PrivateField<&JointModifier::_yDrive>("_yDrive")
        .PrivateField<&JointModifier::_zDrive>("_zDrive")
        .PrivateField<&JointModifier::_angularXDrive>("_angularXDrive")
        .PrivateField<&JointModifier::_angularYZDrive>("_angularYZDrive")
        .PrivateField<&JointModifier::_slerpDrive>("_slerpDrive");
}

namespace {
// These values index the drives in JointDriveAt, Defaults, Working and Apply, so the order must
// match in all four. Motions use a different layout from index 4 on: drive 4 is the combined
// angular YZ drive, while motion 4 is angular Y alone and motion 5 is angular Z.
enum Drive { X = 0, Y, Z, AngularX, AngularYZ, Slerp };

const JointDrive& JointDriveAt(const ConfigurableJoint& j, int i) {
    switch (i) {
        case X: return j.xDrive();
        case Y: return j.yDrive();
        case Z: return j.zDrive();
        case AngularX: return j.angularXDrive();
        case AngularYZ: return j.angularYZDrive();
        default: return j.slerpDrive();
    }
}
ConfigurableJointMotion MotionAt(const ConfigurableJoint& j, int i) {
    switch (i) {
        case 0: return j.xMotion();
        case 1: return j.yMotion();
        case 2: return j.zMotion();
        case 3: return j.angularXMotion();
        case 4: return j.angularYMotion();
        default: return j.angularZMotion();
    }
}
// A multiplier of 0 on an unlimited value gives 0, never NaN.
float Scaled(float value, float multiplier) {
    // Infinity times 0 is NaN under IEEE arithmetic, and a NaN spring would spread into the
    // simulation.
    if (multiplier == 0.0f) return 0.0f;
    return value * multiplier;
}
}  // namespace

void JointModifier::Awake() {
    if (_joint) CaptureJointDefaults();
}

// Replaces whatever was captured before. Passing null keeps the old defaults, but SetMotion and
// Apply then do nothing.
void JointModifier::SetJoint(ConfigurableJoint* joint) {
    _joint = joint;
    if (_joint) CaptureJointDefaults();
}

// Gives access by index to the named fields, which stay separate for registration. The index must
// be 0 to 5, as nothing checks it before the array is read.
JointDrive& JointModifier::Defaults(int i) {
    JointDrive* d[] = {&_defaultXDrive, &_defaultYDrive, &_defaultZDrive, &_defaultAngularXDrive, &_defaultAngularYZDrive,
                       &_defaultSlerpDrive};
    return *d[i];
}
JointDrive& JointModifier::Working(int i) {
    JointDrive* d[] = {&_xDrive, &_yDrive, &_zDrive, &_angularXDrive, &_angularYZDrive, &_slerpDrive};
    return *d[i];
}
ConfigurableJointMotion& JointModifier::DefaultMotion(int i) {
    ConfigurableJointMotion* m[] = {&_defaultXMotion,        &_defaultYMotion,        &_defaultZMotion,
                                    &_defaultAngularXMotion, &_defaultAngularYMotion, &_defaultAngularZMotion};
    return *m[i];
}

// Takes the joint's present values as the new defaults, so it should run while the joint is
// unscaled and unlocked. A joint captured at half spring would treat that half as its full
// strength from then on.
void JointModifier::CaptureJointDefaults() {
    if (!_joint) return;
    for (int i = 0; i < 6; ++i) {
        DefaultMotion(i) = MotionAt(*_joint, i);
        Defaults(i) = JointDriveAt(*_joint, i);
        Working(i) = Defaults(i);
    }
}

void JointModifier::SetMotion(int i, ConfigurableJointMotion m) {
    if (!_joint) return;
    switch (i) {
        case 0: _joint->SetXMotion(m); break;
        case 1: _joint->SetYMotion(m); break;
        case 2: _joint->SetZMotion(m); break;
        case 3: _joint->SetAngularXMotion(m); break;
        case 4: _joint->SetAngularYMotion(m); break;
        default: _joint->SetAngularZMotion(m); break;
    }
}

void JointModifier::LockJoints() {
    for (int i = 0; i < 6; ++i) SetMotion(i, ConfigurableJointMotion::Locked);
}
// Restores motions only; a drive multiplier in force stays until another multiplier call replaces
// it.
void JointModifier::RevertJointMotions() {
    for (int i = 0; i < 6; ++i) SetMotion(i, DefaultMotion(i));
}
void JointModifier::SetJointMotions(ConfigurableJointMotion motion) {
    for (int i = 0; i < 3; ++i) SetMotion(i, motion);
}
void JointModifier::SetJointAngularMotions(ConfigurableJointMotion motion) {
    for (int i = 3; i < 6; ++i) SetMotion(i, motion);
}

// The joint is given a whole drive, so a change to a working copy has no effect until it passes
// through here.
void JointModifier::Apply(int i) {
    if (!_joint) return;
    const JointDrive& d = Working(i);
    switch (i) {
        case X: _joint->SetXDrive(d); break;
        case Y: _joint->SetYDrive(d); break;
        case Z: _joint->SetZDrive(d); break;
        case AngularX: _joint->SetAngularXDrive(d); break;
        case AngularYZ: _joint->SetAngularYZDrive(d); break;
        default: _joint->SetSlerpDrive(d); break;
    }
}

// With a default spring of 1000, a temporary 0.5 gives 500 and a later temporary 1 gives 1000
// again. A permanent 0.5 lowers the default itself to 500, after which a temporary 0.5 gives 250.
void JointModifier::Scale(int i, float spring, float damper, bool permanent) {
    JointDrive& def = Defaults(i);
    if (permanent) {
        def.positionSpring = Scaled(def.positionSpring, spring);
        def.positionDamper = Scaled(def.positionDamper, damper);
        // The permanent factor is already in the default now; resetting to 1 keeps the working
        // drive from being scaled a second time.
        spring = damper = 1.0f;
    }
    JointDrive& w = Working(i);
    // Copying the whole default first also restores the drive's other settings, which no
    // multiplier touches.
    w = def;
    w.positionSpring = Scaled(def.positionSpring, spring);
    w.positionDamper = Scaled(def.positionDamper, damper);
    Apply(i);
}

void JointModifier::SetXDriveMultiplier(float m, bool p) { Scale(X, m, m, p); }
void JointModifier::SetXDriveMultiplier(float s, float d, bool p) { Scale(X, s, d, p); }
void JointModifier::SetYDriveMultiplier(float m, bool p) { Scale(Y, m, m, p); }
void JointModifier::SetYDriveMultiplier(float s, float d, bool p) { Scale(Y, s, d, p); }
void JointModifier::SetZDriveMultiplier(float m, bool p) { Scale(Z, m, m, p); }
void JointModifier::SetZDriveMultiplier(float s, float d, bool p) { Scale(Z, s, d, p); }
void JointModifier::SetAngularXDriveMultiplier(float m, bool p) { Scale(AngularX, m, m, p); }
void JointModifier::SetAngularXDriveMultiplier(float s, float d, bool p) { Scale(AngularX, s, d, p); }
void JointModifier::SetAngularYZDriveMultiplier(float m, bool p) { Scale(AngularYZ, m, m, p); }
void JointModifier::SetAngularYZDriveMultiplier(float s, float d, bool p) { Scale(AngularYZ, s, d, p); }
void JointModifier::SetSlerpDriveMultiplier(float m, bool p) { Scale(Slerp, m, m, p); }
void JointModifier::SetSlerpDriveMultiplier(float s, float d, bool p) { Scale(Slerp, s, d, p); }
void JointModifier::SetDrivesMultiplier(float m, bool p) { SetDrivesMultiplier(m, m, p); }
void JointModifier::SetDrivesMultiplier(float s, float d, bool p) {
    // Relies on X, Y and Z being consecutive values in the Drive enum.
    for (int i = X; i <= Z; ++i) Scale(i, s, d, p);
}
void JointModifier::SetAngularDrivesMultiplier(float m, bool p) { SetAngularDrivesMultiplier(m, m, p); }
void JointModifier::SetAngularDrivesMultiplier(float s, float d, bool p) {
    Scale(AngularX, s, d, p);
    Scale(AngularYZ, s, d, p);
}
void JointModifier::SetAllDrivesMultiplier(float m, bool p) {
    SetDrivesMultiplier(m, m, p);
    SetAngularDrivesMultiplier(m, m, p);
}

void JointModifier::LockJointsForTime(float time) { LockJointsForTime(time, true, true, true, true, true, true); }
void JointModifier::LockJointsForTime(float time, bool x, bool y, bool z, bool ax, bool ay, bool az) {
    // The order follows the motion indices, so the flags line up with SetMotion. Motions whose
    // flag is false keep their present setting until the timed revert.
    const bool lock[6] = {x, y, z, ax, ay, az};
    for (int i = 0; i < 6; ++i)
        if (lock[i]) SetMotion(i, ConfigurableJointMotion::Locked);
    StartCoroutine(LockRoutine(time));
}

Routine JointModifier::LockRoutine(float time) {
    co_yield WaitForSeconds{time};
    RevertJointMotions();
}

}  // namespace qm
