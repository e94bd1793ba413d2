/*
 * Checks the vector and rotation helpers of MathUtils, mostly against simple directions whose
 * results can be worked out by hand. The vector tests fix the conventions that the rest depends
 * on: which way angles run, which input wins a tie, and what zero vectors give. The rotation tests
 * then cover aiming an axis, easing one Euler angle and interpolating swing and twist separately.
 * Easing depends on the frame clock, so its test installs a fixed time step first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/Exceptions.h"
#include "framework/math/MathUtils.h"
#include "framework/math/MathUtilsInternal.h"

namespace qm {
namespace {

using MU = MathUtils;
using mathutils_internal::FrameClock;
using mathutils_internal::ScopedFrameClock;

// An absolute distance, so the default suits vectors of about unit size; larger expected values
// get relatively stricter checks.
bool Near(Vector3 a, Vector3 b, float tolerance = 1e-4f) { return (a - b).magnitude() <= tolerance; }
// Takes the absolute dot product because q and -q are the same rotation. The default tolerance
// allows about half a degree between unit quaternions.
bool SameRotation(Quaternion a, Quaternion b, float tolerance = 1e-5f) {
    return std::abs(Quaternion::Dot(a, b)) > 1.0f - tolerance;
}

TEST(VectorHelpers, ComponentsLongestAndDistances) {
    // Floor goes toward minus infinity, not toward zero: -1.5 becomes -2, while Ceil gives -1.
    EXPECT_EQ(MU::Floor(Vector3(1.5f, -1.5f, 2.0f)), Vector3(1, -2, 2));
    EXPECT_EQ(MU::Ceil(Vector3(1.5f, -1.5f, 2.0f)), Vector3(2, -1, 2));
    EXPECT_EQ(MU::Abs(Vector3(-1, 2, -3)), Vector3(1, 2, 3));
    // The height difference of 14 is ignored: sqrt(3 * 3 + 4 * 4) = 5.
    EXPECT_FLOAT_EQ(MU::DistanceXZ(Vector3(0, 5, 0), Vector3(3, -9, 4)), 5.0f);

    // Max picks the longest vector, not the largest components, and the first one wins a tie.
    EXPECT_EQ(MU::Max(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(1, 0, 0));
    EXPECT_EQ(MU::Max(Vector3(1, 0, 0), Vector3(0, 2, 0)), Vector3(0, 2, 0));
    EXPECT_EQ(MU::Max(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)), Vector3(1, 0, 0));
    const std::vector<Vector3> vs{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0.5f, 0}};
    EXPECT_EQ(MU::Max(vs), Vector3(0, 1, 0));
    EXPECT_THROW(MU::Max(std::span<const Vector3>()), IndexOutOfRangeException);

    // The direction is normalized first, so its length of 10 does not scale the result: 4, not 40.
    // A zero direction gives 0 instead of NaN.
    EXPECT_FLOAT_EQ(MU::VectorMagnitudeInDirection(Vector3(3, 4, 0), Vector3(0, 10, 0)), 4.0f);
    EXPECT_FLOAT_EQ(MU::VectorMagnitudeInDirection(Vector3(3, 4, 0), Vector3::zero), 0.0f);
}

TEST(VectorHelpers, DirectionsFromAngles) {
    // Circle angles start at +y and run toward +x, so 0 gives (0, 2, 0) and 90 gives (2, 0, 0). An
    // orbit at angles 0, 0 sits behind its centre on -z, and its elevation stops at 90 degrees
    // either way, so 120 acts as 90 and -200 as -90. The last argument of the orbital helpers
    // replaces up as the pole: at elevation 90, centre (0, 1, 0) plus 2 * (0, 0, -1) is (0, 1,
    // -2).
    struct Case {
        Vector3 got;
        Vector3 expected;
    } const cases[] = {
        {MU::GetPointOnCircle(Vector3::zero, 2, 90), {2, 0, 0}},
        {MU::GetPointOnCircle(Vector3::zero, 2, 0), {0, 2, 0}},
        {MU::GetPointOnCircle(Vector3(1, 1, 1), 1, Vector3::forward, 90), {2, 1, 1}},
        {MU::GetPointOnUnitCircle(90, Vector3::forward), {1, 0, 0}},
        {MU::GetDirectionOnPlane(90, Vector3::up, Vector3::forward), {1, 0, 0}},
        {MU::GetEulerDirection(0, 90, 45), {0, 1, 0}},
        {MU::GetEulerDirection(Vector3(90, 0, 0)), {0, 0, 1}},
        {MU::GetOrbitalPosition(Vector3::zero, 10, 0, 0), {0, 0, -10}},
        {MU::GetOrbitalPosition(Vector3::zero, 10, 0, 120), MU::GetOrbitalPosition(Vector3::zero, 10, 0, 90)},
        {MU::GetOrbitalPosition(Vector3::zero, 10, 0, 90), {0, 10, 0}},
        {MU::GetOrbitalDirection(90, 0), {1, 0, 0}},
        {MU::GetOrbitalDirection(0, -200), {0, 1, 0}},
        {MU::GetOrbitalDirection(0, 0, Vector3::right), {0, 0, 1}},
        {MU::GetOrbitalPosition(Vector3(0, 1, 0), 2, 0, 90, Vector3::back), {0, 1, -2}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(Near(cases[i].got, cases[i].expected)) << i << ": " << cases[i].got;
}

TEST(VectorHelpers, AnglesBetweenDirections) {
    struct Case {
        Vector3 from, to;
        float h, v;
    } const cases[] = {
        {{0, 0, 1}, {0, 0, 1}, 0, 0},
        {{0, 0, 0}, {1, 0, 0}, 0, 0},
        {{0, 0, 1}, {1, 0, 1}, 45, 0},
        {{0, 0, 1}, {-1, 0, 1}, 45, 0},
        {{0, 0, 1}, {0, 1, 1}, 0, 45},
    };
    for (const Case& c : cases) {
        // Starting at -1 makes an output that is never written fail the check, even where 0 is
        // expected.
        float h = -1, v = -1;
        MU::GetComponentAngles(c.from, c.to, h, v);
        EXPECT_NEAR(h, c.h, 1e-4f) << c.to;
        EXPECT_NEAR(v, c.v, 1e-4f) << c.to;
    }
    float h = 0, v = 0;
    // The signed version makes left and down negative, whereas the unsigned one above gives 45 for
    // both left and right.
    MU::GetComponentAnglesSigned(Vector3::forward, Vector3(-1, -1, 1).normalized(), h, v);
    EXPECT_NEAR(h, -45.0f, 1e-4f);
    EXPECT_LT(v, 0.0f);

    // Without a reference vector the result is the signed turn itself. About up with forward as
    // reference, the same turn reads 180 degrees more, so -45 becomes 135.
    struct AxisCase {
        float angle;
        float about, aboutUp;
    } const axisCases[] = {{0, 0, 180}, {30, 30, 210}, {-45, -45, 135}, {90, 90, 270}};
    for (const AxisCase& c : axisCases) {
        EXPECT_NEAR(MU::GetAngleAroundAxis(Quaternion::AngleAxis(c.angle, Vector3::right), Vector3::right), c.about, 1e-3f);
        EXPECT_NEAR(MU::GetAngleAroundAxis(Quaternion::AngleAxis(c.angle, Vector3::up), Vector3::up, Vector3::forward),
                    c.aboutUp, 1e-3f);
    }

    // The rotation aims +y at the direction, so +x needs -90 about z. The extra angle is
    // subtracted, so 30 gives -30.
    EXPECT_TRUE(SameRotation(MU::Get2DLookRotation(Vector2(1, 0)), Quaternion::Euler(0, 0, -90)));
    EXPECT_TRUE(SameRotation(MU::Get2DLookRotation(Vector2(0, 1), 30), Quaternion::Euler(0, 0, -30)));
}

TEST(VectorHelpers, ConesAndBases) {
    // The vector is 90 degrees from up and is tilted to the 30 degree edge of the cone on its own
    // side, keeping its length: about (1, 1.732, 0).
    const Vector3 clamped = MU::ClampVectorToDirection(Vector3(2, 0, 0), Vector3(0, 1, 0), 30);
    EXPECT_NEAR(clamped.magnitude(), 2.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(clamped, Vector3::up), 30.0f, 1e-3f);
    EXPECT_GT(clamped.x, 0.0f);
    // Vectors on the edge of the cone or inside it come back unchanged; the second is about 18.4
    // degrees from up, within 45.
    EXPECT_EQ(MU::ClampVectorToDirection(Vector3(2, 0, 0), Vector3(0, 1, 0), 90), Vector3(2, 0, 0));
    EXPECT_EQ(MU::ClampVectorToDirection(Vector3(0, 3, 1), Vector3(0, 1, 0), 45), Vector3(0, 3, 1));

    // Includes the three coordinate axes because a basis built by crossing with a fixed helper
    // axis collapses when the normal lies along it.
    for (const Vector3& normal : {Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(1, 2, 3).normalized()}) {
        Vector3 a, b;
        MU::FindOrthonormals(normal, a, b);
        EXPECT_NEAR(a.magnitude(), 1.0f, 1e-5f) << normal;
        EXPECT_NEAR(b.magnitude(), 1.0f, 1e-5f) << normal;
        EXPECT_NEAR(Vector3::Dot(a, b), 0.0f, 1e-5f) << normal;
        EXPECT_NEAR(Vector3::Dot(a, normal), 0.0f, 1e-5f) << normal;
        EXPECT_NEAR(Vector3::Dot(b, normal), 0.0f, 1e-5f) << normal;
        // The handedness: b is normal x a, not its opposite.
        EXPECT_TRUE(Near(b, Vector3::Cross(normal, a).normalized())) << normal;
    }
    // The two matrices are quarter turns: one takes up to forward, the other takes forward to +x.
    EXPECT_TRUE(Near(MU::OrthoX().MultiplyVector(Vector3::up), Vector3(0, 0, 1)));
    EXPECT_TRUE(Near(MU::OrthoY().MultiplyVector(Vector3::forward), Vector3(1, 0, 0)));
}

TEST(RotationHelpers, LookRotationAimsTheChosenAxis) {
    const Vector3 dir(1, 0, 0);
    EXPECT_TRUE(Near(MU::LookRotation(dir, CartesianAxis::Y) * Vector3::up, dir));
    EXPECT_TRUE(Near(MU::LookRotation(dir, CartesianAxis::Z) * Vector3::forward, dir));
    // Aiming the x axis along -z with up as the hint; only the aimed axis is checked, not the roll
    // around it.
    EXPECT_TRUE(Near(MU::LookRotation(Vector3(0, 0, -1), CartesianAxis::X, Vector3::up) * Vector3::right,
                     Vector3(0, 0, -1)));
    EXPECT_THROW(MU::LookRotation(dir, static_cast<CartesianAxis>(3)), ArgumentOutOfRangeException);
}

TEST(RotationHelpers, ApproachSingleAxisMovesOneEulerAngleStraight) {
    // ApproachSingleAxis has no time argument, so the step of 0.1 has to be in place through the
    // clock before the first call.
    FrameClock clock;
    clock.deltaTime = 0.1f;
    ScopedFrameClock scoped(clock);
    const Quaternion from = Quaternion::Euler(10, 20, 30);
    const Quaternion to = Quaternion::Euler(50, 60, 70);
    // At this rate 1 - exp(-1e6 * 0.1) rounds to 1, so y arrives at 60 in a single step while x
    // and z keep the values of the starting rotation.
    const Vector3 snapped = MU::ApproachSingleAxis(from, to, CartesianAxis::Y, 1e6f).eulerAngles();
    EXPECT_NEAR(snapped.x, 10.0f, 1e-3f);
    EXPECT_NEAR(snapped.y, 60.0f, 1e-3f);
    EXPECT_NEAR(snapped.z, 30.0f, 1e-3f);

    // From 350 toward 10 the angle passes 180, not 0.
    const Quaternion a = Quaternion::Euler(0, 350, 0);
    const Quaternion b = Quaternion::Euler(0, 10, 0);
    const float k = 1.0f - std::exp(-std::log(2.0f) / 0.1f * 0.1f);  // half way
    // The rate ln 2 / 0.1 halves the remaining gap in one step of 0.1. The angles are blended as
    // plain numbers, so 350 + (10 - 350) * 0.5 = 180, without taking the shorter way through 0.
    const float halfway = MU::ApproachSingleAxis(a, b, CartesianAxis::Y, std::log(2.0f) / 0.1f).eulerAngles().y;
    EXPECT_NEAR(halfway, 350.0f + (10.0f - 350.0f) * k, 1e-2f);
    EXPECT_NEAR(halfway, 180.0f, 1e-2f);
    EXPECT_THROW(MU::ApproachSingleAxis(a, b, static_cast<CartesianAxis>(-1), 1.0f), ArgumentOutOfRangeException);
}

TEST(RotationHelpers, SterpInterpolatesSwingAndTwist) {
    const Vector3 axis = Vector3::up;
    // A turn about the axis is pure twist and one about a perpendicular axis is pure swing. Either
    // way t = 0.5 must give half the angle.
    EXPECT_TRUE(SameRotation(MU::Sterp(Quaternion::identity, Quaternion::AngleAxis(90, axis), axis, 0.5f),
                             Quaternion::AngleAxis(45, axis)));
    const Quaternion swingOnly = Quaternion::AngleAxis(60, Vector3::right);
    EXPECT_TRUE(SameRotation(MU::Sterp(Quaternion::identity, swingOnly, axis, 0.5f), Quaternion::AngleAxis(30, Vector3::right)));

    const Quaternion rotations[] = {Quaternion::identity, Quaternion::Euler(30, 50, 10), Quaternion::Euler(-80, 170, 5)};
    for (const Quaternion& a : rotations) {
        for (float t : {0.0f, 0.3f, 1.0f}) {
            // A rotation interpolated with itself stays itself.
            EXPECT_TRUE(SameRotation(MU::Sterp(a, a, axis, t), a)) << t;
            // Nearby pairs stay near: within the 2 degrees between them.
            const Quaternion b = Quaternion::AngleAxis(2, Vector3(1, 1, 0)) * a;
            // Guards against the interpolation taking a long way round: for a pair 2 degrees
            // apart, no tested t may stray further than that from a.
            EXPECT_LE(Quaternion::Angle(MU::Sterp(a, b, axis, t), a), 2.01f) << t;
        }
        const Quaternion b = Quaternion::Euler(10, 100, -20) * a;
        EXPECT_TRUE(SameRotation(MU::Sterp(a, b, axis, 0), a));
        // Pure twists and pure swings arrive at b.
        for (const Quaternion& relative : {Quaternion::AngleAxis(70, axis), Quaternion::AngleAxis(50, Vector3(1, 0, 1))}) {
            EXPECT_TRUE(SameRotation(MU::Sterp(a, relative * a, axis, 1), relative * a));
        }
    }
    // A half-turn swing square to the axis has no twist to normalise.
    const Quaternion flip = Quaternion::AngleAxis(180, Vector3::right);
    const Quaternion half = MU::Sterp(Quaternion::identity, flip, axis, 0.5f);
    EXPECT_TRUE(SameRotation(half, Quaternion::AngleAxis(90, Vector3::right)));
}

}  // namespace
}  // namespace qm
