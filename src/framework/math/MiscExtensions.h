#pragma once
// Mathematical helpers of MiscExtensions: bounds, the plane-ray intersection,
// scalar closeness and range tests, bit tests and the cartesian axes.
// MiscExtensions is a namespace so other folders can add their own members.
#include <cstdint>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "framework/math/Cardinal.h"

namespace qm::MiscExtensions {

// Centre = bounds centre, radius = length of the extents.
BoundingSphere GetBoundingSphere(const Bounds& bounds);
float GetVolume(const Bounds& bounds);
// The bottom face in a ring, then the top face in the same ring order:
// (-,-,-), (-,-,+), (+,-,+), (+,-,-), (-,+,-), (-,+,+), (+,+,+), (+,+,-).
std::vector<Vector3> GetCorners(const Bounds& bounds);

// The point where the ray meets the plane ahead of its origin; false (and the
// zero vector) when parallel, or when the plane lies behind or at the origin.
bool Raycast(const Plane& plane, const Ray& ray, Vector3& intersectionPoint);

inline bool IsCloseTo(float value, float other, float tolerance = 0.001f) {
    return Mathf::Abs(value - other) <= tolerance;
}
inline bool IsBetween(float actual, float lower, float upper, bool inclusive = true) {
    return inclusive ? lower <= actual && actual <= upper : lower < actual && actual < upper;
}
// lower <= actual < upper: the upper end is excluded.
template <class T>
bool IsBetween(const T& actual, const T& lower, const T& upper) {
    return !(actual < lower) && actual < upper;
}

// Bit positions are taken mod 32.
int32_t WithBitSet(int32_t value, int bitPosition, bool set);
bool IsBitSet(int32_t value, int bitPosition);

inline float Squared(float f) { return f * f; }

// Throw ArgumentOutOfRangeException("axis") for a value outside X, Y, Z.
Vector3 ToVector(CartesianAxis axis);
// The rotation of angle degrees about the axis.
Quaternion GetRotation(CartesianAxis axis, float angle);

}  // namespace qm::MiscExtensions
