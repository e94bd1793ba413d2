/*
 * Holds the settings of a joint with six separately configured motions, and sends the per-axis
 * setters through two indexed helpers, SetMotion and SetDrive. Each setter stores its value and
 * then has the base class update or rebuild the constraint. The base reads the fields back through
 * three private overrides: Describe for motions, limits, drives and targets, SecondaryAxis for the
 * frame, and ConfiguredInWorldSpace at creation.
 */
#pragma once
// The joint the game's carrying rigs use: six motions (locked, limited, free)
// in the joint frame (x = axis, y = secondary axis), limits, drives and
// targets. Drives with unlimited force (+inf or 3.4028235e38) are the
// constraint's implicit spring rows; a finite force uses a capped servo.
// targetRotation is relative to the joint's start frame, and the body settles
// at its inverse.
#include "engine/math/Quaternion.h"
#include "engine/physics/Joint.h"

namespace qm {

// Describe casts these numbers straight to PhysMotion, so both enums must keep the same values.
enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };
QM_DECLARE_ENUM(ConfigurableJointMotion)
enum class RotationDriveMode { XYAndZ = 0, Slerp = 1 };
QM_DECLARE_ENUM(RotationDriveMode)

struct JointDrive {
    QM_TYPE(JointDrive, ::qm::NoBase)
    float positionSpring = 0;
    float positionDamper = 0;
    // Starts at the value treated as unlimited, so a spring or damper set without a force is not
    // capped.
    float maximumForce = 3.4028235e38f;
    bool useAcceleration = false;
};

// Shared by the linear limit and the angular ones; limit is therefore a distance in one use and an
// angle in the others.
struct SoftJointLimit {
    QM_TYPE(SoftJointLimit, ::qm::NoBase)
    float limit = 0;
    float bounciness = 0;
    float contactDistance = 0;
};

class ConfigurableJoint final : public Joint {
    QM_OBJECT(ConfigurableJoint, Joint)
public:
    const Vector3& secondaryAxis() const { return _secondaryAxis; }
    void SetSecondaryAxis(const Vector3& v);
    bool configuredInWorldSpace() const { return _configuredInWorldSpace; }
    void SetConfiguredInWorldSpace(bool v);

    ConfigurableJointMotion xMotion() const { return _xMotion; }
    ConfigurableJointMotion yMotion() const { return _yMotion; }
    ConfigurableJointMotion zMotion() const { return _zMotion; }
    ConfigurableJointMotion angularXMotion() const { return _angularXMotion; }
    ConfigurableJointMotion angularYMotion() const { return _angularYMotion; }
    ConfigurableJointMotion angularZMotion() const { return _angularZMotion; }
    void SetXMotion(ConfigurableJointMotion m) { SetMotion(0, m); }
    void SetYMotion(ConfigurableJointMotion m) { SetMotion(1, m); }
    void SetZMotion(ConfigurableJointMotion m) { SetMotion(2, m); }
    // Angular motions follow the three linear ones, and the same numbers 0 to 5 index the motion
    // array that Describe fills.
    void SetAngularXMotion(ConfigurableJointMotion m) { SetMotion(3, m); }
    void SetAngularYMotion(ConfigurableJointMotion m) { SetMotion(4, m); }
    void SetAngularZMotion(ConfigurableJointMotion m) { SetMotion(5, m); }

    const SoftJointLimit& linearLimit() const { return _linearLimit; }
    void SetLinearLimit(const SoftJointLimit& v);
    const SoftJointLimit& lowAngularXLimit() const { return _lowAngularXLimit; }
    void SetLowAngularXLimit(const SoftJointLimit& v);
    const SoftJointLimit& highAngularXLimit() const { return _highAngularXLimit; }
    void SetHighAngularXLimit(const SoftJointLimit& v);
    const SoftJointLimit& angularYLimit() const { return _angularYLimit; }
    void SetAngularYLimit(const SoftJointLimit& v);
    const SoftJointLimit& angularZLimit() const { return _angularZLimit; }
    void SetAngularZLimit(const SoftJointLimit& v);

