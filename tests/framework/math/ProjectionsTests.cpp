/*
 * Pins down the geometry helpers in Projections and the extension wrappers that expose the same
 * operations on vectors, rays and planes. Planes satisfy normal · p + distance = 0, so a distance
 * of -2 with an upward normal means y = 2. Many ray functions work on the whole line through the
 * ray, including the part behind its origin. The intersection checks report success through their
 * return value and write to output parameters, which the tests reuse between calls to show that a
 * failed check overwrites earlier results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/math/PlaneExtensions.h"
#include "framework/math/Projections.h"
#include "framework/math/RayExtensions.h"
#include "framework/math/VectorExtensions.h"

namespace qm {
namespace {

using P = Projections;

// The relative position is -1 before the segment, 0 within it and 1 past its end. A projection
// that falls exactly on the start also counts as -1, as (0, 5, 0) shows, and the projected point
// is clamped to the nearer end.
TEST(Projections, ProjectsOntoRaysSegmentsAndPlanes) {
    const Line3 segment(Vector3(0, 0, 0), Vector3(4, 0, 0));
    struct Case {
        Vector3 point;
        Vector3 onSegment;
        int relative;
    } const cases[] = {
        {{2, 3, 0}, {2, 0, 0}, 0},
        {{9, 1, 0}, {4, 0, 0}, 1},
        {{-3, 1, 0}, {0, 0, 0}, -1},
        {{0, 5, 0}, {0, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(P::ProjectPointOnLineSegment(segment, c.point), c.onSegment) << c.point;
        // The wrapper takes the point first and the segment second, the reverse of the Projections
        // call.
        EXPECT_EQ(VectorExtensions::ProjectedOnLineSegment(c.point, segment), c.onSegment);
    }
    EXPECT_EQ(P::CheckPointRelativeToLineSegment(segment, Vector3(0, 0, 0)), -1);
    EXPECT_EQ(P::CheckPointRelativeToLineSegment(segment, Vector3(2, 0, 0)), 0);
    EXPECT_EQ(P::CheckPointRelativeToLineSegment(segment, Vector3(5, 0, 0)), 1);
    const Line3 point(Vector3(1, 2, 3), Vector3(1, 2, 3));
    // A segment of zero length has no direction to project along, so the result is its single
    // point.
    EXPECT_EQ(P::ProjectPointOnLineSegment(point, Vector3(7, 7, 7)), Vector3(1, 2, 3));

    const Ray ray(Vector3(1, 0, 0), Vector3(0, 2, 0));
    // The point lies at y = -3, behind the ray's origin, yet the projection is not clamped to the
    // origin.
    EXPECT_EQ(P::ProjectPointOnRay(ray, Vector3(5, -3, 1)), Vector3(1, -3, 0));
    EXPECT_EQ(VectorExtensions::ProjectedOnRay(Vector3(5, 3, 1), ray), Vector3(1, 3, 0));

    const Plane ground(Vector3(0, 1, 0), -2.0f);  // y = 2
    EXPECT_EQ(P::ProjectPointOnPlane(ground, Vector3(3, 7, -1)), Vector3(3, 2, -1));
    EXPECT_EQ(P::ProjectPointOnPlane(ground, Vector3(3, -1, -1)), Vector3(3, 2, -1));
    // A vector only loses its component along the normal, so the plane's distance plays no part:
    // (1, 5, 2) becomes (1, 0, 2).
    EXPECT_EQ(P::ProjectVectorOnPlane(ground, Vector3(1, 5, 2)), Vector3(1, 0, 2));
    EXPECT_EQ(PlaneExtensions::GetOrigin(ground), Vector3(0, 2, 0));
}

TEST(Projections, PointTests) {
    const Line3 segment(Vector3(0, 0, 0), Vector3(2, 0, 0));
    EXPECT_TRUE(P::IsPointOnLineSegment(segment, Vector3(1, 0, 0)));
    // The end point itself belongs to the segment.
    EXPECT_TRUE(VectorExtensions::IsOnLineSegment(Vector3(2, 0, 0), segment));
    EXPECT_FALSE(P::IsPointOnLineSegment(segment, Vector3(3, 0, 0)));
    EXPECT_FALSE(P::IsPointOnLineSegment(segment, Vector3(1, 0.1f, 0)));
    EXPECT_TRUE(P::IsPointOnLineSegment(Line2(Vector2(0, 0), Vector2(0, 2)), Vector2(0, 1.5f)));

    const Ray ray(Vector3(0, 0, 0), Vector3(1, 0, 0));
    EXPECT_TRUE(P::IsPointOnRay(Vector3(-5, 0, 0), ray));  // the whole line counts
    // The test has a tolerance: 0.01 off the line still counts, 0.1 does not.
    EXPECT_TRUE(VectorExtensions::IsOnRay(Vector3(5, 0.01f, 0), ray));
    EXPECT_FALSE(P::IsPointOnRay(Vector3(5, 0.1f, 0), ray));
    // The distance is measured perpendicular to the line. Measured to the ray's origin it would be
    // 5, not 4.
    EXPECT_FLOAT_EQ(P::ShortestDistanceFromPointToRay(Vector3(-3, 4, 0), ray), 4);
    EXPECT_FLOAT_EQ(VectorExtensions::DistanceToRay(Vector3(3, 0, 2), ray), 2);

    // The boundary is excluded: a point exactly one radius away is not inside.
    EXPECT_FALSE(P::IsPointInsideCircle(Vector2(1, 0), Vector2(0, 0), 1));
    EXPECT_TRUE(P::IsPointInsideCircle(Vector2(0.5f, 0.5f), Vector2(0, 0), 1));
}

TEST(Projections, AnglesClampTheirCosines) {
    const Vector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    EXPECT_FLOAT_EQ(P::VectorAngleSigned(x, y, z), Mathf::PI / 2);
    EXPECT_FLOAT_EQ(P::VectorAngleSigned(y, x, z), -Mathf::PI / 2);
    // The plain dot product of x and y is 0; with the third vector as reference axis, the result
    // is 1.
    EXPECT_FLOAT_EQ(P::DotProductSigned(x, y, z), 1);
    // Nearly parallel vectors whose normalised dot rounds above 1.
    const Vector3 a(0.57735026f, 0.57735026f, 0.57735026f);
    const Vector3 b(0.57735032f, 0.57735026f, 0.5773502f);
    for (const auto& [u, v] : {std::pair{a, b}, std::pair{a, a}, std::pair{x * 3.0f, x * 7.0f}}) {
        EXPECT_FALSE(std::isnan(P::VectorAngleSigned(u, v, z)));
        // Close to 1 the arc cosine is very steep: a dot product short by 6e-8 already gives an
        // angle of about 3.5e-4, hence the loose tolerance.
        EXPECT_NEAR(P::VectorAngleSigned(u, v, z), 0.0f, 1e-3f);
        EXPECT_NEAR(P::DotProductAngle(u.normalized(), v.normalized()), 0.0f, 1e-3f);
    }
    EXPECT_FLOAT_EQ(P::VectorAngleSigned(x, -x, z), Mathf::PI);
    const Plane ground(Vector3(0, 1, 0), 0.0f);
    EXPECT_FLOAT_EQ(P::VectorPlaneAngle(Vector3(0, 1, 0), ground), Mathf::PI / 2);
    EXPECT_FLOAT_EQ(P::VectorPlaneAngle(Vector3(1, 0, 0), ground), 0.0f);
    // 1.0000001f is stored as the next float above 1, just outside the domain of the inverse
    // trigonometric functions, where an unclamped call would return NaN.
    EXPECT_FALSE(std::isnan(P::VectorPlaneAngle(Vector3(0, 1.0000001f, 0), ground)));
    EXPECT_FALSE(std::isnan(VectorExtensions::AngleWithPlane(Vector3(0, 2, 0), ground)));
    EXPECT_FLOAT_EQ(P::DotProductAngle(x, y), Mathf::PI / 2);
}

TEST(Projections, LookRotationExtendedMapsOneFrameOntoAnother) {
    // The first two vectors are the target forward and up, the last two the source forward and up,
    // so the rotation carries z onto x and leaves y alone.
    const Quaternion q = P::LookRotationExtended(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(0, 1, 0));
    EXPECT_EQ(q * Vector3(0, 0, 1), Vector3(1, 0, 0));
    EXPECT_EQ(q * Vector3(0, 1, 0), Vector3(0, 1, 0));
    // Identical source and target frames must give the identity, even when forward is not z.
    const Quaternion same = P::LookRotationExtended(Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(1, 0, 0));
    EXPECT_EQ(same * Vector3(0.3f, 0.4f, 0.5f), Vector3(0.3f, 0.4f, 0.5f));
}

TEST(Projections, PlanePlaneIntersection) {
    Ray ray;
    const Plane z0(Vector3(0, 0, 1), 0.0f);
    const Plane x0(Vector3(1, 0, 0), 0.0f);
    ASSERT_TRUE(P::CheckPlanePlaneIntersection(z0, x0, ray));
    EXPECT_EQ(ray.origin(), Vector3(0, 0, 0));
    // The line may run either way along y, so only the size of the component is checked.
    EXPECT_FLOAT_EQ(std::abs(ray.direction().y), 1.0f);
    ASSERT_TRUE(PlaneExtensions::IntersectsPlane(Plane(Vector3(0, 0, 1), -3.0f), Plane(Vector3(1, 0, 0), -2.0f), ray));
    EXPECT_TRUE(P::IsPointOnRay(Vector3(2, 10, 3), ray));
    // Parallel planes fail and reset the ray to the origin with direction (0, 1, 0), replacing the
    // line found just above.
    EXPECT_FALSE(P::CheckPlanePlaneIntersection(z0, Plane(Vector3(0, 0, 1), -4.0f), ray));
    EXPECT_EQ(ray.origin(), Vector3(0, 0, 0));
    EXPECT_EQ(ray.direction(), Vector3(0, 1, 0));
}

TEST(Projections, RayPlaneIntersectionTreatsTheRayAsALine) {
    const Plane z5(Vector3(0, 0, 1), -5.0f);
    Vector3 point(9, 9, 9);
    ASSERT_TRUE(P::CheckRayPlaneIntersection(Ray(Vector3(1, 2, 0), Vector3(0, 0, 1)), z5, point));
    EXPECT_EQ(point, Vector3(1, 2, 5));
    // Pointing away from the plane, the ray meets it at a parameter of -5, and that still counts
    // as a hit.
    ASSERT_TRUE(RayExtensions::IntersectsPlane(Ray(Vector3(1, 2, 0), Vector3(0, 0, -1)), z5, point));
    EXPECT_EQ(point, Vector3(1, 2, 5));  // behind the origin
    EXPECT_FALSE(P::CheckRayPlaneIntersection(Ray(Vector3(1, 2, 0), Vector3(1, 0, 0)), z5, point));
    EXPECT_EQ(point, Vector3(0, 0, 0));
}

TEST(Projections, RayRayAndClosestPoints) {
    Vector3 point;
    const Ray alongX(Vector3(0, 0, 0), Vector3(1, 0, 0));
    // A crossing 0.5 along the first ray is accepted, but the next check refuses one at 2, so this
    // function does not treat the first ray as an endless line.
    ASSERT_TRUE(P::CheckRayRayIntersection(alongX, Ray(Vector3(0.5f, -1, 0), Vector3(0, 1, 0)), point));
    EXPECT_EQ(point, Vector3(0.5f, 0, 0));
    EXPECT_FALSE(RayExtensions::CheckRayRayIntersection(alongX, Ray(Vector3(2, -1, 0), Vector3(0, 1, 0)), point));
    EXPECT_EQ(point, Vector3(0, 0, 0));
    EXPECT_FALSE(P::CheckRayRayIntersection(alongX, Ray(Vector3(0.5f, -1, 1), Vector3(0, 1, 0)), point));  // skew
    EXPECT_FALSE(P::CheckRayRayIntersection(alongX, Ray(Vector3(0, 1, 0), Vector3(1, 0, 0)), point));    // parallel

    Vector3 a, b;
    ASSERT_TRUE(P::CheckClosestPointsOnTwoRays(alongX, Ray(Vector3(3, -1, 2), Vector3(0, 1, 0)), a, b));
    EXPECT_EQ(a, Vector3(3, 0, 0));
    EXPECT_EQ(b, Vector3(3, 0, 2));
    // The closest point lies at x = -4, behind the first ray's origin, and is still reported.
    ASSERT_TRUE(RayExtensions::CheckClosestPointToRay(alongX, Ray(Vector3(-4, -1, 2), Vector3(0, 1, 0)), a));
    EXPECT_EQ(a, Vector3(-4, 0, 0));
    // Opposite directions are parallel too; no single closest pair exists, so both outputs become
    // zero.
    EXPECT_FALSE(P::CheckClosestPointsOnTwoRays(alongX, Ray(Vector3(0, 1, 0), Vector3(-1, 0, 0)), a, b));
    EXPECT_EQ(a, Vector3(0, 0, 0));
    EXPECT_EQ(b, Vector3(0, 0, 0));
}

TEST(Projections, CircleIntersections) {
    Vector2 first, second;
    // The hit further along the direction comes first, and the one behind the origin is counted as
    // well.
    EXPECT_EQ(P::CheckRayCircleIntersection(Ray2D(Vector2(0, 0), Vector2(1, 0)), Vector2(0, 0), 1, first, second), 2);
    EXPECT_EQ(first, Vector2(1, 0));
    EXPECT_EQ(second, Vector2(-1, 0));
    EXPECT_EQ(P::CheckRayCircleIntersection(Ray2D(Vector2(0, 1), Vector2(1, 0)), Vector2(0, 0), 1, first, second), 1);
    EXPECT_EQ(first, Vector2(0, 1));
    // A tangent gives one hit, and the unused second output is zeroed.
    EXPECT_EQ(second, Vector2(0, 0));
    EXPECT_EQ(P::CheckRayCircleIntersection(Ray2D(Vector2(0, 2), Vector2(1, 0)), Vector2(0, 0), 1, first, second), 0);
    EXPECT_EQ(P::CheckRayCircleIntersection(Ray2D(Vector2(0, 0), Vector2(0, 0)), Vector2(0, 0), 1, first, second), 0);

    struct Case {
        Line2 line;
        int count;
        Vector2 first;
        Vector2 second;
    } const cases[] = {
        {Line2(Vector2(-2, 0), Vector2(2, 0)), 2, {1, 0}, {-1, 0}},
        {Line2(Vector2(0, 0), Vector2(2, 0)), 1, {1, 0}, {0, 0}},
        {Line2(Vector2(-2, 0), Vector2(0, 0)), 1, {-1, 0}, {0, 0}},
        {Line2(Vector2(-0.5f, 0), Vector2(0.5f, 0)), 0, {0, 0}, {0, 0}},
        {Line2(Vector2(-2, 1), Vector2(2, 1)), 1, {0, 1}, {0, 0}},
        {Line2(Vector2(1, 1), Vector2(2, 1)), 0, {0, 0}, {0, 0}},
    };
    // Only hits within the segment count. From (-2, 0) to (0, 0) the further hit (1, 0) drops out,
    // so (-1, 0) moves into the first output; a segment wholly inside the circle has no hits.
    for (const Case& c : cases) {
        EXPECT_EQ(P::CheckLineCircleIntersection(c.line, Vector2(0, 0), 1, first, second), c.count) << c.line.Start();
        EXPECT_EQ(first, c.first) << c.line.Start();
        EXPECT_EQ(second, c.second) << c.line.Start();
    }
}

TEST(Projections, SegmentIntersections) {
    Vector2 point;
    EXPECT_TRUE(P::LineSegementsIntersect(Line2(Vector2(0, 0), Vector2(2, 2)), Line2(Vector2(0, 2), Vector2(2, 0)), point));
    EXPECT_EQ(point, Vector2(1, 1));
    // The lines cross at (1.5, 1.5), beyond the ends of both segments, so the check fails and the
    // point is cleared.
    EXPECT_FALSE(P::LineSegementsIntersect(Line2(Vector2(0, 0), Vector2(1, 1)), Line2(Vector2(3, 0), Vector2(2, 1)), point));
    EXPECT_EQ(point, Vector2(0, 0));
    const Line2 a(Vector2(0, 0), Vector2(2, 0));
    const Line2 overlapping(Vector2(1, 0), Vector2(3, 0));
    const Line2 apart(Vector2(3, 0), Vector2(4, 0));
    // Collinear segments sharing the stretch from x = 1 to 2 count as intersecting only when the
    // last argument is true, whichever segment comes first.
    EXPECT_FALSE(P::LineSegementsIntersect(a, overlapping));
    EXPECT_TRUE(P::LineSegementsIntersect(a, overlapping, true));
    EXPECT_TRUE(P::LineSegementsIntersect(overlapping, a, point, true));
    // Collinear but separated by the gap from 2 to 3, so the flag makes no difference.
    EXPECT_FALSE(P::LineSegementsIntersect(a, apart, true));
    EXPECT_FALSE(P::LineSegementsIntersect(a, Line2(Vector2(0, 1), Vector2(2, 1)), true));  // parallel
}

TEST(Projections, FitsPlanesToPoints) {
    Plane plane;
    const std::vector<Vector3> square = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}, {1, 1, 5}};
    ASSERT_TRUE(P::TryFitPlaneToPoints(square, plane));
    EXPECT_EQ(plane.normal, Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(plane.distance, -5);
    const std::vector<Vector3> wall = {{2, 0, 0}, {2, 1, 0}, {2, 0, 1}, {2, 3, 4}};
    ASSERT_TRUE(P::TryFitPlaneToPoints(wall, plane));
    // The fitted normal of the plane x = 2 may point either way, so the sign is ignored and a far
    // point on the plane confirms the distance.
    EXPECT_FLOAT_EQ(std::abs(plane.normal.x), 1);
    EXPECT_FLOAT_EQ(plane.GetDistanceToPoint(Vector3(2, 9, 9)), 0);
    const std::vector<Vector3> collinear = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    // Collinear points, or fewer than three, leave the plane undetermined; the call then fails and
    // the normal ends up zero.
    EXPECT_FALSE(P::TryFitPlaneToPoints(collinear, plane));
    EXPECT_FALSE(P::TryFitPlaneToPoints(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}}, plane));
    EXPECT_EQ(plane.normal, Vector3(0, 0, 0));
}

}  // namespace
}  // namespace qm
