#pragma once
// Geometric queries: projecting points and vectors onto rays, segments and
// planes; intersecting planes, rays, circles and 2D segments; point tests;
// angles between vectors (radians); a frame-to-frame rotation; and a
// least-squares plane through points. Single precision, pure.
//
// Every out parameter is first set to its zero value (zero vector, zero plane,
// or for CheckPlanePlaneIntersection a ray from the origin pointing up), so a
// false or zero result leaves zeros behind.
#include <span>

#include "engine/math/Plane.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "framework/math/Line2.h"
#include "framework/math/Line3.h"

namespace qm {

class Projections {
public:
    // Projections
    static Vector3 ProjectPointOnRay(Ray ray, Vector3 point);
    // Clamped to the segment's ends; a zero-length segment gives its start.
    static Vector3 ProjectPointOnLineSegment(Line3 line, Vector3 point);
    static Vector3 ProjectPointOnPlane(Plane plane, Vector3 point);
    static Vector3 ProjectVectorOnPlane(Plane plane, Vector3 vector);
    // -1 before (or at) the start, 0 on the segment, 1 beyond the end.
    static int CheckPointRelativeToLineSegment(Line3 line, Vector3 point);

    // Tests and distances
    static bool IsPointOnLineSegment(Line3 line, Vector3 point);
    static bool IsPointOnLineSegment(Line2 line, Vector2 point);
    // Against the ray's whole line, both sides of the origin.
    static bool IsPointOnRay(Vector3 point, Ray ray);
    static float ShortestDistanceFromPointToRay(Vector3 point, Ray ray);
    // The rim is outside.
    static bool IsPointInsideCircle(Vector2 point, Vector2 center, float radius);

    // Angles in radians; the arc cosines take clamped cosines.
    static float DotProductSigned(Vector3 vectorA, Vector3 vectorB, Vector3 normal);
    static float VectorAngleSigned(Vector3 vectorA, Vector3 vectorB, Vector3 normal);
    static float VectorPlaneAngle(Vector3 vector, Plane plane);
    static float DotProductAngle(Vector3 vectorA, Vector3 vectorB);

    // L(forward, up) * inverse(L(worldForward, worldUp)).
    static Quaternion LookRotationExtended(Vector3 forward, Vector3 up, Vector3 worldForward, Vector3 worldUp);

    // Intersections
    static bool CheckPlanePlaneIntersection(Plane planeA, Plane planeB, Ray& intersectingRay);
    // The ray acts as a whole line: a point behind its origin still counts.
    static bool CheckRayPlaneIntersection(Ray ray, Plane plane, Vector3& intersectionPoint);
    // The crossing must lie within one direction length ahead of rayA's origin.
    static bool CheckRayRayIntersection(Ray rayA, Ray rayB, Vector3& intersectionPoint);
    static bool CheckClosestPointsOnTwoRays(Ray rayA, Ray rayB, Vector3& closestPointOnRayA,
                                            Vector3& closestPointOnRayB);
    // Number of crossings of the ray's whole line with the circle: 0, 1 or 2.
    static int CheckRayCircleIntersection(Ray2D ray, Vector2 center, float radius, Vector2& firstIntersection,
                                          Vector2& secondIntersection);
    static int CheckLineCircleIntersection(Line2 line, Vector2 center, float radius, Vector2& firstIntersection,
                                           Vector2& secondIntersection);
    static bool LineSegementsIntersect(Line2 lineA, Line2 lineB, Vector2& intersectionPoint,
                                       bool considerCollinearOverlapAsIntersection = false);
    static bool LineSegementsIntersect(Line2 lineA, Line2 lineB, bool considerCollinearOverlapAsIntersection = false);
    // Least squares through the centroid; false for fewer than 3 points or
    // collinear or coincident points.
    static bool TryFitPlaneToPoints(std::span<const Vector3> points, Plane& plane);
};

}  // namespace qm
