#pragma once
// 3D float vector in the left-handed frame: +x right, +y up, +z forward.
// Degenerate inputs: Normalize of a vector of length <= 1e-5 (or NaN length)
// gives zero; Project/ProjectOnPlane onto a zero normal give zero/the vector;
// Angle is 0 when |a|·|b| < 1e-15; == is approximate (squared distance
// < 9.9999994e-11), so vectors are never hash keys.
#include <iosfwd>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace qm {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
    // A 2D vector widens with z = 0.
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {} // NOLINT(google-explicit-constructor)
    // Dropping z must be asked for: Vector2(v3).
    explicit constexpr operator Vector2() const { return {x, y}; }

    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 up;
    static const Vector3 down;
    static const Vector3 left;
    static const Vector3 right;
    static const Vector3 forward;
    static const Vector3 back;
    static const Vector3 positiveInfinity;
    static const Vector3 negativeInfinity;

    // Component 0, 1 or 2; anything else throws IndexOutOfRangeException.
    float operator[](int index) const;
    float& operator[](int index);

    constexpr void Set(float newX, float newY, float newZ) { x = newX; y = newY; z = newZ; }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
    // Zero when the length is <= 1e-5 (or NaN).
    Vector3 normalized() const;
    void Normalize() { *this = normalized(); }
    constexpr void Scale(const Vector3& s) { x *= s.x; y *= s.y; z *= s.z; }

    // "(x.xx, y.yy, z.zz)" with two decimals, or the given number of decimals.
    std::string ToString() const;
    std::string ToString(int decimals) const;

    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
    static float Magnitude(const Vector3& v) { return v.magnitude(); }
    static float Distance(const Vector3& a, const Vector3& b);
    static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Spherical interpolation of directions and lengths; t clamped to [0, 1].
    // Opposite directions turn about an axis perpendicular to a; a zero end gives the lerp.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Steps at most maxDistanceDelta; reaching or passing the target gives target.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    // Turns current towards target by at most maxRadiansDelta and changes its length
    // by at most maxMagnitudeDelta.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static constexpr Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
        const float f = -2.0f * Dot(normal, direction);
        return {f * normal.x + direction.x, f * normal.y + direction.y, f * normal.z + direction.z};
    }
    // onNormal with |onNormal|^2 < Mathf::Epsilon gives zero.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    // planeNormal with |planeNormal|^2 < Mathf::Epsilon gives v unchanged.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    // Unsigned angle in degrees, [0, 180].
    static float Angle(const Vector3& from, const Vector3& to);
    // Angle negated when dot(axis, cross(from, to)) < 0.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    // Makes normal unit and tangent unit and perpendicular to it (Gram-Schmidt);
    // a degenerate tangent is replaced by some perpendicular of normal.
    static void OrthoNormalize(Vector3& normal, Vector3& tangent);
    // Critically damped smoothing; see Mathf::SmoothDamp.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);
};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                  Mathf::NegativeInfinity};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(const Vector3& a, float d) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Vector3 operator*(float d, const Vector3& a) { return {a.x * d, a.y * d, a.z * d}; }
// Division by zero follows IEEE float rules (infinities, NaN for 0/0).
constexpr Vector3 operator/(const Vector3& a, float d) { return {a.x / d, a.y / d, a.z / d}; }
constexpr Vector3& operator+=(Vector3& a, const Vector3& b) { return a = a + b; }
constexpr Vector3& operator-=(Vector3& a, const Vector3& b) { return a = a - b; }
constexpr Vector3& operator*=(Vector3& a, float d) { return a = a * d; }
constexpr Vector3& operator/=(Vector3& a, float d) { return a = a / d; }
constexpr bool operator==(const Vector3& a, const Vector3& b) {
    return (a - b).sqrMagnitude() < 9.99999944e-11f;
}
std::ostream& operator<<(std::ostream& out, const Vector3& v);

inline Vector3 Vector3::normalized() const {
    const float m = magnitude();
    if (!(m > 1e-5f)) return Vector3{};
    const FloatLanes q = FloatLanes{x, y, z, 0.0f} / FloatLanes{m, m, m, m};
    return {q[0], q[1], q[2]};
}

} // namespace qm
