#pragma once
// Pure operations on 2D and 3D float vectors: component edits, conversions
// between the x-y and x-z planes, component-wise arithmetic, closeness,
// rounding, compass angles (clockwise degrees from +y, or +z in the x-z
// plane, in [0, 360)), cardinal snapping and rotation.
//
// Nothing is validated: division by a zero component gives infinities or NaN,
// and the integer roundings saturate outside the 32-bit range.
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "framework/math/Cardinal.h"
#include "framework/math/HexCoordinate.h"
#include "framework/math/Line3.h"

namespace qm {

class VectorExtensions {
public:
    // Component edits
    static Vector2 WithX(Vector2 vector, float value) { return {value, vector.y}; }
    static Vector3 WithX(Vector3 vector, float value) { return {value, vector.y, vector.z}; }
    static Vector2 WithY(Vector2 vector, float value) { return {vector.x, value}; }
    static Vector3 WithY(Vector3 vector, float value) { return {vector.x, value, vector.z}; }
    static Vector3 WithZ(Vector3 vector, float value) { return {vector.x, vector.y, value}; }
    static Vector2 PlusX(Vector2 vector, float value) { return {vector.x + value, vector.y}; }
    static Vector3 PlusX(Vector3 vector, float value) { return {vector.x + value, vector.y, vector.z}; }
    static Vector2 PlusY(Vector2 vector, float value) { return {vector.x, vector.y + value}; }
    static Vector3 PlusY(Vector3 vector, float value) { return {vector.x, vector.y + value, vector.z}; }
    static Vector3 PlusZ(Vector3 vector, float value) { return {vector.x, vector.y, vector.z + value}; }
    static Vector2 MultiplyX(Vector2 vector, float value) { return {vector.x * value, vector.y}; }
    static Vector3 MultiplyX(Vector3 vector, float value) { return {vector.x * value, vector.y, vector.z}; }
    static Vector2 MultiplyY(Vector2 vector, float value) { return {vector.x, vector.y * value}; }
    static Vector3 MultiplyY(Vector3 vector, float value) { return {vector.x, vector.y * value, vector.z}; }
    static Vector3 MultiplyZ(Vector3 vector, float value) { return {vector.x, vector.y, vector.z * value}; }
    static Vector2 DivideX(Vector2 vector, float value) { return {vector.x / value, vector.y}; }
    static Vector3 DivideX(Vector3 vector, float value) { return {vector.x / value, vector.y, vector.z}; }
    static Vector2 DivideY(Vector2 vector, float value) { return {vector.x, vector.y / value}; }
    static Vector3 DivideY(Vector3 vector, float value) { return {vector.x, vector.y / value, vector.z}; }
    static Vector3 DivideZ(Vector3 vector, float value) { return {vector.x, vector.y, vector.z / value}; }

    // Component-wise arithmetic
    static Vector2 AddConstant(Vector2 vector, float value) { return {vector.x + value, vector.y + value}; }
    static Vector3 AddConstant(Vector3 vector, float value) {
        return {vector.x + value, vector.y + value, vector.z + value};
    }
    static Vector2 SubtractConstant(Vector2 vector, float value) { return {vector.x - value, vector.y - value}; }
    static Vector3 SubtractConstant(Vector3 vector, float value) {
        return {vector.x - value, vector.y - value, vector.z - value};
    }
    static Vector2 Scaled(Vector2 vector, Vector2 operand) { return {vector.x * operand.x, vector.y * operand.y}; }
    static Vector3 Scaled(Vector3 vector, Vector3 operand) {
        return {vector.x * operand.x, vector.y * operand.y, vector.z * operand.z};
    }
    static Vector2 Scaled(Vector2 vector, float x, float y) { return Scaled(vector, Vector2(x, y)); }
    static Vector3 Scaled(Vector3 vector, float x, float y, float z) { return Scaled(vector, Vector3(x, y, z)); }
    static Vector2 DivideComponentWise(Vector2 vector, Vector2 operand) {
        return {vector.x / operand.x, vector.y / operand.y};
    }
    static Vector3 DivideComponentWise(Vector3 vector, Vector3 operand) {
        return {vector.x / operand.x, vector.y / operand.y, vector.z / operand.z};
    }
    static Vector2 DivideComponentWise(Vector2 vector, float x, float y) {
        return DivideComponentWise(vector, Vector2(x, y));
    }
    // A zero component gives an infinity.
    static Vector2 Inverse(Vector2 vector) { return {1.0f / vector.x, 1.0f / vector.y}; }
    static Vector3 Inverse(Vector3 vector) { return {1.0f / vector.x, 1.0f / vector.y, 1.0f / vector.z}; }
    static Vector3 Abs(Vector3 vector);
    // Lowered to max first, then raised to min: min wins where min > max.
    static Vector3 Clamp(Vector3 vector, Vector3 min, Vector3 max);
    static float MaxComponent(Vector2 vector) { return vector.x > vector.y ? vector.x : vector.y; }
    static float MaxComponent(Vector3 vector);
    static bool HasNaNComponent(Vector3 vector);

