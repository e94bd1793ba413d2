#pragma once
// 4x4 float matrix, column-major with column vectors: m_rc is row r, column c,
// stored column by column (m00, m10, m20, m30, m01, ...). A TRS matrix holds
// the rotated and scaled axes in columns 0..2 and the translation in column 3.
//
// Degenerate inputs:
// - inverse() of a singular or non-finite matrix gives Matrix4x4::zero.
// - MultiplyPoint with w == 0 returns x, y, z undivided.
// - rotation() is LookRotation(column 2, column 1), so a zero column 2 gives identity.
// - Ortho/Perspective with an empty volume (right == left, top == bottom,
//   near == far, Perspective with zNear 0, aspect 0 or fov outside (0, 180)) give
//   the identity.
// - == compares the four columns with Vector4's approximate ==.
#include <iosfwd>
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace qm {

struct Plane;

struct Matrix4x4 {
    float m00 = 0.0f, m10 = 0.0f, m20 = 0.0f, m30 = 0.0f;
    float m01 = 0.0f, m11 = 0.0f, m21 = 0.0f, m31 = 0.0f;
    float m02 = 0.0f, m12 = 0.0f, m22 = 0.0f, m32 = 0.0f;
    float m03 = 0.0f, m13 = 0.0f, m23 = 0.0f, m33 = 0.0f;

    constexpr Matrix4x4() = default;
    constexpr Matrix4x4(const Vector4& column0, const Vector4& column1, const Vector4& column2, const Vector4& column3)
        : m00(column0.x), m10(column0.y), m20(column0.z), m30(column0.w),
          m01(column1.x), m11(column1.y), m21(column1.z), m31(column1.w),
          m02(column2.x), m12(column2.y), m22(column2.z), m32(column2.w),
          m03(column3.x), m13(column3.y), m23(column3.z), m33(column3.w) {}

    static const Matrix4x4 zero;
    static const Matrix4x4 identity;

    // Element by flat column-major index 0..15, or by (row, column) 0..3;
    // anything else throws IndexOutOfRangeException.
    float operator[](int index) const;
    float& operator[](int index);
    float operator()(int row, int column) const;
    float& operator()(int row, int column);

    Vector4 GetColumn(int index) const;
    Vector4 GetRow(int index) const;
    void SetColumn(int index, const Vector4& column);
    void SetRow(int index, const Vector4& row);

    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    // LookRotation(column 2, column 1).
    Quaternion rotation() const;
    // Lengths of the 3D columns 0..2; x is negated when the 3x3 part mirrors
    // (negative determinant), so TRS(t, rotation(), lossyScale()) rebuilds it.
    Vector3 lossyScale() const;
    bool isIdentity() const;
    // True when finite, row 3 is (0, 0, 0, 1) and columns 0..2 are non-zero and
    // mutually orthogonal (tolerance 1e-4 relative to their lengths).
    bool ValidTRS() const;

    // Divides by the resulting w (w == 0: undivided).
    Vector3 MultiplyPoint(const Vector3& point) const;
    // Affine: rows 0..2 only, no division.
    Vector3 MultiplyPoint3x4(const Vector3& point) const;
    // The 3x3 part only.
    Vector3 MultiplyVector(const Vector3& vector) const;
    // The plane transformed by this matrix (as a point transform).
    Plane TransformPlane(const Plane& plane) const;

    void SetTRS(const Vector3& position, const Quaternion& q, const Vector3& scale);

    // Rows, five decimals, tab separated, one line per row.
    std::string ToString() const;

    // T * R * S.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& q, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& vector);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& vector);
    static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
    static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
    static float Determinant(const Matrix4x4& m) { return m.determinant(); }
    // OpenGL-style projections (clip z in [-1, 1], camera looking along -z).
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
    static Matrix4x4 Frustum(float left, float right, float bottom, float top, float zNear, float zFar);
    // Object-to-world matrix at from, looking (+z) at to with +y towards up:
    // TRS(from, LookRotation(to - from, up), one).
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);
};

inline constexpr Matrix4x4 Matrix4x4::zero{};
inline constexpr Matrix4x4 Matrix4x4::identity{{1.0f, 0.0f, 0.0f, 0.0f},
                                               {0.0f, 1.0f, 0.0f, 0.0f},
                                               {0.0f, 0.0f, 1.0f, 0.0f},
                                               {0.0f, 0.0f, 0.0f, 1.0f}};

inline Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    // Element (r, c) sums a(r, k) * b(k, c) for k = 0..3 in order.
    auto element = [&](float a0, float a1, float a2, float a3, float b0, float b1, float b2, float b3) {
        return a0 * b0 + a1 * b1 + a2 * b2 + a3 * b3;
    };
    auto column = [&](float b0, float b1, float b2, float b3) {
        return Vector4(element(a.m00, a.m01, a.m02, a.m03, b0, b1, b2, b3),
                       element(a.m10, a.m11, a.m12, a.m13, b0, b1, b2, b3),
                       element(a.m20, a.m21, a.m22, a.m23, b0, b1, b2, b3),
                       element(a.m30, a.m31, a.m32, a.m33, b0, b1, b2, b3));
    };
    return {column(b.m00, b.m10, b.m20, b.m30), column(b.m01, b.m11, b.m21, b.m31),
            column(b.m02, b.m12, b.m22, b.m32), column(b.m03, b.m13, b.m23, b.m33)};
}
inline Vector4 operator*(const Matrix4x4& m, const Vector4& v) {
    return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
            m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
            m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
            m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
std::ostream& operator<<(std::ostream& out, const Matrix4x4& m);

inline Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

inline Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Vector3 v = MultiplyPoint3x4(p);
    const float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
    if (w == 0.0f) return v;
    return v / w;
}

inline Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
            m20 * v.x + m21 * v.y + m22 * v.z};
}

inline Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& q, const Vector3& scale) {
    // Column j is q * axis j times scale j, the products by zero included (they
    // carry signed zeros and NaN), with 0 in row 3.
    const detail::RotationColumns m = detail::RotationOf(q);
    const auto column = [&](float x, float y, float z, float s) {
        const FloatLanes c = detail::Rotate(m, x, y, z) * s;
        return Vector4(c[0], c[1], c[2], 0.0f);
    };
    return {column(1.0f, 0.0f, 0.0f, scale.x), column(0.0f, 1.0f, 0.0f, scale.y), column(0.0f, 0.0f, 1.0f, scale.z),
            {position.x, position.y, position.z, 1.0f}};
}

} // namespace qm
