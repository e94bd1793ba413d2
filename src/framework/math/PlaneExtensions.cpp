/*
 * Forwards to Projections, so callers through either class get the same tolerance and results.
 */
#include "framework/math/PlaneExtensions.h"

#include "framework/math/Projections.h"

namespace qm {

bool PlaneExtensions::IntersectsPlane(Plane plane, Plane otherPlane, Ray& intersectingRay) {
    return Projections::CheckPlanePlaneIntersection(plane, otherPlane, intersectingRay);
}

}  // namespace qm
