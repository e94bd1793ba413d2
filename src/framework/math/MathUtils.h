#pragma once
// Scalar maths helpers: frame-rate independent approach, damped-spring steps,
// remapping, wrapping, angles in degrees, triangle and hyperbolic helpers,
// rounding to an interval, volume conversions, hashing and flat-array indices.
//
// Integer helpers that divide by a count, interval or width throw
// ArgumentException naming that parameter when it is 0 (WrapIndex with a
// count of 0 returns the value unchanged). Integer sums wrap as 32-bit.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"
#include "framework/math/Cardinal.h"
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

    // Vector and rotation helpers. Angles in degrees; compass angles start at
    // +y (or +z) and turn clockwise.
    // The rotation matrices of Euler (90, 0, 0) and (0, 90, 0).
    static const Matrix4x4& OrthoX();
    static const Matrix4x4& OrthoY();
    static Vector3 Floor(Vector3 vector);
    static Vector3 Ceil(Vector3 vector);
    static Vector3 Abs(Vector3 vector);
    static float DistanceXZ(Vector3 pointA, Vector3 pointB);
    // The longest by squared length; ties keep the first. An empty list throws
    // IndexOutOfRangeException.
    static Vector3 Max(Vector3 a, Vector3 b);
    static Vector3 Max(Vector3 a, Vector3 b, Vector3 c);
    static Vector3 Max(std::span<const Vector3> vectors);
    static float VectorMagnitudeInDirection(Vector3 vector, Vector3 direction);
    // On the circle in the x-y plane (0 is +y, 90 is +x), or in the plane
    // facing normal.
    static Vector3 GetPointOnCircle(Vector3 center, float radius, float angle);
    static Vector3 GetPointOnCircle(Vector3 center, float radius, Vector3 normal, float angle);
    static Vector3 GetPointOnUnitCircle(float angle, Vector3 normal);
    // forward turned by angle about normal.
    static Vector3 GetDirectionOnPlane(float angle, Vector3 normal, Vector3 forward);
    // From pitch x and yaw y; z is not used.
    static Vector3 GetEulerDirection(Vector3 eulerAngles);
    static Vector3 GetEulerDirection(float eulerX, float eulerY, float eulerZ);
    // The vertical angle is clamped to [-90, 90]; upAxis tilts the orbit.
    static Vector3 GetOrbitalDirection(float horizontalAngle, float verticalAngle);
    static Vector3 GetOrbitalDirection(float horizontalAngle, float verticalAngle, Vector3 upAxis);
    static Vector3 GetOrbitalPosition(Vector3 focalPoint, float distance, float horizontalAngle, float verticalAngle);
    static Vector3 GetOrbitalPosition(Vector3 focalPoint, float distance, float horizontalAngle, float verticalAngle,
                                      Vector3 upAxis);
    // Angles of toDirection as seen looking along fromDirection; both 0 for a
    // zero or an equal direction.
    static void GetComponentAngles(Vector3 fromDirection, Vector3 toDirection, float& horizontalAngle,
                                   float& verticalAngle);
    static void GetComponentAnglesSigned(Vector3 fromDirection, Vector3 toDirection, float& horizontalAngle,
                                         float& verticalAngle);
    static float GetAngleAroundAxis(Quaternion rotation, Vector3 axis);
    static float GetAngleAroundAxis(Quaternion rotation, Vector3 axis, Vector3 up);
    static Quaternion Get2DLookRotation(Vector2 direction, float angleOffset = 0.0f);
    // The vector turned, with its length, to the nearest edge of the cone of
    // maxAngleDifference about clampDirection when it lies outside.
    static Vector3 ClampVectorToDirection(Vector3 vector, Vector3 clampDirection, float maxAngleDifference);
    static void FindOrthonormals(Vector3 normal, Vector3& orthonormal1, Vector3& orthonormal2);
    // A look rotation that aims the chosen local axis along direction; another
    // axis value throws ArgumentOutOfRangeException("directionAxis").
    static Quaternion LookRotation(Vector3 direction, CartesianAxis directionAxis, Vector3 upwards);
    static Quaternion LookRotation(Vector3 direction, CartesianAxis directionAxis);
    // One Euler angle of from approached towards to's (straight, not the
    // shorter way round) at an exponential rate per second of scaled time.
    static Quaternion ApproachSingleAxis(Quaternion from, Quaternion to, CartesianAxis axis, float speed);
    // Swing-twist interpolation from a to b: the twist about twistAxis and the
    // swing of b * inverse(a) each slerped from the identity, then applied to
    // a. Relative rotations below about 3.6 degrees take no twist.
    static Quaternion Sterp(Quaternion a, Quaternion b, Vector3 twistAxis, float t);

    // Ballistics: flight in the vertical plane through launch and target, up
    // is +y. The launch-angle forms use |gravity|; the position and arc forms
    // add 0.5 * gravity * t^2 to y (pass a negative value for downward
    // gravity). Forms without gravity use the gravity source (the physics
    // engine's once it is running, else (0, -9.81, 0)) and those without a
    // time step the engine's fixed step. A target out of reach, a zero speed
    // or gravity gives NaN angles where noted and never loops: arcs hold at
    // most MAX_ARC_POINTS points.
    static constexpr int MAX_ARC_POINTS = 100000;
    static constexpr int MAX_SOLVER_ITERATIONS = 1000;
    static void SetGravitySource(std::function<Vector3()> source);
    static Vector3 Gravity();
    static float CalculateMaxProjectileRange(Vector3 launchPosition, Vector3 targetPosition, float launchVelocity);
    static float CalculateMaxProjectileRange(Vector3 launchPosition, Vector3 targetPosition, float launchVelocity,
                                             float gravity);
    static float CalculateMaxRangeProjectileAngle(Vector3 launchPosition, Vector3 targetPosition, float launchVelocity,
                                                  float gravity);
    // Both NaN when the target is out of reach.
    static void CalculatePosibleProjectileLaunchAngles(Vector3 launchPosition, Vector3 targetPosition,
                                                       float launchVelocity, float gravity, float& firstSoloution,
                                                       float& secondSolution);
    static void CalculatePossibleProjectileLaunchDirections(Vector3 launchPosition, Vector3 targetPosition,
                                                            float launchVelocity, float gravity,
                                                            Vector3& firstSoloution, Vector3& secondSolution);
    // The flatter of the two angles; the maximum-range angle for a target
    // beyond the range; 0 with an error logged when no angle reaches it.
    static float CalculateBestProjectileLaunchAngle(Vector3 launchPosition, Vector3 targetPosition,
                                                    float launchVelocity, float gravity);
    static Vector3 CalculateBestProjectileLaunchDirection(Vector3 launchPosition, Vector3 targetPosition,
                                                          float launchVelocity);
    static Vector3 CalculateBestProjectileLaunchDirection(Vector3 launchPosition, Vector3 targetPosition,
                                                          float launchVelocity, float gravity);
    static Vector3 CalculateMaxRangeProjectileLaunchDirection(Vector3 launchPosition, Vector3 targetPosition,
                                                              float launchVelocity);
    static Vector3 CalculateMaxRangeProjectileLaunchDirection(Vector3 launchPosition, Vector3 targetPosition,
                                                              float launchVelocity, float gravity);
    static Vector3 CalculateProjectilePositionAtTime(Vector3 launchPosition, Vector3 launchVelocity, float time);
    static Vector3 CalculateProjectilePositionAtTime(Vector3 launchPosition, Vector3 launchVelocity, float time,
                                                     float gravity);
    // The positions at t = 0, timeStep, ... while t < maxTime; a step that
    // cannot advance t gives the launch point alone.
    static std::vector<Vector3> CalculateProjectileArc(Vector3 launchPosition, Vector3 launchVelocity, float maxTime);
    static std::vector<Vector3> CalculateProjectileArc(Vector3 launchPosition, Vector3 launchVelocity, float timeStep,
                                                       float maxTime);
    static std::vector<Vector3> CalculateProjectileArc(Vector3 launchPosition, Vector3 launchVelocity, float timeStep,
                                                       float maxTime, float gravity);
    // Samples until the first at or beyond the target's horizontal distance.
    static std::vector<Vector3> CalculateProjectileArc(Vector3 launchPosition, Vector3 targetPosition,
                                                       Vector3 launchVelocity);
    static std::vector<Vector3> CalculateProjectileArc(Vector3 launchPosition, Vector3 targetPosition,
                                                       Vector3 launchVelocity, float timeStep);
    static std::vector<Vector3> CalculateProjectileArc(Vector3 launchPosition, Vector3 targetPosition,
                                                       Vector3 launchVelocity, float timeStep, float gravity);
    // A hanging rope of that length from start to end: segments + 1 points
    // (2 for fewer than 2 segments), or just [start, end] when the rope is
    // too short or the curve cannot be solved.
    static std::vector<Vector3> CalculateCatenaryPoints(Vector3 start, Vector3 end, float length, int segments);
    static void CalculateCatenaryPoints(Vector3 start, Vector3 end, float length, int segments,
                                        std::vector<Vector3>& points);
    // Roots of function; NaN when the iteration does not settle within
    // MAX_SOLVER_ITERATIONS steps or meets a non-finite value.
    static float NewtonsMethod(const std::function<float(float)>& function, const std::function<float(float)>& derivative,
                               float initialGuess, float tolerance = 0.001f);
    static float BisectionMethod(const std::function<float(float)>& function, float start, float end,
                                 float tolerance = 0.001f);
};

}  // namespace qm
