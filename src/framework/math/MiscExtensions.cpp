/*
 * Answers small geometry and bit questions with stateless functions: shapes derived from bounds,
 * where a ray meets a plane, single bits of an integer, and the vector or rotation for an axis.
 */
#include "framework/math/MiscExtensions.h"

#include <string>

#include "engine/base/Exceptions.h"
#include "engine/math/Mathf.h"

namespace qm::MiscExtensions {

namespace {

// Shifting a 32-bit value by 32 or more is undefined, so the mask keeps the position within 0 to
// 31: 33 acts as 1 and -1 as 31.
uint32_t Bit(int bitPosition) { return 1u << (static_cast<uint32_t>(bitPosition) & 31u); }

}  // namespace

BoundingSphere GetBoundingSphere(const Bounds& bounds) {
    return BoundingSphere(bounds.center, bounds.extents.magnitude());
}

float GetVolume(const Bounds& bounds) {
    // Extents are half sizes, hence the doubling.
    return (2.0f * bounds.extents.x) * (2.0f * bounds.extents.y) * (2.0f * bounds.extents.z);
}

std::vector<Vector3> GetCorners(const Bounds& bounds) {
    const Vector3 c = bounds.center;
    const Vector3 e = bounds.extents;
    return {c + Vector3(-e.x, -e.y, -e.z), c + Vector3(-e.x, -e.y, e.z), c + Vector3(e.x, -e.y, e.z),
            c + Vector3(e.x, -e.y, -e.z),  c + Vector3(-e.x, e.y, -e.z), c + Vector3(-e.x, e.y, e.z),
            c + Vector3(e.x, e.y, e.z),    c + Vector3(e.x, e.y, -e.z)};
}

bool Raycast(const Plane& plane, const Ray& ray, Vector3& intersectionPoint) {
    intersectionPoint = Vector3::zero;
    const float k = Vector3::Dot(plane.normal, ray.direction());
    if (Mathf::Approximately(k, 0.0f)) return false;
    // Solves dot(normal, origin + direction * t) + distance = 0. For normal +Y, distance 0 and a
    // ray from (0, 5, 0) pointing down, t = -5 / -1 = 5.
    const float t = (-Vector3::Dot(plane.normal, ray.origin()) - plane.distance) / k;
    // Written as a negated test so that a NaN t is rejected too.
    if (!(t > 0.0f)) return false;
    intersectionPoint = ray.origin() + ray.direction() * t;
    return true;
}

int32_t WithBitSet(int32_t value, int bitPosition, bool set) {
    const auto bits = static_cast<uint32_t>(value);
    return static_cast<int32_t>(set ? bits | Bit(bitPosition) : bits & ~Bit(bitPosition));
}

bool IsBitSet(int32_t value, int bitPosition) { return (static_cast<uint32_t>(value) & Bit(bitPosition)) != 0; }

Vector3 ToVector(CartesianAxis axis) {
    switch (axis) {
        case CartesianAxis::X: return Vector3::right;
        case CartesianAxis::Y: return Vector3::up;
        case CartesianAxis::Z: return Vector3::forward;
    }
    throw ArgumentOutOfRangeException(
        "axis", "Specified argument was out of the range of valid values. Actual value was " +
                    std::to_string(static_cast<int32_t>(axis)) + ".");
}

Quaternion GetRotation(CartesianAxis axis, float angle) { return Quaternion::AngleAxis(angle, ToVector(axis)); }

}  // namespace qm::MiscExtensions
