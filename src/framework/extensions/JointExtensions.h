#pragma once
// Helpers over the configurable joint: the anchor in world space, drive
// targets from world- or local-space rotations, and one-call set-ups as a
// character joint or an angular joint. Angles are in degrees. Main thread only.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"

namespace qm {

class JointExtensions {
public:
    static Vector3 GetWorldSpaceAnchor(const ConfigurableJoint* joint);
    static void SetWorldSpaceAnchor(ConfigurableJoint* joint, const Vector3& worldPoint);
    // The start rotation is the body's rotation when the joint was set up, the
    // target the rotation the drives should reach. Used on a joint configured
    // in the other space, each logs an error and still sets its own target.
    static void SetTargetRotation(ConfigurableJoint* joint, const Quaternion& targetWorldRotation,
                                  const Quaternion& startWorldRotation);
    static void SetTargetRotationLocal(ConfigurableJoint* joint, const Quaternion& targetLocalRotation,
                                       const Quaternion& startLocalRotation);
    // Linear motions locked, angular ones limited, unbreakable, slerp drive
    // with unlimited force.
    static void SetupAsCharacterJoint(ConfigurableJoint* joint);
    static void SetupAngularJoint(ConfigurableJoint* joint, Rigidbody* connectedAnchor, const Vector3& primaryAxis,
                                  const Vector3& secondaryAxis, const Vector3& anchor, float lowXLimit,
                                  float highXLimit, float yLimit, float zLimit);

private:
    enum class Space { World, Local };
    static void SetTargetRotationInternal(ConfigurableJoint* joint, const Quaternion& targetRotation,
                                          const Quaternion& startRotation, Space space);
};

}  // namespace qm