    // Conversions
    static Vector2 ToVector2(Vector3 vector) { return {vector.x, vector.y}; }
    static Vector2 ToVector2XZ(Vector3 vector) { return {vector.x, vector.z}; }
    static Vector3 ToVector3(Vector2 vector) { return {vector.x, vector.y, 0.0f}; }
    static Vector3 ToVector3XZ(Vector2 vector) { return {vector.x, 0.0f, vector.y}; }
    static HexCoordinate ToHexCoordinate(Vector2 vector) { return HexCoordinate::FromCartesian(vector); }

    // Differences, distances and closeness
    static Vector2 To(Vector2 from, Vector2 to) { return to - from; }
    static Vector3 To(Vector3 from, Vector3 to) { return to - from; }
    static float Cross(Vector2 lhs, Vector2 rhs) { return lhs.x * rhs.y - lhs.y * rhs.x; }
    // The squared distance between the two vectors.
    static float SquareMagnitude(Vector2 vector, Vector2 other);
    static float SquareMagnitude(Vector3 vector, Vector3 other);
    static float DistanceXZ(Vector3 vector, Vector3 other);
    static float MagnitudeXZ(Vector3 vector);
    // Per component, "not greater than": a NaN difference does not make it false.
    static bool IsCloseTo(Vector2 vector, Vector2 other, float threshold = 0.0001f);
    static bool IsCloseTo(Vector3 vector, Vector3 other, float threshold = 0.0001f);

    // Rounding (ties to even) through 32-bit integers
    static Vector2 Rounded(Vector2 vector);
    static Vector3 Rounded(Vector3 vector);
    static Vector2 Floored(Vector2 vector);
    static Vector3 Floored(Vector3 vector);
    static Vector2 Ceiled(Vector2 vector);
    static Vector3 Ceiled(Vector3 vector);
    static Vector2Int RoundedToInt(Vector2 vector);
    static Vector3Int RoundedToInt(Vector3 vector);
    static Vector2Int FlooredToInt(Vector2 vector);
    static Vector3Int FlooredToInt(Vector3 vector);
    static Vector2Int CeiledToInt(Vector2 vector);
    static Vector3Int CeiledToInt(Vector3 vector);
    // Nearest multiple of interval per component, ties to the even multiple.
    static Vector2 RoundedToInterval(Vector2 vector, float interval);
    static Vector3 RoundedToInterval(Vector3 vector, float interval);

    // Angles, cardinal directions, rotation and length
    // Compass angle of (x, y) in [0, 360); the 3D form ignores z.
    static float Angle(Vector2 vector);
    static float Angle(Vector3 vector);
    // Compass angle of (x, z) in [0, 360).
    static float AngleXZ(Vector3 vector);
    // The angle is rounded to a whole degree first; exact diagonals go to the
    // even multiple (45 gives Up, 135 Down).
    static Cardinal4 ToCardinal4(Vector2 direction);
    static Cardinal8 ToCardinal8(Vector2 direction);
    // The cardinal unit vector times the direction's length.
    static Vector2 SnapToCardinal4(Vector2 direction);
    static Vector2 SnapToCardinal8(Vector2 direction);
    // Turned clockwise by angle degrees.
    static Vector2 Rotated(Vector2 vector, float angle);
    // The x-z heading turned clockwise by angle degrees, flattened to y = 0
    // with the full 3D length.
    static Vector3 RotatedXZ(Vector3 vector, float angle);
    // Zero when the vector is no longer than 0.00001.
    static Vector3 WithMagnitude(Vector3 vector, float length);

    // Forwards to the projection and test operations
    static Vector3 ProjectedOnRay(Vector3 point, Ray ray);
    static Vector3 ProjectedOnLineSegment(Vector3 point, Line3 line);
    static bool IsOnRay(Vector3 point, Ray ray);
    static bool IsOnLineSegment(Vector3 point, Line3 line);
    static float DistanceToRay(Vector3 point, Ray ray);
    static float AngleWithPlane(Vector3 vector, Plane plane);
};

}  // namespace qm
