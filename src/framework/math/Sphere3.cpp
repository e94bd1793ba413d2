/*
 * Implements a sphere's distance, containment and bounds from its centre and radius, and registers
 * both fields for reflection and serialisation. ClosestPoint builds on ContainsPoint, while
 * ApplyTransformation replaces both fields.
 */
#include "framework/math/Sphere3.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/EngineValues.h"
#include "framework/math/MatrixExtensions.h"
#include "framework/math/VectorExtensions.h"

namespace qm {

QM_REGISTER(Sphere3) {
    t.Name("Sphere3")
        .Namespace("")
        .ValueType()
        .PrivateField<&Sphere3::_center>("_center", SerializeField{})
        .PrivateField<&Sphere3::_radius>("_radius", SerializeField{});
}

Sphere3::Sphere3(Vector3 center, float radius) : _center(center), _radius(Mathf::Abs(radius)) {}

float Sphere3::DistanceTo(Vector3 point) const { return Mathf::Max(0.0f, (point - _center).magnitude() - _radius); }

// Comparing squares avoids a square root; a point exactly on the surface counts as inside.
bool Sphere3::ContainsPoint(Vector3 point) const { return (point - _center).sqrMagnitude() <= _radius * _radius; }

Vector3 Sphere3::ClosestPoint(Vector3 point) const {
    if (ContainsPoint(point)) return point;
    // Only outside points get here, so the offset from the centre has a direction to scale.
    return _center + VectorExtensions::WithMagnitude(point - _center, _radius);
}

void Sphere3::ApplyTransformation(const Matrix4x4& transformation) {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    // The radius goes in as scale so that it comes back out as scale: radius 2 under a scale of
    // (1, 3, 1) gives (2, 6, 2), hence 6.
    const Matrix4x4 local = Matrix4x4::TRS(_center, Quaternion::identity, Vector3(_radius, _radius, _radius));
    MatrixExtensions::GetTRS(transformation * local, position, rotation, scale);
    _center = position;
    _radius = VectorExtensions::MaxComponent(scale);
}

// Bounds takes the full size, so the radius is doubled.
Bounds Sphere3::GetBounds() const { return Bounds(_center, Vector3(_radius, _radius, _radius) * 2.0f); }

}  // namespace qm
