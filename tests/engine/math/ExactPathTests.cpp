// The float square root, the vector-lane quotients of normalising, q * v and
// TRS in lanes and the matrix inverse against the scalar forms they replace,
// to the last bit, over awkward inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/math/Math.h"

namespace qm {
namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Comparing bit patterns tells 0.0f from -0.0f, which == treats as equal. memcpy is the
// well-defined way to read a float's bits.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Same bits, or both NaN.
bool Same(float a, float b) { return (std::isnan(a) && std::isnan(b)) || Bits(a) == Bits(b); }

// A double carries 53 bits, enough that taking the root in double and then rounding to float gives
// the correctly rounded float result. Any other route to the root therefore has to agree with it
// in the last bit.
TEST(ExactPathTest, SqrtIsTheDoubleSquareRootRounded) {
    // The list covers both zeros, the smallest subnormal, the two floats on either side of the
    // subnormal limit, the largest float, the neighbours of 1, and negative inputs, whose root is
    // NaN except for -0.0f.
    std::vector<float> inputs = {0.0f, -0.0f, 1.0f, 2.0f, 3.0f, 0.5f, 1e-45f, 1.1754942e-38f, 1.1754944e-38f,
                                 1e-20f, 1e20f, 3.4028235e38f, INF, -INF, NaN, -1.0f, -1e-45f, 16777215.0f,
                                 16777217.0f, 0.1f, 1.0000001f, 0.99999994f};
    std::mt19937 random(11);
    for (int i = 0; i < 200000; ++i) {
        // Clearing the sign bit leaves a random non-negative pattern. Random bits spread over all
        // exponents, including infinity and NaN, where a uniform range of values would hardly
        // reach the tiny ones. The fixed seed makes a failure repeatable.
        uint32_t b = static_cast<uint32_t>(random()) & 0x7fffffffu;
        float f;
        std::memcpy(&f, &b, sizeof f);
        inputs.push_back(f);
    }
    for (float f : inputs) {
        const float reference = static_cast<float>(std::sqrt(static_cast<double>(f)));
        ASSERT_TRUE(Same(Mathf::Sqrt(f), reference)) << f;
    }
}

// The cofactor expansion as it was written before it was unrolled: fills
// the adjugate and returns the determinant.
double ReferenceAdjugate(const Matrix4x4& m, double adj[16]) {
    // Widened to double, the product of two float elements is exact, since 24 + 24 bits fit into
    // 53.
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = m[i];
    // The matrix index runs down the columns: row 1, column 2 is element 2 * 4 + 1 = 9.
    auto e = [&](int r, int c) { return a[c * 4 + r]; };
    auto minor3 = [&](int skipRow, int skipColumn) {
        double s[9];
        int k = 0;
        for (int r = 0; r < 4; ++r) {
            if (r == skipRow) continue;
            for (int c = 0; c < 4; ++c) {
                if (c == skipColumn) continue;
                s[k++] = e(r, c);
            }
        }
        // The grouping is part of the reference. Another order of the same terms could round
        // differently and break the comparison of bits.
        return s[0] * (s[4] * s[8] - s[5] * s[7]) - s[1] * (s[3] * s[8] - s[5] * s[6]) +
               s[2] * (s[3] * s[7] - s[4] * s[6]);
    };
    double det = 0.0;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const double cofactor = ((r + c) % 2 == 0 ? 1.0 : -1.0) * minor3(r, c);
            // Written by rows but read by columns, this index puts the cofactor of (r, c) at row
            // c, column r. That is the transpose which turns cofactors into the adjugate, so the
            // caller can divide element by element.
            adj[r * 4 + c] = cofactor;
            if (r == 0) det += e(0, c) * cofactor;
        }
    }
    return det;
}

// The zero matrix is the answer for every failure: an element that is not finite, a determinant
// that is exactly zero or not finite, or a quotient too large for a float. There is no tolerance,
// so a scale of 1e-13, with a determinant near 1e-39, still inverts.
Matrix4x4 ReferenceInverse(const Matrix4x4& m) {
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(m[i])) return Matrix4x4::zero;
    double adj[16];
    const double det = ReferenceAdjugate(m, adj);
    if (det == 0.0 || !std::isfinite(det)) return Matrix4x4::zero;
    Matrix4x4 result;
    for (int i = 0; i < 16; ++i) {
        const float value = static_cast<float>(adj[i] / det);
        if (!std::isfinite(value)) return Matrix4x4::zero;
        result[i] = value;
    }
    return result;
}

