#pragma once
// A cubic Bezier curve with arc-length estimation and division into chords of
// equal arc length.
#include <vector>

#include "engine/math/Vector3.h"
#include "framework/math/Line3.h"

namespace qm {

class BezierCurve {
public:
    Vector3 StartPoint;
    Vector3 StartControlPoint;
    Vector3 EndControlPoint;
    Vector3 EndPoint;

    BezierCurve() = default;
    // Note the order: the end point comes before its control point.
    BezierCurve(Vector3 startPoint, Vector3 startControlPoint, Vector3 endPoint, Vector3 endControlPoint);
    // Control points offset along cross(chord direction, normal) on opposite
    // sides of the chord, and pulled toward the middle by parallelOffset.
    BezierCurve(Vector3 startPoint, Vector3 endPoint, Vector3 normal, float perpendicularOffset, float parallelOffset);

    // B(t) for t clamped to [0, 1].
    Vector3 GetPosition(float t) const;
    // The normalised first derivative at t clamped to [0, 1].
    Vector3 GetDirection(float t) const;

    // Arc length over [0, 1]: Simpson's rule when highAccuracy (an odd positive
    // interval count is raised by one), else the sum of chords. Throws
    // ArgumentOutOfRangeException("numIntervals") for a count below 1.
    float EstimateLength(int numIntervals = 10, bool highAccuracy = true) const;
    float EstimateLength(float tStart, float tEnd, int numIntervals = 10, bool highAccuracy = true) const;

    // The parameter at which the arc length from the start equals distance
    // (Newton's method, at most 1001 steps; t is not clamped).
    float GetTimeAtDistance(float distance) const;
    float GetTimeAtDistance(float distance, float totalLength) const;

    // numSegments chords of equal arc length; empty for 0. Throws
    // ArgumentOutOfRangeException("numSegments") for a negative count.
    std::vector<Line3> DivideCurveIntoEqualSegments(int numSegments) const;

private:
    Vector3 FirstDerivative(float t) const;
    float ArcLengthIntegrand(float t) const;
};

}  // namespace qm
