#pragma once
// Rotation quaternion stored x, y, z, w. Angles at this API are in degrees.
// a * b applies b first; q * v rotates v (q assumed unit). Euler(x, y, z)
// applies z, then x, then y (q = Ry * Rx * Rz).
//
// Degenerate inputs:
// - Normalize of a zero, NaN or infinite quaternion gives identity.
// - Inverse is the conjugate; it equals the true inverse only for unit quaternions.
// - AngleAxis with a zero (or NaN) axis gives identity.
// - LookRotation: zero forward gives identity; forward parallel to up (or a zero
//   up) gives FromToRotation(+z, forward).
// - FromToRotation: a zero, NaN or infinite vector gives identity; opposite
//   vectors turn 180 degrees about normalize(cross(+x, from)), or
//   normalize(cross(+y, from)) when from lies along x.
// - eulerAngles returns each angle in [0, 360); at gimbal lock (x = ±90 degrees,
//   taken as cos x < 1e-5) z is 0 and the whole turn about the vertical goes
//   into y. A zero quaternion gives (0, 0, 0); NaN or infinite components give
//   NaN angles.
// - ToAngleAxis of identity (or a NaN quaternion, which normalises to identity)
//   gives angle 0 and axis +x.
// - == is approximate: Dot(a, b) > 0.999999 (q and -q are different).
#include <iosfwd>
#include <string>
#include <type_traits>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace qm {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    // Component 0..3 (x, y, z, w); anything else throws IndexOutOfRangeException.
    float operator[](int index) const;
    float& operator[](int index);

    constexpr void Set(float newX, float newY, float newZ, float newW) { x = newX; y = newY; z = newZ; w = newW; }

    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& euler);
    Quaternion normalized() const;
    void Normalize() { *this = normalized(); }
    // Angle in degrees in [0, 360] and unit axis; identity gives angle 0 and axis +x.
    void ToAngleAxis(float& angle, Vector3& axis) const;
    void SetFromToRotation(const Vector3& fromDirection, const Vector3& toDirection);
    void SetLookRotation(const Vector3& view, const Vector3& up = Vector3::up);

    // "(x.xxxxx, y.yyyyy, z.zzzzz, w.wwwww)" with five decimals, or the given number.
    std::string ToString() const;
    std::string ToString(int decimals) const;

    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Rotation angle between a and b in degrees, [0, 180].
    static float Angle(const Quaternion& a, const Quaternion& b);
    static Quaternion AngleAxis(float angle, const Vector3& axis);
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
    static Quaternion FromToRotation(const Vector3& fromDirection, const Vector3& toDirection);
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up);
    static constexpr Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
    static Quaternion Normalize(const Quaternion& q) { return q.normalized(); }
    // Normalised linear interpolation along the short way; t clamped to [0, 1].
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Spherical interpolation along the short way; t clamped to [0, 1]. The ends
    // are normalised first (so a zero end counts as identity).
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most maxDegreesDelta (a negative delta turns away).
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

// Hamilton product: applies b, then a.
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
constexpr Quaternion& operator*=(Quaternion& a, const Quaternion& b) { return a = a * b; }

namespace detail {

// The columns of q's rotation matrix, one lane per row (lane 3 unspecified):
// the products and sums of the scalar form, each lane computing exactly what
// the scalar operation would, so the bits are the same.
struct RotationColumns {
    FloatLanes c0, c1, c2;
};

inline RotationColumns RotationOf(const Quaternion& q) {
    const FloatLanes v{q.x, q.y, q.z, q.w};
    const FloatLanes v2 = v * 2.0f;
    // (xx, yy, zz), (xy, xz, yz) and (wz, wy, wx), where xy is x * (y * 2).
    const FloatLanes squares = v * v2;
    const FloatLanes mixed = __builtin_shufflevector(v, v, 0, 0, 1, 3) * __builtin_shufflevector(v2, v2, 1, 2, 2, 3);
    const FloatLanes withW = __builtin_shufflevector(v, v, 3, 3, 3, 3) * __builtin_shufflevector(v2, v2, 2, 1, 0, 3);
    const FloatLanes sums = mixed + withW, differences = mixed - withW;
    // (1 - (yy + zz), 1 - (xx + zz), 1 - (xx + yy)).
    const FloatLanes diagonal = 1.0f - (__builtin_shufflevector(squares, squares, 1, 0, 0, 3) +
                                        __builtin_shufflevector(squares, squares, 2, 2, 1, 3));
    // Two two-source shuffles per column.
    return {__builtin_shufflevector(__builtin_shufflevector(diagonal, sums, 0, 4, 1, 5), differences, 0, 1, 5, 5),
            __builtin_shufflevector(__builtin_shufflevector(differences, diagonal, 0, 4, 1, 5), sums, 0, 3, 6, 6),
            __builtin_shufflevector(__builtin_shufflevector(sums, differences, 1, 1, 6, 6), diagonal, 0, 2, 6, 6)};
}

// Row r of the rotated vector is (m_r0 * x + m_r1 * y) + m_r2 * z.
inline FloatLanes Rotate(const RotationColumns& m, float x, float y, float z) {
    return m.c0 * x + m.c1 * y + m.c2 * z;
}

} // namespace detail

// Rotates v by q (the rotation-matrix form; q is taken to be unit). Constant
// evaluation takes the scalar form (not every compiler folds vector shuffles).
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    if (std::is_constant_evaluated()) {
        const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
        const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
        const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
        const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
        return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
                (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
                (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
    }
    const FloatLanes r = detail::Rotate(detail::RotationOf(q), v.x, v.y, v.z);
    return {r[0], r[1], r[2]};
}

constexpr bool operator==(const Quaternion& a, const Quaternion& b) { return Quaternion::Dot(a, b) > 0.999999f; }
std::ostream& operator<<(std::ostream& out, const Quaternion& q);

inline Quaternion Quaternion::normalized() const {
    const float m = Mathf::Sqrt(Dot(*this, *this));
    if (!(m >= Mathf::Epsilon) || m == Mathf::Infinity) return identity;
    // Most rotations are unit to the last bit, and x / 1 is x.
    if (m == 1.0f) return *this;
    const FloatLanes q = FloatLanes{x, y, z, w} / FloatLanes{m, m, m, m};
    return {q[0], q[1], q[2], q[3]};
}

} // namespace qm
