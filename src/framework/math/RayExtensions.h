#pragma once
// Ray helpers: conversion to segments and forwards to the intersection tests.
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "framework/math/Line2.h"
#include "framework/math/Line3.h"

namespace qm {

class RayExtensions {
public:
    // From the origin to origin + direction * length.
    static Line3 ToLine(Ray ray, float length);
    static Line2 ToLine(Ray2D ray, float length);
    // See Projections::CheckRayPlaneIntersection.
    static bool IntersectsPlane(Ray ray, Plane plane, Vector3& intersectionPoint);
    // See Projections::CheckRayRayIntersection.
    static bool CheckRayRayIntersection(Ray ray, Ray otherRay, Vector3& intersectionPoint);
    // The closest point on ray to otherRay's line (Projections::CheckClosestPointsOnTwoRays).
    static bool CheckClosestPointToRay(Ray ray, Ray otherRay, Vector3& closestPoint);
};

}  // namespace qm