    const JointDrive& xDrive() const { return _xDrive; }
    const JointDrive& yDrive() const { return _yDrive; }
    const JointDrive& zDrive() const { return _zDrive; }
    const JointDrive& angularXDrive() const { return _angularXDrive; }
    const JointDrive& angularYZDrive() const { return _angularYZDrive; }
    const JointDrive& slerpDrive() const { return _slerpDrive; }
    void SetXDrive(const JointDrive& d) { SetDrive(0, d); }
    void SetYDrive(const JointDrive& d) { SetDrive(1, d); }
    void SetZDrive(const JointDrive& d) { SetDrive(2, d); }
    // From here on the drive index is not an axis number: 4 serves both y and z, and 5 is the
    // slerp drive. Describe spreads them over the six drive slots according to the rotation mode.
    void SetAngularXDrive(const JointDrive& d) { SetDrive(3, d); }
    void SetAngularYZDrive(const JointDrive& d) { SetDrive(4, d); }
    void SetSlerpDrive(const JointDrive& d) { SetDrive(5, d); }
    RotationDriveMode rotationDriveMode() const { return _rotationDriveMode; }
    void SetRotationDriveMode(RotationDriveMode m);

    const Vector3& targetPosition() const { return _targetPosition; }
    void SetTargetPosition(const Vector3& v);
    const Vector3& targetVelocity() const { return _targetVelocity; }
    void SetTargetVelocity(const Vector3& v);
    const Quaternion& targetRotation() const { return _targetRotation; }
    void SetTargetRotation(const Quaternion& q);
    const Vector3& targetAngularVelocity() const { return _targetAngularVelocity; }
    void SetTargetAngularVelocity(const Vector3& v);

private:
    // Runs on creation and again on each Apply, so it reads the fields afresh and must not depend
    // on being called once.
    void Describe(PhysJointSettings& s) const override;
    // Read just when the constraint is created, which is why its setter rebuilds the joint.
    bool ConfiguredInWorldSpace() const override { return _configuredInWorldSpace; }
    Vector3 SecondaryAxis() const override { return _secondaryAxis; }
    void SetMotion(int i, ConfigurableJointMotion m);
    void SetDrive(int i, const JointDrive& d);
    ConfigurableJointMotion& MotionAt(int i);
    // Shares the switch of the non-const overload. The cast does no harm because that overload
    // merely selects a member, and the value is returned as a copy.
    ConfigurableJointMotion MotionAt(int i) const { return const_cast<ConfigurableJoint*>(this)->MotionAt(i); }
    JointDrive& DriveAt(int i);
    // Returns a reference into this joint, so it stays valid no longer than the joint itself.
    const JointDrive& DriveAt(int i) const { return const_cast<ConfigurableJoint*>(this)->DriveAt(i); }

    Vector3 _secondaryAxis = Vector3::up;
    bool _configuredInWorldSpace = false;
    // With all six motions free, a new joint holds nothing in place until a motion is locked or
    // limited or a drive is given a spring or damper.
    ConfigurableJointMotion _xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _angularZMotion = ConfigurableJointMotion::Free;
    SoftJointLimit _linearLimit;
    SoftJointLimit _lowAngularXLimit;
    SoftJointLimit _highAngularXLimit;
    SoftJointLimit _angularYLimit;
    SoftJointLimit _angularZLimit;
    JointDrive _xDrive, _yDrive, _zDrive, _angularXDrive, _angularYZDrive, _slerpDrive;
    // In this mode _slerpDrive is stored but has no effect; the angular drives come from
    // _angularXDrive and _angularYZDrive.
    RotationDriveMode _rotationDriveMode = RotationDriveMode::XYAndZ;
    Vector3 _targetPosition;
    Vector3 _targetVelocity;
    // Identity asks for the start orientation, so an angular spring first pulls back to the pose
    // the joint was created in.
    Quaternion _targetRotation = Quaternion::identity;
    Vector3 _targetAngularVelocity;
};

}  // namespace qm
