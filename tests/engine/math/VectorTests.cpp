/*
 * Checks the float and integer vector types and the number formatting behind their text, mostly
 * with small tables of inputs and expected results. Much of it concerns the edges: zero or tiny
 * lengths, NaN, opposite or parallel directions, and integer overflow. Float vectors compare
 * approximately with ==, so tests that need another tolerance compare single components, often
 * through `ExpectNear`. Integer vectors compare exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <unordered_set>

#include "engine/base/Exceptions.h"
#include "engine/math/Format.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"

namespace qm {
namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

// Compares each component with its own tolerance, because == on vectors has a fixed one. The
// vector is streamed into the message so that a failure shows all three components.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual;
}

static_assert(std::is_trivially_copyable_v<Vector3> && std::is_trivially_copyable_v<Vector2Int>);
// Evaluated at compile time, so `Cross`, `Dot` and the named vectors they use have to stay
// constexpr.
static_assert(Vector3::Cross(Vector3::right, Vector3::up).z == 1.0f, "left-handed: right x up = forward");
static_assert(Vector3::Dot(Vector3::one, Vector3::one) == 3.0f);

TEST(Vector, NormalizeGivesZeroAtOrBelowTheThreshold) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    const Case cases[] = {
        {{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
        {{9e-6f, 0.0f, 0.0f}, Vector3::zero},     // below the 1e-5 threshold
        {{2e-5f, 0.0f, 0.0f}, Vector3::right},    // just above
        {Vector3::zero, Vector3::zero},
        {{NaN, 1.0f, 0.0f}, Vector3::zero},
    };
    for (const Case& c : cases) {
        const Vector3 n = c.in.normalized();
        // x has to match exactly, while y and z may differ by a few units in the last place.
        // Comparing whole vectors with == would hide errors of nearly 1e-5. In the NaN row the
        // length is NaN too, and the result must still be zero rather than spread the NaN.
        EXPECT_EQ(n.x, c.out.x) << c.in;
        EXPECT_FLOAT_EQ(n.y, c.out.y) << c.in;
        EXPECT_FLOAT_EQ(n.z, c.out.z) << c.in;
    }
    EXPECT_EQ(Vector2(0.0f, 1e-6f).normalized(), Vector2::zero);
    EXPECT_EQ(Vector4(0.0f, 0.0f, 0.0f, 1e-6f).normalized(), Vector4::zero);
    Vector2 v(0.0f, -5.0f);
    v.Normalize();
    EXPECT_EQ(v.y, -1.0f);
}

TEST(Vector, EqualityIsApproximate) {
    // Squared distance below 9.9999994e-11, i.e. distance below about 1e-5.
    EXPECT_TRUE(Vector3(1.0f, 2.0f, 3.0f) == Vector3(1.0f + 5e-6f, 2.0f, 3.0f));
    // 1.1e-5 squared is 1.21e-10, above the limit, and 0.9e-5 squared is 8.1e-11, below it. Such
    // equality is not transitive: 0 equals 0.9e-5 and that equals 1.8e-5, but 0 does not equal
    // 1.8e-5.
    EXPECT_FALSE(Vector3(0.0f, 0.0f, 0.0f) == Vector3(1.1e-5f, 0.0f, 0.0f));
    EXPECT_TRUE(Vector3(0.0f, 0.0f, 0.0f) == Vector3(0.9e-5f, 0.0f, 0.0f));
    EXPECT_TRUE(Vector3(1.0f, 2.0f, 3.0f) != Vector3(1.0f, 2.0f, 3.1f));
    // A NaN distance is not below any limit, so a vector with a NaN is unequal even to itself.
    EXPECT_FALSE(Vector3(NaN, 0.0f, 0.0f) == Vector3(NaN, 0.0f, 0.0f));
    EXPECT_TRUE(Vector2(1.0f, 1.0f) == Vector2(1.0f, 1.000001f));
}

TEST(Vector, AnglesInDegrees) {
    struct Case {
        Vector3 from, to;
        float angle;
    };
    const Case cases[] = {
        {Vector3::right, Vector3::up, 90.0f},
        {Vector3::right, Vector3::left, 180.0f},
        {Vector3::right, {1.0f, 1.0f, 0.0f}, 45.0f},
        {Vector3::right, Vector3::right * 5.0f, 0.0f},
        {Vector3::zero, Vector3::up, 0.0f},             // |a||b| < 1e-15
        {{1e-8f, 0.0f, 0.0f}, {0.0f, 1e-8f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-4f) << c.from << c.to;
    // The sign tells whether the axis points along or against from x to. Right x up is forward,
    // hence +90 about forward and -90 about back.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::right, Vector3::up, Vector3::forward), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::right, Vector3::up, Vector3::back), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::down), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::Angle(Vector2::right, {-1.0f, 1.0f}), 135.0f, 1e-4f);
}

TEST(Vector, ProjectionsReflectionAndSteps) {
    // The vector projected onto need not have unit length: dot 8 over squared length 4 gives a
    // factor of 2, and 2 * (0, 2, 0) is (0, 4, 0).
    ExpectNear(Vector3::Project({3.0f, 4.0f, 5.0f}, {0.0f, 2.0f, 0.0f}), {0.0f, 4.0f, 0.0f});
    ExpectNear(Vector3::Project({3.0f, 4.0f, 5.0f}, Vector3::zero), Vector3::zero);
    ExpectNear(Vector3::ProjectOnPlane({3.0f, 4.0f, 5.0f}, {0.0f, 2.0f, 0.0f}), {3.0f, 0.0f, 5.0f});
    // The plane projection is the vector minus its part along the normal. A zero normal has no
    // such part, so the input comes back unchanged.
    ExpectNear(Vector3::ProjectOnPlane({3.0f, 4.0f, 5.0f}, Vector3::zero), {3.0f, 4.0f, 5.0f});
    ExpectNear(Vector3::Reflect({1.0f, -1.0f, 0.0f}, Vector3::up), {1.0f, 1.0f, 0.0f});
    ExpectNear(Vector3::MoveTowards(Vector3::zero, {10.0f, 0.0f, 0.0f}, 3.0f), {3.0f, 0.0f, 0.0f});
    // A step longer than the remaining distance stops at the target.
    ExpectNear(Vector3::MoveTowards(Vector3::zero, {1.0f, 0.0f, 0.0f}, 3.0f), {1.0f, 0.0f, 0.0f});
    // The length 10 is cut to 5 by halving each component; the next vector is already shorter than
    // the limit and keeps its length.
    ExpectNear(Vector3::ClampMagnitude({0.0f, 6.0f, 8.0f}, 5.0f), {0.0f, 3.0f, 4.0f});
    ExpectNear(Vector3::ClampMagnitude({0.0f, 0.3f, 0.4f}, 5.0f), {0.0f, 0.3f, 0.4f});
    ExpectNear(Vector3::Lerp(Vector3::zero, Vector3::one, 2.0f), Vector3::one);
    ExpectNear(Vector3::LerpUnclamped(Vector3::zero, Vector3::one, 2.0f), Vector3::one * 2.0f);
    ExpectNear(Vector3::Scale({1.0f, 2.0f, 3.0f}, {2.0f, 3.0f, 4.0f}), {2.0f, 6.0f, 12.0f});
    ExpectNear(Vector3::Min({1.0f, 5.0f, 3.0f}, {2.0f, 3.0f, 4.0f}), {1.0f, 3.0f, 3.0f});
    ExpectNear(Vector3::Max({1.0f, 5.0f, 3.0f}, {2.0f, 3.0f, 4.0f}), {2.0f, 5.0f, 4.0f});
    EXPECT_FLOAT_EQ(Vector3::Distance({1.0f, 1.0f, 1.0f}, {1.0f, 4.0f, 5.0f}), 5.0f);
}

TEST(Vector, SlerpAndRotateTowardsKeepTheArc) {
    // Direction and length are interpolated apart: halfway through a 90 degree turn is 45 degrees,
    // and halfway from length 1 to 3 is 2.
    const Vector3 half = Vector3::Slerp(Vector3::right, Vector3::forward * 3.0f, 0.5f);
    EXPECT_NEAR(half.magnitude(), 2.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(half, Vector3::right), 45.0f, 1e-3f);
    ExpectNear(Vector3::Slerp(Vector3::right, Vector3::forward, 7.0f), Vector3::forward);
    // A turn below the float resolution of the cosine is still interpolated.
    ExpectNear(Vector3::Slerp(Vector3::right, {1.0f, 1e-4f, 0.0f}, 0.5f), {1.0f, 5e-5f, 0.0f}, 1e-6f);
    // Opposite vectors still turn through a perpendicular.
    const Vector3 opposite = Vector3::Slerp(Vector3::right, Vector3::left, 0.5f);
    // Opposite vectors do not define a plane to turn in, so any perpendicular is accepted and only
    // the angle and length are checked.
    EXPECT_NEAR(Vector3::Dot(opposite, Vector3::right), 0.0f, 1e-5f);
    EXPECT_NEAR(opposite.magnitude(), 1.0f, 1e-5f);
    // The last two arguments limit the turn in radians and the change in length separately: 45 of
    // the 90 degrees, and 0.5 of the way from length 1 to 2.
    const Vector3 turned = Vector3::RotateTowards(Vector3::right, Vector3::forward * 2.0f, Mathf::PI / 4.0f, 0.5f);
    EXPECT_NEAR(Vector3::Angle(turned, Vector3::right), 45.0f, 1e-3f);
    EXPECT_NEAR(turned.magnitude(), 1.5f, 1e-5f);
}

TEST(Vector, OrthoNormalizeMakesAnOrthonormalPair) {
    Vector3 normal(0.0f, 2.0f, 0.0f), tangent(1.0f, 1.0f, 0.0f);
    // Both arguments are changed in place. The normal keeps its direction, and the tangent loses
    // its part along it: (1, 1, 0) becomes (1, 0, 0).
    Vector3::OrthoNormalize(normal, tangent);
    ExpectNear(normal, Vector3::up);
    ExpectNear(tangent, Vector3::right);
    Vector3 n2 = Vector3::up, parallel = Vector3::up * 3.0f;
    // Nothing is left of a parallel tangent once that part is removed, so some other perpendicular
    // has to be supplied. Which one is left open.
    Vector3::OrthoNormalize(n2, parallel);
    EXPECT_NEAR(Vector3::Dot(n2, parallel), 0.0f, 1e-6f);
    EXPECT_NEAR(parallel.magnitude(), 1.0f, 1e-6f);
}

TEST(Vector, TextIsLocaleFreeWithTwoDecimals) {
    // 0.125 is exact in binary and so a true tie at two decimals; it goes to the even digit, 0.12.
    EXPECT_EQ(Vector3(1.0f, -2.5f, 0.125f).ToString(), "(1.00, -2.50, 0.12)");
    EXPECT_EQ(Vector2(3.14159f, 0.0f).ToString(), "(3.14, 0.00)");
    EXPECT_EQ(Vector4(1.0f, 2.0f, 3.0f, 4.0f).ToString(3), "(1.000, 2.000, 3.000, 4.000)");
    EXPECT_EQ(Vector3(NaN, Mathf::Infinity, 0.0f).ToString(), "(NaN, Infinity, 0.00)");
    EXPECT_EQ(Vector3Int(1, -2, 3).ToString(), "(1, -2, 3)");
    std::ostringstream out;
    out << Vector2(1.0f, 2.0f);
    EXPECT_EQ(out.str(), "(1.00, 2.00)");
}

TEST(Vector, IndexingChecksItsRange) {
    Vector3 v(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(v[2], 3.0f);
    v[1] = 7.0f;
    EXPECT_EQ(v.y, 7.0f);
    EXPECT_THROW(v[3], IndexOutOfRangeException);
    EXPECT_THROW(Vector2()[-1], IndexOutOfRangeException);
    EXPECT_THROW(Vector4()[4], IndexOutOfRangeException);
    EXPECT_THROW(Vector2Int()[2], IndexOutOfRangeException);
}

TEST(Vector, ConversionsBetweenSizes) {
    const Vector3 widened = Vector2(1.0f, 2.0f);
    EXPECT_EQ(widened.z, 0.0f);
    const Vector2 dropped(Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(dropped.y, 2.0f);
    const Vector4 four = Vector3(1.0f, 2.0f, 3.0f);
    // The added w is 0, so code that wants a point for a 4x4 transform must set w to 1 itself.
    EXPECT_EQ(four.w, 0.0f);
    const Vector3 fromInt = Vector3Int(1, 2, 3);
    EXPECT_EQ(fromInt.z, 3.0f);
    // Mixed arithmetic widens the 2D operand.
    const Vector3 sum = Vector2(1.0f, 1.0f) + Vector3(0.0f, 0.0f, 5.0f);
    EXPECT_EQ(sum.z, 5.0f);
}

TEST(IntVector, ArithmeticNeverOverflowsIntoUndefinedBehaviour) {
    const int32_t max = std::numeric_limits<int32_t>::max();
    const int32_t min = std::numeric_limits<int32_t>::min();
    EXPECT_EQ((Vector2Int(max, 0) + Vector2Int(1, 0)).x, min);
    EXPECT_EQ((-Vector3Int(min, 0, 0)).x, min);
    // Division by zero yields 0 for each component instead of trapping.
    EXPECT_EQ((Vector3Int(6, -6, min) / 0), Vector3Int(0, 0, 0));
    // The true quotient 2147483648 does not fit, so it wraps back to min.
    EXPECT_EQ((Vector3Int(min, 4, 0) / -1), Vector3Int(min, -4, 0));
    EXPECT_EQ((Vector2Int(max, 2) * 2).y, 4);
    // Each square is 2^62, but their sum 2^63 is one more than a signed 64-bit integer can hold.
    EXPECT_FLOAT_EQ(Vector2Int(min, min).sqrMagnitude(), 9.223372e18f);
    EXPECT_FLOAT_EQ(Vector3Int(3, 4, 12).magnitude(), 13.0f);
    // Subtracting these in 32 bits would wrap to a distance of 1.
    EXPECT_FLOAT_EQ(Vector2Int::Distance({min, 0}, {max, 0}), 4294967295.0f);
}

TEST(IntVector, RoundingAndHashing) {
    // Ties go to the even integer.
    EXPECT_EQ(Vector3Int::RoundToInt({0.5f, 1.5f, -2.5f}), Vector3Int(0, 2, -2));
    EXPECT_EQ(Vector3Int::FloorToInt({-0.5f, 1.5f, NaN}), Vector3Int(-1, 1, 0));
    EXPECT_EQ(Vector2Int::CeilToInt({-0.5f, 1.5f}), Vector2Int(0, 2));
    // The repeated cell collapses, while {1, 2} and {2, 1} stay distinct.
    std::unordered_set<Vector2Int> cells{{1, 2}, {2, 1}, {1, 2}};
    EXPECT_EQ(cells.size(), 2u);
    std::unordered_set<Vector3Int> cubes{{1, 2, 3}, {3, 2, 1}};
    EXPECT_EQ(cubes.count({1, 2, 3}), 1u);
    Vector2Int clamped(-5, 50);
    clamped.Clamp({0, 0}, {10, 10});
    EXPECT_EQ(clamped, Vector2Int(0, 10));
}

TEST(Vector, SmoothDampReachesTarget) {
    Vector3 velocity;
    Vector3 p;
    // `velocity` carries the motion from one call to the next and must be kept between them. 300
    // steps of 0.02 make 6 seconds, thirty times the smoothing time.
    for (int i = 0; i < 300; ++i) p = Vector3::SmoothDamp(p, {3.0f, 4.0f, 0.0f}, velocity, 0.2f, Mathf::Infinity, 0.02f);
    ExpectNear(p, {3.0f, 4.0f, 0.0f}, 1e-3f);
}

} // namespace
} // namespace qm

namespace qm {
namespace {

TEST(MathFormat, FixedAndShortestForms) {
    struct Case {
        float value;
        int decimals;
        const char* fixed;
        const char* shortest;
    };
    const Case cases[] = {
        {0.1f, 2, "0.10", "0.1"},       {1.0f / 3.0f, 3, "0.333", "0.33333334"}, {-2.5f, 0, "-2", "-2.5"},
        {1e10f, 1, "10000000000.0", "1e+10"}, {Mathf::NegativeInfinity, 2, "-Infinity", "-Infinity"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathFormat::Fixed(c.value, c.decimals), c.fixed);
        // The shortest form has just enough digits to read back as the same float, and turns to an
        // exponent when that is shorter. At fixed decimals, -2.5 is a tie and rounds to -2.
        EXPECT_EQ(MathFormat::Shortest(c.value), c.shortest);
    }
    // The double overload must be used as such: 0.1f widened to double would need many more
    // digits.
    EXPECT_EQ(MathFormat::Shortest(0.1), "0.1");
    EXPECT_EQ(MathFormat::Shortest(std::numeric_limits<double>::quiet_NaN()), "NaN");
}

} // namespace
} // namespace qm
