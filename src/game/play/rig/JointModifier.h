/*
 * Wraps one joint so that callers such as Pallbearer can loosen, lock or weaken it and later get
 * the captured values back. It holds two sets of drives, the defaults and the working copies last
 * sent to the joint, while for motions it stores defaults alone. A joint must be set before the
 * setters have an effect on it.
 */
#pragma once
// Remembers a configurable joint's default motions and drives and scales or
// locks them. Temporary multipliers always start from the defaults; permanent
// ones scale the defaults themselves, so they compound.
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/ConfigurableJoint.h"

namespace qm {

class JointModifier final : public ScriptBehaviour {
    QM_OBJECT(JointModifier, ScriptBehaviour)
public:
    ConfigurableJoint* Joint() const { return _joint.Get(); }
    void SetJoint(ConfigurableJoint* joint);
    // Overwrites the defaults, including the result of earlier permanent multipliers, with what
    // the joint holds at the time of the call.
    void CaptureJointDefaults();

    void LockJoints();
    // Returns to the captured motions, which may be a mix of locked and free axes.
    void RevertJointMotions();
    // Covers x, y and z; the angular axes keep their setting.
    void SetJointMotions(ConfigurableJointMotion motion);
    void SetJointAngularMotions(ConfigurableJointMotion motion);

    // One factor for both spring and damper. A temporary factor of 1 undoes earlier temporary
    // scaling, and 0 makes the drive limp.
    void SetXDriveMultiplier(float multiplier, bool permanent = false);
    // The permanent flag has no default here, so a call with two floats can't be confused with the
    // shorter form.
    void SetXDriveMultiplier(float springMultiplier, float damperMultiplier, bool permanent);
    void SetYDriveMultiplier(float multiplier, bool permanent = false);
    void SetYDriveMultiplier(float springMultiplier, float damperMultiplier, bool permanent);
    void SetZDriveMultiplier(float multiplier, bool permanent = false);
    void SetZDriveMultiplier(float springMultiplier, float damperMultiplier, bool permanent);
    void SetAngularXDriveMultiplier(float multiplier, bool permanent = false);
    void SetAngularXDriveMultiplier(float springMultiplier, float damperMultiplier, bool permanent);
    void SetAngularYZDriveMultiplier(float multiplier, bool permanent = false);
    void SetAngularYZDriveMultiplier(float springMultiplier, float damperMultiplier, bool permanent);
    void SetSlerpDriveMultiplier(float multiplier, bool permanent = false);
    void SetSlerpDriveMultiplier(float springMultiplier, float damperMultiplier, bool permanent);
    // x, y and z.
    void SetDrivesMultiplier(float multiplier, bool permanent = false);
    void SetDrivesMultiplier(float springMultiplier, float damperMultiplier, bool permanent);
    // angular x and angular yz.
    void SetAngularDrivesMultiplier(float multiplier, bool permanent = false);
    void SetAngularDrivesMultiplier(float springMultiplier, float damperMultiplier, bool permanent);
    // Every drive but the slerp drive.
    void SetAllDrivesMultiplier(float multiplier, bool permanent = false);

    // Locks the chosen motions, then after the given game time reverts all six.
    void LockJointsForTime(float time);
    void LockJointsForTime(float time, bool lockX, bool lockY, bool lockZ, bool lockAngularX, bool lockAngularY,
                           bool lockAngularZ);

    // Takes the drive index from 0 to 5 in the order x, y, z, angular x, angular yz, slerp. The
    // result already includes permanent multipliers.
    const JointDrive& DefaultDrive(int i) const { return Defaults(i); }

protected:
    void Awake() override;

private:
    JointDrive& Defaults(int i);
    // The cast lets const callers share the one index table; the function it reaches just selects
    // a field and changes nothing.
    const JointDrive& Defaults(int i) const { return const_cast<JointModifier*>(this)->Defaults(i); }
    JointDrive& Working(int i);
    ConfigurableJointMotion& DefaultMotion(int i);
    void Scale(int drive, float spring, float damper, bool permanent);
    void Apply(int drive);
    void SetMotion(int i, ConfigurableJointMotion m);
    Routine LockRoutine(float time);

    Ref<ConfigurableJoint> _joint;
    // Free is a placeholder until a capture, and the revert does nothing without a joint, so it is
    // not written to a joint that was set through SetJoint.
    ConfigurableJointMotion _defaultXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _defaultYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _defaultZMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _defaultAngularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _defaultAngularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion _defaultAngularZMotion = ConfigurableJointMotion::Free;
    JointDrive _defaultXDrive, _defaultYDrive, _defaultZDrive, _defaultAngularXDrive, _defaultAngularYZDrive,
        _defaultSlerpDrive;
    // Last drives built by Scale, equal to the defaults right after a capture.
    JointDrive _xDrive, _yDrive, _zDrive, _angularXDrive, _angularYZDrive, _slerpDrive;
};

}  // namespace qm
