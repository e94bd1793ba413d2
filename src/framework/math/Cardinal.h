#pragma once
// Compass directions on a grid or screen (clockwise from up) and the three
// cartesian axes.
#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace qm {

enum class Cardinal4 : int32_t { Up = 0, Right = 1, Down = 2, Left = 3 };

enum class Cardinal8 : int32_t {
    North = 0,
    NorthEast = 1,
    East = 2,
    SouthEast = 3,
    South = 4,
    SouthWest = 5,
    West = 6,
    NorthWest = 7
};

enum class CartesianAxis : int32_t { X = 0, Y = 1, Z = 2 };

// Conversions of invalid enumeration values (ToVector, ToVector3XZ,
// ToCardinal4, ToCardinal8, Angle) throw ArgumentException; Reverse, the
// rotations and IsDiagonal accept any integer value.
class CardinalExtensions {
public:
    static Cardinal4 Reverse(Cardinal4 cardinal);

    // Any rotation count, negative included; the result wraps into the enumeration.
    static Cardinal4 RotatedClockwise(Cardinal4 cardinal, int rotations = 1);
    static Cardinal8 RotatedClockwise(Cardinal8 cardinal, int rotations = 1);
    static Cardinal4 RotatedAntiClockwise(Cardinal4 cardinal, int rotations = 1);
    static Cardinal8 RotatedAntiClockwise(Cardinal8 cardinal, int rotations = 1);

    // Unit vectors in the x-y plane.
    static Vector2 ToVector(Cardinal4 cardinal);
    static Vector2 ToVector(Cardinal8 cardinal);
    // Unit vectors in the x-z plane (up is +z).
    static Vector3 ToVector3XZ(Cardinal4 cardinal);
    static Vector3 ToVector3XZ(Cardinal8 cardinal);

    // A diagonal goes to the direction anticlockwise of it.
    static Cardinal4 ToCardinal4(Cardinal8 cardinal);
    static Cardinal8 ToCardinal8(Cardinal4 cardinal);

    // Compass degrees.
    static float Angle(Cardinal4 cardinal);
    static float Angle(Cardinal8 cardinal);

    static bool IsDiagonal(Cardinal8 cardinal);
};

}  // namespace qm
