#include "engine/math/Matrix4x4.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>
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

// The elements as doubles in column-major order: a[column * 4 + row].
void ToDoubles(const Matrix4x4& m, double a[16]) {
    const float f[16] = {m.m00, m.m10, m.m20, m.m30, m.m01, m.m11, m.m21, m.m31,
                         m.m02, m.m12, m.m22, m.m32, m.m03, m.m13, m.m23, m.m33};
    for (int i = 0; i < 16; ++i) a[i] = f[i];
}

// The 3x3 determinant left when SkipRow and SkipColumn are struck out,
// expanded along its first row. The indices are constants, so the 2x2
// products the sixteen minors share are computed once.
template <int SkipRow, int SkipColumn>
double Minor3(const std::array<double, 16>& a) {
    constexpr int r0 = SkipRow == 0 ? 1 : 0, r1 = SkipRow <= 1 ? 2 : 1, r2 = SkipRow <= 2 ? 3 : 2;
    constexpr int c0 = SkipColumn == 0 ? 1 : 0, c1 = SkipColumn <= 1 ? 2 : 1, c2 = SkipColumn <= 2 ? 3 : 2;
    auto e = [a](int r, int c) { return a[c * 4 + r]; };
    return e(r0, c0) * (e(r1, c1) * e(r2, c2) - e(r1, c2) * e(r2, c1)) -
           e(r0, c1) * (e(r1, c0) * e(r2, c2) - e(r1, c2) * e(r2, c0)) +
           e(r0, c2) * (e(r1, c0) * e(r2, c1) - e(r1, c1) * e(r2, c0));
}

// adj[r * 4 + c] is the cofactor of (r, c): read column-major, the adjugate.
template <size_t... K>
void Cofactors(const double in[16], double adj[16], std::index_sequence<K...>) {
    // A local copy: stores into adj cannot alias it, so shared products stay shared.
    std::array<double, 16> a;
    for (int i = 0; i < 16; ++i) a[i] = in[i];
    const std::array<double, 16> cofactors{((K / 4 + K % 4) % 2 == 0 ? 1.0 : -1.0) * Minor3<K / 4, K % 4>(a)...};
    for (int i = 0; i < 16; ++i) adj[i] = cofactors[i];
}

// Cofactor expansion in double; returns the determinant and fills the adjugate.
double Adjugate(const double a[16], double adj[16]) {
    Cofactors(a, adj, std::make_index_sequence<16>{});
    double det = 0.0;
    for (int c = 0; c < 4; ++c) det += a[c * 4] * adj[c];
    return det;
}

} // namespace

float Matrix4x4::determinant() const {
    double a[16], adj[16];
    ToDoubles(*this, a);
    return static_cast<float>(Adjugate(a, adj));
}

Matrix4x4 Matrix4x4::inverse() const {
    double a[16], adj[16];
    ToDoubles(*this, a);
    const double det = Adjugate(a, adj);
    // Branch-free finiteness checks, and all quotients before their check, so
    // that both run in vector lanes.
    bool finite = true;
    for (double v : a) finite &= std::fabs(v) <= std::numeric_limits<double>::max();
    if (!finite || det == 0.0 || !std::isfinite(det)) return zero;
    float r[16];
    for (int i = 0; i < 16; ++i) r[i] = static_cast<float>(adj[i] / det);
    for (float v : r) finite &= std::fabs(v) <= std::numeric_limits<float>::max();
    if (!finite) return zero;
    return {{r[0], r[1], r[2], r[3]}, {r[4], r[5], r[6], r[7]}, {r[8], r[9], r[10], r[11]}, {r[12], r[13], r[14], r[15]}};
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
