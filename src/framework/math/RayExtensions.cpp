/*
 * Builds segments from a ray's origin and direction, and hands the intersection tests to
 * Projections, passing its result and output point straight back.
 */
#include "framework/math/RayExtensions.h"

#include "framework/math/Projections.h"

namespace qm {

// The end point is direction scaled by length, so a negative length extends the segment behind the
// origin.
Line3 RayExtensions::ToLine(Ray ray, float length) {
    return Line3(ray.origin(), ray.origin() + ray.direction() * length);
}

Line2 RayExtensions::ToLine(Ray2D ray, float length) {
    return Line2(ray.origin(), ray.origin() + ray.direction() * length);
}

bool RayExtensions::IntersectsPlane(Ray ray, Plane plane, Vector3& intersectionPoint) {
    return Projections::CheckRayPlaneIntersection(ray, plane, intersectionPoint);
}

bool RayExtensions::CheckRayRayIntersection(Ray ray, Ray otherRay, Vector3& intersectionPoint) {
    return Projections::CheckRayRayIntersection(ray, otherRay, intersectionPoint);
}

bool RayExtensions::CheckClosestPointToRay(Ray ray, Ray otherRay, Vector3& closestPoint) {
    // Projections reports a point on each ray; the one on otherRay is dropped here.
    Vector3 onOther;
    return Projections::CheckClosestPointsOnTwoRays(ray, otherRay, closestPoint, onOther);
}

}  // namespace qm
