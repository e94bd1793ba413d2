// Vector and rotation helpers of MathUtils.
#include <cmath>

#include "engine/base/Exceptions.h"
#include "engine/math/Mathf.h"
#include "framework/math/MathUtils.h"
#include "framework/math/MathUtilsInternal.h"
#include "framework/math/QuaternionExtensions.h"
#include "framework/math/VectorExtensions.h"

namespace qm {

namespace {

constexpr float VECTOR_EQUALITY = 9.9999994e-11f;

bool IsZero(Vector3 v) { return v.sqrMagnitude() < VECTOR_EQUALITY; }

float Radians(float degrees) { return degrees * Mathf::Deg2Rad; }

// The enum's numeric value serves as the component index, so anything outside 0 to 2 is refused
// before it can index a vector.
int AxisIndex(CartesianAxis axis, const char* paramName) {
    const int index = static_cast<int>(axis);
    if (index < 0 || index > 2) throw ArgumentOutOfRangeException(paramName);
    return index;
}

// Measures toDirection in a frame whose forward axis is fromDirection. Both angles are arctangents
// of a ratio, so they lie within -90 to 90 degrees, or 0 to 90 when absolute is set. Zero or equal
// directions give 0 for both.
void ComponentAngles(Vector3 fromDirection, Vector3 toDirection, float& horizontalAngle, float& verticalAngle,
                     bool absolute) {
    if (IsZero(fromDirection) || IsZero(toDirection) || IsZero(fromDirection - toDirection)) {
        horizontalAngle = 0.0f;
        verticalAngle = 0.0f;
        return;
    }
    // The inverse look rotation carries fromDirection onto +Z, so the parts of w read as right, up
    // and ahead.
    const Vector3 w = Quaternion::Inverse(Quaternion::LookRotation(fromDirection, Vector3::up)) * toDirection;
    const float h = std::atan(w.x / w.z) * Mathf::Rad2Deg;
    // Height is set against the horizontal length: w = (3, 5, 4) has a horizontal length of 5, so
    // the angle is atan(5 / 5) = 45 degrees.
    const float v = std::atan(w.y / Vector3(w.x, 0.0f, w.z).magnitude()) * Mathf::Rad2Deg;
    horizontalAngle = absolute ? std::fabs(h) : h;
    verticalAngle = absolute ? std::fabs(v) : v;
}

}  // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const Matrix4x4& MathUtils::OrthoX() {
    static const Matrix4x4 matrix = Matrix4x4::Rotate(Quaternion::Euler(90.0f, 0.0f, 0.0f));
    return matrix;
}