std::vector<Matrix4x4> AwkwardMatrices() {
    // Next to ordinary transforms and projections there are singular matrices, such as the one
    // whose second column is twice its first, and extremes: 3e38 twice gives a determinant of 9e76
    // and 1e-38 twice one of 1e-76, both outside the range of float but within that of double.
    std::vector<Matrix4x4> list = {
        Matrix4x4::identity,
        Matrix4x4::zero,
        Matrix4x4::Scale({1.0f, 0.0f, 1.0f}),
        Matrix4x4::Scale({1e-13f, 1e-13f, 1e-13f}),
        Matrix4x4::Scale({1e13f, 1e13f, 1e13f}),
        Matrix4x4::Scale({1e-30f, 1e30f, 1.0f}),
        Matrix4x4::TRS({1.0f, 2.0f, 3.0f}, Quaternion::Euler(10.0f, 20.0f, 30.0f), {2.0f, 3.0f, 4.0f}),
        Matrix4x4::TRS({-5.0f, 0.0f, 1e6f}, Quaternion::Euler(0.0f, 90.0f, 0.0f), {-1.0f, 1.0f, 1.0f}),
        Matrix4x4::Perspective(60.0f, 1.5f, 0.1f, 100.0f),
        Matrix4x4::Ortho(-2.0f, 2.0f, -1.0f, 1.0f, 0.01f, 1000.0f),
        Matrix4x4({1.0f, 2.0f, 3.0f, 4.0f}, {2.0f, 4.0f, 6.0f, 8.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 0.0f}),
        Matrix4x4({1.0f, 1e-7f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}),
        Matrix4x4({3e38f, 0.0f, 0.0f, 0.0f}, {0.0f, 3e38f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}),
        Matrix4x4({1e-38f, 0.0f, 0.0f, 0.0f}, {0.0f, 1e-38f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}),
        Matrix4x4({-0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, -0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, -0.0f}),
    };
    // A single bad element off the diagonal must be enough to make the inverse zero.
    Matrix4x4 withNaN = Matrix4x4::identity;
    withNaN.m12 = NaN;
    list.push_back(withNaN);
    Matrix4x4 withInf = Matrix4x4::identity;
    withInf.m30 = -INF;
    list.push_back(withInf);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> element(-10.0f, 10.0f);
    std::uniform_int_distribution<int> exponent(-20, 20);
    for (int i = 0; i < 2000; ++i) {
        Matrix4x4 m;
        // Even rounds use elements between -10 and 10. Odd rounds also scale each element by its
        // own power of two, from 2^-20 to 2^20, so that terms of very different size meet in one
        // sum and rounding differences show up.
        for (int k = 0; k < 16; ++k) m[k] = element(random) * std::ldexp(1.0f, i % 2 == 0 ? 0 : exponent(random));
        list.push_back(m);
    }
    return list;
}

TEST(ExactPathTest, InverseMatchesTheCofactorExpansion) {
    for (const Matrix4x4& m : AwkwardMatrices()) {
        const Matrix4x4 inverse = m.inverse(), reference = ReferenceInverse(m);
        for (int i = 0; i < 16; ++i) ASSERT_TRUE(Same(inverse[i], reference[i])) << m << " element " << i;
    }
}

// Unlike the inverse, the determinant has no fallback: matrices holding NaN or infinity go through
// the same arithmetic, and two NaN results count as equal. The adjugate is a by-product here.
TEST(ExactPathTest, DeterminantMatchesTheCofactorExpansion) {
    for (const Matrix4x4& m : AwkwardMatrices()) {
        double adj[16];
        ASSERT_TRUE(Same(m.determinant(), static_cast<float>(ReferenceAdjugate(m, adj)))) << m;
    }
}

// Awkward floats: signed zeros, tiny, huge, infinities, NaN and ordinary values.
std::vector<float> AwkwardFloats() {
    // 1e-5f and 1.0000001e-5f lie on and just above the length below which vectors normalise to
    // zero, and the square of 1e30f no longer fits into a float.
    return {0.0f, -0.0f, 1e-45f, -1e-45f, 1e-20f, 1e-5f, 1.0000001e-5f, 0.5f, -0.5f, 1.0f, -1.0f, 0.70710677f,
            3.0f, 1e18f, -1e19f, 1e30f, 3.4028235e38f, INF, -INF, NaN};
}

Quaternion ReferenceNormalized(const Quaternion& q) {
    const float m = Mathf::Sqrt(Quaternion::Dot(q, q));
    // Written as a negated >= so that a NaN length also gives the identity; m < Epsilon would be
    // false for NaN and let it through. An infinite length is sent to the identity as well, since
    // dividing by it would yield zeros or NaN.
    if (!(m >= Mathf::Epsilon) || m == Mathf::Infinity) return Quaternion::identity;
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

bool Same(const Quaternion& a, const Quaternion& b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.w, b.w);
}

