#pragma once
// A world-space capsule: a segment of the rotation's +z axis through the
// centre, swept by a sphere. Length is the distance between the two end
// sphere centres.
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "framework/math/IPhysicsShape3D.h"
#include "framework/math/Line3.h"
#include "framework/math/Sphere3.h"
#include "engine/reflect/Type.h"
#include "engine/reflect/TypeMacros.h"

namespace qm {

class CapsuleCollider;

class Capsule3 : public IPhysicsShape3D {
    QM_TYPE(Capsule3, ::qm::NoBase)
public:
    Capsule3() = default;
    // Length and radius are stored as absolute values.
    Capsule3(Vector3 center, Quaternion rotation, float length, float radius);
    // Along end - start (look rotation with +y up).
    Capsule3(Vector3 startPoint, Vector3 endPoint, float radius);
    // direction is used as given: a unit direction is expected.
    Capsule3(Vector3 startPoint, Vector3 direction, float length, float radius);
    // The collider's world capsule along its direction axis (any value other
    // than 0 or 1 counts as z); a height below two radii gives length 0.
    explicit Capsule3(const CapsuleCollider& collider);

    Vector3 Center() const { return _center; }
    Quaternion Rotation() const { return _rotation; }
    float Length() const { return _length; }
    float Radius() const { return _radius; }
    Vector3 Direction() const;
    // The end-sphere centres.
    Vector3 InnerStartPoint() const;
    Vector3 InnerEndPoint() const;
    // The tips.
    Vector3 OuterStartPoint() const;
    Vector3 OuterEndPoint() const;
    Sphere3 StartSphere() const { return Sphere3(InnerStartPoint(), _radius); }
    Sphere3 EndSphere() const { return Sphere3(InnerEndPoint(), _radius); }

    float DistanceTo(Vector3 point) const;
    bool ContainsPoint(Vector3 point) const;
    Vector3 ClosestPoint(Vector3 point) const;
    // Centre and rotation follow the matrix; the radius becomes the largest
    // scale component; the length is left unchanged.
    void ApplyTransformation(const Matrix4x4& transformation) override;
    // Bounds of the capsule's oriented bounding box.
    Bounds GetBounds() const override;
    // The physics engine's overlap queries for the shape.
    std::vector<Collider*> GetOverlappingColliders(
        int32_t layerMask, QueryTriggerInteraction triggerInteraction = QueryTriggerInteraction{}) const override;
    int GetOverlappingCollidersNonAlloc(
        std::span<Collider*> results, int32_t layerMask,
        QueryTriggerInteraction triggerInteraction = QueryTriggerInteraction{}) const override;
    bool CheckOverlap(int32_t layerMask,
                      QueryTriggerInteraction triggerInteraction = QueryTriggerInteraction{}) const override;

private:
    // The sphere of the capsule's radius at the point's projection on the axis segment.
    Sphere3 SphereAround(Vector3 point) const;

    Vector3 _center;
    Quaternion _rotation;
    float _length = 0.0f;
    float _radius = 0.0f;
};

}  // namespace qm
