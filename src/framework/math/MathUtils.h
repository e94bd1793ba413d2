#pragma once
// Scalar maths helpers: frame-rate independent approach, damped-spring steps,
// remapping, wrapping, angles in degrees, triangle and hyperbolic helpers,
// rounding to an interval, volume conversions, hashing and flat-array indices.
//
// Integer helpers that divide by a count, interval or width throw
// ArgumentException naming that parameter when it is 0 (WrapIndex with a
// count of 0 returns the value unchanged). Integer sums wrap as 32-bit.
#include <cstdint>
#include <optional>
#include <span>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"
#include "framework/math/FloatRange.h"

namespace qm {

class MathUtils {
public:
    static constexpr float ROUNDING_ERROR_TOLERENCE = 0.001f;
    static constexpr float TWO_PI = 6.2831855f;
    static constexpr float PI_OVER_TWO = 1.5707964f;
    static constexpr float PI_OVER_FOUR = 0.7853982f;
    static constexpr float PI_THREE_OVER_FOUR = 2.3561945f;
    static constexpr float SQUARE_ROOT_TWO = 1.4142135f;
    static constexpr float E = 2.7182817f;

    // Interpolation, remapping and comparison
    static float InverseLerp(Vector3 a, Vector3 b, Vector3 value);
    static float ExponentialLerp(float min, float max, float t, float exponent);
    static float Map(float value, float inputMin, float inputMax, float outputMin, float outputMax);
    static float Map(float value, FloatRange inputRange, FloatRange outputRange);
    static float MapUnclamped(float value, float inputMin, float inputMax, float outputMin, float outputMax);
    static float MapUnclamped(float value, FloatRange inputRange, FloatRange outputRange);
    static float PowerLerp(float a, float b, float t, float midpointValue = 1.0f);
    static float MidpointLerp(float min, float midpoint, float max, float t);
    static float Frac(float value);
    static bool Alternate(float time, float ratio = 0.5f);
    template <typename T>
    static T Alternate(float time, T a, T b, float ratio = 0.5f) {
        return Alternate(time, ratio) ? a : b;
    }
    static float NormalizedSin(float t);
    static float NormalizedCos(float t);
    static bool IsValueNear(float value, float target, float tolerance);
    static float MoveTowards(float from, float to, float speed);
    static bool Approximately(Vector2 a, Vector2 b);
    static bool Approximately(Vector3 a, Vector3 b);
    static bool Approximately(Vector4 a, Vector4 b);
    static bool Approximately(Quaternion a, Quaternion b);

    // Frame-rate independent approach; speed is an exponential rate per second.
    static float Approach(float from, float to, float speed);
    // Colour approach through HCL space (defined with the colour spaces).
    static Color HCLApproach(Color from, Color to, float speed);
    static Vector2 Approach(Vector2 from, Vector2 to, float speed);
    static Vector3 Approach(Vector3 from, Vector3 to, float speed);
    static Color Approach(Color from, Color to, float speed);
    static float ApproachUnscaled(float from, float to, float speed);
    static Vector2 ApproachUnscaled(Vector2 from, Vector2 to, float speed);
    static Vector3 ApproachUnscaled(Vector3 from, Vector3 to, float speed);
    static Color ApproachUnscaled(Color from, Color to, float speed);
    static Quaternion SlerpApproach(Quaternion from, Quaternion to, float speed);
    static Quaternion SlerpApproachUnscaled(Quaternion from, Quaternion to, float speed);
    // The approach factor clamp01(1 - e^(-speed * deltaTime)).
    static float ApproachFactor(float speed, float deltaTime);

    // Damped spring
    static void CalculateDampedSpringMotionParameters(float dampingRatio, float angularFrequency, float deltaTime,
                                                      float& pp, float& pv, float& vp, float& vv);
    static void SimpleHarmonicMotion(float& currentValue, float& velocity, float targetValue,
                                     float pp, float pv, float vp, float vv);
    static void SimpleHarmonicMotion(float& currentValue, float& velocity, float targetValue,
                                     float dampingRatio, float angularFrequency);
    static void SimpleHarmonicMotion(Vector2& currentValue, Vector2& velocity, Vector2 targetValue,
                                     float dampingRatio, float angularFrequency);
    static void SimpleHarmonicMotion(Vector3& currentValue, Vector3& velocity, Vector3 targetValue,
                                     float dampingRatio, float angularFrequency);

