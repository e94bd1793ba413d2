/*
 * Checks the 4x4 matrix as a transform: composing from position, rotation and scale, splitting
 * back into those parts, inverting, and mapping points, directions and planes. Both ExpectNear
 * overloads compare element by element with an absolute tolerance, while exact comparison is kept
 * for defined fallbacks such as the zero or identity matrix. A shared table of transforms feeds
 * both the decomposition test and the inverse test, so a new row is exercised in both. Element
 * layout, bounds checks and projection conventions are pinned separately.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/base/Exceptions.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"

namespace qm {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}

// Walks the flat index, so a reported element number n means row n % 4, column n / 4.
void ExpectNear(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance = 1e-4f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i << "\n" << actual;
}

// Keeps the matrix copyable as raw bytes; a hand-written copy constructor, destructor or virtual
// method would stop the build here.
static_assert(std::is_trivially_copyable_v<Matrix4x4>);

struct TrsCase {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

// Scales here are nonzero and positive: a zero would make the matrix singular and break the
// inverse test, and a pair of negative signs cannot be told apart from a rotation.
const TrsCase TRS_CASES[] = {
    {{1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f}, {2.0f, 3.0f, 4.0f}},
    {{-5.0f, 0.5f, 9.0f}, {30.0f, 45.0f, 60.0f}, {2.0f, 3.0f, 4.0f}},
    {{0.0f, 0.0f, 0.0f}, {300.0f, 10.0f, 170.0f}, {0.5f, 1.0f, 7.0f}},
};

TEST(Matrix4x4, TrsDecomposesIntoItsParts) {
    for (const TrsCase& c : TRS_CASES) {
        const Quaternion q = Quaternion::Euler(c.euler);
        const Matrix4x4 m = Matrix4x4::TRS(c.position, q, c.scale);
        // The translation sits in the last column, which fits column vectors multiplied on the
        // right.
        ExpectNear(Vector3(m.m03, m.m13, m.m23), c.position);
        ExpectNear(m.lossyScale(), c.scale);
        // q and -q are the same rotation, so the absolute dot product is compared, not the
        // components.
        EXPECT_GT(std::fabs(Quaternion::Dot(m.rotation(), q)), 1.0f - 1e-5f) << m.rotation() << " vs " << q;
        EXPECT_TRUE(m.ValidTRS());
        // Columns hold the rotated, scaled axes.
        ExpectNear(Vector3(m.GetColumn(2)), q * Vector3::forward * c.scale.z);
        // T * R * S order.
        ExpectNear(m, Matrix4x4::Translate(c.position) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(c.scale));
    }
}

TEST(Matrix4x4, InverseOfTrsUndoesIt) {
    for (const TrsCase& c : TRS_CASES) {
        const Matrix4x4 m = Matrix4x4::TRS(c.position, Quaternion::Euler(c.euler), c.scale);
        const Matrix4x4 inv = m.inverse();
        ExpectNear(m * inv, Matrix4x4::identity);
        ExpectNear(inv * m, Matrix4x4::identity);
        const Vector3 p(0.3f, -7.0f, 2.0f);
        // Both directions of the product are checked above; this also sends a point through the
        // affine path and back.
        ExpectNear(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
        // Rotation has determinant 1 and translation adds nothing, so the value is the product of
        // the scales, 2 * 3 * 4 = 24 for the first row.
        EXPECT_NEAR(m.determinant(), c.scale.x * c.scale.y * c.scale.z, 1e-3f);
    }
}

TEST(Matrix4x4, SingularAndNonFiniteInversesAreZero) {
    EXPECT_EQ(Matrix4x4::zero.inverse(), Matrix4x4::zero);
    // A flattened axis makes the determinant 0. The zero matrix is the signal for "no inverse",
    // and no exception is thrown.
    EXPECT_EQ(Matrix4x4::Scale({1.0f, 0.0f, 1.0f}).inverse(), Matrix4x4::zero);
    Matrix4x4 nan = Matrix4x4::identity;
    nan.m12 = std::numeric_limits<float>::quiet_NaN();
    // A single NaN element must lead to the same fallback and not spread into the result.
    EXPECT_EQ(nan.inverse(), Matrix4x4::zero);
    EXPECT_TRUE(Matrix4x4::identity.inverse().isIdentity());
}

TEST(Matrix4x4, PointAndVectorTransforms) {
    // The 90 degree yaw turns forward to right, scale doubles it to (2, 0, 0), and translation
    // moves a point to x = 12. MultiplyVector leaves out the translation and stays at 2.
    const Matrix4x4 m = Matrix4x4::TRS({10.0f, 0.0f, 0.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f), Vector3::one * 2.0f);
    ExpectNear(m.MultiplyPoint3x4(Vector3::forward), {12.0f, 0.0f, 0.0f});
    ExpectNear(m.MultiplyPoint(Vector3::forward), {12.0f, 0.0f, 0.0f});
    ExpectNear(m.MultiplyVector(Vector3::forward), {2.0f, 0.0f, 0.0f});
    // A projective matrix: MultiplyPoint divides by w, MultiplyPoint3x4 does not.
    Matrix4x4 projective = Matrix4x4::identity;
    projective.m33 = 2.0f;
    ExpectNear(projective.MultiplyPoint({2.0f, 4.0f, 6.0f}), {1.0f, 2.0f, 3.0f});
    ExpectNear(projective.MultiplyPoint3x4({2.0f, 4.0f, 6.0f}), {2.0f, 4.0f, 6.0f});
    // With w = 0 there is nothing to divide by, so MultiplyPoint returns the undivided
    // coordinates.
    projective.m33 = 0.0f;
    ExpectNear(projective.MultiplyPoint({2.0f, 4.0f, 6.0f}), {2.0f, 4.0f, 6.0f});
    const Vector4 h = m * Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(h.x, 12.0f, 1e-4f);
    EXPECT_EQ(h.w, 1.0f);
}

TEST(Matrix4x4, ElementsRowsAndColumns) {
    Matrix4x4 m;
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i);
    // Flat index is column-major.
    EXPECT_EQ(m.m10, 1.0f);
    EXPECT_EQ(m.m01, 4.0f);
    // Arguments are row, then column: 2 + 3 * 4 = 14.
    EXPECT_EQ(m(2, 3), 14.0f);
    EXPECT_EQ(m.GetRow(1), Vector4(1.0f, 5.0f, 9.0f, 13.0f));
    EXPECT_EQ(m.GetColumn(1), Vector4(4.0f, 5.0f, 6.0f, 7.0f));
    EXPECT_EQ(m.transpose().GetColumn(1), m.GetRow(1));
    m.SetRow(0, {9.0f, 8.0f, 7.0f, 6.0f});
    EXPECT_EQ(m.m03, 6.0f);
    // 16 is the first index past the end; the row and column accessors check their ranges as well.
    EXPECT_THROW(m[16], IndexOutOfRangeException);
    EXPECT_THROW(m(0, 4), IndexOutOfRangeException);
    EXPECT_THROW(m.GetColumn(-1), IndexOutOfRangeException);
}

TEST(Matrix4x4, ProjectionsMapTheirVolumeToClipSpace) {
    // The view looks down -z, so the near distance 0.5 is the plane z = -0.5 and maps to -1, while
    // the far plane maps to +1.
    const Matrix4x4 ortho = Matrix4x4::Ortho(-2.0f, 2.0f, -1.0f, 1.0f, 0.5f, 10.0f);
    ExpectNear(ortho.MultiplyPoint({2.0f, 1.0f, -0.5f}), {1.0f, 1.0f, -1.0f});
    ExpectNear(ortho.MultiplyPoint({-2.0f, -1.0f, -10.0f}), {-1.0f, -1.0f, 1.0f});
    // The angle is vertical: at distance 1 the half height is tan(45) = 1, and aspect 2 makes the
    // half width 2, so (2, 1, -1) is a corner of the near plane.
    const Matrix4x4 perspective = Matrix4x4::Perspective(90.0f, 2.0f, 1.0f, 100.0f);
    ExpectNear(perspective.MultiplyPoint({2.0f, 1.0f, -1.0f}), {1.0f, 1.0f, -1.0f});
    ExpectNear(perspective.MultiplyPoint({0.0f, 0.0f, -100.0f}), {0.0f, 0.0f, 1.0f}, 1e-3f);
    // Volumes without width, aspect or depth, or with a 180 degree angle, would divide by zero or
    // use an unbounded tangent, so identity is returned.
    EXPECT_EQ(Matrix4x4::Ortho(1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f), Matrix4x4::identity);
    EXPECT_EQ(Matrix4x4::Perspective(60.0f, 0.0f, 0.1f, 10.0f), Matrix4x4::identity);
    EXPECT_EQ(Matrix4x4::Perspective(180.0f, 1.0f, 0.1f, 10.0f), Matrix4x4::identity);
    EXPECT_EQ(Matrix4x4::Perspective(60.0f, 1.0f, 5.0f, 5.0f), Matrix4x4::identity);
}

TEST(Matrix4x4, LookAtRotationAndMirroredScale) {
    const Matrix4x4 look = Matrix4x4::LookAt({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 5.0f}, Vector3::up);
    // LookAt maps local space to world space: one unit forward ends one unit from the eye toward
    // the target. It is not an inverse view matrix.
    ExpectNear(look.MultiplyPoint(Vector3::forward), {1.0f, 1.0f, 2.0f});
    ExpectNear(Vector3(look.GetColumn(1)), Vector3::up);
    const Matrix4x4 mirrored = Matrix4x4::Scale({-2.0f, 3.0f, 4.0f});
    ExpectNear(mirrored.lossyScale(), {-2.0f, 3.0f, 4.0f});
    // The mirror is carried by the negative scale, since a rotation cannot hold it. rotation() and
    // lossyScale() must agree on the sign, or the rebuilt matrix would differ.
    ExpectNear(Matrix4x4::TRS(Vector3::zero, mirrored.rotation(), mirrored.lossyScale()), mirrored);
    EXPECT_EQ(Matrix4x4::zero.rotation(), Quaternion::identity);
}

TEST(Matrix4x4, ValidTrsRejectsShearProjectionAndNaN) {
    Matrix4x4 shear = Matrix4x4::identity;
    // Column 1 becomes (0.5, 1, 0), no longer perpendicular to column 0, which rotation and scale
    // alone cannot produce.
    shear.m01 = 0.5f;
    EXPECT_FALSE(shear.ValidTRS());
    Matrix4x4 projective = Matrix4x4::identity;
    // An affine matrix has the bottom row (0, 0, 0, 1), and this entry breaks it.
    projective.m32 = 1.0f;
    EXPECT_FALSE(projective.ValidTRS());
    EXPECT_FALSE(Matrix4x4::Scale({0.0f, 1.0f, 1.0f}).ValidTRS());
    Matrix4x4 nan = Matrix4x4::identity;
    nan.m00 = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(nan.ValidTRS());
    EXPECT_TRUE(Matrix4x4::identity.ValidTRS());
}

TEST(Matrix4x4, TransformPlaneMovesThePlaneWithTheMatrix) {
    const Plane ground(Vector3::up, Vector3::zero);
    const Matrix4x4 m = Matrix4x4::TRS({0.0f, 5.0f, 0.0f}, Quaternion::Euler(0.0f, 0.0f, 90.0f), Vector3::one);
    const Plane moved = m.TransformPlane(ground);
    // A 90 degree turn about z takes up to left, and the plane must then pass through the
    // translated point (0, 5, 0).
    ExpectNear(moved.normal, Vector3::left);
    EXPECT_NEAR(moved.GetDistanceToPoint({0.0f, 5.0f, 0.0f}), 0.0f, 1e-5f);
}

} // namespace
} // namespace qm
