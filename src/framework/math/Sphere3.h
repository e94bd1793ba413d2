#pragma once
// A world-space sphere.
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Type.h"
#include "engine/reflect/TypeMacros.h"

namespace qm {

class SphereCollider;

class Sphere3 {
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
    void ApplyTransformation(const Matrix4x4& transformation);
    Bounds GetBounds() const;

private:
    Vector3 _center;
    float _radius = 0.0f;
};

}  // namespace qm
