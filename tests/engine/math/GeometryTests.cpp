/*
 * Pins the numeric contracts of planes, rays, boxes and rectangles, with inputs small enough to
 * check by hand. Plane and Bounds casts take a Ray and write the hit distance to an out argument,
 * so they rely on the unit direction that Ray produces. Tables carry the point queries, and single
 * checks cover edges, inverted or empty shapes and saturation. Each test builds its own values, so
 * no state passes between them.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"

namespace qm {
namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

TEST(Plane, SignedDistanceSidesAndClosestPoint) {
    // The normal is scaled to unit length and distance is -dot(normal, point) = -3, so y = 10 lies
    // 10 - 3 = 7 above the plane.
    const Plane p({0.0f, 2.0f, 0.0f}, {0.0f, 3.0f, 0.0f});
    EXPECT_EQ(p.normal, Vector3::up);
    EXPECT_FLOAT_EQ(p.distance, -3.0f);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({5.0f, 10.0f, 1.0f}), 7.0f);
    EXPECT_TRUE(p.GetSide({0.0f, 4.0f, 0.0f}));
    // A point exactly on the plane does not count as being on the positive side.
    EXPECT_FALSE(p.GetSide({0.0f, 3.0f, 0.0f}));
    EXPECT_TRUE(p.SameSide({0.0f, 1.0f, 0.0f}, {9.0f, -1.0f, 0.0f}));
    EXPECT_FALSE(p.SameSide({0.0f, 1.0f, 0.0f}, {9.0f, 4.0f, 0.0f}));
    EXPECT_EQ(p.ClosestPointOnPlane({1.0f, 9.0f, 2.0f}), Vector3(1.0f, 3.0f, 2.0f));
    // Flipping negates both normal and distance, so the signed distance changes sign: -10 + 3 =
    // -7.
    EXPECT_FLOAT_EQ(p.flipped().GetDistanceToPoint({0.0f, 10.0f, 0.0f}), -7.0f);
    // Translate adds dot(normal, translation) to distance, so -3 + 1 = -2, which describes the
    // plane y = 2.
    EXPECT_FLOAT_EQ(Plane::Translate(p, {0.0f, 1.0f, 0.0f}).distance, -2.0f);
    // Three points wind like cross(b - a, c - a).
    const Plane three(Vector3::zero, Vector3::forward, Vector3::right);
    EXPECT_EQ(three.normal, Vector3::up);
    // Collinear points have a zero cross product, and the normal must stay zero instead of
    // becoming NaN.
    EXPECT_EQ(Plane(Vector3::zero, Vector3::right, Vector3::right * 2.0f).normal, Vector3::zero);
}

TEST(Plane, Raycast) {
    const Plane ground(Vector3::up, Vector3::zero);
    float enter = -1.0f;
    // Ray scales the direction (0, -2, 0) to unit length, so enter is a distance of 5 and not the
    // parameter 2.5.
    EXPECT_TRUE(ground.Raycast(Ray({0.0f, 5.0f, 0.0f}, {0.0f, -2.0f, 0.0f}), enter));
    EXPECT_FLOAT_EQ(enter, 5.0f);
    EXPECT_FALSE(ground.Raycast(Ray({0.0f, 5.0f, 0.0f}, Vector3::up), enter));
    // A plane behind the origin is a miss, yet enter still receives the negative distance.
    EXPECT_FLOAT_EQ(enter, -5.0f);
    EXPECT_FALSE(ground.Raycast(Ray({0.0f, 5.0f, 0.0f}, Vector3::right), enter));
    // A parallel ray must overwrite enter with 0; the variable still holds -5 from the call
    // before.
    EXPECT_EQ(enter, 0.0f);
}

TEST(Ray, DirectionIsNormalised) {
    const Ray r({1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f});
    EXPECT_EQ(r.direction(), Vector3::forward);
    EXPECT_EQ(r.GetPoint(3.0f), Vector3(1.0f, 0.0f, 3.0f));
    Ray2D r2(Vector2::zero, {3.0f, 4.0f});
    EXPECT_EQ(r2.direction(), Vector2(0.6f, 0.8f));
    // The setter normalises too, and a length of 1e-7 is too short for that: the direction becomes
    // zero, so GetPoint stays at the origin.
    r2.direction({0.0f, 1e-7f});
    EXPECT_EQ(r2.GetPoint(5.0f), Vector2::zero);
    EXPECT_EQ(r.ToString(), "Origin: (1.00, 0.00, 0.00), Dir: (0.00, 0.00, 1.00)");
}

TEST(Bounds, MinMaxContainsAndClosestPoint) {
    // The arguments are centre and full size, so extents are half the size and min z is 1 - 3 =
    // -2.
    Bounds b({1.0f, 1.0f, 1.0f}, {2.0f, 4.0f, 6.0f});
    EXPECT_EQ(b.extents, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(b.min(), Vector3(0.0f, -1.0f, -2.0f));
    EXPECT_EQ(b.max(), Vector3(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(b.size(), Vector3(2.0f, 4.0f, 6.0f));
    struct Case {
        Vector3 point;
        bool inside;
        Vector3 closest;
        float sqrDistance;
    };
    // The third point is 5 - 2 = 3 outside on x, giving 9; the fourth is 1 outside on each axis,
    // giving 3.
    const Case cases[] = {
        {{1.0f, 1.0f, 1.0f}, true, {1.0f, 1.0f, 1.0f}, 0.0f},
        {{2.0f, 3.0f, 4.0f}, true, {2.0f, 3.0f, 4.0f}, 0.0f}, // on a corner
        {{5.0f, 1.0f, 1.0f}, false, {2.0f, 1.0f, 1.0f}, 9.0f},
        {{-1.0f, -2.0f, -3.0f}, false, {0.0f, -1.0f, -2.0f}, 3.0f},
        {{NaN, 0.0f, 0.0f}, false, {NaN, 0.0f, 0.0f}, NaN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.Contains(c.point), c.inside) << c.point;
        // NaN compares unequal even to itself, so that row can only check Contains.
        if (std::isnan(c.sqrDistance)) continue;
        EXPECT_EQ(b.ClosestPoint(c.point), c.closest) << c.point;
        EXPECT_FLOAT_EQ(b.SqrDistance(c.point), c.sqrDistance) << c.point;
    }
    // A negative size puts min x at 0.5 and max x at -0.5, so no point can satisfy both limits.
    Bounds empty(Vector3::zero, {-1.0f, 1.0f, 1.0f});
    EXPECT_FALSE(empty.Contains(Vector3::zero));
    EXPECT_FALSE(empty.Intersects(b));
}

TEST(Bounds, EncapsulateExpandAndIntersects) {
    Bounds b(Vector3::zero, Vector3::zero);
    b.Encapsulate({2.0f, -1.0f, 0.0f});
    // This box spans x from -4 to -2; the union keeps the starting origin and the point added
    // before.
    b.Encapsulate(Bounds({-3.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(b.min(), Vector3(-4.0f, -1.0f, -1.0f));
    EXPECT_EQ(b.max(), Vector3(2.0f, 1.0f, 1.0f));
    // Expand adds to the full size, 1 on each side: 6 + 2 = 8 on x.
    b.Expand(2.0f);
    EXPECT_EQ(b.size(), Vector3(8.0f, 4.0f, 4.0f));
    const Bounds a({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    EXPECT_TRUE(a.Intersects(Bounds({2.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}))); // touching faces
    EXPECT_FALSE(a.Intersects(Bounds({2.1f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f})));
}

TEST(Bounds, IntersectRay) {
    const Bounds b(Vector3::zero, {2.0f, 2.0f, 2.0f});
    float d = -1.0f;
    EXPECT_TRUE(b.IntersectRay(Ray({0.0f, 0.0f, -5.0f}, Vector3::forward), d));
    EXPECT_FLOAT_EQ(d, 4.0f);
    // An origin inside the box counts as a hit at distance 0.
    EXPECT_TRUE(b.IntersectRay(Ray(Vector3::zero, Vector3::up), d));
    EXPECT_EQ(d, 0.0f);
    EXPECT_FALSE(b.IntersectRay(Ray({0.0f, 0.0f, -5.0f}, Vector3::back), d));
    EXPECT_FALSE(b.IntersectRay(Ray({0.0f, 3.0f, -5.0f}, Vector3::forward), d));
    // The ray meets the box at (-1, -1, 0), 4 along both x and y, so the distance is sqrt(16 +
    // 16).
    EXPECT_TRUE(b.IntersectRay(Ray({-5.0f, -5.0f, 0.0f}, {1.0f, 1.0f, 0.0f}), d));
    EXPECT_NEAR(d, std::sqrt(32.0f), 1e-4f);
}

TEST(Rect, ContainsIsHalfOpenAndOverlapsIsOpen) {
    const Rect r(0.0f, 0.0f, 10.0f, 5.0f);
    EXPECT_EQ(r.center(), Vector2(5.0f, 2.5f));
    EXPECT_EQ(r.max(), Vector2(10.0f, 5.0f));
    struct Case {
        Vector2 point;
        bool inside;
    };
    // Min edges belong to the rectangle and max edges do not, so adjoining rectangles do not both
    // claim a shared edge.
    const Case cases[] = {{{0.0f, 0.0f}, true}, {{9.99f, 4.99f}, true}, {{10.0f, 1.0f}, false},
                          {{1.0f, 5.0f}, false}, {{-0.01f, 1.0f}, false}, {{NaN, 1.0f}, false}};
    for (const Case& c : cases) EXPECT_EQ(r.Contains(c.point), c.inside) << c.point;
    EXPECT_TRUE(r.Overlaps(Rect(9.0f, 4.0f, 5.0f, 5.0f)));
    EXPECT_FALSE(r.Overlaps(Rect(10.0f, 0.0f, 5.0f, 5.0f))); // only touching
    // Negative sizes cover the same area as r with min and max swapped; the extra true argument
    // makes the queries accept that.
    const Rect inverted(10.0f, 5.0f, -10.0f, -5.0f);
    EXPECT_FALSE(inverted.Contains({5.0f, 2.0f}));
    EXPECT_TRUE(inverted.Contains({5.0f, 2.0f}, true));
    EXPECT_FALSE(inverted.Overlaps(r));
    EXPECT_TRUE(inverted.Overlaps(r, true));
}

TEST(Rect, EdgesNormalisedPointsAndText) {
    Rect r = Rect::MinMaxRect(1.0f, 2.0f, 5.0f, 10.0f);
    EXPECT_EQ(r.width, 4.0f);
    r.xMin(0.0f); // keeps xMax
    EXPECT_EQ(r.xMax(), 5.0f);
    EXPECT_EQ(r.width, 5.0f);
    // Normalized coordinates are clamped to 0..1, so y = 2 acts as 1 and gives 2 + 8 = 10.
    EXPECT_EQ(Rect::NormalizedToPoint(r, {0.5f, 2.0f}), Vector2(2.5f, 10.0f));
    EXPECT_EQ(Rect::PointToNormalized(r, {2.5f, -4.0f}), Vector2(0.5f, 0.0f));
    // A zero size yields 0 where a plain division would divide by zero.
    EXPECT_EQ(Rect::PointToNormalized(Rect(1.0f, 1.0f, 0.0f, 0.0f), {3.0f, 3.0f}), Vector2(0.0f, 0.0f));
    EXPECT_EQ(Rect(1.0f, 2.0f, 3.0f, 4.5f).ToString(), "(x:1.00, y:2.00, width:3.00, height:4.50)");
}

TEST(RectOffset, AddRemoveAndSaturation) {
    const RectOffset o(1, 2, 3, 4);
    EXPECT_EQ(o.horizontal(), 3);
    EXPECT_EQ(o.vertical(), 7);
    // Left and top move the corner out, while the sizes grow by both sides: 100 + 1 + 2 = 103.
    const Rect grown = o.Add(Rect(10.0f, 10.0f, 100.0f, 50.0f));
    EXPECT_EQ(grown, Rect(9.0f, 7.0f, 103.0f, 57.0f));
    EXPECT_EQ(o.Remove(grown), Rect(10.0f, 10.0f, 100.0f, 50.0f));
    const int32_t max = std::numeric_limits<int32_t>::max();
    // The sum is clamped to the int32_t range, because signed overflow is undefined in C++.
    EXPECT_EQ(RectOffset(max, max, 0, 0).horizontal(), max);
    EXPECT_EQ(RectOffset(0, 0, std::numeric_limits<int32_t>::min(), -5).vertical(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(o.ToString(), "RectOffset (l:1 r:2 t:3 b:4)");
}

} // namespace
} // namespace qm
