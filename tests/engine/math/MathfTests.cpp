/*
 * Fixes the results of the scalar maths helpers at the inputs where implementations tend to
 * differ: ties, range limits, NaN, infinities, signed zeros and zero lengths. Most tests loop over
 * a table of inputs and expected results and stream the input into the failure message, so a
 * broken row can be identified. Exact comparison is used where the result must match bit for bit
 * or be a whole number, and a tolerance where rounding may show. SmoothDamp is the one helper here
 * that carries state between calls, through its velocity argument.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/math/Mathf.h"

namespace qm {
namespace {

constexpr int32_t INT_MIN_VALUE = std::numeric_limits<int32_t>::min();
constexpr int32_t INT_MAX_VALUE = std::numeric_limits<int32_t>::max();
const float NaN = std::numeric_limits<float>::quiet_NaN();

TEST(Mathf, RoundsTiesToEven) {
    struct Case {
        float in;
        float rounded;
    };
    // 2.4999998f and 2.5000002f are the floats directly beside 2.5, so they show that just an
    // exact tie goes to the even neighbour. The expected -0.0f also matches 0.0f, since the two
    // compare equal.
    const Case cases[] = {{0.5f, 0.0f},  {1.5f, 2.0f},  {2.5f, 2.0f},   {3.5f, 4.0f},   {-0.5f, -0.0f},
                          {-1.5f, -2.0f}, {-2.5f, -2.0f}, {2.4999998f, 2.0f}, {2.5000002f, 3.0f}, {7.0f, 7.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Round(c.in), c.rounded) << c.in;
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int32_t>(c.rounded)) << c.in;
    }
}

// Converting an out-of-range or NaN float to int with a plain cast is undefined in C++, so these
// helpers must clamp to the int32_t limits and turn NaN into 0.
TEST(Mathf, FloatToIntConversionsAreDefinedForEveryInput) {
    struct Case {
        float in;
        // The cast column truncates toward zero, which differs from floor for negative input: -1.7
        // gives -1, not -2.
        int32_t floor, ceil, round, cast;
    };
    const float big = 2147483648.0f; // 2^31, just out of range
    // Floats just below 2^31 are 128 apart, so 2^31 - 128 = 2147483520 is the last one that
    // converts without clamping.
    const Case cases[] = {
        {1.7f, 1, 2, 2, 1},
        {-1.7f, -2, -1, -2, -1},
        {-2147483648.0f, INT_MIN_VALUE, INT_MIN_VALUE, INT_MIN_VALUE, INT_MIN_VALUE},
        {2147483520.0f, 2147483520, 2147483520, 2147483520, 2147483520}, // largest float below 2^31
        {big, INT_MAX_VALUE, INT_MAX_VALUE, INT_MAX_VALUE, INT_MAX_VALUE},
        {-3e9f, INT_MIN_VALUE, INT_MIN_VALUE, INT_MIN_VALUE, INT_MIN_VALUE},
        {Mathf::Infinity, INT_MAX_VALUE, INT_MAX_VALUE, INT_MAX_VALUE, INT_MAX_VALUE},
        {Mathf::NegativeInfinity, INT_MIN_VALUE, INT_MIN_VALUE, INT_MIN_VALUE, INT_MIN_VALUE},
        {NaN, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.round) << c.in;
        EXPECT_EQ(Mathf::SaturateToInt(c.in), c.cast) << c.in;
    }
    // A double can hold a fraction next to the int limits. Truncation comes out in range here, and
    // -2147483648.9 still ends at the minimum.
    EXPECT_EQ(Mathf::SaturateToInt(2147483647.9), INT_MAX_VALUE);
    EXPECT_EQ(Mathf::SaturateToInt(2147483646.9), 2147483646);
    EXPECT_EQ(Mathf::SaturateToInt(2147483648.0), INT_MAX_VALUE);
    EXPECT_EQ(Mathf::SaturateToInt(-2147483648.9), INT_MIN_VALUE);
    EXPECT_EQ(Mathf::SaturateToInt(-2147483647.9), -2147483647);
    EXPECT_EQ(Mathf::SaturateToInt(static_cast<double>(NaN)), 0);
}

TEST(Mathf, ApproximatelyAtItsThresholds) {
    const float denorm = std::numeric_limits<float>::denorm_min();
    struct Case {
        float a, b;
        bool expected;
    };
    // The difference must be less than the larger of 1e-6 times the bigger magnitude and the fixed
    // floor. At 1000 the limit is 0.001, so 0.0009 passes and 0.0011 fails. Equal infinities fail
    // because their difference is NaN, and a comparison with NaN is false.
    const Case cases[] = {
        {1.0f, 1.0f, true},
        {1.0f, 1.0f + 5e-7f, true},          // within 1e-6 relative
        {1.0f, 1.0000012f, false},           // just beyond
        {1000.0f, 1000.0009f, true},
        {1000.0f, 1000.0011f, false},
        {0.0f, 7.0f * denorm, true},         // below the 8 * denorm_min floor
        {0.0f, 8.0f * denorm, false},        // at the floor: strict <
        {0.0f, -0.0f, true},
        {NaN, NaN, false},
        {Mathf::Infinity, Mathf::Infinity, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    // Epsilon is the smallest positive denormal, not the gap between 1 and the next float.
    EXPECT_EQ(Mathf::Epsilon, denorm);
}

TEST(Mathf, ScalarHelpers) {
    // Zero of either sign counts as positive, so Sign gives 1 here and not 0.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
    // Equal ends leave no range to divide by, and the result is defined as 0.
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 9.0f), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    // The remaining distance 1 is below the step 3, so the result lands on the target and does not
    // reach 12.
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    // The curve is t * t * (3 - 2t): 0.0625 * 2.5 = 0.15625.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 1.0f, 0.25f), 0.15625f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 1.0f, 2.0f), 1.0f);
    // The true magnitude 2147483648 does not fit in int32_t, so the result saturates.
    EXPECT_EQ(Mathf::Abs(INT_MIN_VALUE), std::numeric_limits<int32_t>::max());
}

TEST(Mathf, WrappingAndAngles) {
    struct Case {
        float t, length, repeat, pingPong;
    };
    // Repeat floors toward minus infinity, so -0.5 wraps to 1.5. PingPong repeats over twice the
    // length and then folds: -0.5 wraps to 3.5 in 4, and 2 - |3.5 - 2| = 0.5. A zero length gives
    // 0 for both.
    const Case cases[] = {{5.5f, 2.0f, 1.5f, 1.5f}, {-0.5f, 2.0f, 1.5f, 0.5f}, {3.0f, 3.0f, 0.0f, 3.0f},
                          {1.0f, 0.0f, 0.0f, 0.0f},
                          // -1e-9 + 360 rounds to 360 itself, which wraps to 0.
                          {-1e-9f, 360.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.repeat) << c.t << " % " << c.length;
        EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, c.length), c.pingPong) << c.t << " % " << c.length;
    }
    // The result is always a valid index into length slots.
    EXPECT_LT(Mathf::FloorToInt(Mathf::Repeat(-1e-9f, 8.0f)), 8);
    // The mirror case for a negative length: 1e-9 - 8 rounds to -8 itself, which must wrap as
    // well.
    EXPECT_GT(Mathf::CeilToInt(Mathf::Repeat(1e-9f, -8.0f)), -8);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    // An exact half turn is reported as +180, not -180.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
    // The result is 350 + 20 * 0.5 and is not reduced to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // A step larger than the 20 degrees left returns the target as it was passed, 10 and not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
}

TEST(Mathf, PowersOfTwo) {
    struct Case {
        int32_t in, closest, next;
        bool isPower;
    };
    // 3 is equally far from 2 and 4 and goes up. For the largest int the next power, 2^31, does
    // not fit, so both functions stop at 2^30, which is below the input.
    const Case cases[] = {{0, 0, 0, false},   {-8, 0, 0, false},  {1, 1, 1, true},          {3, 4, 4, false},
                          {5, 4, 8, false},   {7, 8, 8, false},   {1024, 1024, 1024, true}, {1100, 1024, 2048, false},
                          {std::numeric_limits<int32_t>::max(), 1 << 30, 1 << 30, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.in), c.closest) << c.in;
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.in), c.next) << c.in;
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.in), c.isPower) << c.in;
    }
}

TEST(Mathf, TranscendentalsAreDoubleRoundedToFloat) {
    // Exact equality holds because the expected value is also computed in double and rounded to
    // float once; a float-only calculation could differ in the last bit.
    EXPECT_EQ(Mathf::Sin(1.0f), static_cast<float>(std::sin(1.0)));
    EXPECT_EQ(Mathf::Pow(2.0f, 0.5f), static_cast<float>(std::sqrt(2.0)));
    EXPECT_EQ(Mathf::Log(8.0f, 2.0f), 3.0f);
    EXPECT_EQ(Mathf::Log10(1000.0f), 3.0f);
    EXPECT_EQ(Mathf::Exp(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Atan2(1.0f, 1.0f), static_cast<float>(std::atan2(1.0, 1.0)));
    EXPECT_EQ(Mathf::Deg2Rad, 0.017453292f);
    EXPECT_EQ(Mathf::Rad2Deg, 57.29578f);
}

TEST(Mathf, SmoothDampApproachesWithoutOvershoot) {
    float velocity = 0.0f;
    float x = 0.0f;
    for (int i = 0; i < 200; ++i) {
        // Velocity is passed by reference and must survive between calls. The 200 steps cover
        // about 3.3 seconds, roughly 11 smoothing times, enough to settle within 1e-3.
        x = Mathf::SmoothDamp(x, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        ASSERT_LE(x, 10.0f);
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    // No time step: nothing moves.
    float v2 = 1.0f;
    EXPECT_EQ(Mathf::SmoothDamp(3.0f, 10.0f, v2, 0.3f, Mathf::Infinity, 0.0f), 3.0f);
    EXPECT_EQ(v2, 1.0f);
    // Speed limit: at most maxSpeed * smoothTime of change is chased per call.
    float v3 = 0.0f;
    // The limit cuts the change of 100 down to 1 * 1 = 1, so a single short step stays small.
    const float limited = Mathf::SmoothDamp(0.0f, 100.0f, v3, 1.0f, 1.0f, 0.1f);
    EXPECT_LT(limited, 0.2f);
}

} // namespace
} // namespace qm
