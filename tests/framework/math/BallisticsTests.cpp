/*
 * Checks projectile, hanging-rope and root-finding math against values that can be worked out by
 * hand. Speed 10 and gravity -10 recur in the ballistic cases because they give round numbers.
 * Much of the testing is about input without a solution: depending on the function, the result is
 * NaN, zero, a fallback angle or a short list of points. The projectile helpers can also read
 * gravity from a replaceable source, which a test has to put back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/base/Debug.h"
#include "framework/math/MathUtils.h"

namespace qm {
namespace {

using MU = MathUtils;
constexpr float G = -10.0f;

TEST(Ballistics, RangesAndAngles) {
    const Vector3 p(0, 0, 0);
    // On level ground the range is speed squared over gravity: 100 / 10 = 10, reached at 45
    // degrees.
    EXPECT_FLOAT_EQ(MU::CalculateMaxProjectileRange(p, Vector3(5, 0, 0), 10, G), 10.0f);
    EXPECT_FLOAT_EQ(MU::CalculateMaxRangeProjectileAngle(p, Vector3(5, 0, 0), 10, G), 45.0f);
    EXPECT_FLOAT_EQ(MU::CalculateMaxRangeProjectileAngle(p, Vector3(5, 3, 0), 10, G), 45.0f);
    // From higher up the range grows and the best angle drops below 45.
    EXPECT_GT(MU::CalculateMaxProjectileRange(Vector3(0, 5, 0), Vector3(5, 0, 0), 10, G), 10.0f);
    EXPECT_LT(MU::CalculateMaxRangeProjectileAngle(Vector3(0, 5, 0), Vector3(5, 0, 0), 10, G), 45.0f);

    float first = 0, second = 0;
    MU::CalculatePosibleProjectileLaunchAngles(p, Vector3(10, 0, 0), 10, G, first, second);
    EXPECT_NEAR(first, 45.0f, 1e-3f);
    EXPECT_NEAR(second, 45.0f, 1e-3f);
    // At distance 5, sin(2 * angle) = 10 * 5 / 100 = 0.5, so the angles are 75 and 15 degrees, and
    // the steeper one comes first. At 10, the full range, the two meet at 45; at 50 there is none
    // and both are NaN.
    MU::CalculatePosibleProjectileLaunchAngles(p, Vector3(5, 0, 0), 10, G, first, second);
    EXPECT_NEAR(first, 75.0f, 1e-3f);
    EXPECT_NEAR(second, 15.0f, 1e-3f);
    MU::CalculatePosibleProjectileLaunchAngles(p, Vector3(50, 0, 0), 10, G, first, second);
    EXPECT_TRUE(std::isnan(first) && std::isnan(second));

    // Of the two possible angles the flatter one is chosen; a target straight above leaves 90
    // degrees.
    EXPECT_NEAR(MU::CalculateBestProjectileLaunchAngle(p, Vector3(5, 0, 0), 10, G), 15.0f, 1e-3f);
    EXPECT_NEAR(MU::CalculateBestProjectileLaunchAngle(p, Vector3(0, 2, 0), 10, G), 90.0f, 1e-3f);
    {
        LogCapture logs;
        // Out of range falls back to the angle of greatest range and logs nothing, unlike the
        // impossible launches in the next test.
        EXPECT_FLOAT_EQ(MU::CalculateBestProjectileLaunchAngle(p, Vector3(50, 0, 0), 10, G), 45.0f);
        EXPECT_TRUE(logs.Entries().empty());
    }
    const Vector3 dir = MU::CalculateBestProjectileLaunchDirection(p, Vector3(0, 0, 5), 10, G);
    EXPECT_NEAR(dir.y, std::sin(15.0f * 3.14159265f / 180.0f), 1e-4f);
    EXPECT_NEAR(dir.z, std::cos(15.0f * 3.14159265f / 180.0f), 1e-4f);
    Vector3 d1, d2;
    // The first direction belongs to the steeper angle, 75 degrees, and its x is negative because
    // the target lies that way.
    MU::CalculatePossibleProjectileLaunchDirections(p, Vector3(-5, 0, 0), 10, G, d1, d2);
    EXPECT_NEAR(d1.x, -std::cos(75.0f * 3.14159265f / 180.0f), 1e-4f);
    EXPECT_GT(d1.y, d2.y);
    const Vector3 far = MU::CalculateMaxRangeProjectileLaunchDirection(p, Vector3(9, 0, 0), 10, G);
    EXPECT_NEAR(far.x, far.y, 1e-5f);
}

TEST(Ballistics, ImpossibleLaunchesFailWithoutNaN) {
    struct Case {
        float speed, gravity;
    } const cases[] = {{0.0f, G}, {10.0f, 0.0f}, {0.0f, 0.0f}, {std::numeric_limits<float>::infinity(), G}};
    for (const Case& c : cases) {
        // A capture per case starts each count at zero; the single entry expected comes from the
        // one angle call before the check.
        LogCapture logs;
        const float angle = MU::CalculateBestProjectileLaunchAngle(Vector3::zero, Vector3(3, 1, 0), c.speed, c.gravity);
        EXPECT_EQ(angle, 0.0f) << c.speed << " " << c.gravity;
        ASSERT_EQ(logs.Entries().size(), 1u);
        EXPECT_EQ(logs.Entries()[0].message.rfind("Impossible projectile launch!\nlaunchPosition: ", 0), 0u);
        EXPECT_NE(logs.Entries()[0].message.find("\ngravity: "), std::string::npos);
        EXPECT_FALSE(std::isnan(MU::CalculateMaxProjectileRange(Vector3::zero, Vector3(3, 1, 0), c.speed, c.gravity)));
        EXPECT_FALSE(std::isnan(MU::CalculateMaxRangeProjectileAngle(Vector3(0, 2, 0), Vector3(3, 1, 0), c.speed, c.gravity)));
        float first = 0, second = 0;
        MU::CalculatePosibleProjectileLaunchAngles(Vector3::zero, Vector3(3, 1, 0), c.speed, c.gravity, first, second);
        EXPECT_TRUE(std::isnan(first) && std::isnan(second));
    }
    // A target too high to reach at all.
    EXPECT_EQ(MU::CalculateMaxProjectileRange(Vector3::zero, Vector3(1, 100, 0), 10, G), 0.0f);
}

TEST(Ballistics, PositionsAndArcs) {
    // Here y = 2 + 1 * 2 + 0.5 * -10 * 2 * 2 = -16.
    EXPECT_EQ(MU::CalculateProjectilePositionAtTime(Vector3(1, 2, 3), Vector3(1, 1, 0), 2, G), Vector3(3, -16, 3));
    // The source outlives this call, so it is reset below to bring the default back. With it in
    // place, z becomes 0.5 * -2 * 4 = -4.
    MU::SetGravitySource([] { return Vector3(0, 0, -2); });
    EXPECT_EQ(MU::CalculateProjectilePositionAtTime(Vector3::zero, Vector3(1, 0, 0), 2), Vector3(2, 0, -4));
    MU::SetGravitySource(nullptr);
    EXPECT_EQ(MU::Gravity(), Vector3(0, -9.81f, 0));

    // Points fall at 0, 0.1, 0.2 and 0.3 s; 0.4 would pass the 0.35 s limit. The last y is 0.5 *
    // -10 * 0.09 = -0.45.
    const std::vector<Vector3> arc = MU::CalculateProjectileArc(Vector3::zero, Vector3(1, 0, 0), 0.1f, 0.35f, G);
    ASSERT_EQ(arc.size(), 4u);
    EXPECT_NEAR(arc[3].x, 0.3f, 1e-6f);
    EXPECT_NEAR(arc[3].y, -0.45f, 1e-5f);
    // Steps that cannot advance time stop at the launch point.
    for (float step : {0.0f, -1.0f, std::nanf("")})
        EXPECT_EQ(MU::CalculateProjectileArc(Vector3::zero, Vector3::one, step, 1.0f, G).size(), 1u) << step;
    EXPECT_TRUE(MU::CalculateProjectileArc(Vector3::zero, Vector3::one, 0.1f, 0.0f, G).empty());
    // So small a step would need a huge number of points, so the list is cut at the maximum.
    EXPECT_EQ(MU::CalculateProjectileArc(Vector3::zero, Vector3::one, 1e-30f, 1.0f, G).size(),
              static_cast<std::size_t>(MU::MAX_ARC_POINTS));

    // This form ends by distance: it goes on until the first point level with or past the target's
    // x = 1, and that point is included.
    const std::vector<Vector3> toTarget =
        MU::CalculateProjectileArc(Vector3::zero, Vector3(1, 0, 0), Vector3(10, 5, 0), 0.03f, G);
    ASSERT_EQ(toTarget.size(), 5u);  // x = 0, 0.3, 0.6, 0.9, 1.2
    EXPECT_GE(toTarget.back().x, 1.0f);
    EXPECT_LT(toTarget[3].x, 1.0f);
    // No horizontal speed, or no step: the launch point alone.
    EXPECT_EQ(MU::CalculateProjectileArc(Vector3::zero, Vector3(1, 0, 0), Vector3(0, 5, 0), 0.1f, G).size(), 1u);
    EXPECT_EQ(MU::CalculateProjectileArc(Vector3::zero, Vector3(1, 0, 0), Vector3(1, 0, 0), 0.0f, G).size(), 1u);
    EXPECT_EQ(MU::CalculateProjectileArc(Vector3::zero, Vector3::zero, Vector3(0, 5, 0), 0.1f, G).size(), 1u);
}

TEST(Catenary, HangsBelowItsEnds) {
    const Vector3 a(0, 0, 0);
    const Vector3 b(4, 1, 3);  // 5.1 apart
    const std::vector<Vector3> short_ = MU::CalculateCatenaryPoints(a, b, 3.0f, 10);
    EXPECT_EQ(short_, (std::vector<Vector3>{a, b}));
    // Zero segments and one segment both give just the two ends, while ten segments below give
    // eleven points.
    EXPECT_EQ(MU::CalculateCatenaryPoints(a, b, 8.0f, 0).size(), 2u);
    EXPECT_EQ(MU::CalculateCatenaryPoints(a, b, 8.0f, 1).size(), 2u);

    const std::vector<Vector3> rope = MU::CalculateCatenaryPoints(a, b, 8.0f, 10);
    ASSERT_EQ(rope.size(), 11u);
    EXPECT_TRUE((rope.front() - a).magnitude() < 1e-3f) << rope.front();
    EXPECT_EQ(rope.back(), b);
    float lowest = 1e9f;
    float length = 0.0f;
    for (std::size_t i = 0; i < rope.size(); ++i) {
        lowest = std::min(lowest, rope[i].y);
        if (i > 0) length += (rope[i] - rope[i - 1]).magnitude();
        // Every point lies in the vertical plane through both ends.
        EXPECT_NEAR(rope[i].x * 3.0f - rope[i].z * 4.0f, 0.0f, 1e-3f);
    }
    EXPECT_LT(lowest, 0.0f);
    // The sum of straight pieces is a little shorter than the curve through them, hence the loose
    // tolerance.
    EXPECT_NEAR(length, 8.0f, 0.2f);

    std::vector<Vector3> reused{Vector3::one};
    // The output vector is replaced, not appended to: 4 segments leave 5 points and the old one is
    // gone.
    MU::CalculateCatenaryPoints(b, a, 6.0f, 4, reused);
    EXPECT_EQ(reused.size(), 5u);
    EXPECT_EQ(reused.back(), a);
}

TEST(Catenary, DegenerateRopesGiveTheirEnds) {
    const Vector3 a(1, 0, 1);
    struct Case {
        Vector3 end;
        float length;
    } const cases[] = {
        {{1, 5, 1}, 10.0f},                  // ends on one vertical line
        {{4, 4, 1}, 5.0f},                   // taut
        {{4, 0, 1}, std::nanf("")},          // no length
        {{4, 0, 1}, 1e30f},                  // too slack to solve
        {{4, 0, 1}, std::numeric_limits<float>::infinity()},
    };
    // Either outcome is allowed: the two exact ends, or all 9 points for 8 segments, as long as
    // each coordinate is finite.
    for (const Case& c : cases) {
        const std::vector<Vector3> points = MU::CalculateCatenaryPoints(a, c.end, c.length, 8);
        for (const Vector3& p : points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        if (points.size() == 2u) {
            EXPECT_EQ(points[0], a);
            EXPECT_EQ(points[1], c.end);
        } else {
            EXPECT_EQ(points.size(), 9u) << c.length;
        }
    }
}

TEST(RootFinders, SettleOrReportNaN) {
    EXPECT_NEAR(MU::NewtonsMethod([](float x) { return x * x - 2; }, [](float x) { return 2 * x; }, 1.0f), 1.41421f,
                0.001f);
    EXPECT_EQ(MU::NewtonsMethod([](float x) { return x - 3; }, [](float) { return 1.0f; }, 3.0f), 3.0f);
    // x^2 + 1 has no root: Newton wanders (or hits a zero slope) instead of settling.
    EXPECT_TRUE(std::isnan(MU::NewtonsMethod([](float x) { return x * x + 1; }, [](float x) { return 2 * x; }, 0.5f)));
    // The slope is 0 at x = 0 while the value is 1, so there is no Newton step to take.
    EXPECT_TRUE(std::isnan(MU::NewtonsMethod([](float x) { return x * x + 1; }, [](float x) { return 2 * x; }, 0.0f)));

    EXPECT_NEAR(MU::BisectionMethod([](float x) { return x * x - 2; }, 0.0f, 2.0f), 1.41421f, 0.001f);
    // A root lying on the end of the interval is returned exactly.
    EXPECT_EQ(MU::BisectionMethod([](float x) { return x; }, 0.0f, 2.0f), 0.0f);
    EXPECT_EQ(MU::BisectionMethod([](float x) { return x - 0.5f; }, 0.0f, 1.0f), 0.5f);  // the first midpoint
    // The midpoints run 0.5, then (0.5 + 1) / 2 = 0.75.
    EXPECT_EQ(MU::BisectionMethod([](float x) { return x - 0.75f; }, 0.0f, 1.0f), 0.75f);  // a later one
    // A jump never closes the gap between its two sides.
    EXPECT_TRUE(std::isnan(MU::BisectionMethod([](float x) { return x < 1.0f ? -1.0f : 1.0f; }, 0.0f, 2.0f)));
}

}  // namespace
}  // namespace qm
