/*
 * Evaluates a cubic Bezier curve and measures it by arc length. Positions come from repeated
 * interpolation, while accurate lengths come from integrating the magnitude of the first
 * derivative. Division into segments uses both: it measures the curve once, solves for the
 * parameter at each distance by Newton's method, and joins the positions found there. Nothing is
 * cached, so the public points may change between calls.
 */
#include "framework/math/BezierCurve.h"

#include <cmath>

#include "engine/base/Exceptions.h"
#include "engine/math/Mathf.h"

namespace qm {

namespace {

constexpr int MAX_NEWTON_STEPS = 1001;
// Measured in the curve parameter, not in distance: on an evenly paced curve 100 units long it is
// about 0.1 units.
constexpr float NEWTON_TOLERANCE = 0.001f;

}  // namespace

BezierCurve::BezierCurve(Vector3 startPoint, Vector3 startControlPoint, Vector3 endPoint, Vector3 endControlPoint)
    : StartPoint(startPoint), StartControlPoint(startControlPoint), EndControlPoint(endControlPoint),
      EndPoint(endPoint) {}

BezierCurve::BezierCurve(Vector3 startPoint, Vector3 endPoint, Vector3 normal, float perpendicularOffset,
                         float parallelOffset)
    : StartPoint(startPoint), EndPoint(endPoint) {
    // From (0, 0, 0) to (10, 0, 0) with normal (0, 1, 0) and offsets 2 and 3, side is (0, 0, 2)
    // and along is (3, 0, 0), so the control points are (3, 0, 2) and (7, 0, -2).
    const Vector3 direction = (endPoint - startPoint).normalized();
    const Vector3 side = Vector3::Cross(direction, normal) * perpendicularOffset;
    const Vector3 along = direction * parallelOffset;
    StartControlPoint = startPoint + side + along;
    EndControlPoint = endPoint - side - along;
}

Vector3 BezierCurve::GetPosition(float t) const {
    t = Mathf::Clamp01(t);
    // De Casteljau's scheme: three interpolations, then two, then one, all at the same t.
    const Vector3 a = Vector3::LerpUnclamped(StartPoint, StartControlPoint, t);
    const Vector3 b = Vector3::LerpUnclamped(StartControlPoint, EndControlPoint, t);
    const Vector3 c = Vector3::LerpUnclamped(EndControlPoint, EndPoint, t);
    const Vector3 d = Vector3::LerpUnclamped(a, b, t);
    const Vector3 e = Vector3::LerpUnclamped(b, c, t);
    return Vector3::LerpUnclamped(d, e, t);
}

Vector3 BezierCurve::GetDirection(float t) const { return FirstDerivative(Mathf::Clamp01(t)).normalized(); }

// The derivative expanded in powers of t: 3 * (p1 - p0) at t = 0 and 3 * (p3 - p2) at t = 1. It
// does not clamp t, so the length integral carries on smoothly when a Newton step leaves [0, 1].
Vector3 BezierCurve::FirstDerivative(float t) const {
    const Vector3 p0 = StartPoint;
    const Vector3 p1 = StartControlPoint;
    const Vector3 p2 = EndControlPoint;
    const Vector3 p3 = EndPoint;
    return 3.0f * (p1 - p0) + 2.0f * t * (3.0f * (p0 - 2.0f * p1 + p2)) +
           3.0f * t * t * (-p0 + 3.0f * p1 - 3.0f * p2 + p3);
}

float BezierCurve::ArcLengthIntegrand(float t) const { return FirstDerivative(t).magnitude(); }

float BezierCurve::EstimateLength(int numIntervals, bool highAccuracy) const {
    return EstimateLength(0.0f, 1.0f, numIntervals, highAccuracy);
}

float BezierCurve::EstimateLength(float tStart, float tEnd, int numIntervals, bool highAccuracy) const {
    if (numIntervals <= 0) {
        throw ArgumentOutOfRangeException("numIntervals", "The number of intervals must be positive.");
    }
    int n = numIntervals;
    if (highAccuracy) {
        // Simpson's rule needs an even count.
        if (n % 2 != 0 && n < 2147483647) {
            ++n;
        }
        const float h = (tEnd - tStart) / static_cast<float>(n);
        float odd = 0.0f;
        float even = 0.0f;
        for (int i = 1; i < n; ++i) {
            const float f = ArcLengthIntegrand(tStart + static_cast<float>(i) * h);
            if (i % 2 != 0) {
                odd += f;
            } else {
                even += f;
            }
        }
        // Four intervals over [0, 1] give h = 0.25 and sample weights 1, 4, 2, 4, 1.
        return h / 3.0f * (ArcLengthIntegrand(tStart) + ArcLengthIntegrand(tEnd) + 4.0f * odd + 2.0f * even);
    }
    float length = 0.0f;
    Vector3 previous = GetPosition(tStart);
    for (int i = 1; i <= n; ++i) {
        // GetPosition clamps its parameter, so any part of the range outside [0, 1] adds no length
        // here, unlike in the Simpson branch.
        const Vector3 next =
            GetPosition(tStart + (tEnd - tStart) * static_cast<float>(i) / static_cast<float>(n));
        length += Vector3::Distance(previous, next);
        previous = next;
    }
    return length;
}

float BezierCurve::GetTimeAtDistance(float distance) const {
    return GetTimeAtDistance(distance, EstimateLength(10, true));
}

float BezierCurve::GetTimeAtDistance(float distance, float totalLength) const {
    // The first guess assumes constant speed along the curve.
    float t = distance / totalLength;
    for (int step = 0; step < MAX_NEWTON_STEPS; ++step) {
        // The integrand is the derivative of arc length by t, which makes this the Newton step for
        // length(t) = distance.
        const float next = t - (EstimateLength(0.0f, t, 10, true) - distance) / ArcLengthIntegrand(t);
        if (std::fabs(next - t) < NEWTON_TOLERANCE) {
            return t;
        }
        t = next;
    }
    return t;
}

std::vector<Line3> BezierCurve::DivideCurveIntoEqualSegments(int numSegments) const {
    if (numSegments < 0) {
        throw ArgumentOutOfRangeException("numSegments", "Arithmetic operation resulted in an overflow.");
    }
    std::vector<Line3> segments;
    if (numSegments == 0) {
        return segments;
    }
    // Measured once and passed to each solve, which would otherwise integrate the whole curve
    // again.
    const float length = EstimateLength(10, true);
    const float step = length / static_cast<float>(numSegments);
    segments.reserve(static_cast<std::size_t>(numSegments));
    float distance = 0.0f;
    Vector3 previous = StartPoint;
    for (int i = 1; i <= numSegments; ++i) {
        distance += step;
        const Vector3 end = GetPosition(GetTimeAtDistance(distance, length));
        segments.emplace_back(previous, end);
        // Each chord starts exactly where the last one ended, so the chain has no gaps.
        previous = end;
    }
    return segments;
}

}  // namespace qm
