/*
 * Checks the quaternion, matrix, ray, bounds, plane, bit and axis helpers against values worked
 * out by hand. Many quaternion cases use a 90 degree turn about +y, which takes forward (+z) to
 * +x, so expected vectors can be read off directly. Rotations are mostly compared through
 * SameRotation, since a quaternion and its negation describe the same turn; component checks
 * appear where the sign or an exact value matters. Degenerate input is covered too: zero
 * directions, zero quaternions, flattened matrices, rays that miss and axis values outside the
 * enum.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "framework/math/MatrixExtensions.h"
#include "framework/math/MiscExtensions.h"
#include "framework/math/QuaternionExtensions.h"
#include "framework/math/RayExtensions.h"

namespace qm {
namespace {

using QE = QuaternionExtensions;
using ME = MatrixExtensions;

bool SameRotation(Quaternion a, Quaternion b) { return std::abs(Quaternion::Dot(a, b)) > 0.99999f; }

TEST(QuaternionExtensions, DecomposesIntoSwingAndTwist) {
    const Quaternion aboutY = Quaternion::AngleAxis(90, Vector3(0, 1, 0));
    // The twist is the part of the turn about the given direction and the swing is the rest. The
    // direction's length has no effect, a direction square to the turn axis leaves pure swing, and
    // a zero direction gives an identity twist instead of NaN.
    struct Case {
        Vector3 direction;
        Quaternion swing;
        Quaternion twist;
    } const cases[] = {
        {{0, 1, 0}, Quaternion::identity, aboutY},
        {{0, 5, 0}, Quaternion::identity, aboutY},
        {{1, 0, 0}, aboutY, Quaternion::identity},
        {{0, 0, 0}, aboutY, Quaternion::identity},
    };
    for (const Case& c : cases) {
        Quaternion swing, twist;
        QE::Decompose(aboutY, c.direction, swing, twist);
        EXPECT_TRUE(SameRotation(swing, c.swing)) << c.direction;
        EXPECT_TRUE(SameRotation(twist, c.twist)) << c.direction;
    }
    const Quaternion q = Quaternion::Euler(30, 50, 10);
    Quaternion swing, twist;
    QE::Decompose(q, Vector3(0, 0, 1), swing, twist);
    // The order matters: the twist is applied first, then the swing.
    EXPECT_TRUE(SameRotation(swing * twist, q));
    // A twist about z must leave z itself unmoved.
    EXPECT_EQ(twist * Vector3(0, 0, 1), Vector3(0, 0, 1));
}

TEST(QuaternionExtensions, ConstrainsTheAngle) {
    const Quaternion q = Quaternion::AngleAxis(90, Vector3(0, 0, 1));
    // The limit is in radians, while AngleAxis takes degrees: PI / 4 cuts the 90 degree turn to
    // 45.
    EXPECT_TRUE(SameRotation(QE::Constrain(q, Mathf::PI / 4), Quaternion::AngleAxis(45, Vector3(0, 0, 1))));
    // A turn already within the limit comes back with the same components.
    const Quaternion unchanged = QE::Constrain(q, Mathf::PI);
    EXPECT_EQ(unchanged.z, q.z);
    EXPECT_EQ(unchanged.w, q.w);
    // The negated quaternion is the same 90 degree turn with w below 0. Measured without regard to
    // sign it would look like 270 degrees; the limit must still give 45 and keep the negative w.
    const Quaternion negative(-q.x, -q.y, -q.z, -q.w);
    const Quaternion limited = QE::Constrain(negative, Mathf::PI / 4);
    EXPECT_LT(limited.w, 0.0f);
    EXPECT_TRUE(SameRotation(limited, Quaternion::AngleAxis(45, Vector3(0, 0, 1))));
}

TEST(QuaternionExtensions, ReflectsValidatesAndComposes) {
    const Quaternion turn = Quaternion::AngleAxis(90, Vector3(0, 1, 0));  // forward -> +x
    // Mirroring across the plane with normal x flips forward from +x to -x and leaves up alone.
    const Quaternion mirrored = QE::Reflect(turn, Vector3(1, 0, 0));
    EXPECT_EQ(QE::GetForwardVector(mirrored), Vector3(-1, 0, 0));
    EXPECT_EQ(QE::GetUpVector(mirrored), Vector3(0, 1, 0));

    // The unit-length tolerance is narrow: a w of 1.00001 is already rejected, yet the rounding
    // left by AngleAxis in turn must pass.
    struct Case {
        Quaternion q;
        bool valid;
    } const cases[] = {{{0, 0, 0, 1}, true},
                       {{0, 0, 0, 0}, false},
                       {{0, 0, 0, 1.00001f}, false},
                       {{0, std::nanf(""), 0, 1}, false},
                       {turn, true}};
    for (const Case& c : cases) EXPECT_EQ(QE::IsValid(c.q), c.valid) << c.q;

    const Quaternion n = QE::Normalized(Quaternion(0, 0, 0, 2));
    EXPECT_EQ(n.w, 1.0f);
    // Normalizing a zero quaternion gives NaN, not identity, so callers that may hold one need to
    // check first.
    EXPECT_TRUE(std::isnan(QE::Normalized(Quaternion(0, 0, 0, 0)).w));
    // Both turns share an axis and so commute; this shows that subtraction undoes addition but not
    // which side either multiplies on.
    EXPECT_TRUE(SameRotation(QE::SubtractRotation(QE::AddRotation(turn, turn), turn), turn));
    EXPECT_TRUE(SameRotation(QE::Inverse(turn) * turn, Quaternion::identity));
    EXPECT_EQ(QE::GetRightVector(turn), Vector3(0, 0, -1));
    EXPECT_EQ(QE::GetLeftVector(turn), Vector3(0, 0, 1));
    EXPECT_EQ(QE::GetBackVector(turn), Vector3(-1, 0, 0));
    EXPECT_EQ(QE::GetDownVector(turn), Vector3(0, -1, 0));
}

TEST(MatrixExtensions, SplitsAndRebuildsTRS) {
    const Quaternion rotation = Quaternion::Euler(10, 20, 30);
    // Three different scale factors, so that a swapped axis or a scale left in the rotation would
    // show.
    const Matrix4x4 m = Matrix4x4::TRS(Vector3(1, 2, 3), rotation, Vector3(2, 3, 4));
    EXPECT_EQ(ME::GetTranslation(m), Vector3(1, 2, 3));
    EXPECT_TRUE(SameRotation(ME::GetRotation(m), rotation));
    EXPECT_EQ(ME::GetScale(m), Vector3(2, 3, 4));
    Vector3 p, s;
    Quaternion q;
    ME::GetTRS(m, p, q, s);
    EXPECT_EQ(p, Vector3(1, 2, 3));
    EXPECT_EQ(s, Vector3(2, 3, 4));
    EXPECT_TRUE(SameRotation(q, rotation));

    // Each With helper replaces one part of the transform; the checks that follow confirm that a
    // part it should not touch survives.
    EXPECT_EQ(ME::GetTranslation(ME::WithTranslation(m, Vector3(7, 8, 9))), Vector3(7, 8, 9));
    EXPECT_EQ(ME::GetScale(ME::WithTranslation(m, Vector3(7, 8, 9))), Vector3(2, 3, 4));
    EXPECT_TRUE(SameRotation(ME::GetRotation(ME::WithRotation(m, Quaternion::identity)), Quaternion::identity));
    EXPECT_EQ(ME::GetScale(ME::WithScale(m, Vector3(1, 1, 1))), Vector3(1, 1, 1));
    EXPECT_TRUE(SameRotation(ME::GetRotation(ME::WithScale(m, Vector3(1, 1, 1))), rotation));

    const Vector3 local(0.5f, -1, 2);
    EXPECT_EQ(ME::InverseTransformPoint(m, m.MultiplyPoint(local)), local);

    // A matrix without usable axes gives a quaternion of zeros, neither identity nor NaN, which
    // IsValid can detect. One zero scale factor, as in the last check, also gives w = 0.
    const Quaternion zero = ME::GetRotation(Matrix4x4::zero);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.w, 0.0f);
    EXPECT_FALSE(QE::IsValid(zero));
    EXPECT_EQ(ME::GetRotation(ME::WithScale(m, Vector3(1, 0, 1))).w, 0.0f);
}

TEST(MatrixExtensions, ReportsInvalidTRSInDebugBuilds) {
    LogCapture log;
    ME::CheckValidTRS(Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::identity, Vector3::one));
    EXPECT_FALSE(log.Contains("Not a valid TRS matrix!"));
    Matrix4x4 skewed = Matrix4x4::identity;
    // This shears the matrix: its second column becomes (1, 1, 0), no longer square to the first,
    // which no translation, rotation and scale can produce.
    skewed.m01 = 1.0f;
    ME::CheckValidTRS(skewed);
#ifdef QM_DEBUG_BUILD
    // The report is a plain log entry and nothing is thrown, so execution continues with the
    // matrix as it is.
    EXPECT_TRUE(log.Contains(LogType::Log, "Not a valid TRS matrix!"));
#else
    EXPECT_FALSE(log.Contains("Not a valid TRS matrix!"));
#endif
}

TEST(RayExtensions, ToLineSpansTheLength) {
    // The ray's direction is normalized, so the length is a true distance: the end is at z = 3,
    // not 2 * 3 = 6.
    const Line3 line = RayExtensions::ToLine(Ray(Vector3(1, 0, 0), Vector3(0, 0, 2)), 3);
    EXPECT_EQ(line.Start(), Vector3(1, 0, 0));
    EXPECT_EQ(line.End(), Vector3(1, 0, 3));
    const Line2 line2 = RayExtensions::ToLine(Ray2D(Vector2(1, 1), Vector2(-1, 0)), 2);
    EXPECT_EQ(line2.End(), Vector2(-1, 1));
}

TEST(MiscExtensions, BoundsHelpers) {
    // Centre (1, 2, 3) and size (2, 4, 6) span (0, 0, 0) to (2, 4, 6). The sphere's radius is half
    // the diagonal, sqrt(1 + 4 + 9).
    const Bounds bounds(Vector3(1, 2, 3), Vector3(2, 4, 6));
    EXPECT_FLOAT_EQ(MiscExtensions::GetVolume(bounds), 48);
    const BoundingSphere sphere = MiscExtensions::GetBoundingSphere(bounds);
    EXPECT_EQ(sphere.position, Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(sphere.radius, std::sqrt(14.0f));
    // The order is part of the contract: round the bottom face from the minimum corner, along z
    // first, then the top face in the same order.
    const std::vector<Vector3> expected = {{0, 0, 0}, {0, 0, 6}, {2, 0, 6}, {2, 0, 0},
                                           {0, 4, 0}, {0, 4, 6}, {2, 4, 6}, {2, 4, 0}};
    EXPECT_EQ(MiscExtensions::GetCorners(bounds), expected);
}

TEST(MiscExtensions, PlaneRaycastHitsOnlyAhead) {
    const Plane ground(Vector3(0, 1, 0), 0.0f);
    Vector3 point(1, 1, 1);
    EXPECT_TRUE(MiscExtensions::Raycast(ground, Ray(Vector3(0, 5, 0), Vector3(0, -1, 0)), point));
    EXPECT_EQ(point, Vector3(0, 0, 0));
    EXPECT_TRUE(MiscExtensions::Raycast(ground, Ray(Vector3(0, 5, 0), Vector3(1, -1, 0)), point));
    EXPECT_EQ(point, Vector3(5, 0, 0));
    // Set to a non-zero value so that the check after the miss proves the output is reset to zero.
    point = Vector3(1, 1, 1);
    EXPECT_FALSE(MiscExtensions::Raycast(ground, Ray(Vector3(0, 5, 0), Vector3(0, 1, 0)), point));
    EXPECT_EQ(point, Vector3(0, 0, 0));
    // A parallel ray misses, and so does one that starts on the plane: a hit needs a distance
    // above 0.
    EXPECT_FALSE(MiscExtensions::Raycast(ground, Ray(Vector3(0, 5, 0), Vector3(1, 0, 0)), point));
    EXPECT_FALSE(MiscExtensions::Raycast(ground, Ray(Vector3(0, 0, 0), Vector3(0, -1, 0)), point));
}

TEST(MiscExtensions, ScalarRangeAndBitHelpers) {
    EXPECT_TRUE(MiscExtensions::IsCloseTo(1.0f, 1.0009f));
    // The tolerance is inclusive. These values are exact in binary, so the difference is exactly
    // 0.25.
    EXPECT_TRUE(MiscExtensions::IsCloseTo(0.5f, 0.25f, 0.25f));
    EXPECT_FALSE(MiscExtensions::IsCloseTo(1.0f, 1.0011f));
    // The float version includes the upper end unless told otherwise, while the int version is
    // half-open: 0 is inside 0 to 5 and 5 is not.
    EXPECT_TRUE(MiscExtensions::IsBetween(5.0f, 0.0f, 5.0f));
    EXPECT_FALSE(MiscExtensions::IsBetween(5.0f, 0.0f, 5.0f, false));
    EXPECT_FALSE(MiscExtensions::IsBetween(5, 0, 5));
    EXPECT_TRUE(MiscExtensions::IsBetween(0, 0, 5));
    EXPECT_FALSE(MiscExtensions::IsBetween(-1, 0, 5));
    // Positions wrap modulo 32, including negative ones: 33 and -31 both mean bit 1, so setting it
    // in 0 gives 2 and clearing it in 7 gives 5. Bit 31 is the sign bit.
    struct Case {
        int32_t value;
        int position;
        bool set;
        int32_t expected;
    } const cases[] = {{0, 33, true, 2},
                       {0, 31, true, std::numeric_limits<int32_t>::min()},
                       {-1, 0, false, -2},
                       {7, -31, false, 5},
                       {5, 1, true, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(MiscExtensions::WithBitSet(c.value, c.position, c.set), c.expected) << c.position;
        EXPECT_EQ(MiscExtensions::IsBitSet(c.expected, c.position), c.set) << c.position;
    }
    EXPECT_EQ(MiscExtensions::Squared(-3.0f), 9.0f);
}

TEST(MiscExtensions, CartesianAxes) {
    EXPECT_EQ(MiscExtensions::ToVector(CartesianAxis::X), Vector3(1, 0, 0));
    EXPECT_EQ(MiscExtensions::ToVector(CartesianAxis::Y), Vector3(0, 1, 0));
    EXPECT_EQ(MiscExtensions::ToVector(CartesianAxis::Z), Vector3(0, 0, 1));
    EXPECT_EQ(MiscExtensions::GetRotation(CartesianAxis::Y, 90) * Vector3(0, 0, 1), Vector3(1, 0, 0));
    EXPECT_EQ(MiscExtensions::GetRotation(CartesianAxis::X, 90) * Vector3(0, 1, 0), Vector3(0, 0, 1));
    // A value outside the enum must be reported with the parameter's name and the bad number, not
    // mapped to some default axis.
    try {
        MiscExtensions::ToVector(static_cast<CartesianAxis>(3));
        FAIL();
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "axis");
        EXPECT_NE(std::string(e.what()).find('3'), std::string::npos);
    }
    EXPECT_THROW(MiscExtensions::GetRotation(static_cast<CartesianAxis>(-1), 10), ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace qm
