/*
 * Implements scalar, vector, angle, spring, rounding, audio and array-index helpers. The Approach
 * family and the spring overloads that take a damping ratio read their time step from a frame
 * clock, which is the engine's unless a ScopedFrameClock has put another in its place. The other
 * shared pieces are small private functions for wrapping, angle reduction and zero checks. Integer
 * helpers that divide by a caller's value throw ArgumentException for zero, except WrapIndex,
 * which returns its input.
 */
#include "framework/math/MathUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/Exceptions.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "framework/math/ColourExtensions.h"
#include "framework/math/MathUtilsInternal.h"

namespace qm {

namespace mi = mathutils_internal;
using Mathf::Clamp01;

namespace mathutils_internal {

namespace {

// Null means the engine clock is in use. Otherwise it points at the clock of the innermost live
// ScopedFrameClock.
const FrameClock* g_testClock = nullptr;

FrameClock EngineClock() {
    FrameClock clock;
    clock.deltaTime = Time::deltaTime();
    clock.unscaledDeltaTime = Time::unscaledDeltaTime();
    clock.maximumDeltaTime = Time::maximumDeltaTime();
    clock.time = Time::time();
    clock.unscaledTime = Time::unscaledTime();
    return clock;
}

// The override replaces the whole clock, never single fields. Each accessor below takes a full
// snapshot, even when it needs one value.
FrameClock CurrentClock() { return g_testClock != nullptr ? *g_testClock : EngineClock(); }

}  // namespace

// _previous takes the old pointer before the body overwrites it, which is what lets scopes nest.
ScopedFrameClock::ScopedFrameClock(const FrameClock& clock) : _clock(clock), _previous(g_testClock) {
    g_testClock = &_clock;
}

// Puts back whatever was active when this scope began, so nested scopes have to end in reverse
// order of creation.
ScopedFrameClock::~ScopedFrameClock() { g_testClock = _previous; }

float ScaledDeltaTime() { return CurrentClock().deltaTime; }
float UnscaledDeltaTime() {
    const FrameClock clock = CurrentClock();
    return std::min(clock.unscaledDeltaTime, clock.maximumDeltaTime);
}
float RawUnscaledDeltaTime() { return CurrentClock().unscaledDeltaTime; }
float GameTime() { return CurrentClock().time; }
float UnscaledGameTime() { return CurrentClock().unscaledTime; }

}  // namespace mathutils_internal

namespace {

constexpr float DEG_TO_RAD = 0.017453292f;
constexpr float RAD_TO_DEG = 57.29578f;

// The tolerance is relative, a millionth of the larger magnitude: near 1000 it is 0.001. The tiny
// denormal floor keeps it above zero, without which the strict comparison would report 0 and 0 as
// different.
bool ScalarApproximately(float a, float b) {
    const float tolerance =
        std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), 8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

// The interpolation parameter of Map and MapUnclamped; 0 for an empty input.
float MapParameter(float value, float inputMin, float inputMax) {
    // Guards against dividing by zero. Reversed input bounds still work: 2 between 10 and 0 gives
    // -8 / -10 = 0.8.
    if (inputMin == inputMax) {
        return 0.0f;
    }
    return (value - inputMin) / (inputMax - inputMin);
}

// Floor rather than truncation brings negative angles up into the range: -90 gives -90 + 360 =
// 270.
float ReduceAngle360(float angle) { return angle - std::floor(angle / 360.0f) * 360.0f; }

// One correction each way into [-180, 180].
float ReduceAngleOnce(float d) {
    // One correction is enough only when d starts within -540 to 540: 340 becomes -20, but 800
    // would still be 440. Callers have to keep their angles close enough together.
    if (d > 180.0f) {
        d -= 360.0f;
    }
    if (d < -180.0f) {
        d += 360.0f;
    }
    return d;
}

void RequireNonZero(int64_t value, const char* paramName) {
    if (value == 0) {
        throw ArgumentException("Value must not be zero.", paramName);
    }
}

// Wraps value into [0, count) by the truncating quotient and remainder;
// count is non-zero.
int64_t WrapOffset(int64_t value, int64_t count) {
    // C++ remainder keeps the sign of the dividend, so a negative value is first lifted by enough
    // whole counts to be positive. With count 3, -3 gains 3 * (1 + 1) and becomes 3, and the
    // remainder below then turns it into 0.
    if (value < 0) {
        value += count * ((-value) / count + 1);
    }
    return value % count;
}

// Multiplies in 64 bits, since the product of two ints can exceed 32. Two non-zero factors give a
// non-zero area, so callers can divide by it.
int64_t CheckedArea(int width, int height) {
    RequireNonZero(width, "width");
    RequireNonZero(height, "height");
    return static_cast<int64_t>(width) * height;
}

}  // namespace

// Interpolation, remapping and comparison

float MathUtils::InverseLerp(Vector3 a, Vector3 b, Vector3 value) {
    const float abx = b.x - a.x;
    const float aby = b.y - a.y;
    const float abz = b.z - a.z;
    const float lengthSquared = abx * abx + aby * aby + abz * abz;
    // Points closer than about 0.00001 count as one, which avoids dividing by a vanishing length.
    if (lengthSquared < 9.9999994e-11f) {
        return 0.0f;
    }
    // Projects value onto the line through a and b, ignoring any sideways offset, without
    // clamping. With a at the origin, b (2,0,0) and value (3,5,0) the result is 6 / 4 = 1.5.
    const float dot = abx * (value.x - a.x) + aby * (value.y - a.y) + abz * (value.z - a.z);
    return dot / lengthSquared;
}

// Exponent 1 is a plain lerp. With 0 to 10, t 0.5 and exponent 2 the result is 10 * 0.25 = 2.5. t
// is not clamped.
float MathUtils::ExponentialLerp(float min, float max, float t, float exponent) {
    return min + (max - min) * Mathf::Pow(t, exponent);
}

// The clamp acts on the parameter, not the output, so reversed output bounds need no special case.
// Mapping 15 from 0..10 gives parameter 1.5, cut to 1.
float MathUtils::Map(float value, float inputMin, float inputMax, float outputMin, float outputMax) {
    return mi::LerpComponents(outputMin, outputMax, Clamp01(MapParameter(value, inputMin, inputMax)));
}

float MathUtils::Map(float value, FloatRange inputRange, FloatRange outputRange) {
    return Map(value, inputRange.Min(), inputRange.Max(), outputRange.Min(), outputRange.Max());
}

float MathUtils::MapUnclamped(float value, float inputMin, float inputMax, float outputMin, float outputMax) {
    return mi::LerpComponents(outputMin, outputMax, MapParameter(value, inputMin, inputMax));
}

float MathUtils::MapUnclamped(float value, FloatRange inputRange, FloatRange outputRange) {
    return MapUnclamped(value, inputRange.Min(), inputRange.Max(), outputRange.Min(), outputRange.Max());
}

float MathUtils::PowerLerp(float a, float b, float t, float midpointValue) {
    const double ratio = static_cast<double>((midpointValue - a) / (b - a));
    const float p = static_cast<float>(std::log(ratio) / std::log(0.5));
    return a + (b - a) * Mathf::Pow(t, p);
}

// Two straight pieces that meet at midpoint when t is 0.5. With 0, 2, 10 and t 0.75 the second
// piece is half done: 2 + 8 * 0.5 = 6. The clamps hold the ends for t outside 0..1.
float MathUtils::MidpointLerp(float min, float midpoint, float max, float t) {
    if (t < 0.5f) {
        return min + (midpoint - min) * Clamp01(2.0f * t);
    }
    return midpoint + (max - midpoint) * Clamp01((t - 0.5f) * 2.0f);
}

// Floor makes the result non-negative for negative input too: -0.25 gives 0.75.
float MathUtils::Frac(float value) { return value - std::floor(value); }

bool MathUtils::Alternate(float time, float ratio) { return Frac(time) <= ratio; }

float MathUtils::NormalizedSin(float t) { return (Mathf::Sin(t) + 1.0f) * 0.5f; }

float MathUtils::NormalizedCos(float t) { return (Mathf::Cos(t) + 1.0f) * 0.5f; }

bool MathUtils::IsValueNear(float value, float target, float tolerance) {
    return std::fabs(value - target) <= tolerance;
}

// speed is the step for this one call; no frame time is applied here. The min and max stop the
// step at the target instead of overshooting.
float MathUtils::MoveTowards(float from, float to, float speed) {
    if (from < to) {
        return std::min(from + speed, to);
    }
    return std::max(from - speed, to);
}

bool MathUtils::Approximately(Vector2 a, Vector2 b) {
    return ScalarApproximately(a.x, b.x) && ScalarApproximately(a.y, b.y);
}

bool MathUtils::Approximately(Vector3 a, Vector3 b) {
    return ScalarApproximately(a.x, b.x) && ScalarApproximately(a.y, b.y) && ScalarApproximately(a.z, b.z);
}

bool MathUtils::Approximately(Vector4 a, Vector4 b) {
    return ScalarApproximately(a.x, b.x) && ScalarApproximately(a.y, b.y) && ScalarApproximately(a.z, b.z) &&
           ScalarApproximately(a.w, b.w);
}

// Compares components, not rotations: q and -q turn a vector the same way but don't match here.
bool MathUtils::Approximately(Quaternion a, Quaternion b) {
    return ScalarApproximately(a.x, b.x) && ScalarApproximately(a.y, b.y) && ScalarApproximately(a.z, b.z) &&
           ScalarApproximately(a.w, b.w);
}

// Approach

float MathUtils::ApproachFactor(float speed, float deltaTime) { return Clamp01(1.0f - Mathf::Exp(-speed * deltaTime)); }

// The exponential factor makes the result independent of frame rate, since two half steps leave
// the same remainder as one full step. Speed 5 over 0.1 seconds covers 1 - e^-0.5, about 39% of
// the gap. ApproachFactor's clamp turns a negative speed into no movement.
float MathUtils::Approach(float from, float to, float speed) {
    return mi::LerpComponents(from, to, ApproachFactor(speed, mi::ScaledDeltaTime()));
}
Vector2 MathUtils::Approach(Vector2 from, Vector2 to, float speed) {
    return mi::LerpComponents(from, to, ApproachFactor(speed, mi::ScaledDeltaTime()));
}
Vector3 MathUtils::Approach(Vector3 from, Vector3 to, float speed) {
    return mi::LerpComponents(from, to, ApproachFactor(speed, mi::ScaledDeltaTime()));
}
Color MathUtils::Approach(Color from, Color to, float speed) {
    return mi::LerpComponents(from, to, ApproachFactor(speed, mi::ScaledDeltaTime()));
}
float MathUtils::ApproachUnscaled(float from, float to, float speed) {
    return mi::LerpComponents(from, to, ApproachFactor(speed, mi::UnscaledDeltaTime()));
}
Vector2 MathUtils::ApproachUnscaled(Vector2 from, Vector2 to, float speed) {
    return mi::LerpComponents(from, to, ApproachFactor(speed, mi::UnscaledDeltaTime()));
}
Vector3 MathUtils::ApproachUnscaled(Vector3 from, Vector3 to, float speed) {
    return mi::LerpComponents(from, to, ApproachFactor(speed, mi::UnscaledDeltaTime()));
}
Color MathUtils::ApproachUnscaled(Color from, Color to, float speed) {
    return mi::LerpComponents(from, to, ApproachFactor(speed, mi::UnscaledDeltaTime()));
}

// Same decay as ApproachFactor but without its clamp, so a negative speed hands Slerp a negative
// parameter.
Quaternion MathUtils::SlerpApproach(Quaternion from, Quaternion to, float speed) {
    return Quaternion::Slerp(from, to, 1.0f - Mathf::Exp(-speed * mi::ScaledDeltaTime()));
}

Quaternion MathUtils::SlerpApproachUnscaled(Quaternion from, Quaternion to, float speed) {
    return Quaternion::Slerp(from, to, 1.0f - Mathf::Exp(-speed * mi::UnscaledDeltaTime()));
}

// Damped spring

void MathUtils::CalculateDampedSpringMotionParameters(float dampingRatio, float angularFrequency, float deltaTime,
                                                      float& pp, float& pv, float& vp, float& vv) {
    // Negative inputs are treated as zero: a zero ratio leaves the oscillation undamped, and a
    // zero frequency takes the early return below.
    if (angularFrequency < 0.0f) {
        angularFrequency = 0.0f;
    }
    if (dampingRatio < 0.0f) {
        dampingRatio = 0.0f;
    }
    // With practically no spring force the coefficients are the identity: value and velocity both
    // stay as they are, so even a non-zero velocity doesn't move the value.
    if (angularFrequency < 0.0001f) {
        pp = 1.0f;
        pv = 0.0f;
        vp = 0.0f;
        vv = 1.0f;
        return;
    }
    const float zw = dampingRatio * angularFrequency;
    // Overdamped: two decaying exponentials and no oscillation. zb shrinks to zero as the ratio
    // nears 1 and is divided by here, which is why ratios within 0.0001 of 1 go to the last
    // branch.
    if (dampingRatio > 1.0001f) {
        const float zb = angularFrequency * Mathf::Sqrt(dampingRatio * dampingRatio - 1.0f);
        const float z1 = -zw - zb;
        const float z2 = -zw + zb;
        const float e1 = Mathf::Exp(z1 * deltaTime);
        const float e2 = Mathf::Exp(z2 * deltaTime);
        const float i = 1.0f / (2.0f * zb);
        pp = e2 + z2 * e1 * i - z2 * e2 * i;
        pv = e2 * i - e1 * i;
        vp = z2 * (e2 + z1 * e1 * i - z2 * e2 * i);
        vv = z2 * e2 * i - z1 * e1 * i;
    } else if (dampingRatio < 0.9999f) {
        // Underdamped: an oscillation at the reduced frequency alpha inside a decaying envelope x.
        // alpha is a divisor too and also vanishes at ratio 1.
        const float alpha = angularFrequency * Mathf::Sqrt(1.0f - dampingRatio * dampingRatio);
        const float x = Mathf::Exp(-zw * deltaTime);
        const float c = Mathf::Cos(alpha * deltaTime);
        const float s = Mathf::Sin(alpha * deltaTime);
        const float g = zw * x * s / alpha;
        pp = x * c + g;
        pv = x * s / alpha;
        vp = -x * s * alpha - zw * g;
        vv = x * c - g;
    } else {
        // Critically damped, the limit of both other cases, with no division. Frequency 10 over
        // 0.1 seconds gives x and f of about 0.368, so pp is 0.736, pv 0.0368, vp -3.68 and vv 0.
        const float x = Mathf::Exp(-angularFrequency * deltaTime);
        const float f = angularFrequency * deltaTime * x;
        pp = x + f;
        pv = deltaTime * x;
        vp = -angularFrequency * f;
        vv = x - f;
    }
}

// Advances one step with ready-made coefficients, which already contain the time step and fit only
// that step length. Value 10, target 4, velocity 0 and pp 0.736 give 4 + 0.736 * 6, about 8.42.
void MathUtils::SimpleHarmonicMotion(float& currentValue, float& velocity, float targetValue, float pp, float pv,
                                     float vp, float vv) {
    // Both old values are saved first, because each result depends on both and currentValue is
    // overwritten before velocity is computed.
    const float x = currentValue - targetValue;
    const float v = velocity;
    currentValue = targetValue + pp * x + pv * v;
    velocity = vp * x + vv * v;
}

void MathUtils::SimpleHarmonicMotion(float& currentValue, float& velocity, float targetValue, float dampingRatio,
                                     float angularFrequency) {
    float pp, pv, vp, vv;
    CalculateDampedSpringMotionParameters(dampingRatio, angularFrequency, mi::ScaledDeltaTime(), pp, pv, vp, vv);
    SimpleHarmonicMotion(currentValue, velocity, targetValue, pp, pv, vp, vv);
}

void MathUtils::SimpleHarmonicMotion(Vector2& currentValue, Vector2& velocity, Vector2 targetValue,
                                     float dampingRatio, float angularFrequency) {
    // The coefficients depend on damping, frequency and time but not on position, so one set
    // serves each axis and the axes move independently.
    float pp, pv, vp, vv;
    CalculateDampedSpringMotionParameters(dampingRatio, angularFrequency, mi::ScaledDeltaTime(), pp, pv, vp, vv);
    SimpleHarmonicMotion(currentValue.x, velocity.x, targetValue.x, pp, pv, vp, vv);
    SimpleHarmonicMotion(currentValue.y, velocity.y, targetValue.y, pp, pv, vp, vv);
}

void MathUtils::SimpleHarmonicMotion(Vector3& currentValue, Vector3& velocity, Vector3 targetValue,
                                     float dampingRatio, float angularFrequency) {
    float pp, pv, vp, vv;
    CalculateDampedSpringMotionParameters(dampingRatio, angularFrequency, mi::ScaledDeltaTime(), pp, pv, vp, vv);
    SimpleHarmonicMotion(currentValue.x, velocity.x, targetValue.x, pp, pv, vp, vv);
    SimpleHarmonicMotion(currentValue.y, velocity.y, targetValue.y, pp, pv, vp, vv);
    SimpleHarmonicMotion(currentValue.z, velocity.z, targetValue.z, pp, pv, vp, vv);
}

// Wrapping

int MathUtils::Wrap(int value, int lowerBound, int upperBound) {
    // Both bounds are inclusive, hence the + 1. In 64 bits even the full int range, 2^32 values,
    // fits. An upper bound one below the lower gives length 0 and throws.
    const int64_t length = static_cast<int64_t>(upperBound) - lowerBound + 1;
    RequireNonZero(length, "upperBound");
    // Wrapping 7 into 3..5 gives offset 4, remainder 1 and result 4.
    return static_cast<int>(lowerBound + WrapOffset(static_cast<int64_t>(value) - lowerBound, length));
}

int MathUtils::WrapIndex(int value, int numElements) {
    // An empty collection has no valid index, so the value comes back unchanged and callers have
    // to check for that themselves. With 5 elements, -1 becomes 4.
    if (numElements == 0) {
        return value;
    }
    return static_cast<int>(WrapOffset(value, numElements));
}

// Unlike the integer overload, the upper bound is exclusive: 360 wrapped into 0..360 gives 0, and
// 370 gives 10. Equal bounds give NaN.
float MathUtils::Wrap(float value, float lowerBound, float upperBound) {
    const float length = upperBound - lowerBound;
    return value - length * std::floor((value - lowerBound) / length);
}

float MathUtils::Wrap01(float value) { return value - std::floor(value); }

// Same result as wrapping into the inclusive range 0..1: even numbers give 0 and odd ones 1,
// including -1.
int MathUtils::Wrap01(int value) { return value & 1; }

// Angles

float MathUtils::AngleDistance(float angleA, float angleB) { return std::fabs(ReduceAngleOnce(angleA - angleB)); }

// The sign is that of the shortest turn from angleA to angleB: 350 to 10 reduces 340 to -20,
// negated to +20. The angles should differ by no more than 540.
float MathUtils::AngleDistanceSigned(float angleA, float angleB) { return -ReduceAngleOnce(angleA - angleB); }

float MathUtils::RotateAngleTowards(float angle, float target, float maxDelta) {
    // Bringing both angles into one turn first keeps their difference within 360, so
    // ReduceAngleOnce is enough.
    angle = ReduceAngle360(angle);
    target = ReduceAngle360(target);
    const float d = ReduceAngleOnce(angle - target);
    // Close enough to finish, so the target is returned in its reduced form: a target of -10 comes
    // back as 350.
    if (std::fabs(d) <= maxDelta) {
        return target;
    }
    // The step is not wrapped again, so the result can leave 0..360: 358 towards 10 by 5 gives
    // 363.
    return d > 0.0f ? angle - maxDelta : angle + maxDelta;
}

// 270 becomes -90, while exactly 180 stays 180.
float MathUtils::ConvertAngleTo180Range(float angle) {
    const float a = ReduceAngle360(angle);
    return a > 180.0f ? a - 360.0f : a;
}

// Adds a single turn, so it expects input from -180 to 180; -90 gives 270.
float MathUtils::ConvertAngleFrom180Range(float angle) { return angle < 0.0f ? angle + 360.0f : angle; }

float MathUtils::ArcLength(float angleDegrees, float radius) { return angleDegrees * radius * DEG_TO_RAD; }

// Sine goes to x and cosine to y, so 0 degrees points along +y and 90 along +x, clockwise.
Vector2 MathUtils::AngleToVector(float angle) {
    const float a = angle * DEG_TO_RAD;
    const float x = Mathf::Sin(a);
    const float y = Mathf::Cos(a);
    const float length = Mathf::Sqrt(x * x + y * y);
    // Dividing by the length removes rounding error. A NaN length fails this test and gives the
    // zero vector.
    if (length > 0.00001f) {
        return Vector2(x / length, y / length);
    }
    return Vector2(0.0f, 0.0f);
}

// Right-triangle helpers

float MathUtils::OppositeFromHypotenuseAndAngle(float hypotenuse, float degrees) {
    return Mathf::Sin(degrees * DEG_TO_RAD) * hypotenuse;
}
float MathUtils::OppositeFromAdjacentAndAngle(float adjacent, float degrees) {
    return Mathf::Tan(degrees * DEG_TO_RAD) * adjacent;
}
float MathUtils::AdjacentFromHypotenuseAndAngle(float hypotenuse, float degrees) {
    return Mathf::Cos(degrees * DEG_TO_RAD) * hypotenuse;
}
float MathUtils::AdjacentFromOppositeAndAngle(float opposite, float degrees) {
    return opposite / Mathf::Tan(degrees * DEG_TO_RAD);
}
float MathUtils::HypotenuseFromOppositeAndAdjacent(float opposite, float adjacent) {
    return Mathf::Sqrt(opposite * opposite + adjacent * adjacent);
}
float MathUtils::HypotenuseFromOppositeAndAngle(float opposite, float degrees) {
    return opposite / Mathf::Sin(degrees * DEG_TO_RAD);
}
float MathUtils::HypotenuseFromAdjacentAndAngle(float adjacent, float degrees) {
    return adjacent / Mathf::Cos(degrees * DEG_TO_RAD);
}
// The ratio has to lie within -1..1, otherwise asin gives NaN; the same holds for acos below.
float MathUtils::AngleFromOppositeAndHypotenuse(float opposite, float hypotenuse) {
    return static_cast<float>(std::asin(static_cast<double>(opposite / hypotenuse))) * RAD_TO_DEG;
}
float MathUtils::AngleFromAdjacentAndHypotenuse(float adjacent, float hypotenuse) {
    return static_cast<float>(std::acos(static_cast<double>(adjacent / hypotenuse))) * RAD_TO_DEG;
}
// A positive opposite over a zero adjacent is infinity, for which atan gives 90 degrees. Sides 3
// and 4 give about 36.87.
float MathUtils::AngleFromOppositeAndAdjacent(float opposite, float adjacent) {
    return static_cast<float>(std::atan(static_cast<double>(opposite / adjacent))) * RAD_TO_DEG;
}

// Trigonometric and hyperbolic helpers

float MathUtils::Sin2(float x) { return (1.0f - Mathf::Cos(2.0f * x)) * 0.5f; }
// Sin2, Cos2 and Tan2 are squares, obtained from the cosine of the doubled angle; they are not
// functions of 2x.
float MathUtils::Cos2(float x) { return (1.0f + Mathf::Cos(2.0f * x)) * 0.5f; }
float MathUtils::Tan2(float x) {
    const float c = Mathf::Cos(2.0f * x);
    return (1.0f - c) / (1.0f + c);
}
float MathUtils::Sec(float x) { return 1.0f / Mathf::Cos(x); }
float MathUtils::Cosec(float x) { return 1.0f / Mathf::Sin(x); }
float MathUtils::Cot(float x) { return 1.0f / Mathf::Tan(x); }
float MathUtils::SinH(float x) { return (Mathf::Exp(x) - Mathf::Exp(-x)) * 0.5f; }
float MathUtils::CosH(float x) { return (Mathf::Exp(x) + Mathf::Exp(-x)) * 0.5f; }
// Only the positive side needs the overflow test: for very negative x the exponential falls to 0
// and the formula gives -1.
float MathUtils::TanH(float x) {
    const float e = Mathf::Exp(2.0f * x);
    // e^2x overflows for large x, where the ratio has reached 1.
    if (std::isinf(e)) {
        return 1.0f;
    }
    return (e - 1.0f) / (e + 1.0f);
}
float MathUtils::SecH(float x) { return 1.0f / CosH(x); }
float MathUtils::CosecH(float x) { return 1.0f / SinH(x); }
float MathUtils::CotH(float x) { return 1.0f / TanH(x); }
float MathUtils::ASinH(float x) { return Mathf::Log(x + Mathf::Sqrt(x * x + 1.0f)); }
// Real only for x of at least 1; below that the result is NaN.
float MathUtils::ACosH(float x) { return Mathf::Log(x + Mathf::Sqrt(x * x - 1.0f)); }
// 0.5 ln((1/x + 1) / (1/x - 1)) rewritten so that x = 0 gives 0.
float MathUtils::ATanH(float x) { return 0.5f * Mathf::Log((1.0f + x) / (1.0f - x)); }
float MathUtils::ASec(float x) { return static_cast<float>(std::acos(1.0 / static_cast<double>(x))); }
float MathUtils::ACosec(float x) { return static_cast<float>(std::asin(1.0 / static_cast<double>(x))); }
// For negative x the result is negative, between -pi/2 and 0, rather than in the upper half turn.
float MathUtils::ACot(float x) { return static_cast<float>(std::atan(1.0 / static_cast<double>(x))); }
// Inverse hyperbolic cosine of 1/x, so x has to be above 0 and at most 1. For 0.5, y is 2 and the
// result is about 1.317.
float MathUtils::ASecH(float x) {
    const float y = 1.0f / x;
    return Mathf::Log(y + Mathf::Sqrt(y * y - 1.0f));
}
float MathUtils::ACosecH(float x) {
    const float y = 1.0f / x;
    return Mathf::Log(y + Mathf::Sqrt(y * y + 1.0f));
}
float MathUtils::ACotH(float x) {
    const float y = 1.0f / (1.0f / x);
    return 0.5f * Mathf::Log((y + 1.0f) / (y - 1.0f));
}

// Rounding to an interval

float MathUtils::RoundToNearest(float value, float interval) { return mi::RoundHalfEven(value / interval) * interval; }

// Halves go to the even multiple: with interval 10, both 15 and 25 become 20.
Vector2 MathUtils::RoundToNearest(Vector2 value, float interval) {
    return Vector2(RoundToNearest(value.x, interval), RoundToNearest(value.y, interval));
}

Vector3 MathUtils::RoundToNearest(Vector3 value, float interval) {
    return Vector3(RoundToNearest(value.x, interval), RoundToNearest(value.y, interval),
                   RoundToNearest(value.z, interval));
}

int MathUtils::RoundToNearest(int value, int interval) {
    RequireNonZero(interval, "interval");
    // The division runs in float, which holds integers exactly only up to 2^24, so larger values
    // can lose their low digits.
    const float steps = mi::RoundHalfEven(static_cast<float>(value) / static_cast<float>(interval));
    return Mathf::RoundToInt(steps * static_cast<float>(interval));
}

float MathUtils::FloorToNearest(float value, float interval) { return std::floor(value / interval) * interval; }

int MathUtils::FloorToNearest(int value, int interval) {
    RequireNonZero(interval, "interval");
    // Rounds towards negative infinity: -7 with interval 5 gives -1.4, then -2, then -10.
    // CeilToNearest gives -5 for the same input.
    const float steps = std::floor(static_cast<float>(value) / static_cast<float>(interval));
    return Mathf::SaturateToInt(steps * static_cast<float>(interval));
}

float MathUtils::CeilToNearest(float value, float interval) { return std::ceil(value / interval) * interval; }

int MathUtils::CeilToNearest(int value, int interval) {
    RequireNonZero(interval, "interval");
    const float steps = std::ceil(static_cast<float>(value) / static_cast<float>(interval));
    return Mathf::SaturateToInt(steps * static_cast<float>(interval));
}

// Works on the magnitude and keeps to the side of the sign: -5 reduced by 2 is -3. Zero counts as
// positive.
float MathUtils::ReduceLength(float value, float amount) { return value >= 0.0f ? value - amount : value + amount; }

float MathUtils::IncreaseLength(float value, float amount) { return value >= 0.0f ? value + amount : value - amount; }

// Volume and colour intensity

float MathUtils::GetLogarithmicVolume(float linearVolume) { return Mathf::Pow(Clamp01(linearVolume), 2.0170333f); }

// The exponent is the reciprocal of the one in GetLogarithmicVolume, so the two undo each other
// within 0..1. Changing one means changing the other.
float MathUtils::GetLinearVolume(float logarthmicVolume) {
    return Mathf::Pow(Clamp01(logarthmicVolume), 0.49577764f);
}

float MathUtils::LinearToDecibel(float linearVolume) {
    // log10 of 0 is minus infinity, so silence gets a fixed floor. DecibelToLinear turns -144 into
    // about 0.00000006, not exactly 0.
    if (linearVolume == 0.0f) {
        return -144.0f;
    }
    return 20.0f * static_cast<float>(std::log10(static_cast<double>(linearVolume)));
}

float MathUtils::DecibelToLinear(float decibelVolume) { return Mathf::Pow(10.0f, decibelVolume / 20.0f); }

// At distance 1 the scale drops out and the result is minRolloffDistance. With minimum 1 and scale
// 1, distance 4 gives 0.25. Nothing caps the result below distance 1.
float MathUtils::CalculateLogarithmicVolumeAttenuation(float distance, float minRolloffDistance, float rolloffScale) {
    return minRolloffDistance / ((distance - 1.0f) * rolloffScale + 1.0f);
}

// Each increase of value by 1 doubles the multiplier.
float MathUtils::GetHDRColourIntensityMultiplier(float value) { return Mathf::Pow(2.0f, value - 0.4169f); }

// Hashing and indices

int MathUtils::CombineHashcodes(std::span<const std::optional<int>> hashCodes) {
    // Unsigned arithmetic makes the overflow wrap in a defined way. A missing code adds 0 but
    // still multiplies, so positions count; it hashes like a present 0. Codes 1 and 2 give 528,
    // then 16370, and an empty list gives 17.
    uint32_t h = 17;
    for (const std::optional<int>& code : hashCodes) {
        h = h * 31u + (code ? static_cast<uint32_t>(*code) : 0u);
    }
    return static_cast<int>(h);
}

int MathUtils::Get1DArrayIndex(int x, int y, int width) { return mi::WrapAdd(x, mi::WrapMul(y, width)); }

// x varies fastest, then y, then z. For (1,2,3) with width 4 and height 5: 3 * 5 + 2 = 17, times 4
// plus 1 is 69. The Get3DArrayIndex functions reverse this.
int MathUtils::Get1DArrayIndex(int x, int y, int z, int width, int height) {
    return mi::WrapAdd(x, mi::WrapMul(width, mi::WrapAdd(y, mi::WrapMul(z, height))));
}

Vector2Int MathUtils::Get2DArrayIndex(int index, int width) {
    return Vector2Int(Get2DArrayXIndex(index, width), Get2DArrayYIndex(index, width));
}

int MathUtils::Get2DArrayXIndex(int index, int width) {
    RequireNonZero(width, "width");
    // Widened because the smallest int divided by -1 overflows 32 bits. Truncation leaves a
    // negative index negative: -1 with width 10 gives x -1 and y 0.
    return static_cast<int>(static_cast<int64_t>(index) % width);
}

int MathUtils::Get2DArrayYIndex(int index, int width) {
    RequireNonZero(width, "width");
    return static_cast<int>(static_cast<int64_t>(index) / width);
}

Vector3Int MathUtils::Get3DArrayIndex(int index, int width, int height) {
    return Vector3Int(Get3DArrayIndexX(index, width, height), Get3DArrayIndexY(index, width, height),
                      Get3DArrayIndexZ(index, width, height));
}

int MathUtils::Get3DArrayIndexX(int index, int width, int height) {
    const int64_t area = CheckedArea(width, height);
    // Drops the whole layers, then the whole rows: 69 with area 20 leaves 9, and 9 % 4 is 1. Y is
    // 9 / 4 = 2, and Z is 69 / 20 = 3.
    return static_cast<int>((index % area) % width);
}

int MathUtils::Get3DArrayIndexY(int index, int width, int height) {
    const int64_t area = CheckedArea(width, height);
    return static_cast<int>((index % area) / width);
}

int MathUtils::Get3DArrayIndexZ(int index, int width, int height) {
    const int64_t area = CheckedArea(width, height);
    return static_cast<int>(index / area);
}

int MathUtils::ManhattanDistance(Vector2Int a, Vector2Int b) {
    // Differences are taken in 64 bits because two ints can lie further apart than an int can
    // hold. The return keeps the low 32 bits of the sum.
    const int64_t d = std::llabs(static_cast<int64_t>(a.x) - b.x) + std::llabs(static_cast<int64_t>(a.y) - b.y);
    return static_cast<int>(static_cast<uint32_t>(d));
}

float MathUtils::ManhattanDistance(Vector2 a, Vector2 b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y); }

Color MathUtils::HCLApproach(Color from, Color to, float speed) { return ColourExtensions::HCLApproach(from, to, speed); }

}  // namespace qm
