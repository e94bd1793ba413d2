#pragma once
// A simulated body. Its colliders are those on its object and on children
// without a body of their own. Bad input (NaN or infinite values) is refused
// with a warning and leaves the body unchanged.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidbodyValues.h"

namespace qm {

struct PhysBody;

QM_DECLARE_ENUM(ForceMode)
QM_DECLARE_ENUM(RigidbodyConstraints)

enum class RigidbodyInterpolation { None = 0, Interpolate = 1, Extrapolate = 2 };
QM_DECLARE_ENUM(RigidbodyInterpolation)

enum class CollisionDetectionMode { Discrete = 0, Continuous = 1, ContinuousDynamic = 2, ContinuousSpeculative = 3 };
QM_DECLARE_ENUM(CollisionDetectionMode)

class Rigidbody final : public Component {
    QM_OBJECT(Rigidbody, Component)
public:
    float mass() const { return _mass; }
    void SetMass(float value);  // negative or zero: clamped to 1e-7 (logged)
    float linearDamping() const { return _linearDamping; }
    void SetLinearDamping(float value);
    float drag() const { return _linearDamping; }
    void SetDrag(float value) { SetLinearDamping(value); }
    float angularDamping() const { return _angularDamping; }
    void SetAngularDamping(float value);
    float angularDrag() const { return _angularDamping; }
    void SetAngularDrag(float value) { SetAngularDamping(value); }
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool value);
    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool value);
    RigidbodyConstraints constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints value);
    float maxAngularVelocity() const { return _maxAngularVelocity; }
    void SetMaxAngularVelocity(float value);
    // Interpolate: between frames the transform shows the pose between the
    // last two steps; Extrapolate: the last pose moved on by the velocities.
    RigidbodyInterpolation interpolation() const { return _interpolation; }
    void SetInterpolation(RigidbodyInterpolation value) { _interpolation = value; }
    CollisionDetectionMode collisionDetectionMode() const { return _collisionDetectionMode; }
    void SetCollisionDetectionMode(CollisionDetectionMode value);
    bool detectCollisions() const { return _detectCollisions; }
    void SetDetectCollisions(bool value);
    LayerMask includeLayers() const { return _includeLayers; }
    void SetIncludeLayers(LayerMask value);
    LayerMask excludeLayers() const { return _excludeLayers; }
    void SetExcludeLayers(LayerMask value);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 linearVelocity() const { return velocity(); }
    void SetLinearVelocity(const Vector3& v) { SetVelocity(v); }
    // Radians per second.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    // In the object's local space; set to stop following the colliders.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    Vector3 inertiaTensor() const;

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    // Kinematic bodies get there during the next step with the implied
    // velocity; dynamic bodies are placed at once.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    Vector3 GetRelativePointVelocity(const Vector3& localPoint) const;

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // Internal.
    PhysBody* PhysicsRecord() const { return _record; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnAfterDeserialize() override;

private:
    friend class PhysicsSystem;
    void Push();  // settings into the record

    float _mass = 1.0f;
    float _linearDamping = 0.0f;
    float _angularDamping = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    float _maxAngularVelocity = 7.0f;
    RigidbodyInterpolation _interpolation = RigidbodyInterpolation::None;
    CollisionDetectionMode _collisionDetectionMode = CollisionDetectionMode::Discrete;
    bool _detectCollisions = true;
    LayerMask _includeLayers;
    LayerMask _excludeLayers;
    bool _autoCenterOfMass = true;
    Vector3 _centerOfMass;

    PhysBody* _record = nullptr;
    // The transform pose last exchanged with the world.
    Vector3 _syncedPosition;
    Quaternion _syncedRotation;
    int _depth = 0;
    // The pose before the last step, for interpolation.
    Vector3 _previousPosition;
    Quaternion _previousRotation;
    bool _hasPrevious = false;
    bool _badPose = false;  // a non-finite transform was reported
};

}  // namespace qm
