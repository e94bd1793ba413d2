/*
 * Turns a camera pose and lens settings into eight corners and six planes, then answers
 * containment, distance and edge-ray queries from them. The constructors that take a pose reduce
 * their input to a near and a far half height and hand these to Build, which must place the
 * corners first because the planes are made from them. Point and box tests read only the planes;
 * the edge rays and IntersectsPlane read only the corners. After construction nothing changes, so
 * the two sets stay in step.
 */
#include "framework/math/Frustum.h"

#include "engine/math/Mathf.h"
#include "framework/math/MiscExtensions.h"
#include "framework/math/QuaternionExtensions.h"

namespace qm {

Frustum::Frustum(Vector3 position, Quaternion rotation, float nearClipDistance, float farClipDistance,
                 float fieldOfView, float aspectRatio)
    : Frustum(position, rotation, nearClipDistance, farClipDistance, fieldOfView, aspectRatio, false, 0.0f) {}

Frustum::Frustum(Vector3 position, Quaternion rotation, float nearClipDistance, float farClipDistance,
                 float fieldOfView, float aspectRatio, bool orthographic, float orthographicSize) {
    if (orthographic) {
        // Passing one half height for both depths makes the side faces parallel, which turns the
        // volume into a box.
        Build(position, rotation, nearClipDistance, farClipDistance, orthographicSize, orthographicSize, aspectRatio);
    } else {
        // Converts the full vertical angle to radians and halves it, giving the half height per
        // unit of distance. At 90 degrees k is 1, so a far distance of 100 gives a far half height
        // of 100.
        const float k = Mathf::Tan(fieldOfView * 0.017453292f * 0.5f);
        Build(position, rotation, nearClipDistance, farClipDistance, k * nearClipDistance, k * farClipDistance,
              aspectRatio);
    }
}

Frustum Frustum::Orthographic(Vector3 position, Quaternion rotation, float nearClipDistance, float farClipDistance,
                              float orthographicSize, float aspectRatio) {
    return Frustum(position, rotation, nearClipDistance, farClipDistance, 0.0f, aspectRatio, true, orthographicSize);
}

// Expects half heights, not full ones; the half widths follow from the aspect ratio. A far half
// height of 50 with aspect 2 puts the far corners 100 to each side of the view axis.
void Frustum::Build(Vector3 position, Quaternion rotation, float nearClipDistance, float farClipDistance,
                    float nearHalfHeight, float farHalfHeight, float aspectRatio) {
    const Vector3 f = QuaternionExtensions::GetForwardVector(rotation);
    const Vector3 r = QuaternionExtensions::GetRightVector(rotation);
    const Vector3 u = QuaternionExtensions::GetUpVector(rotation);

    const Vector3 cf = position + f * farClipDistance;
    const float wf = farHalfHeight * aspectRatio;
    _farTopLeftCorner = cf + u * farHalfHeight - r * wf;
    _farTopRightCorner = cf + u * farHalfHeight + r * wf;
    _farBottomLeftCorner = cf - u * farHalfHeight - r * wf;
    _farBottomRightCorner = cf - u * farHalfHeight + r * wf;

    const Vector3 cn = position + f * nearClipDistance;
    const float wn = nearHalfHeight * aspectRatio;
    _nearTopLeftCorner = cn + u * nearHalfHeight - r * wn;
    _nearTopRightCorner = cn + u * nearHalfHeight + r * wn;
    _nearBottomLeftCorner = cn - u * nearHalfHeight - r * wn;
    _nearBottomRightCorner = cn - u * nearHalfHeight + r * wn;

    // The corner order of each plane puts its normal on the inside.
    _farPlane = Plane(_farTopLeftCorner, _farTopRightCorner, _farBottomRightCorner);
    _nearPlane = Plane(_nearBottomRightCorner, _nearTopRightCorner, _nearTopLeftCorner);
    // The order of the three points decides which way a normal faces. Swapping two of them flips
    // the plane, and ContainsPoint would then reject points inside the volume.
    _leftPlane = Plane(_farTopLeftCorner, _farBottomLeftCorner, _nearBottomLeftCorner);
    _rightPlane = Plane(_farTopRightCorner, _nearTopRightCorner, _nearBottomRightCorner);
    _topPlane = Plane(_farTopRightCorner, _farTopLeftCorner, _nearTopRightCorner);
    _bottomPlane = Plane(_farBottomLeftCorner, _farBottomRightCorner, _nearBottomRightCorner);
}

bool Frustum::ContainsPoint(Vector3 point, float tolerance) const {
    for (const Plane* plane : {&_leftPlane, &_rightPlane, &_topPlane, &_bottomPlane, &_nearPlane, &_farPlane}) {
        // The tolerance moves each plane outward on its own: a distance of -0.3 passes with
        // tolerance 0.5. Beyond a sharp edge, an accepted point can therefore lie further from the
        // volume than the tolerance. A negative tolerance shrinks the volume.
        if (plane->GetDistanceToPoint(point) + tolerance < 0.0f) return false;
    }
    return true;
}

// Testing the corners is enough because the volume is convex: if they all lie inside, so does the
// rest of the box. A box that merely overlaps the volume gives false.
bool Frustum::ContainsBounds(const Bounds& bounds, float tolerance) const {
    for (const Vector3& corner : MiscExtensions::GetCorners(bounds)) {
        if (!ContainsPoint(corner, tolerance)) return false;
    }
    return true;
}

// Takes the smallest of the six plane distances and flips its sign, so inside distances of 2, 5
// and 3 give -2. Outside, past an edge or corner, the result is the distance to the plane most
// exceeded, which can be less than the true distance to the volume.
float Frustum::GetSignedDistanceToPoint(Vector3 point) const {
    float smallest = _leftPlane.GetDistanceToPoint(point);
    for (const Plane* plane : {&_rightPlane, &_topPlane, &_bottomPlane, &_nearPlane, &_farPlane}) {
        smallest = Mathf::Min(smallest, plane->GetDistanceToPoint(point));
    }
    return -smallest;
}

Ray Frustum::TopLeftRay() const { return Ray(_nearTopLeftCorner, _farTopLeftCorner - _nearTopLeftCorner); }
Ray Frustum::TopRightRay() const { return Ray(_nearTopRightCorner, _farTopRightCorner - _nearTopRightCorner); }
Ray Frustum::BottomLeftRay() const {
    return Ray(_nearBottomLeftCorner, _farBottomLeftCorner - _nearBottomLeftCorner);
}
Ray Frustum::BottomRightRay() const {
    return Ray(_nearBottomRightCorner, _farBottomRightCorner - _nearBottomRightCorner);
}

bool Frustum::IntersectsPlane(const Plane& plane, Vector3& bottomLeftIntersection, Vector3& topLeftIntersection,
                              Vector3& bottomRightIntersection, Vector3& topRightIntersection) const {
    Vector3 points[4];
    const Ray rays[4] = {BottomLeftRay(), TopLeftRay(), BottomRightRay(), TopRightRay()};
    bool hit = true;
    // Stops at the first miss, leaving later points unset; the reset below also discards hits
    // found before it, so callers never get a partial set.
    for (int i = 0; i < 4 && hit; ++i) hit = MiscExtensions::Raycast(plane, rays[i], points[i]);
    if (!hit) {
        for (Vector3& point : points) point = Vector3::zero;
    }
    bottomLeftIntersection = points[0];
    topLeftIntersection = points[1];
    bottomRightIntersection = points[2];
    topRightIntersection = points[3];
    return hit;
}

}  // namespace qm
