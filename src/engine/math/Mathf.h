#pragma once
// Scalar maths of the engine. Transcendental functions are evaluated in double
// and rounded to float, so standard-library differences all but vanish. Every
// float-to-int conversion goes through SaturateToInt: values beyond the int
// range give INT_MIN or INT_MAX and NaN gives 0. Out-of-domain arguments
// (Sqrt or Log of a negative, Asin(2), ...) give NaN as IEEE arithmetic does;
// NaN in gives NaN out unless a function says otherwise.
#include <cmath>
#include <cstdint>
#include <limits>

namespace qm {

// Four float lanes (GCC and Clang vector extension): each lane computes as
// the scalar operation would, to the last bit; several quotients by the same
// divisor then cost one division.
typedef float FloatLanes __attribute__((vector_size(16)));

} // namespace qm

namespace qm::Mathf {

inline constexpr float PI = 3.14159274f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
inline constexpr float Deg2Rad = 0.017453292f;
inline constexpr float Rad2Deg = 57.29578f;
// The smallest positive float (a subnormal), not FLT_EPSILON.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

// The one float-to-int conversion: truncates toward zero, saturates at
// INT_MIN and INT_MAX, and gives 0 for NaN.
constexpr int32_t SaturateToInt(double d) {
    if (d != d) return 0;
    if (d >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (d <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}
constexpr int32_t SaturateToInt(float f) { return SaturateToInt(static_cast<double>(f)); }

constexpr float Abs(float f) { return f < 0.0f ? -f : (f == 0.0f ? 0.0f : f); }
// INT_MIN has no positive counterpart: Abs(INT_MIN) gives INT_MAX.
constexpr int32_t Abs(int32_t v) {
    return v >= 0 ? v : (v == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -v);
}
// With a NaN argument Min and Max return b.
constexpr float Min(float a, float b) { return a < b ? a : b; }
constexpr float Max(float a, float b) { return a > b ? a : b; }
constexpr int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
constexpr int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }

// Sign(0) and Sign(NaN) are 1.
constexpr float Sign(float f) { return f >= 0.0f || f != f ? 1.0f : -1.0f; }

// Clamp keeps NaN as NaN; when min > max the result is min for values below min, else max.
constexpr float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
constexpr int32_t Clamp(int32_t value, int32_t min, int32_t max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
// 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// Steps at most maxDelta (a negative maxDelta moves away).
constexpr float MoveTowards(float current, float target, float maxDelta) {
    return Abs(target - current) <= maxDelta ? target : current + Sign(target - current) * maxDelta;
}

// |a - b| < max(1e-6 * max(|a|, |b|), 8 * Epsilon); NaN is never approximately anything.
constexpr bool Approximately(float a, float b) {
    return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

// Hermite 3t^2 - 2t^3 between from and to, t clamped to [0, 1].
constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// The float square root is correctly rounded, so it is the double square root
// rounded to float to the last bit (double has more than 2 * 24 + 2 bits).
inline float Sqrt(float f) { return std::sqrt(f); }
float Sin(float f);
float Cos(float f);
float Tan(float f);
float Asin(float f);
float Acos(float f);
float Atan(float f);
float Atan2(float y, float x);
float Pow(float f, float p);
float Exp(float power);
float Log(float f);             // natural logarithm
float Log(float f, float base); // logarithm to a base
float Log10(float f);
float Floor(float f);
float Ceil(float f);
// Nearest integer, ties to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
float Round(float f);
int32_t FloorToInt(float f);
int32_t CeilToInt(float f);
int32_t RoundToInt(float f);

// value wrapped into [0, length); length 0 gives 0, a negative length wraps into (length, 0].
float Repeat(float t, float length);
// Bounces between 0 and length; length 0 gives 0.
float PingPong(float t, float length);
// Shortest difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);
// Critically damped smoothing towards target; deltaTime is the frame's step.
// smoothTime is kept at least 0.0001; deltaTime <= 0 leaves current and velocity unchanged.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime);

// Power-of-two helpers; values <= 0 give 0 (ClosestPowerOfTwo, NextPowerOfTwo)
// and the results saturate at 2^30.
int32_t ClosestPowerOfTwo(int32_t value);
int32_t NextPowerOfTwo(int32_t value);
bool IsPowerOfTwo(int32_t value);

} // namespace qm::Mathf
