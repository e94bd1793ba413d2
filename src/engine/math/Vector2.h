#pragma once
// 2D float vector. Degenerate inputs: Normalize of a vector of length <= 1e-5
// (or NaN length) gives zero; Angle is 0 when |a|·|b| < 1e-15; == is
// approximate (squared distance < 9.9999994e-11), so vectors are never hash keys.
#include <iosfwd>
#include <string>

#include "engine/math/Mathf.h"

namespace qm {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;
    static const Vector2 positiveInfinity;
    static const Vector2 negativeInfinity;

    // Component 0 or 1; anything else throws IndexOutOfRangeException.
    float operator[](int index) const;
    float& operator[](int index);

    constexpr void Set(float newX, float newY) { x = newX; y = newY; }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
    // Zero when the length is <= 1e-5 (or NaN).
    Vector2 normalized() const;
    void Normalize() { *this = normalized(); }
    constexpr void Scale(const Vector2& s) { x *= s.x; y *= s.y; }

    // "(x.xx, y.yy)" with two decimals, or the given number of decimals.
    std::string ToString() const;
    std::string ToString(int decimals) const;

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static constexpr float SqrMagnitude(const Vector2& v) { return v.sqrMagnitude(); }
    static float Magnitude(const Vector2& v) { return v.magnitude(); }
    static float Distance(const Vector2& a, const Vector2& b);
    static Vector2 Normalize(const Vector2& v) { return v.normalized(); }
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Steps at most maxDistanceDelta; reaching or passing the target gives target.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    static constexpr Vector2 Reflect(const Vector2& direction, const Vector2& normal) {
        const float f = -2.0f * Dot(normal, direction);
        return {f * normal.x + direction.x, f * normal.y + direction.y};
    }
    // Turned 90 degrees anticlockwise: (-y, x).
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    // Unsigned angle in degrees, [0, 180].
    static float Angle(const Vector2& from, const Vector2& to);
    // Signed angle in degrees, positive anticlockwise.
    static float SignedAngle(const Vector2& from, const Vector2& to);
    // Critically damped smoothing; see Mathf::SmoothDamp.
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator*(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
constexpr Vector2 operator/(const Vector2& a, const Vector2& b) { return {a.x / b.x, a.y / b.y}; }
constexpr Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(const Vector2& a, float d) { return {a.x * d, a.y * d}; }
constexpr Vector2 operator*(float d, const Vector2& a) { return {a.x * d, a.y * d}; }
// Division by zero follows IEEE float rules (infinities, NaN for 0/0).
constexpr Vector2 operator/(const Vector2& a, float d) { return {a.x / d, a.y / d}; }
constexpr Vector2& operator+=(Vector2& a, const Vector2& b) { return a = a + b; }
constexpr Vector2& operator-=(Vector2& a, const Vector2& b) { return a = a - b; }
constexpr Vector2& operator*=(Vector2& a, float d) { return a = a * d; }
constexpr Vector2& operator/=(Vector2& a, float d) { return a = a / d; }
constexpr bool operator==(const Vector2& a, const Vector2& b) {
    return (a - b).sqrMagnitude() < 9.99999944e-11f;
}
std::ostream& operator<<(std::ostream& out, const Vector2& v);

inline Vector2 Vector2::normalized() const {
    const float m = magnitude();
    return m > 1e-5f ? *this / m : Vector2{};
}

} // namespace qm
