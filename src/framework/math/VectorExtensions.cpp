/*
 * Component-wise arithmetic, comparison, compass directions and rotation for 2D and 3D vectors.
 * Angles are in degrees, with 0 along +y (or +z in the XZ variants) and growing clockwise towards
 * +x. The cardinal functions build on this: Angle gives the heading, SnappedAngle rounds it to a
 * step, and a switch maps it to a direction. Rays, segments and planes are passed on to
 * Projections. The functions keep no state and return new values.
 */
#include "framework/math/VectorExtensions.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "framework/math/MathUtils.h"
#include "framework/math/Projections.h"

namespace qm {

namespace {

// Applies f to each component separately; the 3D overload below does the same.
template <class F>
Vector2 Each(Vector2 v, F f) {
    return {f(v.x), f(v.y)};
}

template <class F>
Vector3 Each(Vector3 v, F f) {
    return {f(v.x), f(v.y), f(v.z)};
}

// The threshold itself counts as close. The negated test also makes a NaN difference count as
// close, which a plain <= would not.
bool ComponentClose(float a, float b, float threshold) { return !(Mathf::Abs(a - b) > threshold); }

// These three pass through int, so components must lie within its range.
float RoundThroughInt(float f) { return static_cast<float>(Mathf::RoundToInt(f)); }
float FloorThroughInt(float f) { return static_cast<float>(Mathf::FloorToInt(f)); }
float CeilThroughInt(float f) { return static_cast<float>(Mathf::CeilToInt(f)); }

// Compass degrees of (a, b), a along the 90-degree axis.
float CompassAngle(float a, float b) {
    // The arguments are swapped from the usual (y, x) order, which puts 0 on the b axis: (0, 1)
    // gives 0, (1, 0) gives 90, and (-1, 0) gives -90, then 270.
    float angle = Mathf::Atan2(a, b) * Mathf::Rad2Deg;
    if (angle < 0.0f) angle += 360.0f;
    // A tiny negative angle plus 360 rounds to 360; + 0 turns -0 into 0.
    if (angle >= 360.0f) angle = 0.0f;
    return angle + 0.0f;
}

// Rounds to whole degrees first, then to a multiple of step. A heading of 350 becomes 360, not 0,
// so callers must treat both as the same direction.
int SnappedAngle(Vector2 direction, int step) {
    const int degrees = Mathf::RoundToInt(VectorExtensions::Angle(direction));
    return MathUtils::RoundToNearest(degrees, step);
}

}  // namespace

Vector3 VectorExtensions::Abs(Vector3 vector) {
    return Each(vector, [](float f) { return Mathf::Abs(f); });
}

// The lower bound is applied last, so it wins if the bounds are crossed: 5 with min 8 and max 2
// gives 8. A NaN component passes through, since both comparisons fail.
Vector3 VectorExtensions::Clamp(Vector3 vector, Vector3 min, Vector3 max) {
    const auto clamp = [](float value, float lo, float hi) {
        if (value > hi) value = hi;
        if (value < lo) value = lo;
        return value;
    };
    return {clamp(vector.x, min.x, max.x), clamp(vector.y, min.y, max.y), clamp(vector.z, min.z, max.z)};
}

// Compares signed values, not sizes: (-5, 1, 2) gives 2.
float VectorExtensions::MaxComponent(Vector3 vector) {
    const float yz = vector.y > vector.z ? vector.y : vector.z;
    return vector.x > yz ? vector.x : yz;
}

bool VectorExtensions::HasNaNComponent(Vector3 vector) {
    return std::isnan(vector.x) || std::isnan(vector.y) || std::isnan(vector.z);
}

// Skips the square root, so compare the result with a squared distance: points (3, 4) apart give
// 25.
float VectorExtensions::SquareMagnitude(Vector2 vector, Vector2 other) { return (vector - other).sqrMagnitude(); }

float VectorExtensions::SquareMagnitude(Vector3 vector, Vector3 other) { return (vector - other).sqrMagnitude(); }

// Height is ignored, so points directly above one another are at distance 0.
float VectorExtensions::DistanceXZ(Vector3 vector, Vector3 other) {
    const float dx = vector.x - other.x;
    const float dz = vector.z - other.z;
    return Mathf::Sqrt(dx * dx + dz * dz);
}

float VectorExtensions::MagnitudeXZ(Vector3 vector) { return Mathf::Sqrt(vector.x * vector.x + vector.z * vector.z); }

// Each axis is tested alone, so the accepted region is a square, not a circle: with threshold 1,
// an offset of (1, 1) passes although its length is about 1.41.
bool VectorExtensions::IsCloseTo(Vector2 vector, Vector2 other, float threshold) {
    return ComponentClose(vector.x, other.x, threshold) && ComponentClose(vector.y, other.y, threshold);
}

bool VectorExtensions::IsCloseTo(Vector3 vector, Vector3 other, float threshold) {
    return ComponentClose(vector.x, other.x, threshold) && ComponentClose(vector.y, other.y, threshold) &&
           ComponentClose(vector.z, other.z, threshold);
}

Vector2 VectorExtensions::Rounded(Vector2 vector) { return Each(vector, RoundThroughInt); }
Vector3 VectorExtensions::Rounded(Vector3 vector) { return Each(vector, RoundThroughInt); }
Vector2 VectorExtensions::Floored(Vector2 vector) { return Each(vector, FloorThroughInt); }
Vector3 VectorExtensions::Floored(Vector3 vector) { return Each(vector, FloorThroughInt); }
Vector2 VectorExtensions::Ceiled(Vector2 vector) { return Each(vector, CeilThroughInt); }
Vector3 VectorExtensions::Ceiled(Vector3 vector) { return Each(vector, CeilThroughInt); }

Vector2Int VectorExtensions::RoundedToInt(Vector2 vector) {
    return {Mathf::RoundToInt(vector.x), Mathf::RoundToInt(vector.y)};
}
Vector3Int VectorExtensions::RoundedToInt(Vector3 vector) {
    return {Mathf::RoundToInt(vector.x), Mathf::RoundToInt(vector.y), Mathf::RoundToInt(vector.z)};
}
// Floors towards negative infinity, unlike a cast to int: -1.2 gives -2, not -1.
Vector2Int VectorExtensions::FlooredToInt(Vector2 vector) {
    return {Mathf::FloorToInt(vector.x), Mathf::FloorToInt(vector.y)};
}
Vector3Int VectorExtensions::FlooredToInt(Vector3 vector) {
    return {Mathf::FloorToInt(vector.x), Mathf::FloorToInt(vector.y), Mathf::FloorToInt(vector.z)};
}
Vector2Int VectorExtensions::CeiledToInt(Vector2 vector) {
    return {Mathf::CeilToInt(vector.x), Mathf::CeilToInt(vector.y)};
}
Vector3Int VectorExtensions::CeiledToInt(Vector3 vector) {
    return {Mathf::CeilToInt(vector.x), Mathf::CeilToInt(vector.y), Mathf::CeilToInt(vector.z)};
}

// Each component goes to a multiple of interval: with 5, 7.4 becomes 5.
Vector2 VectorExtensions::RoundedToInterval(Vector2 vector, float interval) {
    return Each(vector, [interval](float f) { return MathUtils::RoundToNearest(f, interval); });
}
Vector3 VectorExtensions::RoundedToInterval(Vector3 vector, float interval) {
    return Each(vector, [interval](float f) { return MathUtils::RoundToNearest(f, interval); });
}

float VectorExtensions::Angle(Vector2 vector) { return CompassAngle(vector.x, vector.y); }
// Uses x and y only; z has no effect.
float VectorExtensions::Angle(Vector3 vector) { return CompassAngle(vector.x, vector.y); }
float VectorExtensions::AngleXZ(Vector3 vector) { return CompassAngle(vector.x, vector.z); }

Cardinal4 VectorExtensions::ToCardinal4(Vector2 direction) {
    switch (SnappedAngle(direction, 90)) {
        case 90: return Cardinal4::Right;
        case 180: return Cardinal4::Down;
        case 270: return Cardinal4::Left;
        // Takes both 0 and 360, and also the zero vector, whose angle is 0.
        default: return Cardinal4::Up;
    }
}

Cardinal8 VectorExtensions::ToCardinal8(Vector2 direction) {
    switch (SnappedAngle(direction, 45)) {
        case 45: return Cardinal8::NorthEast;
        case 90: return Cardinal8::East;
        case 135: return Cardinal8::SouthEast;
        case 180: return Cardinal8::South;
        case 225: return Cardinal8::SouthWest;
        case 270: return Cardinal8::West;
        case 315: return Cardinal8::NorthWest;
        default: return Cardinal8::North;
    }
}

// Only the heading is snapped; the direction's vector is scaled by the input's length, so a zero
// vector stays zero.
Vector2 VectorExtensions::SnapToCardinal4(Vector2 direction) {
    return CardinalExtensions::ToVector(ToCardinal4(direction)) * direction.magnitude();
}

Vector2 VectorExtensions::SnapToCardinal8(Vector2 direction) {
    return CardinalExtensions::ToVector(ToCardinal8(direction)) * direction.magnitude();
}

Vector2 VectorExtensions::Rotated(Vector2 vector, float angle) {
    // Converts degrees to radians and flips the sign, so positive angles turn clockwise like the
    // compass angles: (0, 1) rotated by 90 gives (1, 0).
    const float theta = angle * -0.017453292f;
    const float c = Mathf::Cos(theta);
    const float s = Mathf::Sin(theta);
    return {vector.x * c - vector.y * s, vector.x * s + vector.y * c};
}

// Adds the turn to the XZ heading and rebuilds the vector from it. The result has y 0, while the
// length used is the full 3D one, so height counts towards it.
Vector3 VectorExtensions::RotatedXZ(Vector3 vector, float angle) {
    const Vector2 d = MathUtils::AngleToVector(AngleXZ(vector) + angle);
    const float m = vector.magnitude();
    return {m * d.x, 0.0f, m * d.y};
}

Vector3 VectorExtensions::WithMagnitude(Vector3 vector, float length) {
    const float m = vector.magnitude();
    // Very short vectors have no usable direction and would divide by nearly zero, so they give
    // zero whatever the length asked for. A negative length reverses the vector.
    if (m > 0.00001f) return vector / m * length;
    return Vector3::zero;
}

// Argument order varies among the Projections calls from here on: the two projections and the
// segment test take the ray or line first, the others the point or vector.
Vector3 VectorExtensions::ProjectedOnRay(Vector3 point, Ray ray) { return Projections::ProjectPointOnRay(ray, point); }

Vector3 VectorExtensions::ProjectedOnLineSegment(Vector3 point, Line3 line) {
    return Projections::ProjectPointOnLineSegment(line, point);
}

bool VectorExtensions::IsOnRay(Vector3 point, Ray ray) { return Projections::IsPointOnRay(point, ray); }

bool VectorExtensions::IsOnLineSegment(Vector3 point, Line3 line) {
    return Projections::IsPointOnLineSegment(line, point);
}

float VectorExtensions::DistanceToRay(Vector3 point, Ray ray) {
    return Projections::ShortestDistanceFromPointToRay(point, ray);
}

float VectorExtensions::AngleWithPlane(Vector3 vector, Plane plane) {
    return Projections::VectorPlaneAngle(vector, plane);
}

}  // namespace qm
