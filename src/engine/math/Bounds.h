#pragma once
// Axis-aligned box as centre and extents (half sizes). Degenerate inputs:
// negative extents make an empty box (Contains and Intersects false, min > max);
// NaN anywhere makes every test false. Contains and Intersects include the faces.
#include <iosfwd>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace qm {

struct Ray;

struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // size is the full size; extents = size / 2.
    constexpr Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr void size(const Vector3& value) { extents = value * 0.5f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr void min(const Vector3& value) { SetMinMax(value, max()); }
    constexpr void max(const Vector3& value) { SetMinMax(min(), value); }
    constexpr void SetMinMax(const Vector3& min, const Vector3& max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }

    // Grows to include the point or the other box.
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& bounds);
    // Grows the full size by amount on every axis.
    void Expand(float amount);
    void Expand(const Vector3& amount);

    bool Contains(const Vector3& point) const;
    bool Intersects(const Bounds& bounds) const;
    // Slab test; distance is 0 when the origin is inside, and on a miss.
    bool IntersectRay(const Ray& ray) const;
    bool IntersectRay(const Ray& ray, float& distance) const;
    // The point itself when inside, else the nearest point of the box.
    Vector3 ClosestPoint(const Vector3& point) const;
    // Squared distance from the point to the box (0 inside).
    float SqrDistance(const Vector3& point) const;

    // "Center: (x, y, z), Extents: (x, y, z)" with two decimals.
    std::string ToString() const;
};

// Centre and extents compared with Vector3's approximate ==.
constexpr bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
std::ostream& operator<<(std::ostream& out, const Bounds& b);

struct BoundingSphere {
    Vector3 position;
    float radius = 0.0f;

    constexpr BoundingSphere() = default;
    constexpr BoundingSphere(const Vector3& position_, float radius_) : position(position_), radius(radius_) {}
    // (x, y, z) centre and w radius.
    explicit constexpr BoundingSphere(const Vector4& packed) : position(packed.x, packed.y, packed.z), radius(packed.w) {}
};

} // namespace qm
