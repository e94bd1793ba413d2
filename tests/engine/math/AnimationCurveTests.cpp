/*
 * Checks curve evaluation and key editing against values worked out by hand. Between two keys the
 * curve is a cubic Hermite segment, shaped by the tangent leaving the left key and the one
 * arriving at the right key; outside the keys it holds the end values. Evaluation relies on keys
 * that are sorted by time with no time used twice, and construction and the editing calls keep
 * them so.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/math/AnimationCurve.h"
#include "engine/base/Exceptions.h"

namespace qm {
namespace {

TEST(AnimationCurve, EvaluatesAtBetweenAndBeyondKeys) {
    // Flat tangents: a smooth step between the keys.
    const AnimationCurve curve{{0.0f, 1.0f}, {2.0f, 3.0f}, {4.0f, -1.0f}};
    struct Case {
        float time, value;
    };
    // For time 0.5 in the segment from 0 to 2, t is 0.25 and 3t² - 2t³ = 0.15625, so the value is
    // 1 + 2 * 0.15625 = 1.3125. A NaN time reads the first key.
    const Case cases[] = {
        {-5.0f, 1.0f}, {0.0f, 1.0f}, {0.5f, 1.3125f}, // h01(0.25) = 0.15625 of the rise of 2
        {1.0f, 2.0f},  {2.0f, 3.0f}, {3.0f, 1.0f},    {4.0f, -1.0f}, {99.0f, -1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.value) << c.time;
}

TEST(AnimationCurve, HermiteUsesTheTangentsScaledByTheSegmentLength) {
    // Slope 1 leaving (0, 0) and arriving at (2, 0): h10 * 2 * 1 + h11 * 2 * 1 at t = 0.5.
    const AnimationCurve curve{{0.0f, 0.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 1.0f, 0.0f}};
    // At the midpoint the two tangent weights are 0.125 and -0.125 and cancel out; at t = 0.25
    // below they are 0.140625 and -0.046875.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 2.0f * (0.140625f - 0.046875f));
    const AnimationCurve line = AnimationCurve::Linear(1.0f, 10.0f, 3.0f, 20.0f);
    for (float t : {1.0f, 1.5f, 2.0f, 2.9f}) EXPECT_NEAR(line.Evaluate(t), 10.0f + (t - 1.0f) * 5.0f, 1e-4f) << t;
    EXPECT_EQ(line.Evaluate(0.0f), 10.0f);
    EXPECT_EQ(line.Evaluate(5.0f), 20.0f);
}

TEST(AnimationCurve, FactoriesAndDegenerateCurves) {
    EXPECT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
    const AnimationCurve single{{2.0f, 7.0f}};
    for (float t : {-1.0f, 2.0f, 9.0f}) EXPECT_EQ(single.Evaluate(t), 7.0f);
    // Equal start and end times would leave a segment of length zero to divide by, so the
    // factories return a single key.
    EXPECT_EQ(AnimationCurve::Linear(1.0f, 2.0f, 1.0f, 5.0f).length(), 1);
    EXPECT_EQ(AnimationCurve::EaseInOut(3.0f, 2.0f, 3.0f, 5.0f).length(), 1);
    const AnimationCurve constant = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    for (float t : {0.0f, 0.3f, 1.0f}) EXPECT_EQ(constant.Evaluate(t), 1.0f);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 1.0f - ease.Evaluate(0.75f));
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f); // eases in
    // An infinite tangent holds the value until the next key.
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step{{0.0f, 1.0f, 0.0f, inf}, {1.0f, 5.0f, inf, 0.0f}};
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
    // Keys at NaN times are dropped; a key at infinity makes a held last segment.
    const AnimationCurve odd{{std::numeric_limits<float>::quiet_NaN(), 9.0f}, {0.0f, 2.0f, 0.0f, 1.0f}, {inf, 4.0f}};
    EXPECT_EQ(odd.length(), 2);
    // The segment from 0 to infinity has no finite length to scale a tangent by, so it holds 2 in
    // spite of the outgoing slope of 1.
    EXPECT_EQ(odd.Evaluate(1e30f), 2.0f);
}

TEST(AnimationCurve, KeysStaySortedAndUnique) {
    AnimationCurve curve({{2.0f, 20.0f}, {0.0f, 0.0f}});
    EXPECT_EQ(curve[0].time, 0.0f);
    // AddKey returns the index where the key lands, or -1 if the time is taken or NaN.
    EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 1);
    EXPECT_EQ(curve.AddKey(1.0f, 99.0f), -1);
    EXPECT_EQ(curve.AddKey(std::numeric_limits<float>::quiet_NaN(), 1.0f), -1);
    EXPECT_EQ(curve.AddKey(Keyframe(5.0f, 50.0f)), 3);
    EXPECT_EQ(curve.length(), 4);
    // Moving a key sorts it again and returns its new index: from last, at time 5, to first, at
    // time -1.
    EXPECT_EQ(curve.MoveKey(3, Keyframe(-1.0f, -10.0f)), 0);
    EXPECT_EQ(curve.keys().front(), Keyframe(-1.0f, -10.0f));
    EXPECT_EQ(curve.MoveKey(0, Keyframe(2.0f, 0.0f)), 0); // 2 is taken: unchanged
    // The times are now -1, 0, 1, 2, so this drops 0 and leaves 1 at index 1.
    curve.RemoveKey(1);
    EXPECT_EQ(curve.length(), 3);
    EXPECT_EQ(curve[1].time, 1.0f);
    EXPECT_THROW(curve.RemoveKey(3), IndexOutOfRangeException);
    EXPECT_THROW(curve[-1], IndexOutOfRangeException);
    EXPECT_THROW(curve.MoveKey(7, Keyframe()), IndexOutOfRangeException);
    curve.SetKeys({{3.0f, 1.0f}, {1.0f, 2.0f}});
    EXPECT_EQ(curve.keys()[0].time, 1.0f);
    EXPECT_EQ(curve, AnimationCurve({{1.0f, 2.0f}, {3.0f, 1.0f}}));
}

} // namespace
} // namespace qm
