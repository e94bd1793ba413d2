/*
 * Provides the float maths functions, doing the transcendental ones in double and narrowing the
 * result. Conversions to int go through one saturating helper. The angle functions build on each
 * other: Repeat wraps a value, DeltaAngle uses it to find the shortest turn, and the angle blend
 * and step apply that turn.
 */
#include "engine/math/Mathf.h"

#include "engine/math/MathDetail.h"

namespace qm::Mathf {

namespace {
inline float D(double v) { return static_cast<float>(v); }
} // namespace

float Sin(float f) { return D(std::sin(static_cast<double>(f))); }
float Cos(float f) { return D(std::cos(static_cast<double>(f))); }
float Tan(float f) { return D(std::tan(static_cast<double>(f))); }
float Asin(float f) { return D(std::asin(static_cast<double>(f))); }
float Acos(float f) { return D(std::acos(static_cast<double>(f))); }
float Atan(float f) { return D(std::atan(static_cast<double>(f))); }
float Atan2(float y, float x) { return D(std::atan2(static_cast<double>(y), static_cast<double>(x))); }
float Pow(float f, float p) { return D(std::pow(static_cast<double>(f), static_cast<double>(p))); }
float Exp(float power) { return D(std::exp(static_cast<double>(power))); }
float Log(float f) { return D(std::log(static_cast<double>(f))); }
float Log(float f, float base) { return D(std::log(static_cast<double>(f)) / std::log(static_cast<double>(base))); }
float Log10(float f) { return D(std::log10(static_cast<double>(f))); }
float Floor(float f) { return std::floor(f); }
float Ceil(float f) { return std::ceil(f); }
// nearbyint honours the default rounding mode: ties to even.
float Round(float f) { return std::nearbyint(f); }
int32_t FloorToInt(float f) { return SaturateToInt(std::floor(f)); }
int32_t CeilToInt(float f) { return SaturateToInt(std::ceil(f)); }
int32_t RoundToInt(float f) { return SaturateToInt(std::nearbyint(f)); }

float Repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    // Floor, unlike a truncating remainder, keeps the result on length's side of zero: Repeat(-30,
    // 360) gives 330, not -30.
    const float r = t - std::floor(t / length) * length;
    // Rounding can land on length itself (Repeat(-1e-9, 360)); that is 0 once wrapped.
    const float clamped = length > 0.0f ? Clamp(r, 0.0f, length) : Clamp(r, length, 0.0f);
    return clamped == length ? 0.0f : clamped;
}

float PingPong(float t, float length) {
    // One cycle is up and back, so twice the length. With length 3, t = 4 gives 3 - |4 - 3| = 2.
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
}

float DeltaAngle(float current, float target) {
    // Turns above 180 go the other way round: 10 to 350 gives 340, then -20. Exactly 180 stays
    // positive.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// The result is not wrapped: halfway from 350 to 10 is 360.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    // Returns target as passed in, whereas the step below aims at current + delta, which can
    // differ from it by full turns. From 350 to 10 with maxDelta 5 it aims at 370 and gives 355.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    return detail::SmoothDampImpl(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

int32_t NextPowerOfTwo(int32_t value) {
    if (value <= 0) return 0;
    // The loop stops at 2^30, the largest power an int32_t holds, so p cannot overflow; larger
    // values get 2^30, which is below them.
    int32_t p = 1;
    while (p < value && p < (1 << 30)) p <<= 1;
    return p;
}

int32_t ClosestPowerOfTwo(int32_t value) {
    if (value <= 0) return 0;
    const int32_t next = NextPowerOfTwo(value);
    // True for exact powers and for values above 2^30, where no larger power is available.
    if (next <= value) return next;
    const int32_t previous = next >> 1;
    // Ties (3, 6, 12, ...) go to the larger power.
    return value - previous < next - value ? previous : next;
}

// value & (value - 1) clears the lowest set bit, leaving 0 only for a single bit: 8 & 7 is 0, 12 &
// 11 is 8. Testing value > 0 first also keeps the subtraction from overflowing.
bool IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

} // namespace qm::Mathf
