/*
 * The 3D and 2D rays normalise their direction on the way in, so the distance given to GetPoint is
 * measured in coordinate units, whatever length the caller's vector had.
 */
#pragma once
// Rays with a unit direction: the constructors and the direction setters
// normalise (a direction of length <= 1e-5 becomes zero, and GetPoint then
// stays at the origin).
#include <iosfwd>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace qm {

struct Ray {
    constexpr Ray() = default;
    Ray(const Vector3& origin, const Vector3& direction) : _origin(origin), _direction(direction.normalized()) {}

    // The reference points into the ray: it shows later changes made by the setter and must not
    // outlive the ray.
    const Vector3& origin() const { return _origin; }
    const Vector3& direction() const { return _direction; }
    void origin(const Vector3& value) { _origin = value; }
    void direction(const Vector3& value) { _direction = value.normalized(); }

    // The distance is not clamped; a negative one gives a point behind the origin.
    Vector3 GetPoint(float distance) const { return _origin + _direction * distance; }
    std::string ToString() const;

private:
    Vector3 _origin;
    Vector3 _direction;
};

struct Ray2D {
    constexpr Ray2D() = default;
    Ray2D(const Vector2& origin, const Vector2& direction) : _origin(origin), _direction(direction.normalized()) {}

    const Vector2& origin() const { return _origin; }
    const Vector2& direction() const { return _direction; }
    void origin(const Vector2& value) { _origin = value; }
    void direction(const Vector2& value) { _direction = value.normalized(); }

    // Origin (1, 1) with direction (3, 4) stores (0.6, 0.8), so GetPoint(5) gives about (4, 5).
    Vector2 GetPoint(float distance) const { return _origin + _direction * distance; }
    std::string ToString() const;

private:
    Vector2 _origin;
    Vector2 _direction;
};

std::ostream& operator<<(std::ostream& out, const Ray& r);
std::ostream& operator<<(std::ostream& out, const Ray2D& r);

} // namespace qm
