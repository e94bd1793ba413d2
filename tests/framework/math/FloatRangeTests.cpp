/*
 * Pins down the arithmetic of a float range whose ends stay in the order given, then its equality,
 * hashing, random draws and reflected fields. The first test runs a table of ranges and inputs
 * through one switch, and later tests build ranges directly for cases that don't fit the table,
 * such as integer clamping and NaN results. Random draws are checked with a script that supplies
 * the number and again with the real generator, which is shared state and so is seeded first. The
 * last test also covers IntRange, since both types expose their ends through the same Type
 * interface.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

#include "engine/math/Random.h"
#include "engine/reflect/Type.h"
#include "framework/math/FloatRange.h"
#include "framework/math/IntRange.h"

namespace qm {
namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

struct FloatCase {
    const char* name;
    float min, max, input, expected;
};

TEST(FloatRange, FormulasOverKnownValues) {
    // Left unscoped so that the failure message can stream the operation as a plain number.
    enum Op { Proportion, Value, Wrap, PingPong, Distance, SignedDistance, Clamp };
    struct Case {
        Op op;
        FloatCase c;
    };
    // Proportion is (input - min) / (max - min), so the reversed range 10..0 gives (2.5 - 10) /
    // -10 = 0.75. Wrap of 27 in 5..15 takes 22 modulo 10 and adds 5, giving 7. PingPong folds the
    // raw input over the length and only then adds min, so 5 in 5..15 gives 10. SignedDistance is
    // negative inside, measured to the nearer end.
    const Case cases[] = {
        {Proportion, {"empty range gives 0", 2, 2, 7, 0}},
        {Proportion, {"above clamps to 1", 0, 10, 15, 1}},
        {Proportion, {"below clamps to 0", 0, 10, -5, 0}},
        {Proportion, {"inside", 0, 10, 2.5f, 0.25f}},
        {Proportion, {"reversed range", 10, 0, 2.5f, 0.75f}},
        {Value, {"empty range", 2, 2, 0.3f, 2}},
        {Value, {"proportion clamped", 0, 10, 1.5f, 10}},
        {Value, {"negative proportion", 0, 10, -1, 0}},
        {Value, {"reversed", 10, 0, 0.25f, 7.5f}},
        {Wrap, {"max wraps to min", 0, 10, 10, 0}},
        {Wrap, {"below", 0, 10, -2, 8}},
        {Wrap, {"offset range", 5, 15, 27, 7}},
        {PingPong, {"past max folds back", 0, 10, 12, 8}},
        {PingPong, {"negative input", 0, 10, -3, 3}},
        {PingPong, {"input not offset by min at 0", 5, 15, 0, 5}},
        {PingPong, {"input not offset by min at 5", 5, 15, 5, 10}},
        {PingPong, {"full period", 0, 10, 20, 0}},
        {Distance, {"above", 0, 10, 12, 2}},
        {Distance, {"below", 0, 10, -1, 1}},
        {Distance, {"inside", 0, 10, 3, 0}},
        {SignedDistance, {"above", 0, 10, 12, 2}},
        {SignedDistance, {"below", 0, 10, -1, 1}},
        {SignedDistance, {"inside near min", 0, 10, 3, -3}},
        {SignedDistance, {"inside near max", 0, 10, 9, -1}},
        {SignedDistance, {"on an end", 0, 10, 10, 0}},
        {Clamp, {"below", 1, 4, -3, 1}},
        {Clamp, {"above", 1, 4, 9, 4}},
        {Clamp, {"inside", 1, 4, 2.5f, 2.5f}},
    };
    for (const Case& k : cases) {
        const FloatRange r(k.c.min, k.c.max);
        float got = 0;
        switch (k.op) {
            case Proportion: got = r.GetProportion(k.c.input); break;
            case Value: got = r.GetValue(k.c.input); break;
            case Wrap: got = r.Wrap(k.c.input); break;
            case PingPong: got = r.PingPong(k.c.input); break;
            case Distance: got = r.DistanceToRange(k.c.input); break;
            case SignedDistance: got = r.SignedDistanceToRange(k.c.input); break;
            case Clamp: got = r.Clamp(k.c.input); break;
        }
        EXPECT_FLOAT_EQ(got, k.c.expected) << k.c.name << " (op " << k.op << ")";
    }
}

TEST(FloatRange, AliasesAgreeAndStoreEndsUnordered) {
    // The ends aren't sorted, so the length is 0 - 10 = -10.
    const FloatRange r(10, 0);
    EXPECT_EQ(r.Min(), 10);
    EXPECT_EQ(r.Max(), 0);
    EXPECT_EQ(r.Length(), -10);
    EXPECT_EQ(r.AverageValue(), 5);
    for (float p : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f}) {
        EXPECT_EQ(r.GetValue(p), r.Evaluate(p));
        EXPECT_EQ(r.GetValue(p), r.Lerp(p));
    }
    FloatRange s;
    s.SetMin(1);
    s.SetMax(3);
    EXPECT_EQ(s, FloatRange(1, 3));
}

TEST(FloatRange, ContainmentIsInclusiveAndFalseForNaN) {
    const FloatRange r(0, 10);
    EXPECT_TRUE(r.InRange(0.0f));
    EXPECT_TRUE(r.InRange(10.0f));
    EXPECT_FALSE(r.InRange(10.001f));
    EXPECT_FALSE(r.InRange(NaN));
    EXPECT_FALSE(r.Contains(NaN));
    EXPECT_TRUE(r.Contains(10));
    EXPECT_FALSE(r.Contains(11));
    // With reversed ends no value can be both at least 10 and at most 0.
    EXPECT_FALSE(FloatRange(10, 0).InRange(5.0f));
}

TEST(FloatRange, IntegerClampTruncatesAfterClamping) {
    const FloatRange r(0.5f, 3.7f);
    // Clamping gives 3.7 and truncation then gives 3. In the next check 0 is raised to 0.5 and
    // truncated back to 0, so an integer result can lie below the range's minimum.
    EXPECT_EQ(r.Clamp(5), 3);
    EXPECT_EQ(r.Clamp(0), 0);
    EXPECT_EQ(r.Clamp(2), 2);
    // Out-of-range floats saturate instead of overflowing.
    EXPECT_EQ(FloatRange(-1e20f, -1e19f).Clamp(0), std::numeric_limits<int>::min());
    EXPECT_EQ(FloatRange(1e19f, 1e20f).Clamp(0), std::numeric_limits<int>::max());
}

TEST(FloatRange, EmptyRangeWrapAndPingPongAreNaN) {
    // A zero length leaves no period to wrap by, and the result is NaN rather than the single
    // value 2.
    EXPECT_TRUE(std::isnan(FloatRange(2, 2).Wrap(3)));
    EXPECT_TRUE(std::isnan(FloatRange(2, 2).PingPong(3)));
}

TEST(FloatRange, ChooseRandomDrawsOneRangeFromTheEngine) {
    ScopedRandomScript script;
    script.Value(7.5f);
    // The scripted number comes back unchanged, so the engine is asked for a value between the
    // ends, not for a proportion that is scaled afterwards.
    EXPECT_EQ(FloatRange(5, 10).ChooseRandom(), 7.5f);
    EXPECT_EQ(script.valueDraws(), 1);
}

TEST(FloatRange, ChooseRandomWithTheRealGeneratorStaysBetweenTheEnds) {
    Random::InitState(1234);
    EXPECT_EQ(FloatRange(2, 2).ChooseRandom(), 2);
    for (int i = 0; i < 200; ++i) {
        // The ends are reversed on purpose: the result must still fall between 5 and 10.
        const float v = FloatRange(10, 5).ChooseRandom();
        EXPECT_GE(v, 5);
        EXPECT_LE(v, 10);
    }
}

TEST(FloatRange, EqualityTreatsNaNsAsEqualAndSignedZerosAsEqual) {
    const FloatRange nan(NaN, NaN);
    // IEEE comparison makes NaN unequal to itself and 0 equal to -0, though the two zeros differ
    // in bits. Equal ranges must hash alike, so the hash has to ignore the sign of a zero and of a
    // NaN, or the set below would keep duplicates.
    EXPECT_TRUE(nan.Equals(FloatRange(NaN, NaN)));
    EXPECT_TRUE(nan == FloatRange(NaN, NaN));
    EXPECT_EQ(FloatRange(0, 1), FloatRange(-0.0f, 1));
    EXPECT_EQ(FloatRange(0, 1).GetHashCode(), FloatRange(-0.0f, 1).GetHashCode());
    EXPECT_EQ(nan.GetHashCode(), FloatRange(-NaN, NaN).GetHashCode());
    EXPECT_NE(FloatRange(0, 1), FloatRange(1, 0));
    EXPECT_NE(FloatRange(0, 1), FloatRange(0, 1.0001f));
    std::unordered_set<FloatRange> set{FloatRange(0, 1), FloatRange(-0.0f, 1), FloatRange(1, 0)};
    EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST(FloatRange, BothRangeTypesSerialiseTheirEnds) {
    FloatRange f(1, 2);
    const Type& ft = TypeOf<FloatRange>();
    EXPECT_EQ(ft.FullName(), "FloatRange");
    EXPECT_TRUE(ft.IsValueType());
    ASSERT_EQ(ft.Fields().size(), 2u);
    EXPECT_EQ(ft.Fields()[0].name, "_min");
    EXPECT_EQ(ft.Fields()[1].name, "_max");
    EXPECT_TRUE(ft.Fields()[1].IsSerialized());
    // Ref gives access to the object's own storage, so the write shows up through Max().
    ft.Fields()[1].Ref<float>(&f) = 5;
    EXPECT_EQ(f.Max(), 5);

    IntRange i(1, 2);
    const Type& it = TypeOf<IntRange>();
    ASSERT_EQ(it.Fields().size(), 2u);
    EXPECT_EQ(it.Fields()[0].name, "_min");
    it.Fields()[0].Ref<int>(&i) = -4;
    EXPECT_EQ(i.Min(), -4);
}

}  // namespace
}  // namespace qm