TEST(ExactPathTest, NormalisingDividesLikeTheScalarQuotients) {
    const std::vector<float> f = AwkwardFloats();
    std::mt19937 random(3);
    std::uniform_int_distribution<size_t> pick(0, f.size() - 1);
    for (int i = 0; i < 20000; ++i) {
        const float a = f[pick(random)], b = f[pick(random)], c = f[pick(random)], d = f[pick(random)];
        const Vector3 v3(a, b, c);
        // The length comes from the class itself, so what is compared here is the cut-off and the
        // division.
        const float m3 = v3.magnitude();
        // A NaN length fails this comparison and gives zero. An infinite one passes, unlike for
        // quaternions: finite parts become 0 and infinite parts NaN, and the result must match
        // that too.
        const Vector3 r3 = m3 > 1e-5f ? Vector3(a / m3, b / m3, c / m3) : Vector3::zero;
        const Vector3 n3 = v3.normalized();
        ASSERT_TRUE(Same(n3.x, r3.x) && Same(n3.y, r3.y) && Same(n3.z, r3.z)) << v3;
        const Vector4 v4(a, b, c, d);
        const float m4 = v4.magnitude();
        const Vector4 r4 = m4 > 1e-5f ? Vector4(a / m4, b / m4, c / m4, d / m4) : Vector4::zero;
        const Vector4 n4 = v4.normalized();
        ASSERT_TRUE(Same(n4.x, r4.x) && Same(n4.y, r4.y) && Same(n4.z, r4.z) && Same(n4.w, r4.w)) << v4;
        const Quaternion q(a, b, c, d);
        ASSERT_TRUE(Same(q.normalized(), ReferenceNormalized(q))) << q;
    }
}

// Rotations whose length rounds to 1 and their neighbours a few ulps off.
TEST(ExactPathTest, NormalisingNearUnitQuaternionsDividesLikeTheScalarQuotients) {
    std::mt19937 random(17);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f);
    std::uniform_int_distribution<int> ulps(-3, 3);
    for (int i = 0; i < 20000; ++i) {
        const Quaternion e = Quaternion::Euler(angle(random), angle(random), angle(random));
        // Epsilon is the gap between 1 and the next float above it, so the scale lies within three
        // such gaps of 1. A shortcut that returned nearly unit input undivided could differ here
        // in the last bits.
        const float scale = 1.0f + static_cast<float>(ulps(random)) * std::numeric_limits<float>::epsilon();
        const Quaternion q = i % 2 == 0 ? e : Quaternion(e.x * scale, e.y * scale, e.z * scale, e.w * scale);
        ASSERT_TRUE(Same(q.normalized(), ReferenceNormalized(q))) << q;
    }
}

// q * v in the rotation-matrix form.
Vector3 ReferenceRotate(const Quaternion& q, const Vector3& v) {
    // The components are doubled first and the products built from those, in float. The result has
    // to follow these steps even for a q that is not of unit length, where this is no longer a
    // pure rotation.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
}

TEST(ExactPathTest, RotatingAVectorIsTheRotationMatrixForm) {
    const std::vector<float> f = AwkwardFloats();
    std::mt19937 random(13);
    std::uniform_int_distribution<size_t> pick(0, f.size() - 1);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f), component(-100.0f, 100.0f);
    // i % 4 picks the kind of quaternion and i % 2 the kind of vector, so each of the four
    // pairings gets 10000 rounds.
    for (int i = 0; i < 40000; ++i) {
        // Real rotations and quaternions of awkward components, each with ordinary and awkward vectors.
        const Quaternion q =
            i % 4 < 2 ? Quaternion::Euler(angle(random), angle(random), angle(random))
                      : Quaternion(f[pick(random)], f[pick(random)], f[pick(random)], f[pick(random)]);
        const Vector3 v = i % 2 == 0 ? Vector3(component(random), component(random), component(random))
                                     : Vector3(f[pick(random)], f[pick(random)], f[pick(random)]);
        const Vector3 got = q * v, reference = ReferenceRotate(q, v);
        ASSERT_TRUE(Same(got.x, reference.x) && Same(got.y, reference.y) && Same(got.z, reference.z))
            << q << " " << v;
    }
}

TEST(ExactPathTest, TrsColumnsAreTheRotatedAxesScaled) {
    const std::vector<float> f = AwkwardFloats();
    std::mt19937 random(9);
    std::uniform_int_distribution<size_t> pick(0, f.size() - 1);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f);
    for (int i = 0; i < 20000; ++i) {
        // Half the rotations are real ones, half are made of awkward components.
        const Quaternion q = i % 2 == 0 ? Quaternion::Euler(angle(random), angle(random), angle(random))
                                        : Quaternion(f[pick(random)], f[pick(random)], f[pick(random)], f[pick(random)]);
        const Vector3 t(f[pick(random)], f[pick(random)], f[pick(random)]);
        const Vector3 s(f[pick(random)], f[pick(random)], f[pick(random)]);
        const Matrix4x4 m = Matrix4x4::TRS(t, q, s);
        // The axes go through the whole formula on purpose. Zero times infinity is NaN, so an
        // infinite quaternion component spoils terms that a version copying just the matching
        // matrix entries would leave out.
        const Vector3 c[] = {ReferenceRotate(q, Vector3::right) * s.x, ReferenceRotate(q, Vector3::up) * s.y,
                             ReferenceRotate(q, Vector3::forward) * s.z, t};
        for (int column = 0; column < 4; ++column) {
            const Vector4 got = m.GetColumn(column);
            // The bottom row must be 0, 0, 0, 1, so w is 1 for the translation column alone.
            ASSERT_TRUE(Same(got.x, c[column].x) && Same(got.y, c[column].y) && Same(got.z, c[column].z) &&
                        Same(got.w, column == 3 ? 1.0f : 0.0f))
                << q << " " << s << " column " << column;
        }
    }
}

}  // namespace
}  // namespace qm
