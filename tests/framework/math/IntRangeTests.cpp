/*
 * Checks an integer range with both ends included, which sets it apart from the float range in
 * wrapping, listing and random choice. Tables cover rounding and wrapping, and the tests at the
 * int limits make sure that sums, counts and exclusive upper bounds don't overflow. Random choice
 * is checked with scripted draws for exact results and with the seeded generator for reaching both
 * ends.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/math/Random.h"
#include "framework/math/IntRange.h"

namespace qm {
namespace {

constexpr int INT_MAX_ = std::numeric_limits<int>::max();
constexpr int INT_MIN_ = std::numeric_limits<int>::min();

TEST(IntRange, GetValueRoundsHalfToEven) {
    // A proportion of 0.5 is exact in binary, so 2.5, 1.5 and 3.5 are true ties and go to the even
    // neighbour. Rounding halves away from zero would give 3 in the first row and -3 for -2.5.
    struct Case {
        int min, max;
        float p;
        int expected;
    } const cases[] = {
        {0, 5, 0.5f, 2},   // 2.5 -> 2
        {0, 3, 0.5f, 2},   // 1.5 -> 2
        {0, 4, 0.5f, 2},
        {0, 7, 0.5f, 4},   // 3.5 -> 4
        {-5, 0, 0.5f, -2}, // -2.5 -> -2
        {0, 10, 0.26f, 3}, // 2.6 -> 3
        {0, 10, 1.7f, 10}, // proportion clamped
        {0, 10, -1.0f, 0},
        {10, 0, 0.25f, 8}, // reversed: 7.5 -> 8
    };
    for (const Case& c : cases) {
        const IntRange r(c.min, c.max);
        EXPECT_EQ(r.GetValue(c.p), c.expected) << c.min << ".." << c.max << " at " << c.p;
        EXPECT_EQ(r.Evaluate(c.p), c.expected);
    }
}

TEST(IntRange, WrapUsesAnInclusivePeriod) {
    // The period is max - min + 1, so 0..4 repeats every 5 and 4.9 stays as it is although it
    // exceeds max. For 3..5 the period is 3: 2 lies one below min and wraps to 5, and 9 is two
    // periods up and gives 3.
    struct Case {
        int min, max;
        float value, expected;
    } const cases[] = {
        {0, 4, 5.5f, 0.5f}, {0, 4, -0.5f, 4.5f}, {0, 4, -5.0f, 0.0f}, {0, 4, 5.0f, 0.0f},
        {0, 4, 4.9f, 4.9f}, {0, 4, 2.0f, 2.0f},  {3, 5, 2.0f, 5.0f},  {3, 5, 9.0f, 3.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(IntRange(c.min, c.max).Wrap(c.value), c.expected, 1e-5f) << c.min << ".." << c.max << " " << c.value;
    }
}

TEST(IntRange, ProportionClampAndContainment) {
    const IntRange r(0, 10);
    EXPECT_EQ(r.GetProportion(5), 0.5f);
    EXPECT_EQ(r.GetProportion(15), 1.0f);
    EXPECT_EQ(r.GetProportion(-2.0f), 0.0f);
    EXPECT_EQ(r.GetProportion(3), 0.3f);  // no integer division
    // An empty range gives 0 instead of dividing by its zero length.
    EXPECT_EQ(IntRange(2, 2).GetProportion(9), 0.0f);

    EXPECT_EQ(r.Clamp(-3), 0);
    EXPECT_EQ(r.Clamp(13), 10);
    EXPECT_EQ(r.Clamp(7), 7);
    EXPECT_EQ(r.Clamp(7.9f), 7);
    EXPECT_EQ(IntRange(-5, 5).Clamp(-2.5f), -3);  // floored, not truncated
    EXPECT_EQ(r.Clamp(99.0f), 10);

    EXPECT_TRUE(r.InRange(0));
    EXPECT_TRUE(r.InRange(10));
    EXPECT_FALSE(r.InRange(11));
    // The float overload compares without converting to int first. Truncating 10.5 to 10 would
    // wrongly let it in.
    EXPECT_TRUE(r.InRange(10.0f));
    EXPECT_FALSE(r.InRange(10.5f));
    EXPECT_FALSE(r.Contains(std::numeric_limits<float>::quiet_NaN()));
}

TEST(IntRange, IntegerSumsWrapInsteadOfOverflowing) {
    EXPECT_EQ(IntRange(1, 4).AverageValue(), 2.5f);
    // The true length 4294967295 wraps to -1. In the next check the sum of the ends wraps to -2
    // before it is halved, giving -1.
    EXPECT_EQ(IntRange(INT_MIN_, INT_MAX_).Length(), -1);
    EXPECT_EQ(IntRange(INT_MAX_, INT_MAX_).AverageValue(), -1.0f);
}

TEST(IntRange, GetValues) {
    EXPECT_EQ(IntRange(3, 5).GetValues(), (std::vector<int>{3, 4, 5}));
    // Passing false leaves out both ends, so a single-value range yields nothing.
    EXPECT_EQ(IntRange(3, 5).GetValues(false), (std::vector<int>{4}));
    EXPECT_EQ(IntRange(3, 3).GetValues(), (std::vector<int>{3}));
    EXPECT_TRUE(IntRange(3, 3).GetValues(false).empty());
    // A loop that ran while v <= max would never stop here, since no int exceeds INT_MAX.
    EXPECT_EQ(IntRange(INT_MAX_ - 1, INT_MAX_).GetValues(), (std::vector<int>{INT_MAX_ - 1, INT_MAX_}));
    try {
        (void)IntRange(5, 3).GetValues();
        FAIL() << "a reversed range has no values";
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "capacity");
    }
}

TEST(IntRange, ChooseRandomIncludesTheMaximum) {
    {
        // The inner block ends the script before the seeded draws that follow.
        ScopedRandomScript script;
        script.Int(6);
        EXPECT_EQ(IntRange(2, 6).ChooseRandom(), 6);
    }
    Random::InitState(99);
    bool sawMax = false;
    // With four equally likely values, 300 draws miss the 3 with a chance of about 0.75 to the
    // power 300, and the fixed seed makes the outcome repeatable.
    for (int i = 0; i < 300; ++i) {
        const int v = IntRange(0, 3).ChooseRandom();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 3);
        sawMax = sawMax || v == 3;
        EXPECT_EQ(IntRange(2, 2).ChooseRandom(), 2);
    }
    EXPECT_TRUE(sawMax);
}

TEST(IntRange, ChooseRandomReachesBothEndsAtTheLimitsAndNeverDrawsForAnEmptyRange) {
    // The first pair has no int above its maximum to serve as an exclusive bound, and the second
    // has none below its minimum to shift down to. The third crosses zero.
    struct Case {
        int min, max;
    } const cases[] = {{INT_MAX_ - 1, INT_MAX_}, {INT_MIN_, INT_MIN_ + 1}, {-1, 0}};
    Random::InitState(5);
    for (const Case& c : cases) {
        bool sawMin = false, sawMax = false;
        for (int i = 0; i < 64; ++i) {
            const int v = IntRange(c.min, c.max).ChooseRandom();
            ASSERT_TRUE(v == c.min || v == c.max) << v;
            sawMin = sawMin || v == c.min;
            sawMax = sawMax || v == c.max;
        }
        EXPECT_TRUE(sawMin && sawMax) << c.min << ".." << c.max;
    }
    // A reversed range is empty and gives its minimum; an empty script would
    // throw on a draw.
    ScopedRandomScript script;
    EXPECT_EQ(IntRange(5, 2).ChooseRandom(), 5);
    EXPECT_EQ(IntRange(INT_MAX_, INT_MIN_).ChooseRandom(), INT_MAX_);
    EXPECT_EQ(script.draws(), 0);
    // The scripted 7 stands for a draw from the shifted interval, so the result is 7 + 1.
    script.Int(7);
    EXPECT_EQ(IntRange(3, INT_MAX_).ChooseRandom(), 8);  // drawn from [2, INT_MAX), shifted up
}

TEST(IntRange, Equality) {
    EXPECT_EQ(IntRange(1, 2), IntRange(1, 2));
    EXPECT_NE(IntRange(1, 2), IntRange(2, 1));
    EXPECT_EQ(IntRange(1, 2).GetHashCode(), IntRange(1, 2).GetHashCode());
    // The hash depends on which end holds which value, so a plain sum or xor of the ends would
    // fail.
    EXPECT_NE(IntRange(1, 2).GetHashCode(), IntRange(2, 1).GetHashCode());
}

}  // namespace
}  // namespace qm
