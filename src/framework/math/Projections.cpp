/*
 * Answers geometric queries with plain vector algebra and keeps no state between calls. Larger
 * queries build on smaller ones: projecting onto a segment projects onto its line and then
 * classifies the result, and the segment-circle test filters the line-circle solutions through the
 * point-on-segment test. Parallel and tangent cases are settled by tolerances or exact zero tests
 * that differ from method to method. Directions and plane normals are mostly used as passed, so
 * distances and angles come out true only for unit input.
 */
#include "framework/math/Projections.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "framework/math/PlaneExtensions.h"
#include "framework/math/VectorExtensions.h"

namespace qm {

namespace {

// Arc cosine of a cosine clamped to [-1, 1], in double precision.
float ClampedAcos(float cosine) {
    // Rounding can push the dot product of two unit vectors just past 1, where acos would return
    // NaN; hence the clamp.
    return static_cast<float>(std::acos(static_cast<double>(Mathf::Clamp(cosine, -1.0f, 1.0f))));
}

bool IsZero(float value) { return Mathf::Approximately(value, 0.0f); }

}  // namespace

Vector3 Projections::ProjectPointOnRay(Ray ray, Vector3 point) {
    // Nothing divides by the squared direction length, so this is the foot of the perpendicular
    // only when the direction has length 1.
    return ray.origin() + ray.direction() * Vector3::Dot(point - ray.origin(), ray.direction());
}

Vector3 Projections::ProjectPointOnLineSegment(Line3 line, Vector3 point) {
    const Vector3 projected = ProjectPointOnRay(line.ToRay(), point);
    // The classifier compares distances from the start, which is meaningful only for a point on
    // the line, so the point is projected first.
    switch (CheckPointRelativeToLineSegment(line, projected)) {
        case 0: return projected;
        case 1: return line.End();
        default: return line.Start();
    }
}

Vector3 Projections::ProjectPointOnPlane(Plane plane, Vector3 point) {
    // The negated signed distance: for the plane y = 2 (normal (0,1,0), distance -2) and a point
    // at y = 5, m = -(5 - 2) = -3.
    const float m = -(Vector3::Dot(plane.normal, point) + plane.distance);
    return point + VectorExtensions::WithMagnitude(plane.normal, m);
}

Vector3 Projections::ProjectVectorOnPlane(Plane plane, Vector3 vector) {
    return vector - plane.normal * Vector3::Dot(plane.normal, vector);
}

int Projections::CheckPointRelativeToLineSegment(Line3 line, Vector3 point) {
    const Vector3 toPoint = point - line.Start();
    const Vector3 segment = line.End() - line.Start();
    // A zero-length segment gives a dot product of 0 and so lands here, which keeps the length
    // comparison below for real segments.
    if (Vector3::Dot(toPoint, segment) <= 0.0f) return -1;
    return toPoint.magnitude() <= segment.magnitude() ? 0 : 1;
}

bool Projections::IsPointOnLineSegment(Line3 line, Vector3 point) {
    // The distances to both ends add up to the length only on the segment. The slack is on that
    // sum, not on the sideways offset: beside the middle of a segment of length 10, a point about
    // 0.07 away still passes.
    return Mathf::Abs(line.Length() - (point - line.Start()).magnitude() - (point - line.End()).magnitude()) < 0.001f;
}

bool Projections::IsPointOnLineSegment(Line2 line, Vector2 point) {
    return Mathf::Abs(line.Length() - (point - line.Start()).magnitude() - (point - line.End()).magnitude()) < 0.001f;
}

bool Projections::IsPointOnRay(Vector3 point, Ray ray) {
    // The cross product's length is the distance to the line for a unit direction. It is compared
    // squared, so the tolerance is about 0.032 units.
    return Vector3::Cross(ray.direction(), point - ray.origin()).sqrMagnitude() < 0.001f;
}

float Projections::ShortestDistanceFromPointToRay(Vector3 point, Ray ray) {
    return Vector3::Cross(ray.direction(), point - ray.origin()).magnitude();
}

bool Projections::IsPointInsideCircle(Vector2 point, Vector2 center, float radius) {
    return (center - point).sqrMagnitude() < radius * radius;
}

float Projections::DotProductSigned(Vector3 vectorA, Vector3 vectorB, Vector3 normal) {
    // Crossing with a unit normal turns vectorA a quarter turn within the plane, so the sign tells
    // on which side of vectorA vectorB lies.
    return Vector3::Dot(Vector3::Cross(normal, vectorA), vectorB);
}

float Projections::VectorAngleSigned(Vector3 vectorA, Vector3 vectorB, Vector3 normal) {
    const float angle = ClampedAcos(Vector3::Dot(vectorA.normalized(), vectorB.normalized()));
    // The arc cosine loses the turning direction; the triple product restores it. A product of
    // exactly 0 keeps the positive angle, so opposite vectors give +pi.
    return Vector3::Dot(normal, Vector3::Cross(vectorA, vectorB)) < 0.0f ? -angle : angle;
}

float Projections::VectorPlaneAngle(Vector3 vector, Plane plane) {
    // The angle to the plane is the complement of the angle to its normal: 0 for a vector in the
    // plane, pi/2 along the normal. Both must be unit length.
    return Mathf::PI * 0.5f - ClampedAcos(Vector3::Dot(vector, plane.normal));
}

float Projections::DotProductAngle(Vector3 vectorA, Vector3 vectorB) {
    return ClampedAcos(Vector3::Dot(vectorA, vectorB));
}

Quaternion Projections::LookRotationExtended(Vector3 forward, Vector3 up, Vector3 worldForward, Vector3 worldUp) {
    // Applied right to left: the inverse first undoes the world frame, then the result is turned
    // into the forward/up frame.
    return Quaternion::LookRotation(forward, up) * Quaternion::Inverse(Quaternion::LookRotation(worldForward, worldUp));
}

bool Projections::CheckPlanePlaneIntersection(Plane planeA, Plane planeB, Ray& intersectingRay) {
    intersectingRay = Ray(Vector3::zero, Vector3::up);
    const Vector3 lineVec = Vector3::Cross(planeA.normal, planeB.normal);
    const Vector3 ldir = Vector3::Cross(planeB.normal, lineVec);
    // Equals the squared length of lineVec, so for unit normals it is the squared sine of the
    // angle between the planes. Planes within about 1.8 degrees of parallel are rejected below.
    const float den = Vector3::Dot(planeA.normal, ldir);
    if (Mathf::Abs(den) <= 0.001f) return false;
    const Vector3 originA = PlaneExtensions::GetOrigin(planeA);
    const Vector3 originB = PlaneExtensions::GetOrigin(planeB);
    // ldir lies in planeB at right angles to the shared line, so stepping along it from planeB's
    // origin stays in planeB until planeA is reached.
    const float t = Vector3::Dot(planeA.normal, originA - originB) / den;
    intersectingRay = Ray(originB + ldir * t, lineVec);
    return true;
}

bool Projections::CheckRayPlaneIntersection(Ray ray, Plane plane, Vector3& intersectionPoint) {
    intersectionPoint = Vector3::zero;
    const float den = Vector3::Dot(plane.normal, ray.direction());
    if (den == 0.0f) return false;
    const float s = Vector3::Dot(plane.normal, PlaneExtensions::GetOrigin(plane) - ray.origin()) / den;
    intersectionPoint = ray.origin() + VectorExtensions::WithMagnitude(ray.direction(), s);
    return true;
}

bool Projections::CheckRayRayIntersection(Ray rayA, Ray rayB, Vector3& intersectionPoint) {
    intersectionPoint = Vector3::zero;
    const Vector3 w = rayB.origin() - rayA.origin();
    const Vector3 c = Vector3::Cross(rayA.direction(), rayB.direction());
    // Zero when both lines lie in one plane; skew rays are rejected here. Parallel ones pass,
    // since c is then zero.
    const float planar = Vector3::Dot(w, c);
    if (planar >= 0.001f || planar <= -0.001f) return false;
    // Parallel rays make s NaN, which fails the range test.
    const float s = Vector3::Dot(Vector3::Cross(w, rayB.direction()), c) / c.sqrMagnitude();
    // Only rayA's parameter is limited; the crossing may lie behind rayB's origin.
    if (s >= 0.0f && s <= 1.0f) {
        intersectionPoint = rayA.origin() + rayA.direction() * s;
        return true;
    }
    return false;
}

bool Projections::CheckClosestPointsOnTwoRays(Ray rayA, Ray rayB, Vector3& closestPointOnRayA,
                                              Vector3& closestPointOnRayB) {
    closestPointOnRayA = Vector3::zero;
    closestPointOnRayB = Vector3::zero;
    const Vector3 dirA = rayA.direction();
    const Vector3 dirB = rayB.direction();
    const float a = Vector3::Dot(dirA, dirA);
    const float b = Vector3::Dot(dirA, dirB);
    const float e = Vector3::Dot(dirB, dirB);
    // The squared length of the directions' cross product, which is zero for parallel lines, where
    // no unique closest pair exists.
    const float den = a * e - b * b;
    if (den == 0.0f) return false;
    const Vector3 r = rayA.origin() - rayB.origin();
    const float c = Vector3::Dot(dirA, r);
    const float f = Vector3::Dot(dirB, r);
    // s and t are not clamped, so both rays count as whole lines. With A from the origin along x
    // and B from (2,-3,1) along y, s = 2 and t = 3, giving (2,0,0) and (2,0,1).
    const float s = (b * f - c * e) / den;
    const float t = (a * f - c * b) / den;
    closestPointOnRayA = rayA.origin() + dirA * s;
    closestPointOnRayB = rayB.origin() + dirB * t;
    return true;
}

int Projections::CheckRayCircleIntersection(Ray2D ray, Vector2 center, float radius, Vector2& firstIntersection,
                                            Vector2& secondIntersection) {
    firstIntersection = Vector2::zero;
    secondIntersection = Vector2::zero;
    const Vector2 origin = ray.origin();
    const Vector2 direction = ray.direction();
    const float a = direction.sqrMagnitude();
    if (a <= Mathf::Epsilon) return 0;
    const float b = 2.0f * Vector2::Dot(direction, origin - center);
    const float c = origin.sqrMagnitude() + center.sqrMagnitude() - 2.0f * Vector2::Dot(origin, center) -
                    radius * radius;
    // Discriminant of |origin + t * direction - center| = radius, squared. A ray from (0,0) along
    // x against centre (5,0), radius 2 has b = -10, c = 21, det = 16, so t is 7 or 3.
    const float det = b * b - 4.0f * a * c;
    if (det < -Mathf::Epsilon) return 0;
    // The narrow band around zero counts as a tangent, and b alone then gives the touching point.
    if (det <= Mathf::Epsilon) {
        firstIntersection = origin + direction * (-b / (2.0f * a));
        return 1;
    }
    const auto root = static_cast<float>(std::sqrt(static_cast<double>(det)));
    // The first intersection has the larger parameter, so it is the farther one along the
    // direction.
    firstIntersection = origin + direction * ((-b + root) / (2.0f * a));
    secondIntersection = origin + direction * ((-b - root) / (2.0f * a));
    return 2;
}

int Projections::CheckLineCircleIntersection(Line2 line, Vector2 center, float radius, Vector2& firstIntersection,
                                             Vector2& secondIntersection) {
    const int n = CheckRayCircleIntersection(line.ToRay(), center, radius, firstIntersection, secondIntersection);
    if (n == 2) {
        const bool firstOn = IsPointOnLineSegment(line, firstIntersection);
        const bool secondOn = IsPointOnLineSegment(line, secondIntersection);
        if (firstOn && secondOn) return 2;
        if (firstOn || secondOn) {
            // The surviving point is moved into firstIntersection, so a result of 1 always means
            // that slot is the valid one.
            if (!firstOn) firstIntersection = secondIntersection;
            secondIntersection = Vector2::zero;
            return 1;
        }
        firstIntersection = Vector2::zero;
        secondIntersection = Vector2::zero;
        return 0;
    }
    if (n == 1) {
        if (IsPointOnLineSegment(line, firstIntersection)) return 1;
        firstIntersection = Vector2::zero;
        return 0;
    }
    return 0;
}

bool Projections::LineSegementsIntersect(Line2 lineA, Line2 lineB, Vector2& intersectionPoint,
                                         bool considerCollinearOverlapAsIntersection) {
    intersectionPoint = Vector2::zero;
    const Vector2 p = lineA.Start();
    const Vector2 r = lineA.End() - p;
    const Vector2 q = lineB.Start();
    const Vector2 s = lineB.End() - q;
    const float rxs = VectorExtensions::Cross(r, s);
    const float qpxr = VectorExtensions::Cross(q - p, r);
    // Parallel directions plus an offset parallel to r mean the segments share one line. Even a
    // true result from this branch leaves intersectionPoint at zero.
    if (IsZero(rxs) && IsZero(qpxr)) {
        if (!considerCollinearOverlapAsIntersection) return false;
        const float qp = Vector2::Dot(q - p, r);
        if (qp >= 0.0f && qp <= Vector2::Dot(r, r)) return true;
        const float pq = Vector2::Dot(p - q, s);
        return pq >= 0.0f && pq <= Vector2::Dot(s, s);
    }
    if (IsZero(rxs)) return false;
    // Solves p + t*r = q + u*s. With p = (0,0), r = (4,0), q = (1,-1), s = (0,2), t = 2/8 and u =
    // 4/8, so they cross at (1,0).
    const float t = VectorExtensions::Cross(q - p, s) / rxs;
    const float u = VectorExtensions::Cross(q - p, r) / rxs;
    if (t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f) {
        intersectionPoint = p + r * t;
        return true;
    }
    return false;
}

bool Projections::LineSegementsIntersect(Line2 lineA, Line2 lineB, bool considerCollinearOverlapAsIntersection) {
    Vector2 ignored;
    return LineSegementsIntersect(lineA, lineB, ignored, considerCollinearOverlapAsIntersection);
}

bool Projections::TryFitPlaneToPoints(std::span<const Vector3> points, Plane& plane) {
    plane = Plane();
    if (points.size() < 3) return false;
    Vector3 sum = Vector3::zero;
    for (const Vector3& point : points) sum += point;
    const Vector3 centroid = sum * (1.0f / static_cast<float>(points.size()));
    float xx = 0.0f, xy = 0.0f, xz = 0.0f, yy = 0.0f, yz = 0.0f, zz = 0.0f;
    for (const Vector3& point : points) {
        const Vector3 r = point - centroid;
        xx += r.x * r.x;
        xy += r.x * r.y;
        xz += r.x * r.z;
        yy += r.y * r.y;
        yz += r.y * r.z;
        zz += r.z * r.z;
    }
    // Each determinant belongs to solving for the normal with that axis component held fixed. The
    // largest marks the best conditioned solution; all vanish for collinear points.
    const float detX = yy * zz - yz * yz;
    const float detY = xx * zz - xz * xz;
    const float detZ = xx * yy - xy * xy;
    const float m = Mathf::Max(detX, Mathf::Max(detY, detZ));
    // Written as a negation so that a NaN is rejected too.
    if (!(m > 0.0f)) return false;
    Vector3 normal;
    if (detX == m) {
        normal = {detX, xz * yz - xy * zz, xy * yz - xz * yy};
    } else if (detY == m) {
        normal = {xz * yz - xy * zz, detY, xy * xz - yz * xx};
    } else {
        normal = {xy * yz - xz * yy, xy * xz - yz * xx, detZ};
    }
    plane.normal = normal.normalized();
    // Puts the centroid on the plane under the convention dot(normal, point) + distance = 0.
    plane.distance = -Vector3::Dot(plane.normal, centroid);
    return true;
}

}  // namespace qm
