/*
 * Checks the random helpers in two ways. Where an exact result matters, a ScopedRandomScript
 * queues float and int draws in the order the helper takes them, so a test pins the draw order as
 * well as the result, and a final remaining() of 0 shows the queue was used up. Where a range or
 * distribution matters, the generator is seeded with InitState so that runs repeat. The Gaussian
 * tests then go from the sampler's tables through its accept and reject paths to its statistics. A
 * helper that takes its draws in another order or number breaks the scripted tests, even if its
 * results stay well distributed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/math/Random.h"
#include "engine/reflect/TypeMacros.h"
#include "framework/math/Box3.h"
#include "framework/math/GaussianSampler.h"
#include "framework/math/RandomUtils.h"

namespace qm {

// Declared out of value order, with a value above INT_MAX when unsigned.
enum class TestSuit : int32_t { Spades = 2, Hearts = 0, Clubs = -1, Diamonds = 1 };
QM_DECLARE_ENUM(TestSuit)
QM_REGISTER_ENUM(TestSuit) {
    // This order (2, 0, -1, 1) is neither signed nor unsigned ascending, so the enum tests below
    // can tell value order from registration order.
    e.Name("TestSuit")
        .Value("Spades", TestSuit::Spades)
        .Value("Hearts", TestSuit::Hearts)
        .Value("Clubs", TestSuit::Clubs)
        .Value("Diamonds", TestSuit::Diamonds);
}

namespace {

using RU = RandomUtils;

TEST(RandomUtils, SmallChoicesFollowTheDraws) {
    ScopedRandomScript script;
    // CoinToss is true strictly below 0.5. Sign turns the high draw 0.9 into +1, and Chance(p)
    // needs draw < p, so a draw of 0.3 fails against 0.3 but passes against 0.30001.
    script.Value(0.49f).Value(0.5f).Value(0.2f).Value(0.9f).Value(0.3f).Value(0.3f);
    EXPECT_TRUE(RU::CoinToss());
    EXPECT_FALSE(RU::CoinToss());
    EXPECT_EQ(RU::CoinToss(std::string("a"), std::string("b")), "a");
    EXPECT_EQ(RU::Sign(), 1);
    EXPECT_FALSE(RU::Chance(0.3f));
    EXPECT_TRUE(RU::Chance(0.30001f));
    script.Value(1.0f).Value(0.999f).Value(0.0f);
    EXPECT_FALSE(RU::Chance(1.0f));  // a draw of exactly 1
    EXPECT_TRUE(RU::Chance(2.0f));
    EXPECT_FALSE(RU::Chance(-1.0f));
    // Nine calls use nine queued draws: even the chances outside 0 to 1 take one.
    EXPECT_EQ(script.remaining(), 0);
}

TEST(RandomUtils, IntegerChoicesUseTheEngineRange) {
    Random::InitState(7);
    for (int i = 0; i < 200; ++i) {
        const int roll = RU::DiceRoll();
        EXPECT_GE(roll, 1);
        EXPECT_LE(roll, 6);
        // The upper bound is exclusive, so a bound of 1 leaves 0 as the one possible result.
        EXPECT_EQ(RU::ChooseInt(1), 0);
    }
    // Installed after the loop so that the rolls above come from the seeded generator.
    ScopedRandomScript script;
    script.Int(2).Int(1).Int(0);
    const std::vector<std::string> list = {"a", "b", "c"};
    EXPECT_EQ(RU::ChooseIndex(list), 2);
    EXPECT_EQ(RU::Choose(list), "b");
    const int array[] = {10, 20};
    EXPECT_EQ(RU::ChooseOne(std::span<const int>(array)), 10);
    script.Int(0);
    EXPECT_THROW(RU::Choose(std::vector<int>{}), IndexOutOfRangeException);
}

TEST(RandomUtils, SetsAndExclusions) {
    ScopedRandomScript script;
    // Picked items leave the pool: index 1 of {5, 6, 7} is 6, index 1 of {5, 7} is 7, then 5 is
    // left.
    script.Int(1).Int(1).Int(0);
    EXPECT_EQ(RU::ChooseSet(3, std::vector<int>{5, 6, 7}), (std::vector<int>{6, 7, 5}));
    // The third pick finds an empty pool and throws, but it has already taken its draw, as the
    // remaining() check at the end confirms.
    script.Int(0).Int(0).Int(0);
    EXPECT_THROW(RU::ChooseSet(3, std::vector<int>{5, 6}), IndexOutOfRangeException);

    // Exclusion works by redrawing from the full list: index 0 gives 1 and index 2 gives 3, both
    // rejected, then index 1 gives 2.
    script.Int(0).Int(2).Int(1);
    const int before = script.intDraws();
    EXPECT_EQ(RU::ChooseExluding(std::vector<int>{1, 2, 3}, std::vector<int>{1, 3}), 2);
    EXPECT_EQ(script.intDraws() - before, 3);
    // With no permitted value, redrawing could not end, so the call must throw. The duplicate 1
    // shows that comparing list lengths would not detect this.
    EXPECT_THROW(RU::ChooseExluding(std::vector<int>{1, 1}, std::vector<int>{1}), ArgumentException);
    EXPECT_THROW(RU::ChooseExluding(std::vector<int>{}, std::vector<int>{}), IndexOutOfRangeException);
    EXPECT_EQ(script.remaining(), 0);
}

TEST(RandomUtils, ShuffleBagChoicesRepeatNothingWithinACycle) {
    Random::InitState(11);
    const std::vector<int> picks = RU::Choose(6, std::vector<int>{1, 2, 3});
    ASSERT_EQ(picks.size(), 6u);
    EXPECT_EQ(std::set<int>(picks.begin(), picks.begin() + 3), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(std::set<int>(picks.begin() + 3, picks.end()), (std::set<int>{1, 2, 3}));
    // The last pick of one cycle and the first of the next are also expected to differ for this
    // seed.
    EXPECT_NE(picks[2], picks[3]);
}

TEST(RandomUtils, WeightedChoices) {
    // The weights {0, 2, 0, 1} sum to 3, so draw * 3 is located in the running total: 0.66 gives
    // 1.98, inside the first 2, and 0.667 gives 2.001, past it. The end draws 0 and 1 must still
    // land on entries with a positive weight.
    struct Case {
        float draw;
        int index;
    } const cases[] = {{0, 1}, {0.66f, 1}, {0.667f, 3}, {0.99f, 3}, {1.0f, 3}};
    for (const Case& c : cases) {
        ScopedRandomScript script;
        script.Value(c.draw);
        std::vector<float> weights = {0, 2, 0, 1};
        EXPECT_EQ(RU::ChooseIndexWeighted(weights), c.index) << c.draw;
    }
    ScopedRandomScript script;
    // Negative weights are set to 0 in the caller's own vector, so -5 neither lowers the total nor
    // survives the call.
    script.Value(0.0f).Value(0.9f);
    std::vector<float> negative = {-5, 1};
    EXPECT_EQ(RU::ChooseIndexWeighted(negative), 1);
    EXPECT_EQ(negative[0], 0.0f);
    std::vector<float> weights = {1, 1};
    EXPECT_EQ(RU::ChooseWeighted(std::vector<char>{'x', 'y'}, weights), 'y');
    std::vector<float> zeros = {0, -1};
    try {
        RU::ChooseIndexWeighted(zeros);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Error choosing value: All probability weights are zero.");
    }
}

TEST(RandomUtils, EnumChoicesListValuesInUnsignedOrder) {
    // Ascending as unsigned: Hearts 0, Diamonds 1, Spades 2, Clubs 0xFFFFFFFF.
    ScopedRandomScript script;
    script.Int(0).Int(1).Int(2).Int(3);
    EXPECT_EQ(RU::ChooseEnumValue<TestSuit>(), TestSuit::Hearts);
    EXPECT_EQ(RU::ChooseEnumValue<TestSuit>(), TestSuit::Diamonds);
    EXPECT_EQ(RU::ChooseEnumValue<TestSuit>(), TestSuit::Spades);
    EXPECT_EQ(RU::ChooseEnumValue<TestSuit>(), TestSuit::Clubs);
    // The weights pair with the same unsigned order, so the fourth belongs to Clubs. In
    // registration order it would be Diamonds.
    script.Value(0.5f);
    std::vector<float> weights = {0, 0, 0, 1};
    EXPECT_EQ(RU::ChooseEnumValue<TestSuit>(weights), TestSuit::Clubs);
    // Unlike ChooseExluding, this filters first and draws once: {Diamonds, Clubs} remain, and
    // index 1 is Clubs. Redrawing from the full list would have returned Diamonds.
    script.Int(1);
    EXPECT_EQ(RU::ChooseEnumValueExluding(std::vector<TestSuit>{TestSuit::Hearts, TestSuit::Spades}), TestSuit::Clubs);
    // Excluding every value leaves an empty list to index, hence a different exception from the
    // list version's ArgumentException.
    script.Int(0);
    EXPECT_THROW(RU::ChooseEnumValueExluding(std::vector<TestSuit>{TestSuit::Hearts, TestSuit::Spades, TestSuit::Clubs,
                                                                    TestSuit::Diamonds}),
                 IndexOutOfRangeException);
}

TEST(RandomUtils, RandomCharactersUseTheAlphabetsAsWritten) {
    // The enabled sets are joined as digits, lowercase, uppercase. Each letter set holds 27
    // characters, with e at index 3 and d at index 4, so with everything enabled lowercase starts
    // at 10, uppercase at 37, and Z is at 63. Reordering an alphabet changes these results.
    struct Case {
        bool numbers, lower, upper;
        std::vector<int> draws;
        std::string expected;
    } const cases[] = {
        {false, false, true, {0, 3, 4, 26}, "AEDZ"},
        {true, false, true, {9, 10, 36}, "9AZ"},
        {false, true, false, {3, 4, 5}, "ede"},
        {true, true, true, {0, 10, 37, 63}, "0aAZ"},
    };
    for (const Case& c : cases) {
        ScopedRandomScript script;
        for (int d : c.draws) script.Int(d);
        EXPECT_EQ(RU::GetRandomCharacters(static_cast<int>(c.draws.size()), c.numbers, c.lower, c.upper),
                  c.expected);
    }
    {
        ScopedRandomScript script;
        // Digits and uppercase make 10 + 27 = 37 characters, so index 37 is one past the end.
        script.Int(37);
        EXPECT_THROW(RU::GetRandomCharacters(1, true, false, true), IndexOutOfRangeException);
    }
    // No enabled set gives nullopt, while a length of 0 with a set enabled gives an empty string,
    // so callers can tell the two apart.
    EXPECT_EQ(RU::GetRandomCharacters(5, false, false, false), std::nullopt);
    EXPECT_EQ(RU::GetRandomCharacters(0, true, false, false), std::string());
    EXPECT_THROW(RU::GetRandomCharacters(-1, true, false, false), ArgumentOutOfRangeException);
}

TEST(RandomUtils, SavedStatesComeFromTheSeed) {
    Random::InitState(99);
    const Random::State before = Random::state();
    const Random::State a = RU::GetNewRandomStateFromSeed(42);
    const Random::State b = RU::GetNewRandomStateFromSeed(42);
    EXPECT_EQ(a, b);
    // Building a state from a seed must leave the shared generator where it was.
    EXPECT_EQ(Random::state(), before);
    Random::InitState(42);
    EXPECT_EQ(Random::state(), a);
    RU::RandomizeSeed();
    EXPECT_NE(Random::state(), Random::State());
}

TEST(RandomUtils, GeometryStaysInItsShapes) {
    Random::InitState(3);
    const Vector3 normal = Vector3(1, 2, 3).normalized();
    for (int i = 0; i < 200; ++i) {
        const Vector3 inPlane = RU::InsideUnitCircleOnPlane(normal);
        EXPECT_NEAR(Vector3::Dot(inPlane, normal), 0.0f, 1e-5f);
        EXPECT_LE(inPlane.magnitude(), 1.00001f);
        const Vector3 onPlane = RU::OnUnitCircleOnPlane(normal);
        EXPECT_NEAR(onPlane.magnitude(), 1.0f, 1e-5f);
        const Vector3 onCircle = RU::OnCircle(Vector3(5, 0, 0), 2, normal);
        EXPECT_NEAR((onCircle - Vector3(5, 0, 0)).magnitude(), 2.0f, 1e-4f);
        EXPECT_LE((RU::InsideCircle(Vector3(5, 0, 0), 2, normal) - Vector3(5, 0, 0)).magnitude(), 2.0001f);
        EXPECT_LE((RU::InsideCircle(Vector2(1, 1), 3) - Vector2(1, 1)).magnitude(), 3.0001f);
        EXPECT_NEAR((RU::OnCircle(Vector2(1, 1), 3) - Vector2(1, 1)).magnitude(), 3.0f, 1e-4f);
        const Vector3 xz = RU::GetRandomDirectionXZ();
        EXPECT_EQ(xz.y, 0.0f);
        // The cap angle is the full opening, so 60 allows at most 30 degrees from the axis.
        const Vector3 cap = RU::OnUnitSphereCap(Vector3(0, 1, 0), 60);
        EXPECT_LE(Vector3::Angle(cap, Vector3(0, 1, 0)), 30.01f);
        EXPECT_NEAR(cap.magnitude(), 1.0f, 1e-5f);
        EXPECT_TRUE(Bounds(Vector3(1, 2, 3), Vector3(2, 4, 6)).Contains(RU::InsideBounds(Bounds(Vector3(1, 2, 3), Vector3(2, 4, 6)))));
        const Box3 box(Vector3(0, 5, 0), Quaternion::Euler(0, 30, 0), Vector3(2, 2, 8));
        EXPECT_TRUE(box.ContainsPoint(RU::InsideBox(box)));
        const Vector4 v = RU::GetRandomVector4();
        EXPECT_TRUE(v.x >= 0 && v.x <= 1 && v.w >= 0 && v.w <= 1);
        EXPECT_NEAR((RU::GetRandomYRotation() * Vector3(0, 1, 0)).y, 1.0f, 1e-5f);
    }
}

TEST(RandomUtils, GeometryDrawOrder) {
    ScopedRandomScript script;
    // insideUnitSphere: z from 2v - 1, angle, cube-root radius; then the radius draw.
    script.Value(0.5f).Value(0.0f).Value(1.0f).Value(0.25f);
    // The radius is used as drawn, with no square root: 0.25 gives a length of 0.25.
    EXPECT_EQ(RU::InsideUnitCircleOnPlane(Vector3(0, 1, 0)), Vector3(0, 0, 0.25f));
    // A sphere point along the normal has no in-plane direction; the radius is still drawn.
    script.Value(1.0f).Value(0.0f).Value(1.0f).Value(0.7f);
    EXPECT_EQ(RU::InsideUnitCircleOnPlane(Vector3(0, 0, 1)), Vector3::zero);
    EXPECT_EQ(script.remaining(), 0);
    script.Value(0.1f).Value(0.2f).Value(0.3f);
    EXPECT_EQ(RU::GetRandomVector3(), Vector3(0.1f, 0.2f, 0.3f));
    // The scripted values act as factors on the extents (1, 2, 3): 0.5 * 1, -1 * 2 and 1 * 3.
    script.Value(0.5f).Value(-1.0f).Value(1.0f);
    EXPECT_EQ(RU::InsideBounds(Bounds(Vector3(0, 0, 0), Vector3(2, 4, 6))), Vector3(0.5f, -2, 3));
    // A quarter of a full turn is 90 degrees, which takes forward to +x.
    script.Value(0.25f);
    EXPECT_EQ(RU::GetRandomYRotation() * Vector3(0, 0, 1), Vector3(1, 0, 0));
}

TEST(GaussianSampler, TablesAsBuilt) {
    using GS = RU::GaussianSampler;
    const auto& x = GS::X();
    const auto& y = GS::Y();
    const auto& xComp = GS::XComp();
    EXPECT_EQ(x[0], GS::R);
    EXPECT_EQ(x[1], GS::R);
    EXPECT_NEAR(y[0], 0.0026696294f, 1e-9f);
    // A block of area A and width R is A / R high: 0.0099125635 / 3.4426198 is about 0.0028794.
    EXPECT_NEAR(y[1] - y[0], 0.0028793663f, 1e-9f);
    EXPECT_EQ(x[128], 0.0f);
    // The threshold is the ratio of the next block's width to this one's. With x[128] = 0 it is 0
    // here, so block 127 has no quick accept.
    EXPECT_EQ(xComp[127], 0u);
    EXPECT_FLOAT_EQ(GS::ADivY0(), GS::A / y[0]);
    // Starts at 2 because x[0] and x[1] are both R, so the widths strictly fall only from there.
    for (int i = 2; i < 128; ++i) {
        EXPECT_LT(x[i], x[i - 1]) << i;
        EXPECT_GT(x[i], 0.0f) << i;
        EXPECT_GT(y[i], y[i - 1]) << i;
    }
    EXPECT_NEAR(y[127], 1.0f, 1e-3f);
    // The base block's threshold is R / (A / y[0]), about 0.927 of the 32-bit range; draws above
    // it go to the tail.
    EXPECT_NEAR(xComp[0] / 4294967296.0, 0.0026696294 * 3.4426198 / 0.0099125635, 1e-6);
    EXPECT_NEAR(xComp[1] / 4294967296.0, x[2] / x[1], 1e-7);
}

TEST(GaussianSampler, DrawPaths) {
    using GS = RU::GaussianSampler;
    ScopedRandomScript script;
    // Block 5, positive sign, under its threshold: the rectangle itself.
    script.Int(0x80 | 5).Value(0.5f);
    EXPECT_FLOAT_EQ(GS::NextSample(), std::floor(0.5 * 4294967296.0) * GS::UINT_TO_U * GS::X()[5]);
    // The base block with u = 0, negative sign.
    script.Int(0).Value(0.0f);
    EXPECT_EQ(GS::NextSample(), -0.0f);
    // The base block above its threshold goes to the tail: a = b = e^-1 gives
    // x = 1 / R, y = 1, accepted, R + 1 / R.
    script.Int(0x80).Value(1.0f).Value(0.36787944f).Value(0.36787944f);
    EXPECT_NEAR(GS::NextSample(), GS::R + 1 / GS::R, 1e-5f);
    // Block 127 always takes the wedge test; v = 0 accepts.
    script.Int(0x80 | 127).Value(0.5f).Value(0.0f);
    EXPECT_NEAR(GS::NextSample(), 0.5f * GS::X()[127], 1e-6f);
    // A rejected wedge draws again.
    script.Int(127).Value(0.999f).Value(1.0f).Int(0x80 | 3).Value(0.0f);
    EXPECT_EQ(GS::NextSample(), 0.0f);
    EXPECT_EQ(script.remaining(), 0);
    script.Int(0x80 | 5).Value(0.5f);
    EXPECT_FLOAT_EQ(RU::GetGassianValue(10, 2),
                    10 + 2 * static_cast<float>(std::floor(0.5 * 4294967296.0) * GS::UINT_TO_U * GS::X()[5]));
}

TEST(GaussianSampler, SamplesLookNormal) {
    Random::InitState(1234);
    const int n = 20000;
    double sum = 0, sumSq = 0;
    int within1 = 0;
    for (int i = 0; i < n; ++i) {
        const double s = RU::GetGassianValue();
        sum += s;
        sumSq += s * s;
        if (std::abs(s) < 1) ++within1;
    }
    const double mean = sum / n;
    // The standard error of the mean is 1 / sqrt(20000), about 0.007, so 0.03 allows roughly four
    // of them. The limits below are similarly wide; tightening them could fail a correct sampler
    // after a change of seed.
    EXPECT_NEAR(mean, 0.0, 0.03);
    EXPECT_NEAR(sumSq / n - mean * mean, 1.0, 0.05);
    EXPECT_NEAR(within1 / static_cast<double>(n), 0.6827, 0.015);
}

TEST(GaussianSampler, RangesRedrawAndNeverHang) {
    Random::InitState(5);
    for (int i = 0; i < 100; ++i) {
        const float s = RU::GetGaussianRange(-0.5f, 2.0f, 1, 1);
        EXPECT_GE(s, -0.5f);
        EXPECT_LE(s, 2.0f);
    }
    EXPECT_THROW(RU::GetGaussianRange(1, 0), ArgumentException);
    // NaN makes a plain min > max test false, so it has to be caught separately.
    EXPECT_THROW(RU::GetGaussianRange(std::nanf(""), 0), ArgumentException);
    // The range is valid but practically out of reach for the default distribution, so the redraws
    // must be bounded and end in an exception.
    EXPECT_THROW(RU::GetGaussianRange(100, 101), InvalidOperationException);
}

}  // namespace
}  // namespace qm
