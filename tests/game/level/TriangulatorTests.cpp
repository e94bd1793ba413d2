/*
 * Checks the triangulation of flat outlines by exact index lists for simple shapes and by
 * geometric properties for larger ones. A good outline must give clockwise triangles that cover
 * its area and log nothing, whichever way round its points run. A bad one must give an empty list
 * and a single warning. The area helpers work independently of the triangulator, so they can judge
 * its output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "game/level/Triangulator.h"

namespace qm {
namespace {

using Outline = std::vector<Vector2>;

// Twice the signed area of the triangle a, b, c: negative when the corners run clockwise with y
// up, zero when they lie on one line. For (0, 1), (1, 1), (1, 0) it gives 1 * -1 - 0 * 1 = -1.
double Cross(Vector2 a, Vector2 b, Vector2 c) {
    return (static_cast<double>(b.x) - a.x) * (c.y - a.y) - (static_cast<double>(b.y) - a.y) * (c.x - a.x);
}

double OutlineArea(const Outline& o) {
    double area = 0;
    // Shoelace sum over the edges p to q. Since p starts at the last point, the closing edge is
    // included. The unit square sums to 2, halved to 1, and the absolute value makes the direction
    // of the outline irrelevant.
    for (size_t p = o.size() - 1, q = 0; q < o.size(); p = q++) area += static_cast<double>(o[p].x) * o[q].y - static_cast<double>(o[q].x) * o[p].y;
    return std::fabs(area) * 0.5;
}

TEST(TriangulatorTest, TheUnitSquareEitherWayGivesTheSameTriangles) {
    struct Case {
        const char* name;
        Outline outline;
        std::vector<int> indices;
    } cases[] = {
        {"counter-clockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {3, 2, 1, 1, 0, 3}},
        {"clockwise", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, {0, 1, 2, 2, 3, 0}},
        {"triangle", {{0, 0}, {2, 0}, {0, 2}}, {1, 0, 2}},
        {"triangle clockwise", {{0, 2}, {2, 0}, {0, 0}}, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order of the indices counts here, not just the set of triangles. Both squares name
        // the same corners in the same order: 3, 2, 1 in the first and 0, 1, 2 in the second are
        // (0, 1), (1, 1), (1, 0).
        EXPECT_EQ(Triangulator(c.outline).Triangulate(), c.indices);
    }
}

TEST(TriangulatorTest, ConvexAndConcaveOutlinesAreCoveredByClockwiseTriangles) {
    struct Case {
        const char* name;
        Outline outline;
    } cases[] = {
        {"pentagon", {{0, 0}, {2, 0}, {3, 1.5f}, {1, 3}, {-1, 1.5f}}},
        {"L", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}},
        {"L clockwise", {{0, 3}, {1, 3}, {1, 1}, {3, 1}, {3, 0}, {0, 0}}},
        {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
        {"slope with a dent", {{-4, -1}, {4, -1}, {4, 1.5f}, {1, 0.2f}, {0, 0.8f}, {-4, 0}}},
        // The middle point of three collinear ones is never an ear.
        {"square with a point on an edge", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        std::vector<int> t = Triangulator(c.outline).Triangulate();
        // A simple outline of n points splits into n - 2 triangles: the L has 6 points, so 4
        // triangles and 12 indices.
        ASSERT_EQ(t.size(), 3 * (c.outline.size() - 2));
        double covered = 0;
        for (size_t i = 0; i < t.size(); i += 3) {
            // Checked before the indices are used to look up points below.
            for (int k = 0; k < 3; ++k) ASSERT_TRUE(t[i + k] >= 0 && t[i + k] < static_cast<int>(c.outline.size()));
            double twice = Cross(c.outline[t[i]], c.outline[t[i + 1]], c.outline[t[i + 2]]);
            EXPECT_LT(twice, 0.0) << "triangle " << i / 3 << " is not clockwise or has no area";
            // The value is negative for a clockwise triangle, so subtracting half of it adds the
            // area. The L must come to 5.
            covered -= twice * 0.5;
        }
        // Triangles of positive area that add up to the outline's area lie inside it without overlap.
        EXPECT_NEAR(covered, OutlineArea(c.outline), 1e-5);
        EXPECT_TRUE(log.Entries().empty());
    }
}

// A check of the total area alone could not sort these cases: the bow tie's signed area cancels to
// 0, but the crossing star's is 4.
TEST(TriangulatorTest, DegenerateOutlinesGiveNoTrianglesAndOneWarning) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Outline outline;
    } cases[] = {
        {"empty", {}},
        {"one point", {{1, 1}}},
        {"two points", {{0, 0}, {1, 0}}},
        {"three collinear", {{0, 0}, {1, 1}, {2, 2}}},
        {"five collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"one point three times", {{1, 1}, {1, 1}, {1, 1}}},
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}},
        // Ears cover this one without running out, though two of its edges cross.
        {"crossing star", {{1, 1}, {0, 3}, {3, 0}, {0, 0}, {1, 3}}},
        {"crossing hexagon", {{1, 4}, {0, 1}, {1, 1}, {1, 2}, {0, 0}, {2, 1}}},
        {"figure eight", {{0, 0}, {2, 0}, {2, 1}, {4, 1}, {4, 2}, {3, 2}, {3, -1}, {0, -1}}},
        {"a corner on another edge", {{0, 0}, {4, 0}, {4, 2}, {2, 0}, {0, 2}}},
        {"a doubled corner", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"a point that is not a number", {{0, 0}, {1, 0}, {nan, 1}, {0, 1}}},
        {"an infinite point", {{0, 0}, {std::numeric_limits<float>::infinity(), 0}, {0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_TRUE(Triangulator(c.outline).Triangulate().empty());
        EXPECT_EQ(log.Count(LogType::Warning), 1u);
        // Together with the line above, this means that the warning is the only entry of any kind.
        EXPECT_EQ(log.Entries().size(), 1u);
        ASSERT_FALSE(log.Entries().empty());
        EXPECT_NE(log.Entries()[0].message.find(std::to_string(c.outline.size()) + " points"), std::string::npos);
    }
}

TEST(TriangulatorTest, TheTriangulatorKeepsACopyOfItsPoints) {
    Outline outline = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Triangulator triangulator(outline);
    outline[2] = {5, -5};  // the caller's list changes afterwards
    EXPECT_EQ(triangulator.Triangulate(), (std::vector<int>{3, 2, 1, 1, 0, 3}));
    EXPECT_EQ(triangulator.Triangulate(), triangulator.Triangulate());
}

}  // namespace
}  // namespace qm
