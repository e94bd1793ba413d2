/*
 * Builds the capsule from a rotation or from points, and answers point queries by reducing them to
 * a sphere. The axis direction comes from the rotation alone, and the end points are derived from
 * centre, direction and length when asked for. A query centres a sphere of the capsule's radius on
 * the axis near the point and passes the question on to it.
 */
#include "framework/math/Capsule3.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/EngineValues.h"
#include "framework/math/Box3.h"
#include "framework/math/MatrixExtensions.h"
#include "framework/math/Projections.h"
#include "framework/math/QuaternionExtensions.h"
#include "framework/math/VectorExtensions.h"

namespace qm {

QM_REGISTER(Capsule3) {
    t.Name("Capsule3")
        .Namespace("")
        .ValueType()
        .PrivateField<&Capsule3::_center>("_center", SerializeField{})
        .PrivateField<&Capsule3::_rotation>("_rotation", SerializeField{})
        .PrivateField<&Capsule3::_length>("_length", SerializeField{})
        .PrivateField<&Capsule3::_radius>("_radius", SerializeField{});
}

Capsule3::Capsule3(Vector3 center, Quaternion rotation, float length, float radius)
    : _center(center), _rotation(rotation), _length(Mathf::Abs(length)), _radius(Mathf::Abs(radius)) {}

// The points are the end-sphere centres, not the tips: (0,0,0) to (0,0,4) with radius 1 gives
// length 4 and tips at z = -1 and z = 5.
Capsule3::Capsule3(Vector3 startPoint, Vector3 endPoint, float radius)
    : _center((startPoint + endPoint) * 0.5f),
      _rotation(Quaternion::LookRotation(endPoint - startPoint, Vector3::up)),
      _length(Vector3::Distance(startPoint, endPoint)),
      _radius(Mathf::Abs(radius)) {}

Capsule3::Capsule3(Vector3 startPoint, Vector3 direction, float length, float radius)
    : _center(startPoint + direction * (Mathf::Abs(length) * 0.5f)),
      _rotation(Quaternion::LookRotation(direction, Vector3::up)),
      _length(Mathf::Abs(length)),
      _radius(Mathf::Abs(radius)) {}

Vector3 Capsule3::Direction() const { return QuaternionExtensions::GetForwardVector(_rotation); }
Vector3 Capsule3::InnerStartPoint() const { return _center - Direction() * (_length * 0.5f); }
Vector3 Capsule3::InnerEndPoint() const { return _center + Direction() * (_length * 0.5f); }
Vector3 Capsule3::OuterStartPoint() const { return _center - Direction() * (_length * 0.5f + _radius); }
Vector3 Capsule3::OuterEndPoint() const { return _center + Direction() * (_length * 0.5f + _radius); }

// For a capsule at the origin along z with length 4, the point (3,0,1) gets a sphere at (0,0,1).
Sphere3 Capsule3::SphereAround(Vector3 point) const {
    const Vector3 projection =
        Projections::ProjectPointOnLineSegment(Line3(InnerStartPoint(), InnerEndPoint()), point);
    Sphere3 sphere;
    sphere.SetCenter(projection);
    sphere.SetRadius(_radius);
    return sphere;
}

float Capsule3::DistanceTo(Vector3 point) const { return SphereAround(point).DistanceTo(point); }

bool Capsule3::ContainsPoint(Vector3 point) const { return SphereAround(point).ContainsPoint(point); }

Vector3 Capsule3::ClosestPoint(Vector3 point) const { return SphereAround(point).ClosestPoint(point); }

void Capsule3::ApplyTransformation(const Matrix4x4& transformation) {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    // The radius serves as the scale, so the product's scale is already the new radius per axis.
    // With identity rotation, radius 0.5 under a scale of (2,1,1) gives (1,0.5,0.5), hence radius
    // 1.
    const Matrix4x4 local = Matrix4x4::TRS(_center, _rotation, Vector3(_radius, _radius, _radius));
    MatrixExtensions::GetTRS(transformation * local, position, rotation, scale);
    _center = position;
    _rotation = rotation;
    _radius = VectorExtensions::MaxComponent(scale);
}

Bounds Capsule3::GetBounds() const {
    // Half sizes doubled to full edges: length 4 and radius 1 give (2,2,6).
    return Box3(_center, _rotation, Vector3(_radius, _radius, _length * 0.5f + _radius) * 2.0f).GetBounds();
}

}  // namespace qm
