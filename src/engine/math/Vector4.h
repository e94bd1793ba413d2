/*
 * Provides a four-component float vector whose arithmetic, interpolation and normalization treat w
 * like the other components, with no perspective divide. Smaller vectors convert into it
 * implicitly and it converts back only on request. Most of the work is inline here; indexing,
 * text, distance, stepping and projection are defined in Vectors.cpp. Lengths all derive from
 * sqrMagnitude, which also decides approximate equality.
 */
#pragma once
// 4D float vector (also homogeneous points and matrix columns). Degenerate
// inputs: Normalize of a vector of length <= 1e-5 (or NaN length) gives zero;
// Project onto a zero vector gives zero; == is approximate (squared distance
// < 9.9999994e-11).
#include <iosfwd>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace qm {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Leaves w at 0. In homogeneous use that marks a direction, which translation does not move,
    // so a point needs w = 1 passed explicitly.
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0.0f) {}
    // Smaller vectors widen with zeros.
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {} // NOLINT(google-explicit-constructor)
    constexpr Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {} // NOLINT(google-explicit-constructor)
    // Drops w without dividing by it, so a homogeneous point with w other than 1 must be divided
    // by the caller first.
    explicit constexpr operator Vector3() const { return {x, y, z}; }
    explicit constexpr operator Vector2() const { return {x, y}; }

    // Only declared here, since a constexpr member of the enclosing type would need the type to be
    // complete.
    static const Vector4 zero;
    static const Vector4 one;
    static const Vector4 positiveInfinity;
    static const Vector4 negativeInfinity;

    // Component 0..3; anything else throws IndexOutOfRangeException.
    float operator[](int index) const;
    float& operator[](int index);

    constexpr void Set(float newX, float newY, float newZ, float newW) { x = newX; y = newY; z = newZ; w = newW; }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    // Costs a square root; to compare lengths, comparing sqrMagnitude values gives the same order
    // without it.
    float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
    // Zero when the length is <= 1e-5 (or NaN).
    Vector4 normalized() const;
    // Changes this vector in place, while the static Normalize returns a new one and leaves its
    // argument alone.
    void Normalize() { *this = normalized(); }
    constexpr void Scale(const Vector4& s) { x *= s.x; y *= s.y; z *= s.z; w *= s.w; }

    // "(x.xx, y.yy, z.zz, w.ww)" with two decimals, or the given number of decimals.
    std::string ToString() const;
    std::string ToString(int decimals) const;

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static constexpr float SqrMagnitude(const Vector4& v) { return v.sqrMagnitude(); }
    static float Magnitude(const Vector4& v) { return v.magnitude(); }
    static float Distance(const Vector4& a, const Vector4& b);
    static Vector4 Normalize(const Vector4& v) { return v.normalized(); }
    // At t = 0 this gives a for finite inputs; at t = 1 rounding in (b - a) may leave it slightly
    // off b. Values of t outside [0, 1] extrapolate: from 2 to 10, t = 0.25 gives 4 and t = 1.5
    // gives 14.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    // Limits t first, so the result stays between the two ends apart from rounding.
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
    static Vector4 Project(const Vector4& a, const Vector4& b);
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity,
                                                  Mathf::Infinity};
inline constexpr Vector4 Vector4::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                  Mathf::NegativeInfinity, Mathf::NegativeInfinity};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4 operator*(const Vector4& a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
constexpr Vector4 operator*(float d, const Vector4& a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
// A zero divisor follows IEEE rules and gives infinities or NaN, unlike the integer vectors, which
// give 0.
constexpr Vector4 operator/(const Vector4& a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
constexpr Vector4& operator+=(Vector4& a, const Vector4& b) { return a = a + b; }
constexpr Vector4& operator-=(Vector4& a, const Vector4& b) { return a = a - b; }
constexpr Vector4& operator*=(Vector4& a, float d) { return a = a * d; }
constexpr Vector4& operator/=(Vector4& a, float d) { return a = a / d; }
// The bound is on the squared distance, so vectors closer than about 1e-5 count as equal. Such
// equality is not transitive: a may equal b and b equal c while a differs from c. A NaN component
// makes the comparison false, and so do matching infinities, because their difference is NaN.
constexpr bool operator==(const Vector4& a, const Vector4& b) {
    return (a - b).sqrMagnitude() < 9.99999944e-11f;
}
std::ostream& operator<<(std::ostream& out, const Vector4& v);

inline Vector4 Vector4::normalized() const {
    const float m = magnitude();
    // Written as a negated > so that a NaN length also lands here; m <= 1e-5f would let it through
    // to the division.
    if (!(m > 1e-5f)) return Vector4{};
    // Divides all four components by the same length in one lane operation: (0, 3, 0, 4) has
    // length 5 and gives (0, 0.6, 0, 0.8).
    const FloatLanes q = FloatLanes{x, y, z, w} / FloatLanes{m, m, m, m};
    return {q[0], q[1], q[2], q[3]};
}

} // namespace qm
