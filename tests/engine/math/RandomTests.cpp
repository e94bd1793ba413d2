/*
 * Pins the exact results of the engine's global random generator, so a change to the stream or to
 * the mapping of draws onto ranges shows up as a failure. The tests share that one global state,
 * which is why they run in a fixture that puts it back. Some set a state or seed and compare what
 * follows, and others queue results in a `ScopedRandomScript`, which answers draws in place of the
 * generator while it is in scope. Because each draw advances the state or the queue, the order of
 * calls is part of what is checked.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "engine/base/Exceptions.h"
#include "engine/math/Random.h"

namespace qm {
namespace {

// Saves and restores the global generator around each test.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { _saved = Random::state(); }
    void TearDown() override { Random::state(_saved); }

    // States whose next output is 0 and 0x7FFFFF (the lowest and highest unit draws).
    static constexpr Random::State LOWEST{0u, 1u, 0u, 0u};
    // With x = 0 the xor128 step leaves only w ^ (w >> 19), here 0x7FFFF0 ^ 0xF = 0x7FFFFF. The 1
    // in the second word does not affect this output; in LOWEST it keeps the state from being all
    // zero, which the setter would replace.
    static constexpr Random::State HIGHEST{0u, 1u, 0u, 0x7FFFF0u};

private:
    Random::State _saved;
};

TEST_F(RandomTest, XorshiftMatchesTheReferenceSequence) {
    // Marsaglia's published xor128 start words and first outputs.
    Random::State s{123456789u, 362436069u, 521288629u, 88675123u};
    EXPECT_EQ(s.Next(), 3701687786u);
    EXPECT_EQ(s.Next(), 458299110u);
    EXPECT_EQ(s.Next(), 2500872618u);
}

TEST_F(RandomTest, SeedingIsDeterministicAndStateCanBeSavedAndReplaced) {
    Random::InitState(42);
    EXPECT_EQ(Random::state(), Random::State::FromSeed(42));
    const float first = Random::value();
    const int32_t second = Random::Range(0, 1000);
    const Random::State saved = Random::state();
    // Drawn after the state was saved, so restoring that state must yield this value again even
    // though the generator was reseeded and used in between.
    const float third = Random::value();
    Random::InitState(42);
    EXPECT_EQ(Random::value(), first);
    EXPECT_EQ(Random::Range(0, 1000), second);
    Random::state(saved);
    EXPECT_EQ(Random::value(), third);
    EXPECT_NE(Random::State::FromSeed(1), Random::State::FromSeed(2));
    // The all-zero state would stick at zero; it is replaced.
    Random::state(Random::State{});
    EXPECT_EQ(Random::state(), Random::State::FromSeed(0));
}

TEST_F(RandomTest, ValueAndFloatRangeReachBothEnds) {
    struct Case {
        Random::State state;
        float value, rangeResult;
    };
    const Case cases[] = {{LOWEST, 0.0f, 0.1f}, {HIGHEST, 1.0f, 0.3f}};
    for (const Case& c : cases) {
        Random::state(c.state);
        EXPECT_EQ(Random::value(), c.value);
        // The first draw moved the state on, so it is set again to give the range the same unit
        // draw. The comparison is exact: both ends must be hit without rounding error.
        Random::state(c.state);
        EXPECT_EQ(Random::Range(0.1f, 0.3f), c.rangeResult);
    }
    Random::InitState(7);
    for (int i = 0; i < 2000; ++i) {
        const float v = Random::Range(-2.0f, 5.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 5.0f);
        const float reversed = Random::Range(5.0f, -2.0f);
        ASSERT_GE(reversed, -2.0f);
        ASSERT_LE(reversed, 5.0f);
    }
    EXPECT_EQ(Random::Range(0.7f, 0.7f), 0.7f);
}

TEST_F(RandomTest, IntRangeExcludesMaxAndIsDefinedForEveryPair) {
    Random::InitState(3);
    // The range holds the five values -2 to 2, and 500 draws from a fixed seed must produce them
    // all.
    std::set<int32_t> seen;
    for (int i = 0; i < 500; ++i) {
        const int32_t v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
        // With the bounds swapped it is still the second argument that is excluded, so the results
        // run from -1 to 3.
        const int32_t reversed = Random::Range(3, -2);
        ASSERT_GT(reversed, -2);
        ASSERT_LE(reversed, 3);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(0, 0), 0);
    // The span of this pair is 4294967295, which does not fit an int32_t, so the width cannot be
    // computed in signed 32-bit arithmetic.
    const int32_t min = std::numeric_limits<int32_t>::min(), max = std::numeric_limits<int32_t>::max();
    for (int i = 0; i < 100; ++i) {
        const int32_t wide = Random::Range(min, max);
        ASSERT_LT(wide, max);
        const int32_t wideReversed = Random::Range(max, min);
        ASSERT_GT(wideReversed, min);
    }
}

TEST_F(RandomTest, GeometricDraws) {
    Random::InitState(11);
    for (int i = 0; i < 500; ++i) {
        ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f + 1e-6f);
        ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f + 1e-6f);
        ASSERT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
        const Quaternion q = Random::rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        const Color c = Random::ColorHSV(0.0f, 1.0f, 0.0f, 1.0f, 0.2f, 0.4f);
        // The largest component of an HSV colour equals its value, so the 0.2 to 0.4 bounds on v
        // cap it.
        ASSERT_LE(c.maxColorComponent(), 0.4f + 1e-6f);
        ASSERT_EQ(c.a, 1.0f);
    }
}

TEST_F(RandomTest, ScriptReplaysQueuedResultsAndCountsDraws) {
    const Random::State before = Random::state();
    {
        ScopedRandomScript script;
        // Floats and integers are queued separately: the draws below alternate between the kinds,
        // yet each kind keeps its own order.
        script.Value(0.25f).Value(0.75f).Int(3).Int(-9);
        EXPECT_EQ(Random::value(), 0.25f);
        EXPECT_EQ(Random::Range(0, 10), 3);
        // A scripted entry is the final result, not a unit draw to be scaled: 0.75 comes back as
        // it is, and below -9 is returned although it lies outside the range 0 to 1.
        EXPECT_EQ(Random::Range(-5.0f, 5.0f), 0.75f);
        EXPECT_EQ(Random::Range(0, 1), -9);
        EXPECT_EQ(script.draws(), 4);
        EXPECT_EQ(script.valueDraws(), 2);
        EXPECT_EQ(script.intDraws(), 2);
        EXPECT_EQ(script.remaining(), 0);
        EXPECT_THROW(Random::value(), InvalidOperationException);
        EXPECT_THROW(Random::Range(0, 2), InvalidOperationException);
    }
    // The generator was not touched and serves draws again.
    EXPECT_EQ(Random::state(), before);
    Random::value();
    EXPECT_NE(Random::state(), before);
}

TEST_F(RandomTest, CompoundDrawsTakeTheirDocumentedValues) {
    ScopedRandomScript script;
    script.Value(1.0f).Value(0.25f);                  // insideUnitCircle: radius^2, angle
    script.Value(1.0f).Value(0.0f);                   // onUnitSphere: z, angle
    script.Value(0.0f).Value(0.5f).Value(0.0f).Value(1.0f); // ColorHSV: h, s, v, a
    const Vector2 p = Random::insideUnitCircle();
    // Radius 1 at a quarter turn gives (0, 1).
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    const Vector3 s = Random::onUnitSphere();
    EXPECT_NEAR(s.z, 1.0f, 1e-6f);
    const Color c = Random::ColorHSV(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, 1.0f);
    EXPECT_TRUE(c == Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(script.valueDraws(), 8);
    {
        // The innermost script serves; the outer one resumes afterwards.
        ScopedRandomScript inner;
        inner.Value(0.5f);
        EXPECT_EQ(Random::value(), 0.5f);
    }
    // The eight values queued at the start are used up, so the outer script needs a new one before
    // it can serve another draw.
    script.Value(0.125f);
    EXPECT_EQ(Random::value(), 0.125f);
}

} // namespace
} // namespace qm
