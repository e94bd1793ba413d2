#pragma once
// Plane helpers.
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace qm {

class PlaneExtensions {
public:
    // -normal * distance: the point of the plane nearest the world origin.
    static Vector3 GetOrigin(Plane plane) { return -plane.normal * plane.distance; }
    // See Projections::CheckPlanePlaneIntersection.
    static bool IntersectsPlane(Plane plane, Plane otherPlane, Ray& intersectingRay);
};

}  // namespace qm
