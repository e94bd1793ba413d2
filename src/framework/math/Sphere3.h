#pragma once
// A world-space sphere.
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "framework/math/IPhysicsShape3D.h"
#include "engine/reflect/Type.h"
#include "engine/reflect/TypeMacros.h"

namespace qm {

class SphereCollider;

class Sphere3 : public IPhysicsShape3D {
    QM_TYPE(Sphere3, ::qm::NoBase)
public:
    Sphere3() = default;
    // The radius is stored as its absolute value.
    Sphere3(Vector3 center, float radius);
    // The collider's world sphere; the radius scales by the largest absolute
    // world scale component, so a mirrored collider keeps a positive radius.
    explicit Sphere3(const SphereCollider& collider);
    // Position and radius stored unchanged.
    explicit Sphere3(const BoundingSphere& sphere) : _center(sphere.position), _radius(sphere.radius) {}

    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 value) { _center = value; }
    float Radius() const { return _radius; }
    void SetRadius(float value) { _radius = value; }

    // max(0, distance from the centre - radius)
    float DistanceTo(Vector3 point) const;
    bool ContainsPoint(Vector3 point) const;
    // The point itself when contained, else the nearest point of the surface.
    Vector3 ClosestPoint(Vector3 point) const;
    // The centre moves by the matrix; the radius becomes the largest scale
    // component of matrix * scale(radius).
    void ApplyTransformation(const Matrix4x4& transformation) override;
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
    Vector3 _center;
    float _radius = 0.0f;
};

}  // namespace qm
