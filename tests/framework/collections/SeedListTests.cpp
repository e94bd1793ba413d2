/*
 * Checks a list of random seeds that grows when it is read, and the time-driven signals built on
 * it. A scripted random source supplies known draws, so the tests can tell which draw landed at
 * which index and that no extra ones were made. A replaced frame clock fixes the time, which turns
 * the sine and noise results into exact expressions.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/math/Random.h"
#include "framework/collections/SeedList.h"
#include "framework/math/MathUtilsInternal.h"
#include "framework/math/Noise.h"

namespace qm {
namespace {

using mathutils_internal::FrameClock;
using mathutils_internal::ScopedFrameClock;

std::vector<float> Seeds(const SeedList& list) { return std::vector<float>(list.begin(), list.end()); }

TEST(SeedListTest, ReadingGrowsInIndexOrder) {
    ScopedRandomScript script;
    script.Value(0.1f).Value(0.2f).Value(0.3f).Value(0.4f).Value(1.0f);
    SeedList list(10.0f);
    // Reading index 4 of an empty list makes five draws, each scaled by the range 10. The last
    // draw, 1.0, lands at index 4 and gives 10.
    EXPECT_FLOAT_EQ(list[4], 10.0f);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(Seeds(list), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 10.0f}));
    EXPECT_EQ(script.remaining(), 0);
    // Rereading draws nothing.
    EXPECT_FLOAT_EQ(list.GetValue(1), 2.0f);
    list.SetValue(1, 7.0f);
    EXPECT_FLOAT_EQ(list[1], 7.0f);
}

TEST(SeedListTest, CursorCountAndClear) {
    ScopedRandomScript script;
    for (int i = 1; i <= 9; ++i) script.Value(i / 10.0f);
    SeedList list;
    EXPECT_FLOAT_EQ(list.GetNext(), 0.1f);
    EXPECT_FLOAT_EQ(list.GetNext(), 0.2f);
    EXPECT_FLOAT_EQ(list.GetNext(), 0.3f);
    list.ResetIndex();
    // After the reset this rereads seed 0 without drawing and leaves the cursor at 1.
    EXPECT_FLOAT_EQ(list.GetNext(), 0.1f);

    // Growing from 3 to 5 uses up draws 0.4 and 0.5. Shrinking discards those seeds, so the next
    // growth gets 0.6 and 0.7 instead of the old values.
    list.SetCount(5);
    list.SetCount(2);
    EXPECT_EQ(Seeds(list), (std::vector<float>{0.1f, 0.2f}));
    list.SetCount(4);
    EXPECT_EQ(Seeds(list), (std::vector<float>{0.1f, 0.2f, 0.6f, 0.7f}));

    std::array<float, 5> copy{};
    // The copy starts at offset 1, so slot 0 keeps its zero.
    list.CopyTo(copy, 1);
    EXPECT_EQ(copy, (std::array<float, 5>{0.0f, 0.1f, 0.2f, 0.6f, 0.7f}));

    // Clear keeps the cursor (1): the next read regrows seeds 0 and 1.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FLOAT_EQ(list.GetNext(), 0.9f);
    EXPECT_EQ(list.Count(), 2);
}

TEST(SeedListTest, RandomizeDrawsEverySeedAfresh) {
    ScopedRandomScript script;
    script.Value(0.1f).Value(0.2f).Value(0.3f).Value(0.7f).Value(0.8f).Value(0.9f);
    SeedList list(10.0f);
    list.SetCount(3);
    EXPECT_EQ(Seeds(list), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    list.Randomize();
    EXPECT_EQ(Seeds(list), (std::vector<float>{7.0f, 8.0f, 9.0f}));
    EXPECT_EQ(script.remaining(), 0);
}

TEST(SeedListTest, BadPositionsAreOutOfRangeAndAllocateNothing) {
    SeedList list;
    // MAX_COUNT is itself refused as an index. The range check has to come before growth, or
    // INT_MAX would try to fill a huge list.
    for (int index : {-1, INT_MIN, INT_MAX, SeedList::MAX_COUNT}) {
        EXPECT_THROW(list.GetValue(index), ArgumentOutOfRangeException) << index;
        EXPECT_THROW(list.SetValue(index, 1.0f), ArgumentOutOfRangeException) << index;
    }
    EXPECT_THROW(list.SetCount(-1), ArgumentOutOfRangeException);
    EXPECT_THROW(list.SetCount(INT_MAX), ArgumentOutOfRangeException);
    EXPECT_EQ(list.Count(), 0);
}

TEST(SeedListTest, SignalsTakeOneSeedEach) {
    ScopedRandomScript script;
    for (int i = 0; i < 8; ++i) script.Value(0.5f);
    FrameClock clock;
    clock.time = 2.0f;
    ScopedFrameClock scoped(clock);
    SeedList list(2.0f);  // every seed 1
    // The time signal adds the seed before scaling: (2 + 1) * 3 = 9. The sine and noise signals
    // scale the time first: 1 + 2 * 0.5 = 2 for the sine, 1 + 2 * 0.25 = 1.5 for the noise.
    EXPECT_FLOAT_EQ(list.GetNextTime(3.0f), 9.0f);
    EXPECT_FLOAT_EQ(list.GetNextSin(0.5f, 2.0f), std::sin(2.0f) * 2.0f);
    EXPECT_FLOAT_EQ(list.GetNextNormalizedSin(0.5f), (std::sin(2.0f) + 1.0f) * 0.5f);
    EXPECT_FLOAT_EQ(list.GetNextPerlin(0.25f, 2.0f), Noise::GetPerlin(1.5f) * 2.0f);
    EXPECT_FLOAT_EQ(list.GetNextNormalizedPerlin(0.25f), Noise::GetNormalizedPerlin(1.5f));
    const Vector2 p2 = list.GetNextPerlin2D(0.25f);
    EXPECT_FLOAT_EQ(p2.x, Noise::GetPerlin(1.5f));
    // The second axis reads the same scroll of 0.5 with the seed shifted by 463.
    EXPECT_FLOAT_EQ(p2.y, Noise::GetPerlin(1.0f + 463.0f + 0.5f));
    // The 3D forms read the same two noises as the 2D ones.
    const Vector2 p3 = list.GetNextPerlin3D(0.25f);
    EXPECT_EQ(p3, p2);
    EXPECT_EQ(list.GetNextNormalizedPerlin3D(0.25f), Noise::GetNormalizedAnimatedPerlin2D(1.0f, 0.25f, 1.0f));
    // Eight signal calls took eight seeds, so the two-axis forms also use just one.
    EXPECT_EQ(list.Count(), 8);
}

TEST(ScrollingNoiseTest, ReadsItsOwnSeedsLazily) {
    ScopedRandomScript script;
    script.Value(0.25f).Value(0.5f).Value(0.75f).Value(1.0f);
    FrameClock clock;
    clock.time = 1.0f;
    ScopedFrameClock scoped(clock);
    ScrollingNoise noise(true);
    // Index 3 forces four draws and uses the last: 1.0 * 1000 + 1 * 0.5 = 1000.5.
    EXPECT_FLOAT_EQ(noise.GetValue(0.5f, 2.0f, 3), Noise::GetNormalizedPerlin(1000.5f) * 2.0f);
    EXPECT_EQ(script.remaining(), 0);
    // Without an index, seed 0 is read: 0.25 * 1000 + 0.5 = 250.5, with no new draw.
    EXPECT_FLOAT_EQ(noise.GetValue(0.5f, 2.0f), Noise::GetNormalizedPerlin(250.5f) * 2.0f);
    ScrollingNoise raw(false);
    // The draw is scripted after construction, which works because the seed is not drawn until the
    // first read.
    script.Value(0.0f);
    EXPECT_FLOAT_EQ(raw.GetValue(0.3f, 1.0f), Noise::GetPerlin(0.3f));
}

}  // namespace
}  // namespace qm
