#pragma once
// Plane with a unit normal and a distance: the signed distance of p is
// dot(normal, p) + distance. Degenerate inputs: a zero normal stays zero (every
// point then lies at signed distance `distance`); three collinear points give
// a zero normal; Raycast of a ray parallel to the plane returns false with enter 0.
#include <iosfwd>
#include <string>

#include "engine/math/Vector3.h"

namespace qm {

struct Ray;

struct Plane {
    Vector3 normal;
    float distance = 0.0f;

    constexpr Plane() = default;
    Plane(const Vector3& inNormal, const Vector3& inPoint);
    Plane(const Vector3& inNormal, float d);
    // The plane through a, b, c; the normal follows cross(b - a, c - a).
    Plane(const Vector3& a, const Vector3& b, const Vector3& c);

    void SetNormalAndPosition(const Vector3& inNormal, const Vector3& inPoint);
    void Set3Points(const Vector3& a, const Vector3& b, const Vector3& c);
    void Flip() { normal = -normal; distance = -distance; }
    Plane flipped() const { Plane p = *this; p.Flip(); return p; }
    void Translate(const Vector3& translation) { distance += Vector3::Dot(normal, translation); }
    static Plane Translate(Plane plane, const Vector3& translation) { plane.Translate(translation); return plane; }

    Vector3 ClosestPointOnPlane(const Vector3& point) const;
    float GetDistanceToPoint(const Vector3& point) const { return Vector3::Dot(normal, point) + distance; }
    // True when the point is strictly on the normal's side.
    bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.0f; }
    bool SameSide(const Vector3& a, const Vector3& b) const;
    // Distance along the ray to the plane in enter; true when the ray hits in
    // front of its origin. A hit behind gives false with the negative distance.
    bool Raycast(const Ray& ray, float& enter) const;

    std::string ToString() const;
};

std::ostream& operator<<(std::ostream& out, const Plane& p);

} // namespace qm
