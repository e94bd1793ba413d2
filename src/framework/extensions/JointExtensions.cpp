/*
 * Configures joints and converts between the poses callers think in and the values a joint stores.
 * Anchors go through the joint's transform, and target rotations go through one shared routine
 * that re-expresses them in the frame spanned by the joint's axes, with separate entry points for
 * world and local space. Two setup methods lock linear motion and limit rotation, one for
 * characters and one with explicit axes and limits.
 */
#include "framework/extensions/JointExtensions.h"

#include <cmath>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/core/Transform.h"

namespace qm {

namespace {
ConfigurableJoint* Require(ConfigurableJoint* j) {
    if (!j) throw ArgumentNullException("joint");
    return j;
}
// Clears bounciness and contact distance explicitly, so the angle is the only thing that differs
// between the limits set below.
SoftJointLimit Limit(float angle) {
    SoftJointLimit l;
    l.limit = angle;
    l.bounciness = 0.0f;
    l.contactDistance = 0.0f;
    return l;
}
}  // namespace

Vector3 JointExtensions::GetWorldSpaceAnchor(const ConfigurableJoint* joint) {
    // Checked by hand because Require takes a non-const pointer and cannot accept this one.
    if (!joint) throw ArgumentNullException("joint");
    return joint->transform()->TransformPoint(joint->anchor());
}

void JointExtensions::SetWorldSpaceAnchor(ConfigurableJoint* joint, const Vector3& worldPoint) {
    // The joint stores its anchor in local space, so the point is converted with the transform as
    // it is now; if the object moves later, the anchor moves with it.
    Require(joint)->SetAnchor(joint->transform()->InverseTransformPoint(worldPoint));
}

void JointExtensions::SetTargetRotation(ConfigurableJoint* joint, const Quaternion& targetWorldRotation,
                                        const Quaternion& startWorldRotation) {
    // A mismatch is only logged. The world-space formula is applied all the same, and the local
    // variant below behaves likewise.
    if (!Require(joint)->configuredInWorldSpace())
        Debug::LogError(
            "SetTargetRotation must be used with joints that are configured in world space. For local space "
            "joints, use SetTargetRotationLocal.",
            joint);
    SetTargetRotationInternal(joint, targetWorldRotation, startWorldRotation, Space::World);
}

void JointExtensions::SetTargetRotationLocal(ConfigurableJoint* joint, const Quaternion& targetLocalRotation,
                                             const Quaternion& startLocalRotation) {
    if (Require(joint)->configuredInWorldSpace())
        Debug::LogError(
            "SetTargetRotationLocal should not be used with joints that are configured in world space. For world "
            "space joints, use SetTargetRotation.",
            joint);
    SetTargetRotationInternal(joint, targetLocalRotation, startLocalRotation, Space::Local);
}

void JointExtensions::SetTargetRotationInternal(ConfigurableJoint* joint, const Quaternion& targetRotation,
                                                const Quaternion& startRotation, Space space) {
    // Builds an orthogonal frame from the two axes. Up is recomputed, so the secondary axis need
    // not be perpendicular: axis (1,0,0) with secondary (1,1,0) gives forward (0,0,1) and up
    // (0,1,0). Parallel axes give a zero cross product and hence no usable frame.
    const Vector3 right = joint->axis();
    const Vector3 forward = Vector3::Cross(right, joint->secondaryAxis()).normalized();
    const Vector3 up = Vector3::Cross(forward, right).normalized();
    const Quaternion jointSpace = Quaternion::LookRotation(forward, up);
    Quaternion result = Quaternion::Inverse(jointSpace);
    // The target is inverted because the joint expects the rotation in the opposite sense: from an
    // identity start, 30 degrees about an axis becomes -30. Quaternion products do not commute, so
    // the order differs between world and local space. When target equals start, both forms reduce
    // to identity.
    if (space == Space::World)
        result = result * (startRotation * Quaternion::Inverse(targetRotation));
    else
        result = result * (Quaternion::Inverse(targetRotation) * startRotation);
    // Together with the inverse applied first, this expresses the offset in the joint's own frame.
    // With axis (1,0,0) and secondary (0,1,0) that frame is identity and the offset passes through
    // unchanged.
    result = result * jointSpace;
    joint->SetTargetRotation(result);
}

void JointExtensions::SetupAsCharacterJoint(ConfigurableJoint* joint) {
    Require(joint)->SetXMotion(ConfigurableJointMotion::Locked);
    joint->SetYMotion(ConfigurableJointMotion::Locked);
    joint->SetZMotion(ConfigurableJointMotion::Locked);
    // Rotation is set to Limited, but the limit angles themselves are not touched here and keep
    // whatever the joint already has.
    joint->SetAngularXMotion(ConfigurableJointMotion::Limited);
    joint->SetAngularYMotion(ConfigurableJointMotion::Limited);
    joint->SetAngularZMotion(ConfigurableJointMotion::Limited);
    joint->SetBreakForce(INFINITY);
    joint->SetBreakTorque(INFINITY);
    joint->SetRotationDriveMode(RotationDriveMode::Slerp);
    // The drive is edited in a local variable and has to be written back to take effect. Starting
    // from the current drive keeps its other settings.
    JointDrive slerp = joint->slerpDrive();
    slerp.maximumForce = INFINITY;
    joint->SetSlerpDrive(slerp);
}

void JointExtensions::SetupAngularJoint(ConfigurableJoint* joint, Rigidbody* connectedAnchor,
                                        const Vector3& primaryAxis, const Vector3& secondaryAxis,
                                        const Vector3& anchor, float lowXLimit, float highXLimit, float yLimit,
                                        float zLimit) {
    // Sets both axes before the limits, which are angles about them. Break forces and drives are
    // left as they were, unlike in SetupAsCharacterJoint.
    Require(joint)->SetAxis(primaryAxis);
    joint->SetSecondaryAxis(secondaryAxis);
    joint->SetAnchor(anchor);
    joint->SetConnectedBody(connectedAnchor);
    joint->SetAutoConfigureConnectedAnchor(true);
    joint->SetXMotion(ConfigurableJointMotion::Locked);
    joint->SetYMotion(ConfigurableJointMotion::Locked);
    joint->SetZMotion(ConfigurableJointMotion::Locked);
    joint->SetAngularXMotion(ConfigurableJointMotion::Limited);
    joint->SetAngularYMotion(ConfigurableJointMotion::Limited);
    joint->SetAngularZMotion(ConfigurableJointMotion::Limited);
    // X takes separate low and high limits, while Y and Z have one value each. The angles are
    // passed on without a range or order check.
    joint->SetLowAngularXLimit(Limit(lowXLimit));
    joint->SetHighAngularXLimit(Limit(highXLimit));
    joint->SetAngularYLimit(Limit(yLimit));
    joint->SetAngularZLimit(Limit(zLimit));
}

}  // namespace qm
