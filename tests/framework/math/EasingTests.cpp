/*
 * Checks the easing curves in three layers: the raw functions from 0 to 1, the dispatch from an
 * enumeration value to its function, and the overloads that apply a curve between two numbers,
 * vectors, colours or rotations. General rules, such as clamped time, end points and symmetry, are
 * run over many curves, while selected values are worked out from the formulas. The last case runs
 * a curve forwards and then back within a single unit of time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/reflect/Type.h"
#include "framework/math/Easing.h"

namespace qm {
namespace {

using F = Easing::Functions;

// Loops cast each number below this to an EasingType, so the values must be contiguous from 0; the
// registration test ties the count to the enumeration.
constexpr int CURVE_COUNT = 41;

EasingType ByValue(int value) { return static_cast<EasingType>(value); }

TEST(Easing, EveryCurveRunsFromZeroToOne) {
    for (int i = 0; i < CURVE_COUNT; ++i) {
        const EasingType type = ByValue(i);
        // The decaying sine of these two is not quite 0 at the start, so their values are pinned
        // separately after the loop.
        if (type != EasingType::ElasticIn && type != EasingType::ElasticInOut) {
            EXPECT_NEAR(Easing::Ease(0.0f, type), 0.0f, 1e-6f) << "type " << i;
        }
        EXPECT_NEAR(Easing::Ease(1.0f, type), 1.0f, 1e-6f) << "type " << i;
        // Time outside 0 to 1 gives exactly the end values, with no extrapolation.
        EXPECT_EQ(Easing::Ease(-3.0f, type), Easing::Ease(0.0f, type)) << "type " << i;
        EXPECT_EQ(Easing::Ease(7.0f, type), Easing::Ease(1.0f, type)) << "type " << i;
    }
    EXPECT_NEAR(Easing::Ease(0.0f, EasingType::ElasticIn), -0.00049f, 1e-5f);
    EXPECT_NEAR(Easing::Ease(0.0f, EasingType::ElasticInOut), 0.000085f, 1e-6f);
    // Just past the middle the second half begins at 0.5 + 0.5 * ElasticIn(0), that is 0.5 -
    // 0.000244 = 0.49976.
    EXPECT_NEAR(F::ElasticOutIn(0.5f + 1e-6f), 0.49976f, 1e-5f);
}

// The numbers themselves are pinned, so reordering the enumeration fails here. After Linear at 0
// each family takes four values in the order In, Out, InOut, OutIn: SineIn is 5 and CubicOut is 9
// + 1 = 10.
TEST(Easing, TypeValuesDispatchToTheirCurves) {
    struct Case {
        EasingType type;
        int value;
        float (*curve)(float);
    } const cases[] = {
        {EasingType::Linear, 0, &F::Linear},
        {EasingType::ExponentialOutIn, 4, &F::ExponentialOutIn},
        {EasingType::SineIn, 5, &F::SineIn},
        {EasingType::CubicOut, 10, &F::CubicOut},
        {EasingType::QuinticInOut, 15, &F::QuinticInOut},
        {EasingType::CircularOutIn, 20, &F::CircularOutIn},
        {EasingType::ElasticIn, 21, &F::ElasticIn},
        {EasingType::QuadraticIn, 25, &F::QuadraticIn},
        {EasingType::QuarticOutIn, 32, &F::QuarticOutIn},
        {EasingType::BackIn, 33, &F::BackIn},
        {EasingType::BounceIn, 37, &F::BounceIn},
        {EasingType::BounceOutIn, 40, &F::BounceOutIn},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(c.type), c.value);
        for (float t : {0.1f, 0.3f, 0.62f, 0.9f}) {
            // Exact equality is right because the dispatcher should call the same function with
            // the same argument.
            EXPECT_EQ(Easing::Ease(t, c.type), c.curve(t)) << "type " << c.value << " at " << t;
        }
    }
    // An unknown type falls back to linear and still clamps time, so 1.3 gives 1.
    EXPECT_EQ(Easing::Ease(0.3f, ByValue(99)), 0.3f);
    EXPECT_EQ(Easing::Ease(1.3f, ByValue(-1)), 1.0f);
}

TEST(Easing, TypeIsARegisteredEnumeration) {
    const Type& type = TypeOf<EasingType>();
    ASSERT_TRUE(type.IsEnum());
    ASSERT_EQ(type.EnumValues().size(), static_cast<size_t>(CURVE_COUNT));
    EXPECT_EQ(type.EnumName(10), "CubicOut");
    EXPECT_EQ(type.EnumName(40), "BounceOutIn");
    // Starts at a value no curve has, so the check after parsing proves that the call wrote its
    // result.
    int64_t value = -1;
    EXPECT_TRUE(type.TryParseEnum("QuadraticInOut", value));
    EXPECT_EQ(value, 27);
}

// Expected values follow the formulas. CircularIn(0.6) is 1 - sqrt(1 - 0.36) = 0.2, and
// BackIn(0.5) is 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975. The bounce rows take one sample
// from each of its four arcs: at 0.5 the second arc is centred on 1.5 / 2.75, so the squared
// offset is 0.0020661.
TEST(Easing, KnownValues) {
    const float pi = 3.1415927f;
    struct Case {
        const char* name;
        float got, expected;
    } const cases[] = {
        {"quadratic in", F::QuadraticIn(0.5f), 0.25f},
        {"quadratic out", F::QuadraticOut(0.5f), 0.75f},
        {"cubic in", F::CubicIn(0.5f), 0.125f},
        {"cubic out", F::CubicOut(0.5f), 0.875f},
        {"quartic out", F::QuarticOut(0.5f), 0.9375f},
        {"quintic in", F::QuinticIn(0.5f), 0.03125f},
        {"sine in-out", F::SineInOut(0.25f), 0.5f * (1 - std::cos(pi / 4))},
        {"sine out-in", F::SineOutIn(0.25f), 0.5f * std::sin(pi / 4)},
        {"circular in", F::CircularIn(0.6f), 0.2f},
        {"exponential in", F::ExponentialIn(0.5f), std::pow(2.0f, -5.0f)},
        {"exponential out", F::ExponentialOut(0.5f), 1 - std::pow(2.0f, -5.0f)},
        {"back in dips below zero", F::BackIn(0.5f), -0.0876975f},
        {"back out overshoots", F::BackOut(0.5f), 1.0876975f},
        {"bounce out first arc", F::BounceOut(0.2f), 7.5625f * 0.04f},
        {"bounce out second arc", F::BounceOut(0.5f), 7.5625f * 0.0020661157f + 0.75f},
        {"bounce out third arc", F::BounceOut(0.85f), 7.5625f * 0.0010123967f + 0.9375f},
        {"bounce out last arc", F::BounceOut(0.97f), 7.5625f * 0.00023884297f + 0.984375f},
        {"elastic out", F::ElasticOut(0.1f), 0.5f * std::sin(0.025f * 2 * pi / 0.3f) + 1},
        {"elastic in", F::ElasticIn(0.9f), -0.5f * std::sin(-0.175f * 2 * pi / 0.3f)},
        {"quartic in-out upper half", F::QuarticInOut(0.75f), 1 - 0.5f * 0.0625f},
        {"circular out", F::CircularOut(0.4f), 0.8f},
        {"bounce in", F::BounceIn(0.2f), 1 - F::BounceOut(0.8f)},
        {"quadratic out-in first half", F::QuadraticOutIn(0.25f), 0.5f * F::QuadraticOut(0.5f)},
        {"quadratic out-in second half", F::QuadraticOutIn(0.75f), 0.5f + 0.5f * F::QuadraticIn(0.5f)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.got, c.expected, 1e-5f) << c.name;
    }
}

// Each in-out curve is point-symmetric about (0.5, 0.5), so values at t and 1 - t add up to 1:
// QuadraticInOut gives 0.18 at 0.3 and 0.82 at 0.7.
TEST(Easing, InOutCurvesPassTheMiddleAndAreSymmetric) {
    const EasingType inOut[] = {EasingType::QuadraticInOut, EasingType::CubicInOut,      EasingType::QuarticInOut,
                                EasingType::QuinticInOut,   EasingType::SineInOut,       EasingType::CircularInOut,
                                EasingType::ExponentialInOut, EasingType::BackInOut,     EasingType::BounceInOut};
    for (EasingType type : inOut) {
        EXPECT_NEAR(Easing::Ease(0.5f, type), 0.5f, 1e-5f) << static_cast<int>(type);
        for (float t : {0.1f, 0.3f, 0.45f}) {
            EXPECT_NEAR(Easing::Ease(t, type) + Easing::Ease(1 - t, type), 1.0f, 2e-5f)
                << static_cast<int>(type) << " at " << t;
        }
    }
    // ElasticInOut is checked at its middle only, apart from the symmetry loop.
    EXPECT_NEAR(Easing::Ease(0.5f, EasingType::ElasticInOut), 0.5f, 1e-5f);
}

TEST(Easing, BounceIsContinuousAtEveryJoin) {
    for (float join : {1 / 2.75f, 2 / 2.75f, 2.5f / 2.75f}) {
        // nextafter gives the largest float below the join, which is still evaluated by the
        // earlier arc. At 1/2.75 both formulas reach 1: 7.5625 / 2.75² on one side, 0.25 + 0.75 on
        // the other.
        const float below = F::BounceOut(std::nextafter(join, 0.0f));
        const float at = F::BounceOut(join);
        EXPECT_NEAR(below, at, 1e-4f) << join;
    }
    EXPECT_EQ(F::BounceOut(1.0f), 1.0f);
}

TEST(Easing, InterpolatedValues) {
    // Plain numbers are not clamped after easing, so a Back curve can leave the interval: 10 *
    // -0.0876975.
    EXPECT_NEAR(Easing::Ease(0.0f, 10.0f, 0.5f, EasingType::BackIn), -0.876975f, 1e-4f);
    EXPECT_EQ(Easing::Ease(2.0f, 4.0f, 0.5f, EasingType::QuadraticIn), 2.5f);
    const Vector3 v = Easing::Ease(Vector3(0, 0, 0), Vector3(2, 4, -8), 0.5f, EasingType::CubicIn);
    // CubicIn(0.5) is 0.125, applied to each component.
    EXPECT_EQ(v, Vector3(0.25f, 0.5f, -1.0f));
    const Vector2 w = Easing::Ease(Vector2(1, 1), Vector2(3, 5), 1.0f, EasingType::SineIn);
    EXPECT_EQ(w, Vector2(3, 5));

    // Colours clamp the eased value, so Back does not undershoot.
    const Color from(0.2f, 0.4f, 0.6f, 1.0f);
    const Color to(1, 1, 1, 0);
    const Color c = Easing::Ease(from, to, 0.5f, EasingType::BackIn);
    EXPECT_EQ(c.r, from.r);
    EXPECT_EQ(c.a, from.a);
    const Color mid = Easing::Ease(from, to, 0.5f, EasingType::Linear);
    EXPECT_NEAR(mid.g, 0.7f, 1e-6f);

    // Rotations go through the clamping slerp.
    const Quaternion a(0, 0, 0, 1);
    const Quaternion b = Quaternion::AngleAxis(90.0f, Vector3(0, 0, 1));
    EXPECT_NEAR(Quaternion::Angle(a, Easing::Ease(a, b, 0.5f, EasingType::Linear)), 45.0f, 0.01f);
    // The eased value is negative here and is clamped to 0, so the rotation stays at its start.
    EXPECT_NEAR(Quaternion::Angle(a, Easing::Ease(a, b, 0.5f, EasingType::BackIn)), 0.0f, 0.01f);
}

// The first half of the time runs to the end value and the second half returns. At t = 0.75 half
// of the return is left, so CubicOut(0.5) = 0.875 of the distance 2 gives 1.75.
TEST(Easing, ThereAndBack) {
    struct Case {
        float t;
        EasingType type;
        float expected;
    } const cases[] = {
        {0.25f, EasingType::Linear, 1},       {0.5f, EasingType::Linear, 2},      {0.75f, EasingType::Linear, 1},
        {1.0f, EasingType::Linear, 0},        {0.0f, EasingType::CubicOut, 0},    {0.5f, EasingType::CubicOut, 2},
        {0.75f, EasingType::CubicOut, 1.75f}, {-0.5f, EasingType::CubicOut, 0},   {1.5f, EasingType::CubicOut, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Easing::EaseThereAndBack(0.0f, 2.0f, c.t, c.type), c.expected, 1e-6f)
            << c.t << " type " << static_cast<int>(c.type);
    }
    EXPECT_EQ(Easing::EaseThereAndBack(0.0f, 1.0f, 0.75f, EasingType::CubicOut), F::CubicOut(0.5f));
    // Separate curves for each leg.
    EXPECT_EQ(Easing::EaseThereAndBack(0.0f, 1.0f, 0.25f, EasingType::QuadraticIn, EasingType::Linear), 0.25f);
    // The return leg uses the second curve: Linear at 0.5 gives 0.5, where QuadraticIn would have
    // given 0.25.
    EXPECT_EQ(Easing::EaseThereAndBack(0.0f, 1.0f, 0.75f, EasingType::QuadraticIn, EasingType::Linear), 0.5f);
    const Vector3 foot = Easing::EaseThereAndBack(Vector3(0, 0, 0), Vector3(0, 1, 0), 0.25f, EasingType::CubicOut);
    // A quarter of the time is half of the outward leg, hence CubicOut(0.5) = 0.875.
    EXPECT_NEAR(foot.y, 0.875f, 1e-6f);
    const Vector2 leg = Easing::EaseThereAndBack(Vector2(0, 0), Vector2(4, 0), 0.75f, EasingType::QuadraticIn,
                                                 EasingType::Linear);
    EXPECT_NEAR(leg.x, 2.0f, 1e-6f);
}

}  // namespace
}  // namespace qm
