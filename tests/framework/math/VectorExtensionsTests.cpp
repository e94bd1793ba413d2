/*
 * Checks compass directions and the vector helpers that build on them. Directions count clockwise
 * from north or up, starting at 0, and angles follow the same sense in degrees, so +y is 0 and +x
 * is 90. Vectors are turned into angles, and snapped to four or eight directions, under that
 * convention. Much of the data sits on edges: ties, negative zero, NaN, integer limits and enum
 * values outside their range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/Exceptions.h"
#include "framework/math/Cardinal.h"
#include "framework/math/VectorExtensions.h"

namespace qm {
namespace {

using VE = VectorExtensions;
using CE = CardinalExtensions;

// Rotation adds to the index and wraps: West is 6, and 6 + 3 = 9 wraps to 1, NorthEast. The
// largest int leaves 7 modulo 8, so East goes from 2 to 9 and then 1. The smallest int is a
// multiple of 8 and changes nothing, but negating it would overflow, so the count has to be
// reduced before its sign is flipped.
TEST(CardinalExtensions, RotatesWithWrapForAnyCount) {
    struct Case {
        Cardinal8 from;
        int rotations;
        Cardinal8 clockwise;
        Cardinal8 anticlockwise;
    } const cases[] = {
        {Cardinal8::West, 3, Cardinal8::NorthEast, Cardinal8::SouthEast},
        {Cardinal8::North, -1, Cardinal8::NorthWest, Cardinal8::NorthEast},
        {Cardinal8::North, 16, Cardinal8::North, Cardinal8::North},
        {Cardinal8::East, std::numeric_limits<int>::max(), Cardinal8::NorthEast, Cardinal8::SouthEast},
        {Cardinal8::East, std::numeric_limits<int>::min(), Cardinal8::East, Cardinal8::East},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CE::RotatedClockwise(c.from, c.rotations), c.clockwise) << c.rotations;
        EXPECT_EQ(CE::RotatedAntiClockwise(c.from, c.rotations), c.anticlockwise) << c.rotations;
    }
    EXPECT_EQ(CE::RotatedAntiClockwise(Cardinal4::Up, 5), Cardinal4::Left);
    EXPECT_EQ(CE::RotatedClockwise(Cardinal4::Left), Cardinal4::Up);
    EXPECT_EQ(CE::RotatedAntiClockwise(Cardinal4::Up, std::numeric_limits<int>::min()), Cardinal4::Up);
    EXPECT_EQ(CE::Reverse(Cardinal4::Right), Cardinal4::Left);
    EXPECT_EQ(CE::Reverse(Cardinal4::Up), Cardinal4::Down);
}

// A diagonal becomes the four-way direction just anticlockwise of it, the same as halving its
// index: SouthEast is 3, and 3 / 2 = 1 is Right. Snapping a diagonal vector follows a different
// rule, tested further down.
TEST(CardinalExtensions, ConvertsEveryDirection) {
    const float d = 0.70710677f;
    struct Case {
        Cardinal8 c;
        Vector2 vector;
        float angle;
        Cardinal4 four;
        bool diagonal;
    } const cases[] = {
        {Cardinal8::North, {0, 1}, 0, Cardinal4::Up, false},
        {Cardinal8::NorthEast, {d, d}, 45, Cardinal4::Up, true},
        {Cardinal8::East, {1, 0}, 90, Cardinal4::Right, false},
        {Cardinal8::SouthEast, {d, -d}, 135, Cardinal4::Right, true},
        {Cardinal8::South, {0, -1}, 180, Cardinal4::Down, false},
        {Cardinal8::SouthWest, {-d, -d}, 225, Cardinal4::Down, true},
        {Cardinal8::West, {-1, 0}, 270, Cardinal4::Left, false},
        {Cardinal8::NorthWest, {-d, d}, 315, Cardinal4::Left, true},
    };
    for (const Case& c : cases) {
        const Vector2 v = CE::ToVector(c.c);
        EXPECT_FLOAT_EQ(v.x, c.vector.x);
        EXPECT_FLOAT_EQ(v.y, c.vector.y);
        // The XZ form places the vector's y in z and leaves height at 0.
        EXPECT_EQ(CE::ToVector3XZ(c.c), Vector3(c.vector.x, 0, c.vector.y));
        EXPECT_EQ(CE::Angle(c.c), c.angle);
        EXPECT_EQ(CE::ToCardinal4(c.c), c.four);
        EXPECT_EQ(CE::IsDiagonal(c.c), c.diagonal);
    }
    struct Case4 {
        Cardinal4 c;
        Vector2 vector;
        float angle;
        Cardinal8 eight;
    } const cases4[] = {{Cardinal4::Up, {0, 1}, 0, Cardinal8::North},
                        {Cardinal4::Right, {1, 0}, 90, Cardinal8::East},
                        {Cardinal4::Down, {0, -1}, 180, Cardinal8::South},
                        {Cardinal4::Left, {-1, 0}, 270, Cardinal8::West}};
    for (const Case4& c : cases4) {
        EXPECT_EQ(CE::ToVector(c.c), c.vector);
        EXPECT_EQ(CE::ToVector3XZ(c.c), Vector3(c.vector.x, 0, c.vector.y));
        EXPECT_EQ(CE::Angle(c.c), c.angle);
        EXPECT_EQ(CE::ToCardinal8(c.c), c.eight);
    }
}

// Conversions throw on a value outside the enum, while rotation and reversal wrap it instead. Up +
// 4 turned once is 5, which wraps to 1, Right; -3 reversed is -3 + 2 = -1, which wraps to 3, Left.
TEST(CardinalExtensions, InvalidValuesFailInConversionsOnly) {
    const auto bad4 = static_cast<Cardinal4>(4);
    const auto bad8 = static_cast<Cardinal8>(-1);
    EXPECT_THROW(CE::ToVector(bad4), ArgumentException);
    EXPECT_THROW(CE::ToVector3XZ(bad8), ArgumentException);
    EXPECT_THROW(CE::ToCardinal4(bad8), ArgumentException);
    EXPECT_THROW(CE::ToCardinal8(bad4), ArgumentException);
    EXPECT_THROW(CE::Angle(bad4), ArgumentException);
    EXPECT_THROW(CE::Angle(static_cast<Cardinal8>(8)), ArgumentException);
    // An odd index is not enough to be diagonal: 9 is out of range and gives false without
    // throwing.
    EXPECT_FALSE(CE::IsDiagonal(static_cast<Cardinal8>(9)));
    EXPECT_EQ(CE::RotatedClockwise(bad4, 1), Cardinal4::Right);
    EXPECT_EQ(CE::Reverse(static_cast<Cardinal4>(-3)), Cardinal4::Left);
}

TEST(VectorExtensions, ComponentEditsAndArithmetic) {
    const Vector3 v(1, 2, 3);
    EXPECT_EQ(VE::WithX(v, 9), Vector3(9, 2, 3));
    EXPECT_EQ(VE::WithY(v, 9), Vector3(1, 9, 3));
    EXPECT_EQ(VE::WithZ(v, 9), Vector3(1, 2, 9));
    EXPECT_EQ(VE::PlusY(v, 1), Vector3(1, 3, 3));
    EXPECT_EQ(VE::PlusZ(v, -3), Vector3(1, 2, 0));
    EXPECT_EQ(VE::MultiplyX(v, 4), Vector3(4, 2, 3));
    EXPECT_EQ(VE::DivideZ(v, 2), Vector3(1, 2, 1.5f));
    EXPECT_EQ(VE::WithY(Vector2(1, 2), 5), Vector2(1, 5));
    EXPECT_EQ(VE::PlusX(Vector2(1, 2), 5), Vector2(6, 2));
    EXPECT_EQ(VE::AddConstant(v, 1), Vector3(2, 3, 4));
    EXPECT_EQ(VE::SubtractConstant(Vector2(1, 2), 1), Vector2(0, 1));
    EXPECT_EQ(VE::Scaled(v, 2, 0, -1), Vector3(2, 0, -3));
    EXPECT_EQ(VE::DivideComponentWise(Vector2(4, 9), 2, 3), Vector2(2, 3));
    EXPECT_EQ(VE::Inverse(Vector2(2, 0)).x, 0.5f);
    // Dividing by a zero component gives infinity, not an exception or a zero.
    EXPECT_TRUE(std::isinf(VE::Inverse(Vector3(2, 0, 1)).y));
    EXPECT_EQ(VE::Abs(Vector3(-1, 2, -0.5f)), Vector3(1, 2, 0.5f));
    // The bounds are crossed here, and the minimum wins over the maximum.
    EXPECT_EQ(VE::Clamp(Vector3(5, 5, 5), Vector3(1, 1, 1), Vector3(0, 0, 0)), Vector3(1, 1, 1));
    EXPECT_EQ(VE::Clamp(Vector3(-2, 0.5f, 9), Vector3(0, 0, 0), Vector3(1, 1, 1)), Vector3(0, 0.5f, 1));
    EXPECT_EQ(VE::MaxComponent(Vector3(1, 7, 3)), 7);
    // The largest signed value is returned, not the largest magnitude, which would be -4.
    EXPECT_EQ(VE::MaxComponent(Vector2(-4, -2)), -2);
    EXPECT_TRUE(VE::HasNaNComponent(Vector3(0, std::nanf(""), 0)));
    EXPECT_FALSE(VE::HasNaNComponent(Vector3(0, INFINITY, 0)));
    EXPECT_EQ(VE::ToVector2XZ(v), Vector2(1, 3));
    EXPECT_EQ(VE::ToVector3XZ(Vector2(1, 2)), Vector3(1, 0, 2));
    EXPECT_EQ(VE::ToVector3(Vector2(1, 2)), Vector3(1, 2, 0));
    EXPECT_EQ(VE::ToVector2(v), Vector2(1, 2));
    // The result points from the first argument to the second, so swapping them flips its sign.
    EXPECT_EQ(VE::To(Vector3(1, 1, 1), v), Vector3(0, 1, 2));
    EXPECT_EQ(VE::Cross(Vector2(1, 0), Vector2(0, 1)), 1);
    // With two arguments this is the squared distance between them: (0, 2, 3) gives 4 + 9 = 13.
    EXPECT_EQ(VE::SquareMagnitude(v, Vector3(1, 0, 0)), 13);
    EXPECT_EQ(VE::DistanceXZ(Vector3(0, 100, 0), Vector3(3, -5, 4)), 5);
    EXPECT_EQ(VE::MagnitudeXZ(Vector3(3, 9, 4)), 5);
}

// Three differences of 0.00008 have a combined length of about 0.00014, above the 0.0001 that
// passes on one axis, so a length test would reject that row. NaN counts as close, which fits a
// check that rejects differences greater than the tolerance, as no such comparison is true for
// NaN.
TEST(VectorExtensions, IsCloseToComparesPerComponent) {
    struct Case {
        Vector3 other;
        bool close;
    } const cases[] = {
        {{0.0001f, -0.0001f, 0}, true},
        {{0.0002f, 0, 0}, false},
        {{0.00008f, 0.00008f, 0.00008f}, true},
        {{std::nanf(""), 0, 0}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(VE::IsCloseTo(Vector3::zero, c.other), c.close) << c.other;
    // A difference equal to the tolerance is accepted, and 0.6 against 0.5 is not.
    EXPECT_TRUE(VE::IsCloseTo(Vector2(1, 1), Vector2(1.5f, 0.5f), 0.5f));
    EXPECT_FALSE(VE::IsCloseTo(Vector2(1, 1), Vector2(1.5f, 0.4f), 0.5f));
}

TEST(VectorExtensions, RoundsThroughIntegersWithTiesToEven) {
    // Halves go to the even neighbour, so 0.5 gives 0 and -2.5 gives -2. Rounding halves away from
    // zero would give 1 and -3.
    EXPECT_EQ(VE::Rounded(Vector3(0.5f, 1.5f, -2.5f)), Vector3(0, 2, -2));
    EXPECT_EQ(VE::Floored(Vector2(-0.5f, 1.5f)), Vector2(-1, 1));
    EXPECT_EQ(VE::Ceiled(Vector2(-0.5f, 1.5f)), Vector2(0, 2));
    EXPECT_EQ(VE::RoundedToInt(Vector2(2.5f, 3.5f)), Vector2Int(2, 4));
    EXPECT_EQ(VE::FlooredToInt(Vector3(-0.1f, 0.9f, 2)), Vector3Int(-1, 0, 2));
    EXPECT_EQ(VE::CeiledToInt(Vector3(-0.1f, 0.1f, 2)), Vector3Int(0, 1, 2));
    // The value is rounded in units of the interval: 7 / 5 = 1.4 goes to 1 and back to 5, and 13 /
    // 5 = 2.6 goes to 3 and back to 15.
    EXPECT_EQ(VE::RoundedToInterval(Vector2(7, 13), 5), Vector2(5, 15));
    // NaN and huge components saturate instead of being undefined.
    EXPECT_EQ(VE::RoundedToInt(Vector2(std::nanf(""), 1e20f)), Vector2Int(0, std::numeric_limits<int>::max()));
}

// A tiny negative x gives an angle just below 0, and adding 360 to it rounds to exactly 360 in
// float. That has to fold back to 0 to keep the upper bound exclusive. Negative zero must not turn
// south into -180 either, and the zero vector reads as 0.
TEST(VectorExtensions, CompassAnglesLieInZeroTo360) {
    struct Case {
        Vector2 v;
        float angle;
    } const cases[] = {
        {{0, 1}, 0},     {{1, 0}, 90},    {{0, -1}, 180},           {{-1, 0}, 270},
        {{-0.0f, -1}, 180}, {{-0.0f, 1}, 0}, {{-1e-30f, 1}, 0}, {{0, 0}, 0},
    };
    for (const Case& c : cases) {
        const float a = VE::Angle(c.v);
        EXPECT_FLOAT_EQ(a, c.angle) << c.v;
        EXPECT_GE(a, 0.0f);
        EXPECT_LT(a, 360.0f);
    }
    // The Vector3 overload measures in the xy plane and ignores z; AngleXZ ignores y instead.
    EXPECT_FLOAT_EQ(VE::Angle(Vector3(1, 0, 7)), 90);
    EXPECT_FLOAT_EQ(VE::AngleXZ(Vector3(0, 5, 1)), 0);
    EXPECT_FLOAT_EQ(VE::AngleXZ(Vector3(1, 5, 0)), 90);
    EXPECT_FLOAT_EQ(VE::AngleXZ(Vector3(-1, 0, 0)), 270);
}

TEST(VectorExtensions, SnapsToCardinals) {
    struct Case {
        Vector2 v;
        Cardinal4 four;
        Cardinal8 eight;
    } const cases[] = {
        {{1, 1}, Cardinal4::Up, Cardinal8::NorthEast},     {{1, -1}, Cardinal4::Down, Cardinal8::SouthEast},
        {{-1, -1}, Cardinal4::Down, Cardinal8::SouthWest}, {{-1, 1}, Cardinal4::Up, Cardinal8::NorthWest},
        {{0, 0}, Cardinal4::Up, Cardinal8::North},         {{-0.0f, -1}, Cardinal4::Down, Cardinal8::South},
        {{-1e-30f, 1}, Cardinal4::Up, Cardinal8::North},   {{3, 0.5f}, Cardinal4::Right, Cardinal8::East},
        {VectorExtensions::Rotated(Vector2(0, 1), 22.4f), Cardinal4::Up, Cardinal8::North},
        {VectorExtensions::Rotated(Vector2(0, 1), 22.6f), Cardinal4::Up, Cardinal8::NorthEast},
        {VectorExtensions::Rotated(Vector2(0, 1), 134.6f), Cardinal4::Down, Cardinal8::SouthEast},
        {VectorExtensions::Rotated(Vector2(0, 1), 315.4f), Cardinal4::Up, Cardinal8::NorthWest},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VE::ToCardinal4(c.v), c.four) << c.v;
        EXPECT_EQ(VE::ToCardinal8(c.v), c.eight) << c.v;
    }
    const Vector2 snapped = VE::SnapToCardinal4(Vector2(3, 0.5f));
    // Snapping changes direction but keeps length: sqrt(9 + 0.25) is about 3.0414, now wholly
    // along x.
    EXPECT_NEAR(snapped.x, 3.0414f, 1e-4f);
    EXPECT_EQ(snapped.y, 0.0f);
    const Vector2 snapped8 = VE::SnapToCardinal8(Vector2(2, 2));
    EXPECT_NEAR(snapped8.x, 2, 1e-5f);
    EXPECT_NEAR(snapped8.y, 2, 1e-5f);
}

TEST(VectorExtensions, RotatesClockwiseAndScales) {
    // Positive angles turn clockwise, the opposite of the usual mathematical sense, in line with
    // the compass angles.
    EXPECT_EQ(VE::Rotated(Vector2(0, 1), 90), Vector2(1, 0));
    EXPECT_EQ(VE::Rotated(Vector2(1, 0), -90), Vector2(0, 1));
    // The result is flattened to y = 0 but keeps the full length, here 5 from (0, 3, 4), even when
    // the angle is 0.
    EXPECT_EQ(VE::RotatedXZ(Vector3(0, 3, 4), 0), Vector3(0, 0, 5));
    EXPECT_EQ(VE::RotatedXZ(Vector3(0, 0, 2), 90), Vector3(2, 0, 0));
    // A vector this short is treated as having no direction and gives zero instead of being scaled
    // up to 3.
    EXPECT_EQ(VE::WithMagnitude(Vector3(0.000001f, 0, 0), 3), Vector3(0, 0, 0));
    EXPECT_EQ(VE::WithMagnitude(Vector3(2, 0, 0), 3), Vector3(3, 0, 0));
    // A negative magnitude reverses the direction.
    EXPECT_EQ(VE::WithMagnitude(Vector3(0, 2, 0), -1), Vector3(0, -1, 0));
}

}  // namespace
}  // namespace qm