    // Wrapping
    static int Wrap(int value, int lowerBound, int upperBound);
    static int WrapIndex(int value, int numElements);
    static float Wrap(float value, float lowerBound, float upperBound);
    static float Wrap01(float value);
    static int Wrap01(int value);

    // Angles in degrees
    static float AngleDistance(float angleA, float angleB);
    static float AngleDistanceSigned(float angleA, float angleB);
    static float RotateAngleTowards(float angle, float target, float maxDelta);
    static float ConvertAngleTo180Range(float angle);
    static float ConvertAngleFrom180Range(float angle);
    static float ArcLength(float angleDegrees, float radius);
    static Vector2 AngleToVector(float angle);

    // Right-triangle helpers (degrees)
    static float OppositeFromHypotenuseAndAngle(float hypotenuse, float degrees);
    static float OppositeFromAdjacentAndAngle(float adjacent, float degrees);
    static float AdjacentFromHypotenuseAndAngle(float hypotenuse, float degrees);
    static float AdjacentFromOppositeAndAngle(float opposite, float degrees);
    static float HypotenuseFromOppositeAndAdjacent(float opposite, float adjacent);
    static float HypotenuseFromOppositeAndAngle(float opposite, float degrees);
    static float HypotenuseFromAdjacentAndAngle(float adjacent, float degrees);
    static float AngleFromOppositeAndHypotenuse(float opposite, float hypotenuse);
    static float AngleFromAdjacentAndHypotenuse(float adjacent, float hypotenuse);
    static float AngleFromOppositeAndAdjacent(float opposite, float adjacent);

    // Trigonometric and hyperbolic helpers (radians)
    static float Sin2(float x);
    static float Cos2(float x);
    static float Tan2(float x);
    static float Sec(float x);
    static float Cosec(float x);
    static float Cot(float x);
    static float SinH(float x);
    static float CosH(float x);
    static float TanH(float x);
    static float SecH(float x);
    static float CosecH(float x);
    static float CotH(float x);
    static float ASinH(float x);
    static float ACosH(float x);
    static float ATanH(float x);
    // Inverse secant, cosecant and cotangent: acos(1/x), asin(1/x), atan(1/x).
    static float ASec(float x);
    static float ACosec(float x);
    static float ACot(float x);
    static float ASecH(float x);
    static float ACosecH(float x);
    static float ACotH(float x);

    // Rounding to an interval (ties to even)
    static float RoundToNearest(float value, float interval);
    static Vector2 RoundToNearest(Vector2 value, float interval);
    static Vector3 RoundToNearest(Vector3 value, float interval);
    static int RoundToNearest(int value, int interval);
    static float FloorToNearest(float value, float interval);
    static int FloorToNearest(int value, int interval);
    static float CeilToNearest(float value, float interval);
    static int CeilToNearest(int value, int interval);
    static float ReduceLength(float value, float amount);
    static float IncreaseLength(float value, float amount);

    // Volume and colour intensity
    static float GetLogarithmicVolume(float linearVolume);
    static float GetLinearVolume(float logarthmicVolume);
    static float LinearToDecibel(float linearVolume);
    static float DecibelToLinear(float decibelVolume);
    static float CalculateLogarithmicVolumeAttenuation(float distance, float minRolloffDistance,
                                                       float rolloffScale = 1.0f);
    static float GetHDRColourIntensityMultiplier(float value);

    // Hashing: h = 17, then h * 31 + hash per element (an empty entry is a null
    // element); 32-bit wrap-around.
    static int CombineHashcodes(std::span<const std::optional<int>> hashCodes);

    // Flat-array indices: x fastest, then y, then z.
    static int Get1DArrayIndex(int x, int y, int width);
    static int Get1DArrayIndex(int x, int y, int z, int width, int height);
    static Vector2Int Get2DArrayIndex(int index, int width);
    static int Get2DArrayXIndex(int index, int width);
    static int Get2DArrayYIndex(int index, int width);
    static Vector3Int Get3DArrayIndex(int index, int width, int height);
    static int Get3DArrayIndexX(int index, int width, int height);
    static int Get3DArrayIndexY(int index, int width, int height);
    static int Get3DArrayIndexZ(int index, int width, int height);
    static int ManhattanDistance(Vector2Int a, Vector2Int b);
    static float ManhattanDistance(Vector2 a, Vector2 b);
};

}  // namespace qm
