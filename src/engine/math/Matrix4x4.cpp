#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "engine/math/MathDetail.h"
#include "engine/math/Plane.h"

namespace qm {

namespace {

// Column-major element table: index = column * 4 + row.
constexpr float Matrix4x4::* ELEMENTS[] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,
    &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
    &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33,
};

int FlatIndex(int row, int column) {
    if (row < 0 || row > 3 || column < 0 || column > 3) detail::ThrowBadIndex("Matrix4x4");
    return column * 4 + row;
}

bool Finite(const Matrix4x4& m) {
    for (int i = 0; i < 16; ++i) {
        if (!std::isfinite(m[i])) return false;
    }
    return true;
}

} // namespace

float Matrix4x4::operator[](int index) const { return detail::Component(*this, ELEMENTS, index, "Matrix4x4"); }
float& Matrix4x4::operator[](int index) { return detail::Component(*this, ELEMENTS, index, "Matrix4x4"); }
float Matrix4x4::operator()(int row, int column) const { return (*this)[FlatIndex(row, column)]; }
float& Matrix4x4::operator()(int row, int column) { return (*this)[FlatIndex(row, column)]; }

Vector4 Matrix4x4::GetColumn(int index) const {
    return {(*this)(0, index), (*this)(1, index), (*this)(2, index), (*this)(3, index)};
}
Vector4 Matrix4x4::GetRow(int index) const {
    return {(*this)(index, 0), (*this)(index, 1), (*this)(index, 2), (*this)(index, 3)};
}
void Matrix4x4::SetColumn(int index, const Vector4& column) {
    for (int r = 0; r < 4; ++r) (*this)(r, index) = column[r];
}
void Matrix4x4::SetRow(int index, const Vector4& row) {
    for (int c = 0; c < 4; ++c) (*this)(index, c) = row[c];
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int c = 0; c < 4; ++c) {
        if (!(a.GetColumn(c) == b.GetColumn(c))) return false;
    }
    return true;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 t;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) t(c, r) = (*this)(r, c);
    }
    return t;
}

namespace {

// Four double lanes (two SSE registers), computing as scalar doubles would.
typedef double DoubleLanes __attribute__((vector_size(32)));
typedef int32_t IntLanes __attribute__((vector_size(16)));

// Row r of the matrix in double, spread so that lane c holds the first,
// second and third element left when column c is struck out.
struct SpreadRow {
    DoubleLanes first, second, third;
};

// The elements in column-major order: f[column * 4 + row].
struct Elements {
    float f[16];
    explicit Elements(const Matrix4x4& m) { std::memcpy(f, &m, sizeof f); }
    FloatLanes Column(int c) const { return FloatLanes{f[c * 4], f[c * 4 + 1], f[c * 4 + 2], f[c * 4 + 3]}; }
};
static_assert(sizeof(Matrix4x4) == 16 * sizeof(float));

// (Out parameters: a 32-byte vector passed by value has no settled ABI without AVX.)
void Spread(const Elements& m, int r, SpreadRow& out) {
    const double e0 = m.f[r], e1 = m.f[4 + r], e2 = m.f[8 + r], e3 = m.f[12 + r];
    out = {DoubleLanes{e1, e0, e0, e0}, DoubleLanes{e2, e2, e1, e1}, DoubleLanes{e3, e3, e3, e2}};
}

// Row R of the cofactor matrix, lane c holding cofactor (R, c): the 3x3
// determinant left when row R and column c are struck out (rows r0 < r1 < r2),
// expanded along its first row, e.g. for c = 0
// e01 * (e12 * e23 - e13 * e22) - e02 * (e11 * e23 - e13 * e21) + e03 * (e11 * e22 - e12 * e21),
// times (-1)^(R + c).
void CofactorRow(const SpreadRow& r0, const SpreadRow& r1, const SpreadRow& r2, bool odd, DoubleLanes& out) {
    const DoubleLanes m01 = r1.first * r2.second - r1.second * r2.first;
    const DoubleLanes m02 = r1.first * r2.third - r1.third * r2.first;
    const DoubleLanes m12 = r1.second * r2.third - r1.third * r2.second;
    const DoubleLanes minor = r0.first * m12 - r0.second * m02 + r0.third * m01;
    out = minor * (odd ? DoubleLanes{-1.0, 1.0, -1.0, 1.0} : DoubleLanes{1.0, -1.0, 1.0, -1.0});
}

// The cofactor rows, which read as columns are the adjugate; returns the
// determinant, ((0 + e00 * c00) + e01 * c01) + ... along row 0. Row 0 and the
// determinant come first: the division waits for them.
[[gnu::always_inline]] inline double Adjugate(const Elements& m, DoubleLanes adjugate[4]) {
    SpreadRow row[4];
    for (int r = 0; r < 4; ++r) Spread(m, r, row[r]);
    CofactorRow(row[1], row[2], row[3], false, adjugate[0]);
    const DoubleLanes terms = DoubleLanes{m.f[0], m.f[4], m.f[8], m.f[12]} * adjugate[0];
    const double det = 0.0 + terms[0] + terms[1] + terms[2] + terms[3];
    CofactorRow(row[0], row[2], row[3], true, adjugate[1]);
    CofactorRow(row[0], row[1], row[3], false, adjugate[2]);
    CofactorRow(row[0], row[1], row[2], true, adjugate[3]);
    return det;
}

// All lanes finite (x - x is 0 only then).
IntLanes FiniteLanes(FloatLanes v) { return (v - v) == 0.0f; }

bool AllSet(IntLanes lanes) {
    typedef int64_t Halves __attribute__((vector_size(16)));
    const Halves h = reinterpret_cast<Halves>(lanes);
    return (h[0] & h[1]) == -1;
}

} // namespace

