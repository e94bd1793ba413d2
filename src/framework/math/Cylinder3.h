#pragma once
// A world-space solid cylinder along the rotation's +z axis (geometry only).
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Type.h"
#include "engine/reflect/TypeMacros.h"

namespace qm {

class Cylinder3 {
    QM_TYPE(Cylinder3, ::qm::NoBase)
public:
    Cylinder3() = default;
    // Length (the full length along the axis) and radius stored as absolute values.
    Cylinder3(Vector3 center, Quaternion rotation, float length, float radius);
    Cylinder3(Vector3 startPoint, Vector3 endPoint, float radius);
    // direction is used as given: a unit direction is expected.
    Cylinder3(Vector3 startPoint, Vector3 direction, float length, float radius);

    Vector3 Center() const { return _center; }
    Quaternion Rotation() const { return _rotation; }
    float Length() const { return _length; }
    float Radius() const { return _radius; }
    float HalfLength() const { return _length * 0.5f; }
    Vector3 StartPoint() const;
    Vector3 EndPoint() const;

    // Strictly inside: points on the surface are not contained.
    bool Contains(Vector3 point) const;
    float DistanceTo(Vector3 point) const;
    Vector3 ClosestPoint(Vector3 point) const;

private:
    // The axis, normalised (zero when degenerate).
    Vector3 Axis() const;
    // The projection of the point on the axis line.
    Vector3 AxisPoint(Vector3 point) const;

    Vector3 _center;
    Quaternion _rotation;
    float _length = 0.0f;
    float _radius = 0.0f;
};

}  // namespace qm
