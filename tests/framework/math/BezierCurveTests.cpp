/*
 * Checks cubic Bézier curves through two fixed shapes, a straight line whose answers can be worked
 * out by hand and a symmetric arch. Length estimates are compared with a brute-force chord sum,
 * and the later cases build on them: finding the time at a distance, then cutting the curve into
 * pieces of equal length. Bad counts, out-of-range parameters and a curve of zero length are
 * covered alongside the normal results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Exceptions.h"
#include "framework/math/BezierCurve.h"

namespace qm {
namespace {

// The points lie at x = 0, 1, 2, 3 along the curve, so the cubic reduces to x = 3t. Speed is
// constant and distance is proportional to t, which gives later cases exact answers.
BezierCurve Straight() {
    // Constructor order: start, start control, end, end control.
    return BezierCurve(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(3, 0, 0), Vector3(2, 0, 0));
}

// An arch, symmetric about x = 2, whose length is known only numerically.
BezierCurve Arc() { return BezierCurve(Vector3(0, 0, 0), Vector3(0, 4, 0), Vector3(4, 0, 0), Vector3(4, 4, 0)); }

// Sums many short chords between two parameters. The total is kept in double so that adding 20000
// tiny lengths does not pile up float rounding.
double ReferenceLength(const BezierCurve& c, double t0, double t1) {
    double length = 0;
    Vector3 prev = c.GetPosition(static_cast<float>(t0));
    const int n = 20000;
    for (int i = 1; i <= n; ++i) {
        // The product with t1 - t0 is formed before dividing by n, so the division is in double
        // and not an integer division that would give 0.
        const Vector3 next = c.GetPosition(static_cast<float>(t0 + (t1 - t0) * i / n));
        length += (next - prev).magnitude();
        prev = next;
    }
    return length;
}

TEST(BezierCurve, ConstructorTakesTheEndBeforeItsControlPoint) {
    const BezierCurve c = Straight();
    EXPECT_EQ(c.StartPoint, Vector3(0, 0, 0));
    EXPECT_EQ(c.StartControlPoint, Vector3(1, 0, 0));
    EXPECT_EQ(c.EndControlPoint, Vector3(2, 0, 0));
    EXPECT_EQ(c.EndPoint, Vector3(3, 0, 0));
}

TEST(BezierCurve, PositionAndDirectionClampTheParameter) {
    const BezierCurve c = Arc();
    EXPECT_EQ(c.GetPosition(-1), c.StartPoint);
    EXPECT_EQ(c.GetPosition(2), c.EndPoint);
    // B(0.5) = (P0 + 3 P1 + 3 P2 + P3) / 8
    EXPECT_EQ(c.GetPosition(0.5f), (c.StartPoint + 3 * c.StartControlPoint + 3 * c.EndControlPoint + c.EndPoint) / 8);
    // At an end the direction points along the control arm: from (0,0,0) to (0,4,0) gives (0,1,0)
    // once normalized. In the middle the tangent is proportional to P3 + P2 - P1 - P0 = (8,0,0),
    // hence (1,0,0).
    EXPECT_EQ(c.GetDirection(0), Vector3(0, 1, 0));
    EXPECT_EQ(c.GetDirection(-5), Vector3(0, 1, 0));
    EXPECT_EQ(c.GetDirection(1), Vector3(0, -1, 0));
    EXPECT_EQ(c.GetDirection(3), Vector3(0, -1, 0));
    EXPECT_EQ(c.GetDirection(0.5f), Vector3(1, 0, 0));
}

TEST(BezierCurve, EstimatedLength) {
    const BezierCurve line = Straight();
    EXPECT_NEAR(line.EstimateLength(), 3.0f, 1e-5f);
    EXPECT_NEAR(line.EstimateLength(10, false), 3.0f, 1e-5f);
    const BezierCurve arc = Arc();
    const double reference = ReferenceLength(arc, 0, 1);
    EXPECT_NEAR(arc.EstimateLength(), reference, 1e-3);
    EXPECT_NEAR(arc.EstimateLength(200, false), reference, 1e-3);
    // Two chords go (0,0) to (2,3) to (4,0), about 7.21 in total, while the curve itself measures
    // about 8.
    EXPECT_LT(arc.EstimateLength(2, false), reference);  // chords cut corners
    // An odd interval count is raised to the next even one.
    EXPECT_EQ(arc.EstimateLength(3, true), arc.EstimateLength(4, true));
    // With the flag off the count is used as given, so 3 and 4 chords must give different sums.
    EXPECT_NE(arc.EstimateLength(3, false), arc.EstimateLength(4, false));
    EXPECT_NEAR(arc.EstimateLength(0.25f, 0.75f, 10, true), ReferenceLength(arc, 0.25, 0.75), 1e-3);
}

TEST(BezierCurve, NonPositiveIntervalCountIsAnArgumentError) {
    for (int n : {0, -4}) {
        for (bool high : {true, false}) {
            try {
                (void)Arc().EstimateLength(n, high);
                // Reached only if nothing was thrown. ADD_FAILURE records the error and lets the
                // remaining combinations run.
                ADD_FAILURE() << n;
            } catch (const ArgumentOutOfRangeException& e) {
                EXPECT_EQ(e.ParamName(), "numIntervals");
            }
        }
    }
}

TEST(BezierCurve, TimeAtDistance) {
    // Length 3 at constant speed puts distance 1.5 at t = 0.5.
    EXPECT_NEAR(Straight().GetTimeAtDistance(1.5f), 0.5f, 0.001f);
    const BezierCurve arc = Arc();
    const float total = arc.EstimateLength();
    for (float fraction : {0.1f, 0.5f, 0.8f}) {
        const float t = arc.GetTimeAtDistance(fraction * total, total);
        // The check is a round trip: the length from 0 to the returned t must come back to the
        // requested distance, so no expected t is needed.
        EXPECT_NEAR(arc.EstimateLength(0, t, 10, true), fraction * total, 0.01f) << fraction;
    }
    // A zero-length curve cannot be inverted; the iteration still ends.
    const BezierCurve point(Vector3(1, 1, 1), Vector3(1, 1, 1), Vector3(1, 1, 1), Vector3(1, 1, 1));
    EXPECT_TRUE(std::isnan(point.GetTimeAtDistance(1.0f)));
}

TEST(BezierCurve, DivideIntoEqualSegments) {
    const auto chords = Straight().DivideCurveIntoEqualSegments(3);
    ASSERT_EQ(chords.size(), 3u);
    // Each piece has length 1, and each chord must begin where the one before it ended.
    const float ends[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(chords[i].End().x, ends[i], 0.01f);
        EXPECT_NEAR(chords[i].Start().x, i == 0 ? 0.0f : chords[i - 1].End().x, 1e-6f);
    }
    const auto arcChords = Arc().DivideCurveIntoEqualSegments(4);
    ASSERT_EQ(arcChords.size(), 4u);
    EXPECT_EQ(arcChords[0].Start(), Arc().StartPoint);
    EXPECT_NEAR(arcChords[1].End().x, 2.0f, 0.01f);  // symmetric curve: half way is the middle
    // Zero pieces is a valid request with an empty result, while a negative count is an error.
    EXPECT_TRUE(Arc().DivideCurveIntoEqualSegments(0).empty());
    EXPECT_THROW((void)Arc().DivideCurveIntoEqualSegments(-1), ArgumentOutOfRangeException);
}

TEST(BezierCurve, FromPointsAndOffsetsMakesAnSCurve) {
    const BezierCurve c(Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(0, 0, 1), 2.0f, 1.0f);
    // cross(+x, +z) = -y in the engine's cross product.
    const Vector3 side = Vector3::Cross(Vector3(1, 0, 0), Vector3(0, 0, 1)) * 2.0f;
    // The last two arguments are the sideways and the forward offset: the controls become (1,-2,0)
    // and (9,2,0), on opposite sides of the chord.
    EXPECT_EQ(c.StartControlPoint, Vector3(1, 0, 0) + side);
    EXPECT_EQ(c.EndControlPoint, Vector3(9, 0, 0) - side);
    EXPECT_EQ(c.StartPoint, Vector3(0, 0, 0));
    EXPECT_EQ(c.EndPoint, Vector3(10, 0, 0));
    EXPECT_EQ(c.GetPosition(0.5f), Vector3(5, 0, 0));  // the S crosses the chord in the middle
    // At t = 0.25 y is 0.421875 * -2 + 0.140625 * 2 = -0.5625, so a curve that fell flat onto the
    // chord would fail here.
    EXPECT_GT(std::fabs(c.GetPosition(0.25f).y), 0.1f);
}

}  // namespace
}  // namespace qm