const Matrix4x4& MathUtils::OrthoY() {
    static const Matrix4x4 matrix = Matrix4x4::Rotate(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    return matrix;
}

Vector3 MathUtils::Floor(Vector3 v) { return {std::floor(v.x), std::floor(v.y), std::floor(v.z)}; }
Vector3 MathUtils::Ceil(Vector3 v) { return {std::ceil(v.x), std::ceil(v.y), std::ceil(v.z)}; }
Vector3 MathUtils::Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

float MathUtils::DistanceXZ(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Squared lengths order vectors as their lengths do, without a square root. On a tie a is
// returned.
Vector3 MathUtils::Max(Vector3 a, Vector3 b) { return b.sqrMagnitude() > a.sqrMagnitude() ? b : a; }

Vector3 MathUtils::Max(Vector3 a, Vector3 b, Vector3 c) { return Max(Max(a, b), c); }

Vector3 MathUtils::Max(std::span<const Vector3> vectors) {
    if (vectors.empty()) throw IndexOutOfRangeException();
    Vector3 longest = vectors[0];
    for (const Vector3& v : vectors.subspan(1))
        if (v.sqrMagnitude() > longest.sqrMagnitude()) longest = v;
    return longest;
}

// Length times the cosine between the two, so the length of direction does not matter: (3, 4, 0)
// along (2, 0, 0) gives 5 * 0.6 = 3.
float MathUtils::VectorMagnitudeInDirection(Vector3 vector, Vector3 direction) {
    return vector.magnitude() * Vector3::Dot(direction.normalized(), vector.normalized());
}

// Sine goes to x and cosine to y, so angle 0 is the point towards +Y and 90 the one towards +X.
Vector3 MathUtils::GetPointOnCircle(Vector3 center, float radius, float angle) {
    const float a = Radians(angle);
    return center + Vector3(radius * std::sin(a), radius * std::cos(a), 0.0f);
}

Vector3 MathUtils::GetPointOnCircle(Vector3 center, float radius, Vector3 normal, float angle) {
    const float a = Radians(angle);
    return center + Quaternion::LookRotation(normal, Vector3::up) * Vector3(radius * std::sin(a), radius * std::cos(a), 0.0f);
}

Vector3 MathUtils::GetPointOnUnitCircle(float angle, Vector3 normal) {
    const float a = Radians(angle);
    return Quaternion::LookRotation(normal, Vector3::up) * Vector3(std::sin(a), 0.0f, std::cos(a));
}

// The yaw applies first and the look rotation then carries it into the world. With normal +Y,
// forward +Z and angle 90 the result is +X.
Vector3 MathUtils::GetDirectionOnPlane(float angle, Vector3 normal, Vector3 forward) {
    return Quaternion::LookRotation(forward, normal) * Quaternion::Euler(0.0f, angle, 0.0f) * Vector3::forward;
}

Vector3 MathUtils::GetEulerDirection(Vector3 eulerAngles) {
    return GetEulerDirection(eulerAngles.x, eulerAngles.y, eulerAngles.z);
}

Vector3 MathUtils::GetEulerDirection(float eulerX, float eulerY, float /*eulerZ*/) {
    const float x = Radians(eulerX);
    const float y = Radians(eulerY);
    return Vector3(std::cos(y) * std::cos(x), std::sin(y) * std::cos(x), std::sin(x)).normalized();
}

namespace {

// Clamping the vertical angle stops the orbit at the poles instead of letting it pass over them:
// 120 acts as 90.
Quaternion Orbit(float horizontalAngle, float verticalAngle) {
    return Quaternion::Euler(Mathf::Clamp(verticalAngle, -90.0f, 90.0f), horizontalAngle, 0.0f);
}

}  // namespace

Vector3 MathUtils::GetOrbitalDirection(float horizontalAngle, float verticalAngle) {
    return Orbit(horizontalAngle, verticalAngle) * Vector3::forward;
}

// The tilt stands on the left and so applies last, carrying the whole orbit from world up to
// upAxis.
Vector3 MathUtils::GetOrbitalDirection(float horizontalAngle, float verticalAngle, Vector3 upAxis) {
    return (Quaternion::FromToRotation(Vector3::up, upAxis) * Orbit(horizontalAngle, verticalAngle)) * Vector3::forward;
}

// Steps back along the orbit's forward axis, so for a positive distance GetOrbitalDirection with
// the same angles points from the result to focalPoint.
Vector3 MathUtils::GetOrbitalPosition(Vector3 focalPoint, float distance, float horizontalAngle, float verticalAngle) {
    return focalPoint + Orbit(horizontalAngle, verticalAngle) * Vector3(0.0f, 0.0f, -distance);
}

Vector3 MathUtils::GetOrbitalPosition(Vector3 focalPoint, float distance, float horizontalAngle, float verticalAngle,
                                      Vector3 upAxis) {
    return focalPoint + (Quaternion::FromToRotation(Vector3::up, upAxis) * Orbit(horizontalAngle, verticalAngle)) *
                            Vector3(0.0f, 0.0f, -distance);
}

void MathUtils::GetComponentAngles(Vector3 fromDirection, Vector3 toDirection, float& horizontalAngle,
                                   float& verticalAngle) {
    ComponentAngles(fromDirection, toDirection, horizontalAngle, verticalAngle, true);
}

void MathUtils::GetComponentAnglesSigned(Vector3 fromDirection, Vector3 toDirection, float& horizontalAngle,
                                         float& verticalAngle) {
    ComponentAngles(fromDirection, toDirection, horizontalAngle, verticalAngle, false);
}

float MathUtils::GetAngleAroundAxis(Quaternion rotation, Vector3 axis) {
    const Vector3 n = axis.normalized();
    const Vector3 planeNormal = n.normalized();
    // Removes the part of p along the axis, so only the turn around the axis is measured and any
    // tilt towards it is left out.
    const auto onPlane = [&](Vector3 p) { return p - planeNormal * Vector3::Dot(planeNormal, p); };
    const Vector3 reference = onPlane(Vector3::Cross(n, Vector3::up));
    const Vector3 current = onPlane(rotation * Vector3::forward);
    return Vector3::SignedAngle(reference, current, n);
}

float MathUtils::GetAngleAroundAxis(Quaternion rotation, Vector3 axis, Vector3 up) {
    // The local up of a look along the axis: up made square to it.
    const Vector3 reference = Quaternion::LookRotation(axis, up) * Vector3::up;
    // SignedAngle spans -180 to 180, and the half turn moves that to 0 to 360. A forward lying on
    // the reference therefore reads 180.
    return Vector3::SignedAngle(reference, rotation * Vector3::forward, axis) + 180.0f;
}

// The offset is added before the sign flips: an angle of 30 with an offset of 10 gives a z
// rotation of -40.
Quaternion MathUtils::Get2DLookRotation(Vector2 direction, float angleOffset) {
    return Quaternion::Euler(0.0f, 0.0f, -(VectorExtensions::Angle(direction) + angleOffset));
}

Vector3 MathUtils::ClampVectorToDirection(Vector3 vector, Vector3 clampDirection, float maxAngleDifference) {
    if (Vector3::Angle(vector, clampDirection) <= maxAngleDifference) return vector;
    // A positive angle about this axis turns vector towards clampDirection, so the negative one
    // leans clampDirection back towards vector by the limit. For (2, 0, 0), +Y and 30 degrees the
    // result is about (1, 1.73, 0), with the length of 2 kept.
    const Quaternion edge = Quaternion::AngleAxis(-maxAngleDifference, Vector3::Cross(vector, clampDirection));
    return (edge * clampDirection).normalized() * vector.magnitude();
}

void MathUtils::FindOrthonormals(Vector3 normal, Vector3& orthonormal1, Vector3& orthonormal2) {
    Vector3 w = OrthoX().MultiplyVector(normal);
    const double dot = static_cast<double>(normal.x) * w.x + static_cast<double>(normal.y) * w.y +
                       static_cast<double>(normal.z) * w.z;
    // A quarter turn about X leaves the x part in place, so the dot product equals normal.x
    // squared. Above 0.6 the two are too close to parallel for a steady cross product, and the
    // turn about Y is used. The threshold assumes a normal of unit length.
    if (std::fabs(dot) > 0.6) w = OrthoY().MultiplyVector(normal);
    w = w.normalized();
    orthonormal1 = Vector3::Cross(normal, w).normalized();
    orthonormal2 = Vector3::Cross(normal, orthonormal1).normalized();
}

Quaternion MathUtils::LookRotation(Vector3 direction, CartesianAxis directionAxis, Vector3 upwards) {
    const Quaternion look = Quaternion::LookRotation(direction, upwards);
    // LookRotation aims local +Z. For the other axes a fixed turn on the right applies first and
    // brings local Y or X onto +Z, so that axis ends up along direction.
    switch (directionAxis) {
        case CartesianAxis::Z:
            return look;
        case CartesianAxis::Y:
            return look * Quaternion::Euler(-90.0f, 180.0f, 0.0f);
        case CartesianAxis::X:
            return look * Quaternion::Euler(0.0f, -90.0f, 0.0f);
    }
    throw ArgumentOutOfRangeException("directionAxis");
}

Quaternion MathUtils::LookRotation(Vector3 direction, CartesianAxis directionAxis) {
    return LookRotation(direction, directionAxis, Vector3::up);
}

// Moves one Euler angle by the frame's approach factor and keeps the other two from the start
// rotation. With a factor of 0.25, 40 towards 80 gives 50.
Quaternion MathUtils::ApproachSingleAxis(Quaternion from, Quaternion to, CartesianAxis axis, float speed) {
    const int index = AxisIndex(axis, "axis");
    Vector3 e = from.eulerAngles();
    const float cf = e[index] + 360.0f;
    const float ct = to.eulerAngles()[index] + 360.0f;
    const float k = ApproachFactor(speed, mathutils_internal::ScaledDeltaTime());
    e[index] = cf + (ct - cf) * k - 360.0f;
    return Quaternion::Euler(e);
}

// Splits the rotation from a to b into a twist about twistAxis and a remaining swing, and scales
// each by t on its own. At t = 0 both are the identity and the result is a.
Quaternion MathUtils::Sterp(Quaternion a, Quaternion b, Vector3 twistAxis, float t) {
    const Quaternion q = b * Quaternion::Inverse(a);
    const Vector3 r(q.x, q.y, q.z);
    Quaternion swing;
    Quaternion twist;
    // For a unit quaternion this vector has the length of the sine of half the angle, so the limit
    // is a rotation of about 3.6 degrees.
    if (r.sqrMagnitude() < 0.001f) {
        // Too small to split reliably: all swing, and no twist (a half turn
        // here would send a rotation far from itself).
        const Vector3 q2 = q * twistAxis;
        const Vector3 s = Vector3::Cross(twistAxis, q2);
        swing = s.sqrMagnitude() > 0.001f ? Quaternion::AngleAxis(Vector3::Angle(twistAxis, q2), s) : Quaternion::identity;
        twist = Quaternion::identity;
    } else {
        // This is the squared length, and dividing by it lets twistAxis have any length. A zero
        // axis gives no projection, which leaves the whole rotation to the swing.
        const float axisLength = twistAxis.sqrMagnitude();
        const Vector3 p = axisLength < Mathf::Epsilon ? Vector3::zero
                                                      : twistAxis * (Vector3::Dot(r, twistAxis) / axisLength);
        const Quaternion raw(p.x, p.y, p.z, q.w);
        // A half-turn swing square to the axis leaves nothing to normalise:
        // its twist is none.
        twist = Quaternion::Dot(raw, raw) < 1e-12f ? Quaternion::identity : QuaternionExtensions::Normalized(raw);
        // Removing the twist on the right defines the swing as the rest, so swing * twist equals
        // q.
        swing = q * Quaternion::Inverse(twist);
    }
    return Quaternion::Slerp(Quaternion::identity, twist, t) * Quaternion::Slerp(Quaternion::identity, swing, t) * a;
}

}  // namespace qm
