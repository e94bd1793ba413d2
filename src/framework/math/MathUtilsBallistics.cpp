// Ballistics, catenaries and the root finders of MathUtils.
#include <cmath>
#include <limits>
#include <string>

#include "engine/base/Debug.h"
#include "engine/core/Time.h"
#include "engine/math/Format.h"
#include "engine/math/Mathf.h"
#include "framework/math/MathUtils.h"

namespace qm {

namespace {

// The "no solution" result of the angle and root solvers. It compares unequal even to itself, so
// callers have to test for it with std::isnan.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
const Vector3 DEFAULT_GRAVITY(0.0f, -9.81f, 0.0f);

// The holder is a function-local static, built on first use, so a source can be installed even
// while other files' globals are still being initialised.
std::function<Vector3()>& GravitySourceSlot() {
    static std::function<Vector3()> source;
    return source;
}

// The horizontal offset from launch to target and its direction.
struct Flight {
    Vector3 dir;
    float x;
    // dir x up, so that a positive turn about it lifts dir. For dir = +x the axis is +z, and 90
    // degrees about +z carries +x to +y.
    Vector3 axis;
};

// Height is dropped before normalising, so dir stays level and x is the ground distance alone.
// Callers work out the height difference themselves.
Flight FlightOf(Vector3 launchPosition, Vector3 targetPosition) {
    const Vector3 d(targetPosition.x - launchPosition.x, 0.0f, targetPosition.z - launchPosition.z);
    const Vector3 dir = d.normalized();
    return {dir, d.magnitude(), Vector3::Cross(dir, Vector3::up)};
}

// The angle is in degrees above the horizontal, negative aiming below it. The result is a
// direction only; the caller scales it by the launch speed.
Vector3 Tilted(const Flight& flight, float angle) { return Quaternion::AngleAxis(angle, flight.axis) * flight.dir; }

// Whether a speed and gravity can launch anything at all.
bool CanLaunch(float launchVelocity, float g) {
    return std::isfinite(launchVelocity) && launchVelocity != 0.0f && std::isfinite(g) && g != 0.0f;
}

// The launch angle of greatest range, in radians, for a launch point h above the target. With h =
// 0 the ratio is 1/2, giving 45 degrees; with v = 10, g = 10, h = 5 it is 200/300, giving about
// 35.3. A target higher than v^2 / 2g pushes the ratio outside [0, 1], and the result is NaN.
float MaxRangeAngleRadians(float v, float g, float h) {
    const float k = 2.0f * g * h;
    const float v2 = v * v;
    return std::acos(std::sqrt((v2 + k) / (2.0f * v2 + k)));
}

// gravity is signed here, unlike in the angle solvers: -10 after 2 seconds lowers the point by 20,
// while +10 would raise it.
Vector3 PositionAt(Vector3 launchPosition, Vector3 launchVelocity, float time, float gravity) {
    return launchPosition + launchVelocity * time + Vector3(0.0f, 0.5f * gravity * time * time, 0.0f);
}

}  // namespace

// Passing an empty function removes the source, and Gravity() goes back to the default.
void MathUtils::SetGravitySource(std::function<Vector3()> source) { GravitySourceSlot() = std::move(source); }

// The source is called afresh each time, so a change of gravity shows in the next calculation.
Vector3 MathUtils::Gravity() {
    const auto& source = GravitySourceSlot();
    return source ? source() : DEFAULT_GRAVITY;
}

float MathUtils::CalculateMaxProjectileRange(Vector3 launchPosition, Vector3 targetPosition, float launchVelocity) {
    return CalculateMaxProjectileRange(launchPosition, targetPosition, launchVelocity, Gravity().y);
}

float MathUtils::CalculateMaxProjectileRange(Vector3 launchPosition, Vector3 targetPosition, float launchVelocity,
                                             float gravity) {
    const float g = std::fabs(gravity);
    const float v = launchVelocity;
    // Tested before gravity, so a zero speed gives range 0 even when gravity is 0 too.
    if (v == 0.0f) return 0.0f;
    if (g == 0.0f) return std::numeric_limits<float>::infinity();
    // At equal heights the best angle is 45 degrees and the general formula reduces to v^2 / g.
    if (launchPosition.y == targetPosition.y) return v * v / g;
    const float h = launchPosition.y - targetPosition.y;
    const float k = 2.0f * g * h;
    const float theta = MaxRangeAngleRadians(v, g, h);
    // Horizontal speed times flight time, where the time is (vy + sqrt(vy^2 + 2gh)) / g. With v =
    // 10, g = 10, h = 5 this gives about 14.1, against 10 on level ground.
    const float range = (std::cos(theta) * v / g) * (std::sin(theta) * v + std::sqrt(k + v * v * std::sin(theta) * std::sin(theta)));
    // A target height the speed cannot reach has no range.
    return std::isnan(range) ? 0.0f : range;
}

float MathUtils::CalculateMaxRangeProjectileAngle(Vector3 launchPosition, Vector3 targetPosition, float launchVelocity,
                                                  float gravity) {
    if (launchPosition.y <= targetPosition.y) return 45.0f;
    const float angle =
        MaxRangeAngleRadians(launchVelocity, std::fabs(gravity), launchPosition.y - targetPosition.y) * Mathf::Rad2Deg;
    // Zero speed together with zero gravity makes the ratio 0/0, and the resulting NaN is replaced
    // by 45.
    return std::isnan(angle) ? 45.0f : angle;
}

// Solves tan(angle) = (v^2 ± r) / (g * x). The + root is the steep lob and the - root the flat
// shot: v = 10, g = 10, x = 5 on level ground gives r = 86.6 and angles of 75 and 15 degrees. When
// the target is out of reach the value under the root is negative, so r and both angles become
// NaN.
void MathUtils::CalculatePosibleProjectileLaunchAngles(Vector3 launchPosition, Vector3 targetPosition,
                                                       float launchVelocity, float gravity, float& firstSoloution,
                                                       float& secondSolution) {
    const float g = std::fabs(gravity);
    if (!CanLaunch(launchVelocity, g)) {
        firstSoloution = NaN;
        secondSolution = NaN;
        return;
    }
    const float x = FlightOf(launchPosition, targetPosition).x;
    const float dy = targetPosition.y - launchPosition.y;
    const float v2 = launchVelocity * launchVelocity;
    const float r = std::sqrt(v2 * v2 - g * (2.0f * v2 * dy + g * x * x));
    // atan2 takes the two parts undivided, so a target straight overhead (x = 0) gives 90 degrees
    // instead of a division by zero.
    firstSoloution = std::atan2(v2 + r, g * x) * Mathf::Rad2Deg;
    secondSolution = std::atan2(v2 - r, g * x) * Mathf::Rad2Deg;
}

void MathUtils::CalculatePossibleProjectileLaunchDirections(Vector3 launchPosition, Vector3 targetPosition,
                                                            float launchVelocity, float gravity,
                                                            Vector3& firstSoloution, Vector3& secondSolution) {
    float first = 0.0f;
    float second = 0.0f;
    CalculatePosibleProjectileLaunchAngles(launchPosition, targetPosition, launchVelocity, gravity, first, second);
    const Flight flight = FlightOf(launchPosition, targetPosition);
    firstSoloution = Tilted(flight, first);
    secondSolution = Tilted(flight, second);
}

float MathUtils::CalculateBestProjectileLaunchAngle(Vector3 launchPosition, Vector3 targetPosition,
                                                    float launchVelocity, float gravity) {
    if (CanLaunch(launchVelocity, std::fabs(gravity))) {
        const float range = CalculateMaxProjectileRange(launchPosition, targetPosition, launchVelocity, gravity);
        // Checked before solving, so a target beyond reach gets the farthest-carrying angle
        // instead of NaN. A height the speed cannot reach has range 0 and ends here too, as does a
        // target exactly at the maximum range.
        if (!(range > FlightOf(launchPosition, targetPosition).x))
            return CalculateMaxRangeProjectileAngle(launchPosition, targetPosition, launchVelocity, gravity);
        float first = 0.0f;
        float second = 0.0f;
        CalculatePosibleProjectileLaunchAngles(launchPosition, targetPosition, launchVelocity, gravity, first, second);
        // The second angle is the flatter one whenever the two differ; when they coincide, first
        // is returned.
        if (!std::isnan(first)) return !std::isnan(second) && second < first ? second : first;
        if (!std::isnan(second)) return second;
    }
    Debug::LogError("Impossible projectile launch!\nlaunchPosition: " + launchPosition.ToString() +
                    "\ntargetPosition: " + targetPosition.ToString() + "\nlaunchVelocity: " +
                    MathFormat::Shortest(launchVelocity) + "\ngravity: " + MathFormat::Shortest(gravity));
    // With this 0 the direction forms aim level towards the target.
    return 0.0f;
}

Vector3 MathUtils::CalculateBestProjectileLaunchDirection(Vector3 launchPosition, Vector3 targetPosition,
                                                          float launchVelocity) {
    return CalculateBestProjectileLaunchDirection(launchPosition, targetPosition, launchVelocity, Gravity().y);
}

Vector3 MathUtils::CalculateBestProjectileLaunchDirection(Vector3 launchPosition, Vector3 targetPosition,
                                                          float launchVelocity, float gravity) {
    return Tilted(FlightOf(launchPosition, targetPosition),
                  CalculateBestProjectileLaunchAngle(launchPosition, targetPosition, launchVelocity, gravity));
}

Vector3 MathUtils::CalculateMaxRangeProjectileLaunchDirection(Vector3 launchPosition, Vector3 targetPosition,
                                                              float launchVelocity) {
    return CalculateMaxRangeProjectileLaunchDirection(launchPosition, targetPosition, launchVelocity, Gravity().y);
}

// The target supplies only the heading and the height difference; its distance plays no part in
// the angle.
Vector3 MathUtils::CalculateMaxRangeProjectileLaunchDirection(Vector3 launchPosition, Vector3 targetPosition,
                                                              float launchVelocity, float gravity) {
    return Tilted(FlightOf(launchPosition, targetPosition),
                  CalculateMaxRangeProjectileAngle(launchPosition, targetPosition, launchVelocity, gravity));
}

// Applies the whole gravity vector, so a sideways component bends the path. The overload taking a
// gravity number, and the arcs, act on y alone.
Vector3 MathUtils::CalculateProjectilePositionAtTime(Vector3 launchPosition, Vector3 launchVelocity, float time) {
    return launchPosition + launchVelocity * time + Gravity() * (0.5f * time * time);
}

Vector3 MathUtils::CalculateProjectilePositionAtTime(Vector3 launchPosition, Vector3 launchVelocity, float time,
                                                     float gravity) {
    return PositionAt(launchPosition, launchVelocity, time, gravity);
}

std::vector<Vector3> MathUtils::CalculateProjectileArc(Vector3 launchPosition, Vector3 launchVelocity, float maxTime) {
    return CalculateProjectileArc(launchPosition, launchVelocity, Time::fixedDeltaTime(), maxTime, Gravity().y);
}

std::vector<Vector3> MathUtils::CalculateProjectileArc(Vector3 launchPosition, Vector3 launchVelocity, float timeStep,
                                                       float maxTime) {
    return CalculateProjectileArc(launchPosition, launchVelocity, timeStep, maxTime, Gravity().y);
}

std::vector<Vector3> MathUtils::CalculateProjectileArc(Vector3 launchPosition, Vector3 launchVelocity, float timeStep,
                                                       float maxTime, float gravity) {
    std::vector<Vector3> points;
    float t = 0.0f;
    // maxTime itself is excluded: a step of 0.5 up to 1.0 gives points at 0 and 0.5. A maxTime of
    // 0 or less gives an empty list.
    while (t < maxTime && static_cast<int>(points.size()) < MAX_ARC_POINTS) {
        points.push_back(PositionAt(launchPosition, launchVelocity, t, gravity));
        const float next = t + timeStep;
        // Ends the loop for a zero, negative or NaN step, and for one so small beside t that the
        // float sum does not change.
        if (!(next > t)) break;
        t = next;
    }
    return points;
}

std::vector<Vector3> MathUtils::CalculateProjectileArc(Vector3 launchPosition, Vector3 targetPosition,
                                                       Vector3 launchVelocity) {
    return CalculateProjectileArc(launchPosition, targetPosition, launchVelocity, Time::fixedDeltaTime(), Gravity().y);
}

std::vector<Vector3> MathUtils::CalculateProjectileArc(Vector3 launchPosition, Vector3 targetPosition,
                                                       Vector3 launchVelocity, float timeStep) {
    return CalculateProjectileArc(launchPosition, targetPosition, launchVelocity, timeStep, Gravity().y);
}

std::vector<Vector3> MathUtils::CalculateProjectileArc(Vector3 launchPosition, Vector3 targetPosition,
                                                       Vector3 launchVelocity, float timeStep, float gravity) {
    // A squared distance, compared below with another squared distance to spare a square root per
    // sample.
    const float h = Vector3(targetPosition.x - launchPosition.x, 0.0f, targetPosition.z - launchPosition.z).sqrMagnitude();
    // Without horizontal speed the target's distance is never reached.
    const bool moves = launchVelocity.x != 0.0f || launchVelocity.z != 0.0f;
    std::vector<Vector3> points;
    float t = 0.0f;
    while (true) {
        const Vector3 p = PositionAt(launchPosition, launchVelocity, t, gravity);
        // Stored before the stop test, so the list holds at least the launch point and includes
        // the sample that passes the target. With the target 5 away, a ground speed of 2 and a
        // step of 1, the distances are 0, 2, 4 and 6.
        points.push_back(p);
        const Vector3 d(p.x - launchPosition.x, 0.0f, p.z - launchPosition.z);
        const float next = t + timeStep;
        // Only the distance from the launch point counts, not the heading, so a shot aimed away
        // from the target stops after the same ground distance.
        if (d.sqrMagnitude() >= h || !moves || !(next > t) || static_cast<int>(points.size()) >= MAX_ARC_POINTS) break;
        t = next;
    }
    return points;
}

std::vector<Vector3> MathUtils::CalculateCatenaryPoints(Vector3 start, Vector3 end, float length, int segments) {
    std::vector<Vector3> points;
    CalculateCatenaryPoints(start, end, length, segments, points);
    return points;
}

void MathUtils::CalculateCatenaryPoints(Vector3 start, Vector3 end, float length, int segments,
                                        std::vector<Vector3>& points) {
    // start and end are copies, so a caller may pass elements of points itself without this clear
    // disturbing them.
    points.clear();
    const auto rope = [&] {
        points.assign({start, end});
    };
    // Written as a negated >= so that a NaN length also takes the straight rope.
    if (!(length >= (end - start).magnitude())) return rope();

    // The vertical plane through both ends: X runs horizontally from start
    // toward end, Y is the world height.
    const Vector3 offset(end.x - start.x, 0.0f, end.z - start.z);
    const float hd = offset.magnitude();
    if (!(hd > 0.0f) || !std::isfinite(hd)) return rope();
    const Vector3 across = offset / hd;
    const float x1 = 0.0f;
    const float y1 = start.y;
    const float x2 = hd;
    const float y2 = end.y;
    const float vd = y2 - y1;

    // The value sinh(xi) / xi must reach, where xi = hd / (2a) and a is the curve's scale. Level
    // ends 8 apart on a rope of 10 give 1.25, so xi is about 1.18 and a about 3.38.
    const float target = std::sqrt(length * length - vd * vd) / hd;
    // The search starts at 1 because sinh(x) / x is 0/0 at x = 0.
    const float root = NewtonsMethod(
        [target](float x) { return (std::exp(x) - std::exp(-x)) / 2.0f / x - target; },
        [](float x) {
            return ((std::exp(x) + std::exp(-x)) / 2.0f) / x - ((std::exp(x) - std::exp(-x)) / 2.0f) / (x * x);
        },
        1.0f, 0.001f);
    // sinh(x) / x is the same for x and -x, so a negative root is equally valid and only its size
    // matters.
    const float xi = std::fabs(root);
    // A taut rope (length equal to the distance) or no settled solution.
    if (!(xi > 0.0f) || !std::isfinite(xi)) return rope();

    const float a = hd / (2.0f * xi);
    // x0 is where the curve is lowest: midway for level ends, nearer the start when the end is
    // higher, as the logarithm is then positive.
    const float x0 = (x1 + x2 - a * std::log((length + vd) / (length - vd))) / 2.0f;
    // Shifts the curve so it meets both ends. In the example above c is about -6.04, putting the
    // lowest point, c + a, about 2.66 below the ends.
    const float c = (y1 + y2 - length * std::cosh(xi) / std::sinh(xi)) / 2.0f;
    const int n = segments < 2 ? 1 : segments;
    const float step = std::fabs(x1 - x2) / static_cast<float>(n);
    points.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
        const float x = x1 + step * static_cast<float>(i);
        const float y = c + a * std::cosh((x - x0) / a);
        points.push_back(Vector3(start.x + across.x * x, y, start.z + across.z * x));
    }
    // The given end is appended as it stands, so rounding in the curve cannot leave the rope short
    // of it.
    points.push_back(end);
    // Very long ropes can overflow the exponentials, and one non-finite point discards the whole
    // curve for the straight pair.
    for (const Vector3& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return rope();
}

float MathUtils::NewtonsMethod(const std::function<float(float)>& function,
                               const std::function<float(float)>& derivative, float initialGuess, float tolerance) {
    float x = initialGuess;
    float step = function(x) / derivative(x);
    // A guess already within tolerance is returned unchanged.
    if (std::fabs(step) <= tolerance) return x;
    for (int i = 0; i < MAX_SOLVER_ITERATIONS; ++i) {
        // A zero derivative makes the step infinite or NaN, and this stops it from reaching x.
        if (!std::isfinite(step)) return NaN;
        x -= step;
        // tolerance limits the last correction to x, not the function's value. That correction has
        // already been applied to the x returned.
        if (std::fabs(step) <= tolerance) return x;
        step = function(x) / derivative(x);
    }
    return NaN;
}

// Halves [start, end] by the sign of function(s) * function(m), which relies on the function
// having opposite signs at the two ends. For x - 1 on [0, 4] the first midpoint, 2, becomes the
// end, and the next, 1, is the root.
float MathUtils::BisectionMethod(const std::function<float(float)>& function, float start, float end,
                                 float tolerance) {
    float s = start;
    float e = end;
    for (int i = 0; i < MAX_SOLVER_ITERATIONS; ++i) {
        const float m = (s + e) / 2.0f;
        const float fe = function(e);
        const float fs = function(s);
        const float p = fs * function(m);
        if (p < 0.0f) {
            e = m;
        } else if (p > 0.0f) {
            s = m;
        } else if (p == 0.0f) {
            return fs == 0.0f ? s : m;  // otherwise the midpoint is the root
        }
        // fe and fs were taken before this pass moved an end. The test measures the gap between
        // function values, not the width of the interval, so a steep function is narrowed further
        // than a flat one.
        if (!(std::fabs(fe - fs) > tolerance)) return e;
    }
    return NaN;
}

}  // namespace qm
