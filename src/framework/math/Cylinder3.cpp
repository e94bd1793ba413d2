/*
 * Builds a solid cylinder and answers containment, distance and closest-point queries. Each query
 * splits the point into its projection q on the axis line and its offset from q, then tests q
 * against the half length and the offset against the radius. The segment constructors delegate to
 * the first one, which makes length and radius non-negative.
 */
#include "framework/math/Cylinder3.h"

#include "engine/math/Mathf.h"
#include "engine/reflect/EngineValues.h"
#include "framework/math/Capsule3.h"

namespace qm {

QM_REGISTER(Cylinder3) {
    t.Name("Cylinder3")
        .Namespace("")
        .ValueType()
        .PrivateField<&Cylinder3::_center>("_center", SerializeField{})
        .PrivateField<&Cylinder3::_rotation>("_rotation", SerializeField{})
        .PrivateField<&Cylinder3::_length>("_length", SerializeField{})
        .PrivateField<&Cylinder3::_radius>("_radius", SerializeField{});
}

namespace {

Cylinder3 FromCapsule(const Capsule3& capsule) {
    return Cylinder3(capsule.Center(), capsule.Rotation(), capsule.Length(), capsule.Radius());
}

}  // namespace

Cylinder3::Cylinder3(Vector3 center, Quaternion rotation, float length, float radius)
    : _center(center), _rotation(rotation), _length(Mathf::Abs(length)), _radius(Mathf::Abs(radius)) {}

// The capsule constructors place a segment the same way.
Cylinder3::Cylinder3(Vector3 startPoint, Vector3 endPoint, float radius)
    : Cylinder3(FromCapsule(Capsule3(startPoint, endPoint, radius))) {}

Cylinder3::Cylinder3(Vector3 startPoint, Vector3 direction, float length, float radius)
    : Cylinder3(FromCapsule(Capsule3(startPoint, direction, length, radius))) {}

// AxisPoint needs unit length here, because it uses the dot product as a distance along the axis.
Vector3 Cylinder3::Axis() const { return (_rotation * Vector3::forward).normalized(); }

Vector3 Cylinder3::StartPoint() const { return _center - Axis() * HalfLength(); }
Vector3 Cylinder3::EndPoint() const { return _center + Axis() * HalfLength(); }

Vector3 Cylinder3::AxisPoint(Vector3 point) const {
    const Vector3 a = Axis();
    return _center + a * Vector3::Dot(point - _center, a);
}

bool Cylinder3::Contains(Vector3 point) const {
    const Vector3 q = AxisPoint(point);
    const float h = HalfLength();
    return (q - _center).sqrMagnitude() < h * h && (point - q).sqrMagnitude() < _radius * _radius;
}

float Cylinder3::DistanceTo(Vector3 point) const {
    const Vector3 q = AxisPoint(point);
    const float h = HalfLength();
    const float d = (point - q).magnitude();
    if ((q - _center).sqrMagnitude() < h * h) return Mathf::Max(0.0f, d - _radius);
    // Past a cap, a is the axial excess. Over the disc it is the whole distance, otherwise the rim
    // is nearest: with h 2 and radius 1, a point 5 along and 5 out has excesses 3 and 4, giving 5.
    const float a = (q - _center).magnitude() - h;
    if (d < _radius) return a;
    return Mathf::Sqrt(a * a + (d - _radius) * (d - _radius));
}

Vector3 Cylinder3::ClosestPoint(Vector3 point) const {
    const Vector3 q = AxisPoint(point);
    const float h = HalfLength();
    const Vector3 u = point - q;
    const bool onDisc = u.sqrMagnitude() < _radius * _radius;
    if ((q - _center).sqrMagnitude() < h * h) return onDisc ? point : q + u.normalized() * _radius;
    // e is the centre of the cap on the point's side; adding u keeps the radial offset, so a point
    // over the disc lands straight on it.
    const Vector3 e = _center + (q - _center).normalized() * h;
    return onDisc ? e + u : e + u.normalized() * _radius;
}

}  // namespace qm
