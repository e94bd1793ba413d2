/*
 * Checks a broad set of free maths helpers: smoothing, springs, wrapping, mapping, angles,
 * trigonometry, rounding, volume and array indexing. Most tests are tables of inputs with
 * hand-worked results, while the spring step is compared with a numerical simulation and the
 * inverse functions with their forward ones. Smoothing and some spring calls read the frame step
 * from a shared clock, so those tests install a scoped clock before calling them. Much of the rest
 * guards edges: integer limits, zero counts, empty ranges and values exactly on a bound.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/base/Exceptions.h"
#include "framework/math/MathUtils.h"
#include "framework/math/MathUtilsInternal.h"

namespace qm {
namespace {

using mathutils_internal::FrameClock;
using mathutils_internal::ScopedFrameClock;

constexpr int INT_MAX_ = std::numeric_limits<int>::max();
constexpr int INT_MIN_ = std::numeric_limits<int>::min();

// Builds the frame times a test wants in force. The unscaled step defaults to 0, so a test that
// gives only deltaTime exercises the scaled functions alone.
FrameClock Clock(float deltaTime, float unscaledDeltaTime = 0.0f, float maximumDeltaTime = 1.0f / 3.0f) {
    FrameClock c;
    c.deltaTime = deltaTime;
    c.unscaledDeltaTime = unscaledDeltaTime;
    c.maximumDeltaTime = maximumDeltaTime;
    return c;
}

TEST(MathUtils, ApproachIsExponentialInTheFrameStep) {
    // The fraction covered is k = 1 - exp(-speed * deltaTime). A speed of ln 2 over 1 s gives k =
    // 0.5 and moves 0 to 5, and ln 4 over half a second has the same product and so the same
    // result. This is what makes the motion independent of the frame rate.
    struct Case {
        float deltaTime, speed, expected;
    } const cases[] = {
        {1.0f, 0.0f, 0.0f},
        {1.0f, std::log(2.0f), 5.0f},
        {0.5f, std::log(4.0f), 5.0f},
        {1.0f, 1e6f, 10.0f},  // k clamps to 1
        {0.0f, 50.0f, 0.0f},  // paused
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that each row runs with its own step and the clock is
        // released before the next one.
        ScopedFrameClock clock(Clock(c.deltaTime));
        EXPECT_NEAR(MathUtils::Approach(0.0f, 10.0f, c.speed), c.expected, 1e-5f) << c.deltaTime << " " << c.speed;
        // The targets differ per component, so y must reach minus the scalar result and z twice
        // that. A component computed from the wrong axis would show.
        const Vector3 v = MathUtils::Approach(Vector3(0, 0, 0), Vector3(10, -10, 20), c.speed);
        EXPECT_NEAR(v.y, -c.expected, 1e-5f);
        EXPECT_NEAR(v.z, 2 * c.expected, 1e-4f);
        const Color col = MathUtils::Approach(Color(0, 0, 0, 0), Color(10, 10, 10, 10), c.speed);
        EXPECT_NEAR(col.a, c.expected, 1e-5f);
    }
    ScopedFrameClock clock(Clock(1.0f));
    // Compared exactly: with k at 1 the value must land on the target without any remainder.
    EXPECT_EQ(MathUtils::Approach(0.0f, 10.0f, 1e6f), 10.0f);
    const Vector2 v2 = MathUtils::Approach(Vector2(0, 4), Vector2(2, 0), std::log(2.0f));
    EXPECT_NEAR(v2.x, 1.0f, 1e-6f);
    EXPECT_NEAR(v2.y, 2.0f, 1e-6f);
}

TEST(MathUtils, UnscaledApproachUsesTheCappedRealStep) {
    // Scaled time is paused; the real step is a long hitch capped to 1 s.
    ScopedFrameClock clock(Clock(0.0f, 5.0f, 1.0f));
    // The real step min(5, 1) = 1 gives half the way. Without the cap the result would be 10 * (1
    // - 1/32), about 9.69. The scaled call after it must not move, as its step is 0.
    EXPECT_NEAR(MathUtils::ApproachUnscaled(0.0f, 10.0f, std::log(2.0f)), 5.0f, 1e-5f);
    EXPECT_EQ(MathUtils::Approach(0.0f, 10.0f, std::log(2.0f)), 0.0f);
    EXPECT_NEAR(MathUtils::ApproachUnscaled(Vector3(0, 0, 0), Vector3(0, 10, 0), std::log(2.0f)).y, 5.0f, 1e-5f);
    const Quaternion from(0, 0, 0, 1);
    const Quaternion to = Quaternion::AngleAxis(90.0f, Vector3(0, 1, 0));
    EXPECT_TRUE(MathUtils::Approximately(MathUtils::SlerpApproach(from, to, 3.0f), from));
    // The same factor of 0.5 applied to a 90 degree turn gives 45 degrees.
    const Quaternion half = MathUtils::SlerpApproachUnscaled(from, to, std::log(2.0f));
    EXPECT_NEAR(Quaternion::Angle(from, half), 45.0f, 0.01f);
}

TEST(MathUtils, DampedSpringCoefficients) {
    // The coefficients form a 2 by 2 step: new position = pp * position + pv * velocity, and new
    // velocity = vp * position + vv * velocity. The identity 1, 0, 0, 1 therefore means that
    // nothing moves.
    struct Case {
        const char* name;
        float zeta, omega, dt, pp, pv, vp, vv;
    };
    // In the critical rows omega * dt is 1, so the decay is exp(-1). The terms are pp = (1 + 1) *
    // e1, pv = dt * e1 = 0.1 * e1, vp = -omega² * dt * e1 = -10 * e1 and vv = (1 - 1) * e1 = 0.
    const float e1 = std::exp(-1.0f);
    const Case cases[] = {
        {"no frequency is the identity", 0.5f, 0.0f, 0.1f, 1, 0, 0, 1},
        {"negative frequency taken as 0", 0.5f, -4.0f, 0.1f, 1, 0, 0, 1},
        {"below the frequency threshold", 0.5f, 0.00009f, 0.1f, 1, 0, 0, 1},
        {"critically damped", 1.0f, 10.0f, 0.1f, 2 * e1, 0.1f * e1, -10 * e1, 0},
        {"critical band upper edge", 1.0001f, 10.0f, 0.1f, 2 * e1, 0.1f * e1, -10 * e1, 0},
        {"zero step", 0.3f, 10.0f, 0.0f, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Left without values on purpose: the function has to write all four, also on the path
        // that returns the identity.
        float pp, pv, vp, vv;
        MathUtils::CalculateDampedSpringMotionParameters(c.zeta, c.omega, c.dt, pp, pv, vp, vv);
        EXPECT_NEAR(pp, c.pp, 1e-4f) << c.name;
        EXPECT_NEAR(pv, c.pv, 1e-4f) << c.name;
        EXPECT_NEAR(vp, c.vp, 1e-3f) << c.name;
        EXPECT_NEAR(vv, c.vv, 1e-4f) << c.name;
    }
}

// The closed-form step must match the oscillator x'' = -2 zeta w x' - w^2 x,
// integrated finely, for every damping regime.
TEST(MathUtils, DampedSpringStepSolvesTheOscillator) {
    // Covers no damping, light damping, just below critical, critical and heavy damping, since the
    // closed form differs between these regimes.
    for (float zeta : {0.0f, 0.3f, 0.9998f, 1.0f, 2.5f}) {
        const float omega = 6.0f;
        const float dt = 0.25f;
        float pp, pv, vp, vv;
        MathUtils::CalculateDampedSpringMotionParameters(zeta, omega, dt, pp, pv, vp, vv);
        // The reference starts one unit from rest position with velocity -2, and x is measured
        // from the target.
        double x = 1.0, v = -2.0;
        const int steps = 200000;
        const double h = dt / steps;
        for (int i = 0; i < steps; ++i) {  // semi-implicit Euler, fine enough
            // Velocity is updated first and the position then uses the new value. Plain Euler
            // would add energy at every step and drift in the undamped case.
            v += h * (-2.0 * zeta * omega * v - omega * omega * x);
            x += h * v;
        }
        // The position 4 is one unit from the target 3, matching x = 1 above. The target is
        // subtracted again when the results are compared.
        float cur = 1.0f + 3.0f, vel = -2.0f;  // measured from a target of 3
        MathUtils::SimpleHarmonicMotion(cur, vel, 3.0f, pp, pv, vp, vv);
        EXPECT_NEAR(cur - 3.0f, x, 2e-3) << "zeta " << zeta;
        EXPECT_NEAR(vel, v, 2e-2) << "zeta " << zeta;
    }
}

TEST(MathUtils, SimpleHarmonicMotionStepsEveryComponentWithTheFrameStep) {
    ScopedFrameClock clock(Clock(0.1f));
    // With damping ratio 1, frequency 10 and a step of 0.1, omega * dt is 1 again. The x offset of
    // -1 shrinks to -2 * exp(-1), so x ends at about 0.264. The z component starts at its target
    // without velocity and must stay there.
    Vector3 cur(0, 0, 2), vel(0, 0, 0);
    MathUtils::SimpleHarmonicMotion(cur, vel, Vector3(1, -1, 2), 1.0f, 10.0f);
    EXPECT_NEAR(cur.x, 1 - 2 * std::exp(-1.0f), 1e-5f);
    EXPECT_NEAR(cur.y, -1 + 2 * std::exp(-1.0f), 1e-5f);
    EXPECT_NEAR(cur.z, 2, 1e-6f);
    EXPECT_NEAR(vel.x, 10 * std::exp(-1.0f), 1e-4f);
    float f = 0, fv = 0;
    MathUtils::SimpleHarmonicMotion(f, fv, 1.0f, 1.0f, 10.0f);
    // The scalar overload starts from the same state as x above, so both have to agree.
    EXPECT_NEAR(f, cur.x, 1e-6f);
}

TEST(MathUtils, IntegerWrapping) {
    // Both bounds are included, so 0..4 has a period of 5 and 5 wraps to 0. INT_MIN in 0..9 leaves
    // a remainder of -8, which is lifted to 2. The full int range has 2^32 values, a count that
    // doesn't fit 32 bits, and must return its input unchanged.
    struct Case {
        int value, lower, upper, expected;
    } const cases[] = {
        {5, 0, 4, 0},   {-1, 0, 4, 4},  {-5, 0, 4, 0},          {7, 2, 4, 4},        {2, 2, 4, 2},
        {-7, -3, -1, -1}, {INT_MAX_, 0, 9, 7}, {INT_MIN_, 0, 9, 2}, {INT_MIN_, INT_MIN_, INT_MAX_, INT_MIN_},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathUtils::Wrap(c.value, c.lower, c.upper), c.expected) << c.value << " " << c.lower << ".." << c.upper;
    }
    // A count of 0 returns the value untouched instead of failing, unlike Wrap with an empty
    // interval. Negative values count back from the end: -1 of 3 is 2.
    struct IndexCase {
        int value, count, expected;
    } const indexCases[] = {
        {-1, 3, 2}, {-3, 3, 0}, {3, 3, 0}, {4, 3, 1}, {0, 1, 0}, {INT_MIN_, 3, 1}, {17, 0, 17}, {-4, 0, -4},
    };
    for (const IndexCase& c : indexCases) {
        EXPECT_EQ(MathUtils::WrapIndex(c.value, c.count), c.expected) << c.value << " mod " << c.count;
    }
    // For integers the range 0 to 1 holds two values, so the result is the parity: -3 is odd and
    // gives 1.
    EXPECT_EQ(MathUtils::Wrap01(-3), 1);
    EXPECT_EQ(MathUtils::Wrap01(4), 0);
    EXPECT_EQ(MathUtils::Wrap01(INT_MIN_), 0);
}

TEST(MathUtils, FloatWrapping) {
    // The float versions leave out the upper bound, so 1 becomes 0 and 10 in 0..10 becomes 0,
    // whereas the integer version keeps its upper bound. In -180..180, 365 is 545 above the lower
    // end, which leaves 185 after one period and so gives 5.
    EXPECT_EQ(MathUtils::Wrap01(-0.25f), 0.75f);
    EXPECT_EQ(MathUtils::Wrap01(1.0f), 0.0f);
    EXPECT_EQ(MathUtils::Wrap(10.0f, 0.0f, 10.0f), 0.0f);
    EXPECT_EQ(MathUtils::Wrap(-2.0f, 0.0f, 10.0f), 8.0f);
    EXPECT_EQ(MathUtils::Wrap(365.0f, -180.0f, 180.0f), 5.0f);
}

TEST(MathUtils, ZeroCountsAreArgumentErrorsNamingTheParameter) {
    // Lambdas without captures convert to plain function pointers, which lets one table hold calls
    // with different signatures.
    struct Case {
        const char* param;
        void (*call)();
    } const cases[] = {
        {"upperBound", [] { (void)MathUtils::Wrap(3, 5, 4); }},
        {"interval", [] { (void)MathUtils::RoundToNearest(7, 0); }},
        {"interval", [] { (void)MathUtils::FloorToNearest(7, 0); }},
        {"interval", [] { (void)MathUtils::CeilToNearest(7, 0); }},
        {"width", [] { (void)MathUtils::Get2DArrayIndex(7, 0); }},
        {"width", [] { (void)MathUtils::Get2DArrayXIndex(7, 0); }},
        {"width", [] { (void)MathUtils::Get2DArrayYIndex(7, 0); }},
        {"width", [] { (void)MathUtils::Get3DArrayIndex(7, 0, 3); }},
        {"height", [] { (void)MathUtils::Get3DArrayIndexX(7, 3, 0); }},
        {"height", [] { (void)MathUtils::Get3DArrayIndexY(7, 3, 0); }},
        {"height", [] { (void)MathUtils::Get3DArrayIndexZ(7, 3, 0); }},
    };
    for (const Case& c : cases) {
        // Catching by hand rather than with EXPECT_THROW gives access to the parameter name.
        // ADD_FAILURE doesn't stop the test, so the remaining rows still run.
        try {
            c.call();
            ADD_FAILURE() << "no error for " << c.param;
        } catch (const ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), c.param);
        }
    }
}

TEST(MathUtils, MappingAndInterpolation) {
    // The input 15 is 1.5 of the way through 0..10: Map limits that to 1 and gives 100, while
    // MapUnclamped gives 150. An empty source range has no proportion, and both then return the
    // start of the target range, here 7.
    EXPECT_EQ(MathUtils::Map(15, 0, 10, 0, 100), 100);
    EXPECT_EQ(MathUtils::MapUnclamped(15, 0, 10, 0, 100), 150);
    EXPECT_EQ(MathUtils::Map(5, 3, 3, 7, 100), 7);
    EXPECT_EQ(MathUtils::MapUnclamped(5, 3, 3, 7, 100), 7);
    // A target range may run backwards: 0.25 of the way from 100 to 0 is 75.
    EXPECT_EQ(MathUtils::Map(2.5f, FloatRange(0, 10), FloatRange(100, 0)), 75);
    EXPECT_EQ(MathUtils::MapUnclamped(-5, FloatRange(0, 10), FloatRange(0, 1)), -0.5f);

    // The last argument is the value reached at t = 0.5, and the ends stay fixed whatever it is.
    EXPECT_NEAR(MathUtils::PowerLerp(0, 10, 0.5f, 2.5f), 2.5f, 1e-5f);
    EXPECT_NEAR(MathUtils::PowerLerp(0, 10, 1.0f, 2.5f), 10.0f, 1e-5f);
    EXPECT_NEAR(MathUtils::PowerLerp(0, 2, 0.25f), 0.5f, 1e-6f);  // midpoint 1: linear
    // The proportion is raised to the exponent first: 1 + 4 * 0.5² = 2.
    EXPECT_EQ(MathUtils::ExponentialLerp(1, 5, 0.5f, 2), 2);
    // Two straight pieces meet at t = 0.5. A t of 0.25 is halfway from 0 to 8, and 0.75 is halfway
    // from 8 to 10. Beyond 1 the result stays at the end.
    EXPECT_EQ(MathUtils::MidpointLerp(0, 8, 10, 0.25f), 4);
    EXPECT_EQ(MathUtils::MidpointLerp(0, 8, 10, 0.75f), 9);
    EXPECT_EQ(MathUtils::MidpointLerp(0, 8, 10, 3.0f), 10);

    // The point is projected onto the segment, so its y offset of 5 has no influence. The result
    // isn't clamped, as the next check shows with 3, and a segment of nearly zero length gives 0.
    EXPECT_EQ(MathUtils::InverseLerp(Vector3(1, 0, 0), Vector3(3, 0, 0), Vector3(2, 5, 0)), 0.5f);
    EXPECT_EQ(MathUtils::InverseLerp(Vector3(1, 0, 0), Vector3(3, 0, 0), Vector3(7, 0, 0)), 3.0f);
    EXPECT_EQ(MathUtils::InverseLerp(Vector3(1, 1, 1), Vector3(1, 1, 1.000001f), Vector3(9, 9, 9)), 0.0f);

    EXPECT_TRUE(MathUtils::Alternate(2.5f));
    EXPECT_FALSE(MathUtils::Alternate(2.75f));
    EXPECT_EQ(MathUtils::Alternate(0.1f, 3, 4, 0.2f), 3);
    EXPECT_EQ(MathUtils::Alternate(0.3f, 3, 4, 0.2f), 4);
    // The range -1..1 is mapped to 0..1, which puts sin 0 in the middle.
    EXPECT_EQ(MathUtils::NormalizedSin(0), 0.5f);
    EXPECT_EQ(MathUtils::NormalizedCos(0), 1.0f);
    EXPECT_EQ(MathUtils::MoveTowards(0, 10, 3), 3);
    // The step of 3 exceeds the remaining distance of 1, and the result stops at the target.
    EXPECT_EQ(MathUtils::MoveTowards(9, 10, 3), 10);
    EXPECT_EQ(MathUtils::MoveTowards(0, -10, 3), -3);
    // A difference equal to the tolerance still counts as near.
    EXPECT_TRUE(MathUtils::IsValueNear(1.0f, 1.5f, 0.5f));
    EXPECT_FALSE(MathUtils::IsValueNear(1.0f, 1.6f, 0.5f));
}

TEST(MathUtils, ApproximatelyComparesEveryComponent) {
    EXPECT_TRUE(MathUtils::Approximately(Vector3(1, 2, 3), Vector3(1, 2, 3.0000001f)));
    EXPECT_FALSE(MathUtils::Approximately(Vector3(1, 2, 3), Vector3(1, 2, 3.001f)));
    // Close to zero there is no generous absolute tolerance: even 1e-30 differs from 0.
    EXPECT_FALSE(MathUtils::Approximately(Vector2(0, 0), Vector2(0, 1e-30f)));
    EXPECT_TRUE(MathUtils::Approximately(Vector4(0, 0, 0, 1), Vector4(0, 0, 0, 1)));
    EXPECT_FALSE(MathUtils::Approximately(Vector4(0, 0, 0, 1), Vector4(0, 0, 0.01f, 1)));
    // These two quaternions describe the same rotation, but the comparison is per component and so
    // reports a difference.
    EXPECT_FALSE(MathUtils::Approximately(Quaternion(0, 0, 0, 1), Quaternion(0, 0, 0, -1)));
}

TEST(MathUtils, Angles) {
    // The calls run while the table is being built, and the loop only compares the stored results.
    struct Case {
        const char* name;
        float got, expected;
    } const cases[] = {
        {"distance across 0", MathUtils::AngleDistance(350, 10), 20},
        {"signed across 0", MathUtils::AngleDistanceSigned(350, 10), 20},
        {"signed back", MathUtils::AngleDistanceSigned(10, 350), -20},
        {"one correction only", MathUtils::AngleDistance(720, 0), 360},
        {"to 180 at 180", MathUtils::ConvertAngleTo180Range(180), 180},
        {"to 180 at 540", MathUtils::ConvertAngleTo180Range(540), 180},
        {"to 180 at -190", MathUtils::ConvertAngleTo180Range(-190), 170},
        {"from 180", MathUtils::ConvertAngleFrom180Range(-90), 270},
        {"rotate towards by a step", MathUtils::RotateAngleTowards(350, 10, 5), 355},
        {"rotate towards reaches", MathUtils::RotateAngleTowards(350, 10, 30), 10},
        {"rotate towards reduces first", MathUtils::RotateAngleTowards(-30, 700, 5), 335},
        {"rotate towards within reach", MathUtils::RotateAngleTowards(-30, 700, 10), 340},
        {"arc length", MathUtils::ArcLength(180, 2), 6.2831855f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.got, c.expected, 1e-4f) << c.name;
    }
    // Angle 0 points along +y and angles grow clockwise, so 90 degrees is +x.
    const Vector2 east = MathUtils::AngleToVector(90);
    EXPECT_NEAR(east.x, 1, 1e-6f);
    EXPECT_NEAR(east.y, 0, 1e-6f);
    EXPECT_NEAR(MathUtils::AngleToVector(0).y, 1, 1e-6f);
}

TEST(MathUtils, TriangleAndHyperbolicHelpers) {
    // The triangle helpers take and return degrees, while the trigonometric ones below them use
    // radians. The reciprocal inverses are checked through their standard partners, such as
    // asec(2) = acos(1/2). Three rows guard special inputs: acot of 0, where 1/x has no value,
    // tanh of 100, where exp(100) exceeds the float range, and atanh of 0.
    struct Case {
        const char* name;
        float got, expected;
    } const cases[] = {
        {"opposite from hypotenuse", MathUtils::OppositeFromHypotenuseAndAngle(2, 30), 1},
        {"opposite from adjacent", MathUtils::OppositeFromAdjacentAndAngle(3, 45), 3},
        {"adjacent from hypotenuse", MathUtils::AdjacentFromHypotenuseAndAngle(2, 60), 1},
        {"adjacent from opposite", MathUtils::AdjacentFromOppositeAndAngle(3, 45), 3},
        {"hypotenuse", MathUtils::HypotenuseFromOppositeAndAdjacent(3, 4), 5},
        {"hypotenuse from opposite", MathUtils::HypotenuseFromOppositeAndAngle(1, 30), 2},
        {"hypotenuse from adjacent", MathUtils::HypotenuseFromAdjacentAndAngle(1, 60), 2},
        {"angle from opposite", MathUtils::AngleFromOppositeAndHypotenuse(1, 2), 30},
        {"angle from adjacent", MathUtils::AngleFromAdjacentAndHypotenuse(1, 2), 60},
        {"angle from legs", MathUtils::AngleFromOppositeAndAdjacent(3, 3), 45},
        {"sin2", MathUtils::Sin2(0.7f), std::sin(0.7f) * std::sin(0.7f)},
        {"cos2", MathUtils::Cos2(0.7f), std::cos(0.7f) * std::cos(0.7f)},
        {"tan2", MathUtils::Tan2(0.7f), std::tan(0.7f) * std::tan(0.7f)},
        {"sec", MathUtils::Sec(0.7f), 1 / std::cos(0.7f)},
        {"cosec", MathUtils::Cosec(0.7f), 1 / std::sin(0.7f)},
        {"cot", MathUtils::Cot(0.7f), 1 / std::tan(0.7f)},
        {"sinh", MathUtils::SinH(1.2f), std::sinh(1.2f)},
        {"cosh", MathUtils::CosH(1.2f), std::cosh(1.2f)},
        {"tanh", MathUtils::TanH(1.2f), std::tanh(1.2f)},
        {"tanh of a large value", MathUtils::TanH(100.0f), 1},
        {"sech", MathUtils::SecH(1.2f), 1 / std::cosh(1.2f)},
        {"cosech", MathUtils::CosecH(1.2f), 1 / std::sinh(1.2f)},
        {"coth", MathUtils::CotH(1.2f), 1 / std::tanh(1.2f)},
        {"asinh", MathUtils::ASinH(1.5f), std::asinh(1.5f)},
        {"acosh", MathUtils::ACosH(1.5f), std::acosh(1.5f)},
        {"atanh", MathUtils::ATanH(0.5f), std::atanh(0.5f)},
        {"atanh of 0", MathUtils::ATanH(0.0f), 0},
        {"atanh of a negative", MathUtils::ATanH(-0.5f), std::atanh(-0.5f)},
        {"asec", MathUtils::ASec(2.0f), std::acos(0.5f)},
        {"asec of a negative", MathUtils::ASec(-2.0f), std::acos(-0.5f)},
        {"acosec", MathUtils::ACosec(2.0f), std::asin(0.5f)},
        {"acosec of a negative", MathUtils::ACosec(-2.0f), std::asin(-0.5f)},
        {"acot", MathUtils::ACot(2.0f), std::atan(0.5f)},
        {"acot of 0", MathUtils::ACot(0.0f), 1.5707964f},
        {"asech", MathUtils::ASecH(0.5f), std::acosh(2.0f)},
        {"acosech", MathUtils::ACosecH(0.5f), std::asinh(2.0f)},
        {"acoth", MathUtils::ACotH(2.0f), std::atanh(0.5f)},
    };
    for (const Case& c : cases) {
        // The tolerance grows with the expected value above 1 and keeps a fixed floor below it, so
        // that results near 0 aren't held to an impossible precision.
        EXPECT_NEAR(c.got, c.expected, 2e-5f * std::max(1.0f, std::fabs(c.expected))) << c.name;
    }
    // sec(acos... ) round trips: the inverse functions really invert.
    for (float x : {1.5f, 3.0f, -4.0f}) {
        EXPECT_NEAR(MathUtils::Sec(MathUtils::ASec(x)), x, 1e-4f);
        EXPECT_NEAR(MathUtils::Cosec(MathUtils::ACosec(x)), x, 1e-4f);
        EXPECT_NEAR(MathUtils::Cot(MathUtils::ACot(x)), x, 1e-4f);
    }
}

TEST(MathUtils, RoundingToAnInterval) {
    // The value is divided by the interval, rounded with ties to even and multiplied back. So 12.5
    // by 5 is 2.5 intervals, which rounds to 2 and gives 10.
    EXPECT_EQ(MathUtils::RoundToNearest(2.5f, 1.0f), 2.0f);
    EXPECT_EQ(MathUtils::RoundToNearest(3.5f, 1.0f), 4.0f);
    EXPECT_EQ(MathUtils::RoundToNearest(-2.5f, 1.0f), -2.0f);
    EXPECT_EQ(MathUtils::RoundToNearest(12.5f, 5.0f), 10.0f);
    EXPECT_EQ(MathUtils::RoundToNearest(7, 5), 5);
    EXPECT_EQ(MathUtils::RoundToNearest(8, 5), 10);
    EXPECT_EQ(MathUtils::RoundToNearest(-7, 5), -5);
    EXPECT_EQ(MathUtils::FloorToNearest(7.0f, 5.0f), 5.0f);
    // Floor and ceil follow the number line, not the magnitude: -7 goes down to -10 and up to -5.
    // Integer division alone would truncate towards zero.
    EXPECT_EQ(MathUtils::FloorToNearest(-7, 5), -10);
    EXPECT_EQ(MathUtils::CeilToNearest(7.0f, 5.0f), 10.0f);
    EXPECT_EQ(MathUtils::CeilToNearest(-7, 5), -5);
    // The nearest float to INT_MAX is 2147483648, one past the largest int, so a conversion back
    // from float has to be limited.
    EXPECT_EQ(MathUtils::RoundToNearest(INT_MAX_, 1), INT_MAX_);  // saturates, no overflow
    // In steps of 0.5 the components are 0.52, -1.48 and 2.5 intervals, which round to 1, -1 and
    // 2.
    const Vector3 v = MathUtils::RoundToNearest(Vector3(0.26f, -0.74f, 1.25f), 0.5f);
    EXPECT_EQ(v.x, 0.5f);
    EXPECT_EQ(v.y, -0.5f);
    EXPECT_EQ(v.z, 1.0f);
    EXPECT_EQ(MathUtils::RoundToNearest(Vector2(2.5f, 3.5f), 1.0f).x, 2.0f);
    EXPECT_EQ(MathUtils::ReduceLength(3, 1), 2);
    EXPECT_EQ(MathUtils::ReduceLength(-3, 1), -2);
    // The reduction isn't stopped at zero: 0.5 less 1 crosses over to -0.5. In IncreaseLength,
    // zero counts as positive.
    EXPECT_EQ(MathUtils::ReduceLength(0.5f, 1), -0.5f);
    EXPECT_EQ(MathUtils::IncreaseLength(-3, 1), -4);
    EXPECT_EQ(MathUtils::IncreaseLength(0, 1), 1);
}

TEST(MathUtils, VolumeConversions) {
    // Silence has no finite decibel value, so -144 stands in for it. The way back gives about
    // 6.3e-8 and not 0, so a round trip of silence isn't exact.
    EXPECT_EQ(MathUtils::LinearToDecibel(0), -144);
    EXPECT_EQ(MathUtils::LinearToDecibel(1), 0);
    // Follows 20 * log10(0.5) = -6.0206.
    EXPECT_NEAR(MathUtils::LinearToDecibel(0.5f), -6.0206f, 1e-4f);
    EXPECT_NEAR(MathUtils::DecibelToLinear(-144), 6.3e-8f, 1e-9f);
    EXPECT_NEAR(MathUtils::DecibelToLinear(-6.0206f), 0.5f, 1e-5f);
    // Both volume curves limit their input to 0..1 first, so 2 behaves like full volume and -1
    // like silence.
    EXPECT_EQ(MathUtils::GetLogarithmicVolume(2), 1);
    EXPECT_EQ(MathUtils::GetLogarithmicVolume(-1), 0);
    EXPECT_NEAR(MathUtils::GetLogarithmicVolume(0.5f), 0.2471f, 1e-4f);
    EXPECT_NEAR(MathUtils::GetLinearVolume(0.2471f), 0.5f, 1e-3f);
    EXPECT_EQ(MathUtils::GetLinearVolume(3), 1);
    EXPECT_EQ(MathUtils::CalculateLogarithmicVolumeAttenuation(1, 4), 4);
    EXPECT_EQ(MathUtils::CalculateLogarithmicVolumeAttenuation(3, 4, 0.5f), 2);
    // The multiplier is a power of two around 0.4169: one unit more doubles it.
    EXPECT_NEAR(MathUtils::GetHDRColourIntensityMultiplier(0.4169f), 1, 1e-6f);
    EXPECT_NEAR(MathUtils::GetHDRColourIntensityMultiplier(1.4169f), 2, 1e-5f);
}

TEST(MathUtils, CombineHashcodesWrapsLikeThirtyTwoBitIntegers) {
    // The hash starts at 17, and each entry multiplies it by 31 and adds its value. A missing
    // value adds 0 but still multiplies, so one empty entry gives 17 * 31 = 527 and differs from
    // an empty list.
    EXPECT_EQ(MathUtils::CombineHashcodes({}), 17);
    const std::array<std::optional<int>, 1> oneNull{std::nullopt};
    EXPECT_EQ(MathUtils::CombineHashcodes(oneNull), 527);
    const std::array<std::optional<int>, 2> two{5, std::nullopt};
    EXPECT_EQ(MathUtils::CombineHashcodes(two), (17 * 31 + 5) * 31);
    const std::vector<std::optional<int>> many(10, INT_MAX_);
    // Kept unsigned because ten large values overflow 32 bits, which is well defined here but not
    // for a signed int.
    uint32_t h = 17;
    for (int i = 0; i < 10; ++i) {
        h = h * 31u + static_cast<uint32_t>(INT_MAX_);
    }
    EXPECT_EQ(MathUtils::CombineHashcodes(many), static_cast<int>(h));
}

TEST(MathUtils, FlatArrayIndicesRoundTrip) {
    const int width = 4, height = 3;
    for (int z = 0; z < 3; ++z) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int flat = MathUtils::Get1DArrayIndex(x, y, z, width, height);
                // x varies fastest, then y, then z. With width 4 and height 3, the cell (1, 2, 1)
                // is at 1 + 4 * (2 + 3) = 21, and the four functions below must take that number
                // apart again.
                EXPECT_EQ(flat, x + width * (y + z * height));
                const Vector3Int back = MathUtils::Get3DArrayIndex(flat, width, height);
                EXPECT_EQ(back, Vector3Int(x, y, z));
                EXPECT_EQ(MathUtils::Get3DArrayIndexX(flat, width, height), x);
                EXPECT_EQ(MathUtils::Get3DArrayIndexY(flat, width, height), y);
                EXPECT_EQ(MathUtils::Get3DArrayIndexZ(flat, width, height), z);
            }
        }
    }
    // With three arguments the last one is the width: 3 + 2 * 5 = 13.
    EXPECT_EQ(MathUtils::Get1DArrayIndex(3, 2, 5), 13);
    EXPECT_EQ(MathUtils::Get2DArrayIndex(13, 5), Vector2Int(3, 2));
    EXPECT_EQ(MathUtils::Get2DArrayXIndex(13, 5), 3);
    EXPECT_EQ(MathUtils::Get2DArrayYIndex(13, 5), 2);
    // INT_MIN divided by -1 is undefined for plain C++ ints, and so is its remainder. The
    // remainder must come out as 0 and the quotient must wrap to INT_MIN.
    EXPECT_EQ(MathUtils::Get2DArrayXIndex(INT_MIN_, -1), 0);  // no overflow trap
    EXPECT_EQ(MathUtils::Get2DArrayYIndex(INT_MIN_, -1), INT_MIN_);
    // Adds the absolute differences per axis: 3 + 4 = 7, and 3 + 3.5 = 6.5 for the float version.
    EXPECT_EQ(MathUtils::ManhattanDistance(Vector2Int(1, 5), Vector2Int(-2, 1)), 7);
    EXPECT_EQ(MathUtils::ManhattanDistance(Vector2(1, 5), Vector2(-2, 1.5f)), 6.5f);
}

}  // namespace
}  // namespace qm
