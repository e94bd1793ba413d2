#pragma once
// Joints between a rigid body (on the joint's object) and a connected body or
// the world. All kinds are built on Bullet's generic 6-DOF spring constraint;
// the anchors are in each object's local space. A joint needs a Rigidbody on
// its object; it is removed from the simulation when either body goes away.
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace qm {

class Rigidbody;
struct PhysJoint;
struct PhysJointSettings;

class Joint : public Component {
    QM_OBJECT(Joint, Component)
public:
    Rigidbody* connectedBody() const;
    void SetConnectedBody(Rigidbody* body);
    const Vector3& anchor() const { return _anchor; }
    void SetAnchor(const Vector3& v);
    const Vector3& connectedAnchor() const { return _connectedAnchor; }
    void SetConnectedAnchor(const Vector3& v);
    // True: the connected anchor is taken from the pose when the joint starts.
    bool autoConfigureConnectedAnchor() const { return _autoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool value) { _autoConfigureConnectedAnchor = value; }
    const Vector3& axis() const { return _axis; }
    void SetAxis(const Vector3& v);
    float breakForce() const { return _breakForce; }
    void SetBreakForce(float v);
    float breakTorque() const { return _breakTorque; }
    void SetBreakTorque(float v);
    // False: the two bodies do not collide with each other.
    bool enableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool value);
    // Approximate: Bullet solves with the real masses; the scales only raise
    // or lower how stiff a drive may be before it is limited for stability.
    float massScale() const { return _massScale; }
    void SetMassScale(float v) { _massScale = v; Apply(); }
    float connectedMassScale() const { return _connectedMassScale; }
    void SetConnectedMassScale(float v) { _connectedMassScale = v; Apply(); }
    // Force and torque the joint applied in the last step.
    Vector3 currentForce() const;
    Vector3 currentTorque() const;

    PhysJoint* PhysicsRecord() const { return _record; }

protected:
    Joint() = default;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnAfterDeserialize() override { Rebuild(); }
    // The kind's motions, limits and drives.
    virtual void Describe(PhysJointSettings& s) const = 0;
    virtual bool ConfiguredInWorldSpace() const { return false; }
    virtual Vector3 SecondaryAxis() const { return Vector3::up; }
    // Re-applies motions, limits and drives (cheap; the joint stays).
    void Apply();
    // Re-creates the constraint (anchors, axes, bodies changed).
    void Rebuild();

    Ref<Rigidbody> _connectedBody;
    Vector3 _anchor;
    Vector3 _connectedAnchor;
    bool _autoConfigureConnectedAnchor = true;
    Vector3 _axis = Vector3::right;
    float _breakForce = INFINITY;
    float _breakTorque = INFINITY;
    bool _enableCollision = false;
    float _massScale = 1.0f;
    float _connectedMassScale = 1.0f;

private:
    friend class PhysicsSystem;
    void Create();
    void Release();
    void Fill(PhysJointSettings& s) const;
    PhysJoint* _record = nullptr;
};

// Holds the two bodies together: every motion locked.
class FixedJoint final : public Joint {
    QM_OBJECT(FixedJoint, Joint)
private:
    void Describe(PhysJointSettings& s) const override;
};

struct JointLimits {
    QM_TYPE(JointLimits, ::qm::NoBase)
    float min = 0;  // degrees
    float max = 0;
    float bounciness = 0;
};

struct JointSpring {
    QM_TYPE(JointSpring, ::qm::NoBase)
    float spring = 0;
    float damper = 0;
    float targetPosition = 0;  // degrees
};

struct JointMotor {
    QM_TYPE(JointMotor, ::qm::NoBase)
    float targetVelocity = 0;  // degrees per second
    float force = 0;
    bool freeSpin = false;
};

// Rotation about `axis` only (a bell on its hook, a lever).
class HingeJoint final : public Joint {
    QM_OBJECT(HingeJoint, Joint)
public:
    bool useLimits() const { return _useLimits; }
    void SetUseLimits(bool v);
    const JointLimits& limits() const { return _limits; }
    void SetLimits(const JointLimits& v);
    bool useSpring() const { return _useSpring; }
    void SetUseSpring(bool v);
    const JointSpring& spring() const { return _spring; }
    void SetSpring(const JointSpring& v);
    bool useMotor() const { return _useMotor; }
    void SetUseMotor(bool v);
    const JointMotor& motor() const { return _motor; }
    void SetMotor(const JointMotor& v);
    // Degrees about the axis from the start pose.
    float angle() const;

private:
    void Describe(PhysJointSettings& s) const override;
    bool _useLimits = false;
    JointLimits _limits;
    bool _useSpring = false;
    JointSpring _spring;
    bool _useMotor = false;
    JointMotor _motor;
};

// A spring along the line between the anchors, slack while their distance
// lies between minDistance and maxDistance (each widened by tolerance);
// rotation free. With both distances 0 it pulls the anchors together.
class SpringJoint final : public Joint {
    QM_OBJECT(SpringJoint, Joint)
public:
    float spring() const { return _spring; }
    void SetSpring(float v);
    float damper() const { return _damper; }
    void SetDamper(float v);
    float minDistance() const { return _minDistance; }
    void SetMinDistance(float v);
    float maxDistance() const { return _maxDistance; }
    void SetMaxDistance(float v);
    float tolerance() const { return _tolerance; }
    void SetTolerance(float v);

private:
    void Describe(PhysJointSettings& s) const override;
    // Negative or non-finite values are refused (logged).
    bool Accept(float v, const char* what) const;
    float _spring = 10.0f;
    float _damper = 0.2f;
    float _minDistance = 0.0f;
    float _maxDistance = 0.0f;
    float _tolerance = 0.025f;
};

}  // namespace qm
