/*
 * Checks gradient noise and Poisson-disc sampling against hand-worked values, independently
 * computed values and general rules. Noise expectations rest on one mapping: a coordinate c is
 * looked up at lattice position c' = (c - 0.5) * 2, so multiples of 0.5 are lattice points and 128
 * units span the 256-entry table. Animated forms also read the frame clock, so their tests install
 * a ScopedFrameClock before calling them. Sampler tests either seed the shared Random and check
 * spacing through ExpectPoissonProperties, or queue draws in a ScopedRandomScript, in the exact
 * order the sampler consumes them.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "engine/base/Exceptions.h"
#include "engine/math/Random.h"
#include "framework/math/MathUtilsInternal.h"
#include "framework/math/Noise.h"

namespace qm {
namespace {

using mathutils_internal::FrameClock;
using mathutils_internal::ScopedFrameClock;

TEST(Noise, OneDimensionalKnownValues) {
    // Hand-evaluated from the table's first entries (151 odd, 160 even, 137
    // odd, 91 odd) and its wrapped last entry (180 even, then 151 again).
    struct Case {
        float x, expected;
    } const cases[] = {
        {0.5f, 0}, {1.0f, 0}, {1.5f, 0}, {-3.0f, 0}, {0.75f, -1}, {1.25f, 1}, {1.75f, 0}, {0.25f, 1}, {128.25f, 1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Noise::GetPerlin(c.x), c.expected, 1e-5f) << c.x;
    }
    // Normalising is (P + 1) / 2, so the zero at a lattice point becomes 0.5 and the -1 at x =
    // 0.75 becomes 0.
    EXPECT_EQ(Noise::GetNormalizedPerlin(0.5f), 0.5f);
    EXPECT_NEAR(Noise::GetNormalizedPerlin(0.75f), 0.0f, 1e-6f);
}

TEST(Noise, ThreeDimensionalMatchesTheReferenceImprovedNoise) {
    // The reference evaluation at (3.14, 42, 7), reached through the input
    // mapping c' = (c - 0.5) * 2.
    EXPECT_NEAR(Noise::GetPerlin(3.14f / 2 + 0.5f, 42.0f / 2 + 0.5f, 7.0f / 2 + 0.5f), 0.136919958784, 1e-5);
    // The same point with the mapping worked out: 3.14 / 2 + 0.5 = 2.07, 42 / 2 + 0.5 = 21.5, 7 /
    // 2 + 0.5 = 4.
    EXPECT_NEAR(Noise::GetPerlin(Vector3(2.07f, 21.5f, 4.0f)), 0.136919958784, 1e-5);
    EXPECT_NEAR(Noise::GetNormalizedPerlin(2.07f, 21.5f, 4.0f), (0.136919958784 + 1) * 0.5, 1e-5);
}

// Values computed independently in double precision; the 3D points between
// them reach all sixteen gradient hashes.
TEST(Noise, KnownValuesAcrossTheTable) {
    struct Case3 {
        float x, y, z;
        double expected;
    } const cases3[] = {
        {9.832f, 19.343f, 23.615f, 0.008637520},    {35.396f, 19.192f, 33.786f, -0.233118727},
        {-37.68f, -2.75f, 35.469f, -0.389102044},   {-2.474f, -20.274f, 3.501f, -0.318387313},
        {5.915f, -38.951f, -22.662f, 0.152044539},  {-17.641f, 33.308f, 21.258f, -0.106346933},
    };
    // The margin absorbs float rounding, since the expected values carry double precision.
    // Negative coordinates are included because their cells must be found by rounding down, not
    // towards zero.
    for (const Case3& c : cases3) {
        EXPECT_NEAR(Noise::GetPerlin(c.x, c.y, c.z), c.expected, 2e-5) << c.x << " " << c.y << " " << c.z;
    }
    struct Case2 {
        float x, y;
        double expected;
    } const cases2[] = {
        {0.3f, 0.8f, 0.312421905}, {-7.31f, 2.45f, 0.409801648}, {13.77f, -9.12f, -0.150689501},
        {100.1f, 55.55f, 0.231184994},
    };
    for (const Case2& c : cases2) {
        EXPECT_NEAR(Noise::GetPerlin(c.x, c.y), c.expected, 2e-5) << c.x << " " << c.y;
    }
    struct Case1 {
        float x;
        double expected;
    } const cases1[] = {
        {0.1f, 0.469504008}, {0.37f, 0.629768704}, {2.9f, 0.469503487}, {-5.3f, 0.165120555}, {77.7f, 0.165128887},
    };
    for (const Case1& c : cases1) {
        EXPECT_NEAR(Noise::GetPerlin(c.x), c.expected, 2e-5) << c.x;
    }
}

TEST(Noise, EveryScatteredValueKeepsItsBits) {
    // FNV-1a over the bit patterns of 200k samples in 1D, 2D and 3D, taken
    // with the gradients computed by branching on the hash bits.
    std::mt19937 random(21);
    // Yields multiples of 0.001 from -1000 to 999.999. The standard fixes the output of mt19937
    // but not that of its distributions, so reducing the raw draw keeps the sequence the same on
    // every standard library.
    const auto coordinate = [](std::mt19937& r) { return static_cast<float>(r() % 2'000'000) * 0.001f - 1000.0f; };
    std::uint64_t hash = 1469598103934665603ull;
    // Hashing bits instead of comparing values makes even a last-bit change or a flipped sign of
    // zero show up.
    const auto mix = [&hash](float value) {
        hash = (hash ^ std::bit_cast<std::uint32_t>(value)) * 1099511628211ull;
    };
    for (int i = 0; i < 200'000; ++i) {
        // Three separate statements fix the draw order; as arguments of one call they could be
        // evaluated in any order. The order of the mix calls matters just as much, because each
        // step feeds the next.
        const float x = coordinate(random);
        const float y = coordinate(random);
        const float z = coordinate(random);
        mix(Noise::GetPerlin(x, y, z));
        mix(Noise::GetPerlin(x, y));
        mix(Noise::GetPerlin(x));
    }
    EXPECT_EQ(hash, 5783169506458058000ull);
}

TEST(Noise, LatticePointsAreZeroAndTheNoiseIsPeriodic) {
    // Every coordinate here is a multiple of 0.5 and so maps to an integer: 3.5 to 6, -2 to -5, 60
    // to 119. With no fractional offset in any axis, the noise has to be exactly zero.
    for (float a : {0.5f, 1.0f, 3.5f, -2.0f, 60.0f}) {
        for (float b : {0.0f, 1.5f, -7.5f}) {
            EXPECT_EQ(Noise::GetPerlin(a, b), 0.0f) << a << " " << b;
            EXPECT_EQ(Noise::GetPerlin(Vector2(a, b)), 0.0f);
            EXPECT_EQ(Noise::GetPerlin(a, b, 2.5f), 0.0f) << a << " " << b;
        }
    }
    for (float x : {0.1f, 0.37f, 2.9f, -5.3f}) {
        // A shift of 128 moves c' by 256, one full turn of the table. The match is only
        // approximate because adding 128 costs the float some of its low bits.
        EXPECT_NEAR(Noise::GetPerlin(x + 128), Noise::GetPerlin(x), 1e-4f) << x;
        EXPECT_NEAR(Noise::GetPerlin(x + 128, 0.3f), Noise::GetPerlin(x, 0.3f), 1e-4f) << x;
        EXPECT_NEAR(Noise::GetPerlin(0.7f, x - 128, 1.3f), Noise::GetPerlin(0.7f, x, 1.3f), 1e-4f) << x;
    }
}

TEST(Noise, HugeCoordinatesTakeTheirCellModulo256) {
    // Floats from 2^31 up are multiples of 256, so their lattice cell is 0,
    // the cell of x = 0.5 (c' = 0); both sit on a lattice line (fraction 0).
    struct Case {
        float huge;
    } const cases[] = {{3e9f}, {-3e9f}, {1.5e30f}, {-1.5e30f}};
    for (const Case& c : cases) {
        EXPECT_EQ(Noise::GetPerlin(c.huge, 0.3f), Noise::GetPerlin(0.5f, 0.3f)) << c.huge;
        EXPECT_EQ(Noise::GetPerlin(c.huge, 0.3f, 0.7f), Noise::GetPerlin(0.5f, 0.3f, 0.7f)) << c.huge;
        EXPECT_EQ(Noise::GetPerlin(0.3f, c.huge, 0.7f), Noise::GetPerlin(0.3f, 0.5f, 0.7f)) << c.huge;
    }
    // Below 2^31 the cell is floor mod 256: x = 524290 gives c' = 2^20 + 3,
    // the cell of x = 2 (c' = 3).
    EXPECT_EQ(Noise::GetPerlin(524290.0f, 0.3f, 0.7f), Noise::GetPerlin(2.0f, 0.3f, 0.7f));
}

TEST(Noise, SmoothBoundedAndDefinedEverywhere) {
    // Seeds the continuity check with the 2D value at the left end; the loop then walks x from -20
    // to 20, and 0.01 in x is 0.02 of a lattice cell.
    float previous = Noise::GetPerlin(-20.0f, 3.3f);
    for (int i = 1; i <= 4000; ++i) {
        const float x = -20.0f + i * 0.01f;
        const float v1 = Noise::GetPerlin(x);
        const float v2 = Noise::GetPerlin(x, 3.3f);
        const float v3 = Noise::GetPerlin(x, 3.3f, -1.7f);
        ASSERT_LE(std::fabs(v1), 1.0f) << x;
        ASSERT_LE(std::fabs(v2), 1.0f) << x;
        // The 3D form gets a slightly wider bound than the 1D and 2D forms.
        ASSERT_LE(std::fabs(v3), 1.1f) << x;
        ASSERT_LT(std::fabs(v2 - previous), 0.1f) << x;
        previous = v2;
    }
    // Huge, infinite and NaN inputs give a value, not undefined behaviour.
    (void)Noise::GetPerlin(3e30f);
    (void)Noise::GetPerlin(INFINITY, -INFINITY, NAN);
}

TEST(Noise, FractalBrownianMotion) {
    for (float x : {0.3f, 1.7f, -4.2f}) {
        // Zero or negative octave counts are an empty sum, not an error.
        EXPECT_EQ(Noise::GetFractalBrownianMotion(x, 0), 0.0f);
        EXPECT_EQ(Noise::GetFractalBrownianMotion(x, -3), 0.0f);
        EXPECT_EQ(Noise::GetFractalBrownianMotion(x, 1), 0.5f * Noise::GetPerlin(x));
        // Each octave doubles the frequency and halves the weight, starting at 0.5, so the weights
        // add up to less than 1 however many octaves are used.
        EXPECT_FLOAT_EQ(Noise::GetFractalBrownianMotion(x, 3),
                        0.5f * Noise::GetPerlin(x) + 0.25f * Noise::GetPerlin(2 * x) + 0.125f * Noise::GetPerlin(4 * x));
        EXPECT_FLOAT_EQ(Noise::GetFractalBrownianMotion(x, 0.6f, 2),
                        0.5f * Noise::GetPerlin(x, 0.6f) + 0.25f * Noise::GetPerlin(2 * x, 1.2f));
        EXPECT_FLOAT_EQ(Noise::GetFractalBrownianMotion(Vector3(x, 0.6f, 0.2f), 2),
                        0.5f * Noise::GetPerlin(x, 0.6f, 0.2f) + 0.25f * Noise::GetPerlin(2 * x, 1.2f, 0.4f));
        EXPECT_EQ(Noise::GetFractalBrownianMotion(Vector2(x, 0.6f), 2), Noise::GetFractalBrownianMotion(x, 0.6f, 2));
    }
    // Very many octaves stay finite: octaves beyond float range are left out.
    EXPECT_TRUE(std::isfinite(Noise::GetFractalBrownianMotion(0.3f, 100000)));
}

TEST(Noise, AnimatedFormsFollowTheGameClock) {
    FrameClock clock;
    clock.time = 2.0f;
    clock.unscaledTime = 10.0f;
    ScopedFrameClock scoped(clock);
    // t = 2 * 0.5 = 1 with scaled time, 5 with unscaled time.
    EXPECT_NEAR(Noise::GetAnimatedPerlin(0.25f, 0.5f, 3.0f), 3.0f, 1e-5f);
    // The last argument selects unscaled time: 10 * 0.5 = 5, hence 5.25.
    EXPECT_EQ(Noise::GetAnimatedPerlin(0.25f, 0.5f, 3.0f, true), Noise::GetPerlin(5.25f) * 3.0f);
    EXPECT_NEAR(Noise::GetNormalizedAnimatedPerlin(-0.25f, 0.5f, 2.0f), 0.0f, 1e-5f);  // P(0.75) = -1

    const Vector2 v2 = Noise::GetAnimatedPerlin2D(0.3f, 0.5f, 2.0f);
    EXPECT_EQ(v2.x, Noise::GetPerlin(1.0f + 0.3f) * 2.0f);
    // With a single seed, the second channel reads the noise 463 further along, and the third
    // 8363, so that the channels differ. The exact comparison depends on adding the offset before
    // the time, since float addition is not associative.
    EXPECT_EQ(v2.y, Noise::GetPerlin((0.3f + 463.0f) + 1.0f) * 2.0f);
    const Vector2 xy = Noise::GetAnimatedPerlin2D(0.3f, 0.9f, 0.5f, 2.0f);
    // When each channel has its own seed, no offset is added.
    EXPECT_EQ(xy.y, Noise::GetPerlin(1.0f + 0.9f) * 2.0f);
    const Vector2 n2 = Noise::GetNormalizedAnimatedPerlin2D(0.3f, 0.5f, 2.0f);
    EXPECT_EQ(n2.y, (Noise::GetPerlin((0.3f + 463.0f) + 1.0f) + 1.0f) * 0.5f * 2.0f);
    const Vector2 n2xy = Noise::GetNormalizedAnimatedPerlin2D(0.3f, 0.9f, 0.5f, 2.0f, true);
    EXPECT_EQ(n2xy.x, (Noise::GetPerlin(5.0f + 0.3f) + 1.0f) * 0.5f * 2.0f);

    const Vector3 v3 = Noise::GetAnimatedPerlin3D(0.3f, 0.5f, 2.0f);
    EXPECT_EQ(v3.z, Noise::GetPerlin((0.3f + 8363.0f) + 1.0f) * 2.0f);
    const Vector3 xyz = Noise::GetAnimatedPerlin3D(0.1f, 0.2f, 0.3f, 0.5f, 2.0f);
    EXPECT_EQ(xyz.z, Noise::GetPerlin(1.0f + 0.3f) * 2.0f);
    const Vector3 n3 = Noise::GetNormalizedAnimatedPerlin3D(0.3f, 0.5f, 2.0f);
    EXPECT_EQ(n3.y, (Noise::GetPerlin((0.3f + 463.0f) + 1.0f) + 1.0f) * 0.5f * 2.0f);
    const Vector3 n3xyz = Noise::GetNormalizedAnimatedPerlin3D(0.1f, 0.2f, 0.3f, 0.5f, 2.0f);
    EXPECT_EQ(n3xyz.x, (Noise::GetPerlin(1.0f + 0.1f) + 1.0f) * 0.5f * 2.0f);
}

TEST(Noise, ZeroFrequencyIsConstantInTime) {
    Vector3 first;
    for (float time : {0.0f, 3.0f, 1000.0f}) {
        FrameClock clock;
        clock.time = time;
        ScopedFrameClock scoped(clock);
        const Vector3 v = Noise::GetAnimatedPerlin3D(0.3f, 0.0f, 1.5f);
        EXPECT_EQ(v.x, Noise::GetPerlin(0.3f) * 1.5f);
        EXPECT_EQ(v.y, Noise::GetPerlin(0.3f + 463.0f) * 1.5f);
        EXPECT_EQ(v.z, Noise::GetPerlin(0.3f + 8363.0f) * 1.5f);
        // The pass at time 0 records the vector that the later times must reproduce.
        if (time == 0.0f) {
            first = v;
        }
        EXPECT_EQ(v, first);
    }
}

// Compares every pair, so the cost is quadratic in the number of points. A failed ASSERT leaves
// only this helper; the calling test carries on.
void ExpectPoissonProperties(const std::vector<Vector2>& points, Vector2 lo, Vector2 hi, float minimumDistance) {
    ASSERT_FALSE(points.empty());
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector2 p = points[i];
        if (i == 0) {
            // The first point is drawn straight from the area and may touch any edge. Later ones
            // must pass the sampler's bounds check, which admits only the low x edge.
            EXPECT_TRUE(lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y);
        } else {
            EXPECT_TRUE(lo.x <= p.x && p.x < hi.x) << p.x;
            EXPECT_TRUE(lo.y < p.y && p.y < hi.y) << p.y;
        }
        for (size_t j = 0; j < i; ++j) {
            ASSERT_GE(Vector2::Distance(p, points[j]), minimumDistance) << i << " " << j;
        }
    }
}

TEST(Noise, PoissonDiscInARectangle) {
    Random::InitState(42);
    Noise::PointGrid grid;
    const Vector2 lo(0, 0), hi(10, 10);
    const std::vector<Vector2> points = Noise::SampleUniformPoissonDiscInRectangle(lo, hi, 1.0f, grid);
    ExpectPoissonProperties(points, lo, hi, 1.0f);
    EXPECT_GT(points.size(), 40u);  // a maximal packing of unit discs in 10 x 10
    // Cells of side 1 / sqrt(2) have a diagonal equal to the minimum distance, so two points
    // cannot share one. 10 / 0.7071 is 14.14, hence 15 cells a side, and the filled cells must
    // match the point count.
    ASSERT_EQ(grid.size(), 15u);
    size_t filled = 0;
    for (const auto& column : grid) {
        ASSERT_EQ(column.size(), 15u);
        for (const auto& cell : column) {
            filled += cell.has_value() ? 1 : 0;
        }
    }
    EXPECT_EQ(filled, points.size());

    Random::InitState(7);
    const Vector2 lo2(-3, 2), hi2(4, 5);
    ExpectPoissonProperties(Noise::SampleUniformPoissonDiscInRectangle(lo2, hi2, 0.5f, 5), lo2, hi2, 0.5f);
}

TEST(Noise, PoissonDiscInACircle) {
    Random::InitState(3);
    const Vector2 centre(5, -2);
    Noise::PointGrid grid;
    const std::vector<Vector2> points = Noise::SampleUniformPoissonDiscInCircle(centre, 4.0f, 0.8f, 20, grid);
    // The bounds are the square around the circle; the loop below then tests the circle itself,
    // with 16 being the squared radius.
    ExpectPoissonProperties(points, centre - Vector2(4, 4), centre + Vector2(4, 4), 0.8f);
    for (const Vector2& p : points) {
        EXPECT_LE((p - centre).sqrMagnitude(), 16.0f);
    }
    EXPECT_GT(points.size(), 20u);
}

TEST(Noise, PoissonDiscDrawsFromTheEngineGenerator) {
    {
        // No candidates per iteration: the first point alone.
        ScopedRandomScript script;
        // Two values place the first point at (0.5 * 8, 0.25 * 4) = (4, 1); the integer picks the
        // active point, which is dropped after its zero candidates.
        script.Value(0.5f).Value(0.25f).Int(0);
        const auto points = Noise::SampleUniformPoissonDiscInRectangle(Vector2(0, 0), Vector2(8, 4), 1.0f, 0);
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0], Vector2(4, 1));
        EXPECT_EQ(script.draws(), 3);
    }
    {
        // The first draw, at the square's corner, lies outside the circle and is redrawn.
        ScopedRandomScript script;
        script.Value(0).Value(0).Value(0.5f).Value(0.5f).Int(0);
        const auto points = Noise::SampleUniformPoissonDiscInCircle(Vector2(0, 0), 1.0f, 0.5f, -2);
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0], Vector2(0, 0));
        EXPECT_EQ(script.remaining(), 0);
    }
    {
        // A candidate 1.5 straight up (sin 0 = 0, cos 0 = 1) is accepted; then one
        // too near the first point and one on top of the second are rejected.
        ScopedRandomScript script;
        // The first point is (2, 2). For a candidate, the first value sets the distance (0.5 gives
        // 1.5) and the second the angle.
        script.Value(0.5f).Value(0.5f).Int(0).Value(0.5f).Value(0.0f);
        // From the second point (2, 3.5), distance 1 at half a turn leads to (2, 2.5), only 0.5
        // from the first.
        script.Int(1).Value(0.0f).Value(0.5f);
        script.Int(0).Value(0.5f).Value(0.0f);
        const auto points = Noise::SampleUniformPoissonDiscInRectangle(Vector2(0, 0), Vector2(4, 4), 1.0f, 1);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[1], Vector2(2, 3.5f));
        EXPECT_EQ(script.remaining(), 0);
    }
}

TEST(Noise, PoissonDiscRejectsDegenerateInput) {
    EXPECT_THROW(Noise::SampleUniformPoissonDiscInRectangle(Vector2(0, 0), Vector2(1, 1), 0.0f), ArgumentOutOfRangeException);
    EXPECT_THROW(Noise::SampleUniformPoissonDiscInRectangle(Vector2(0, 0), Vector2(1, 1), NAN), ArgumentOutOfRangeException);
    EXPECT_THROW(Noise::SampleUniformPoissonDiscInCircle(Vector2(0, 0), NAN, 1.0f), ArgumentException);
    EXPECT_THROW(Noise::SampleUniformPoissonDiscInRectangle(Vector2(5, 5), Vector2(0, 0), 1.0f), ArgumentException);
    {
        // A generator that never lands in the circle cannot hang the sampler.
        ScopedRandomScript script;
        // Each pair of zeros maps to the corner (-1, -1), about 1.41 from the centre of a circle
        // of radius 1, so every redraw fails.
        for (int i = 0; i < 20001; ++i) {
            script.Value(0.0f);
        }
        EXPECT_THROW(Noise::SampleUniformPoissonDiscInCircle(Vector2(0, 0), 1.0f, 0.5f), InvalidOperationException);
    }
}

}  // namespace
}  // namespace qm