float Matrix4x4::determinant() const {
    DoubleLanes adjugate[4];
    return static_cast<float>(Adjugate(Elements(*this), adjugate));
}

Matrix4x4 Matrix4x4::inverse() const {
    const Elements m(*this);
    const IntLanes finite = FiniteLanes(m.Column(0)) & FiniteLanes(m.Column(1)) & FiniteLanes(m.Column(2)) &
                            FiniteLanes(m.Column(3));
    if (!AllSet(finite)) return zero;
    DoubleLanes adjugate[4];
    const double det = Adjugate(m, adjugate);
    if (det == 0.0 || !std::isfinite(det)) return zero;
    // Each element divided by the determinant in double, then rounded to float.
    // (In register-wide halves: GCC builds a four-lane broadcast through memory.)
    typedef double DoublePair __attribute__((vector_size(16)));
    const DoublePair d{det, det};
    FloatLanes r[4];
    for (int c = 0; c < 4; ++c) {
        const DoublePair low = __builtin_shufflevector(adjugate[c], adjugate[c], 0, 1) / d;
        const DoublePair high = __builtin_shufflevector(adjugate[c], adjugate[c], 2, 3) / d;
        r[c] = __builtin_convertvector(__builtin_shufflevector(low, high, 0, 1, 2, 3), FloatLanes);
    }
    const IntLanes out = FiniteLanes(r[0]) & FiniteLanes(r[1]) & FiniteLanes(r[2]) & FiniteLanes(r[3]);
    if (!AllSet(out)) return zero;
    return {{r[0][0], r[0][1], r[0][2], r[0][3]}, {r[1][0], r[1][1], r[1][2], r[1][3]},
            {r[2][0], r[2][1], r[2][2], r[2][3]}, {r[3][0], r[3][1], r[3][2], r[3][3]}};
}

Quaternion Matrix4x4::rotation() const {
    return Quaternion::LookRotation(Vector3(m02, m12, m22), Vector3(m01, m11, m21));
}

Vector3 Matrix4x4::lossyScale() const {
    const Vector3 c0(m00, m10, m20), c1(m01, m11, m21), c2(m02, m12, m22);
    const float sx = c0.magnitude();
    const bool mirrored = Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0.0f;
    return {mirrored ? -sx : sx, c1.magnitude(), c2.magnitude()};
}

bool Matrix4x4::isIdentity() const { return *this == identity; }

bool Matrix4x4::ValidTRS() const {
    if (!Finite(*this)) return false;
    if (m30 != 0.0f || m31 != 0.0f || m32 != 0.0f || m33 != 1.0f) return false;
    const Vector3 c[] = {{m00, m10, m20}, {m01, m11, m21}, {m02, m12, m22}};
    float length[3];
    for (int i = 0; i < 3; ++i) {
        length[i] = c[i].magnitude();
        if (!(length[i] > 0.0f)) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        if (Mathf::Abs(Vector3::Dot(c[i], c[j])) > 1e-4f * length[i] * length[j]) return false;
    }
    return true;
}

Plane Matrix4x4::TransformPlane(const Plane& plane) const {
    // Planes transform by the inverse transpose; a point on the plane maps as a point.
    const Matrix4x4 it = inverse().transpose();
    const Vector3 normal = it.MultiplyVector(plane.normal);
    const Vector3 point = MultiplyPoint(-plane.normal * plane.distance);
    return Plane(normal, point);
}

void Matrix4x4::SetTRS(const Vector3& position, const Quaternion& q, const Vector3& scale) {
    *this = TRS(position, q, scale);
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) { return TRS(Vector3::zero, q, Vector3::one); }
Matrix4x4 Matrix4x4::Translate(const Vector3& v) { return TRS(v, Quaternion::identity, Vector3::one); }
Matrix4x4 Matrix4x4::Scale(const Vector3& v) { return TRS(Vector3::zero, Quaternion::identity, v); }

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    const float w = right - left, h = top - bottom, d = zFar - zNear;
    if (w == 0.0f || h == 0.0f || d == 0.0f) return identity;
    Matrix4x4 m = identity;
    m.m00 = 2.0f / w;
    m.m11 = 2.0f / h;
    m.m22 = -2.0f / d;
    m.m03 = -(right + left) / w;
    m.m13 = -(top + bottom) / h;
    m.m23 = -(zFar + zNear) / d;
    return m;
}

Matrix4x4 Matrix4x4::Frustum(float left, float right, float bottom, float top, float zNear, float zFar) {
    const float w = right - left, h = top - bottom, d = zFar - zNear;
    if (w == 0.0f || h == 0.0f || d == 0.0f) return identity;
    Matrix4x4 m;
    m.m00 = 2.0f * zNear / w;
    m.m02 = (right + left) / w;
    m.m11 = 2.0f * zNear / h;
    m.m12 = (top + bottom) / h;
    m.m22 = -(zFar + zNear) / d;
    m.m23 = -2.0f * zFar * zNear / d;
    m.m32 = -1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
    const float tangent = Mathf::Tan(fov * Mathf::Deg2Rad * 0.5f);
    if (!(tangent > 0.0f) || !std::isfinite(tangent) || aspect == 0.0f) return identity;
    const float top = zNear * tangent;
    const float right = top * aspect;
    return Frustum(-right, right, -top, top, zNear, zFar);
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

std::string Matrix4x4::ToString() const {
    std::string text;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            text += MathFormat::Fixed((*this)(r, c), 5);
            text += c < 3 ? "\t" : "\n";
        }
    }
    return text;
}

std::ostream& operator<<(std::ostream& out, const Matrix4x4& m) { return detail::Print(out, m); }

} // namespace qm
