/*
 * Treats the directions as consecutive integers running clockwise from 0, so turning, converting
 * and measuring angles are plain arithmetic on the enumeration value. Rotations wrap their input
 * and accept any integer, while the conversions reject values outside the enumeration by throwing.
 * The x-z vectors are built from the x-y ones and so share their check. Renumbering an enumerator
 * would break the arithmetic here.
 */
#include "framework/math/Cardinal.h"

#include "engine/base/Exceptions.h"
#include "framework/math/MathUtils.h"

namespace qm {

namespace {

// The square root of one half, which gives the diagonal vectors length 1.
constexpr float DIAGONAL = 0.70710677f;

// The engine's message of an argument error raised without one.
[[noreturn]] void ThrowInvalidCardinal() {
    throw ArgumentException("Value does not fall within the expected range.");
}

// Reduces the count first, so the sum never overflows.
int Rotate(int32_t value, int rotations, int count) {
    return MathUtils::Wrap(MathUtils::Wrap(value, 0, count - 1) + rotations % count, 0, count - 1);
}

}  // namespace

// Half of the four steps, so clockwise or anticlockwise makes no difference.
Cardinal4 CardinalExtensions::Reverse(Cardinal4 cardinal) { return RotatedClockwise(cardinal, 2); }

Cardinal4 CardinalExtensions::RotatedClockwise(Cardinal4 cardinal, int rotations) {
    // Left (3) turned by 2 gives 5, which wraps to 1, Right.
    return static_cast<Cardinal4>(Rotate(static_cast<int32_t>(cardinal), rotations, 4));
}

Cardinal8 CardinalExtensions::RotatedClockwise(Cardinal8 cardinal, int rotations) {
    return static_cast<Cardinal8>(Rotate(static_cast<int32_t>(cardinal), rotations, 8));
}

Cardinal4 CardinalExtensions::RotatedAntiClockwise(Cardinal4 cardinal, int rotations) {
    // -(rotations % 4) cannot overflow, unlike -rotations.
    return RotatedClockwise(cardinal, -(rotations % 4));
}

Cardinal8 CardinalExtensions::RotatedAntiClockwise(Cardinal8 cardinal, int rotations) {
    return RotatedClockwise(cardinal, -(rotations % 8));
}

Vector2 CardinalExtensions::ToVector(Cardinal4 cardinal) {
    switch (cardinal) {
        case Cardinal4::Up: return {0.0f, 1.0f};
        case Cardinal4::Right: return {1.0f, 0.0f};
        case Cardinal4::Down: return {0.0f, -1.0f};
        case Cardinal4::Left: return {-1.0f, 0.0f};
    }
    // Reached only by a value cast from an integer that names no enumerator.
    ThrowInvalidCardinal();
}

Vector2 CardinalExtensions::ToVector(Cardinal8 cardinal) {
    switch (cardinal) {
        case Cardinal8::North: return {0.0f, 1.0f};
        case Cardinal8::NorthEast: return {DIAGONAL, DIAGONAL};
        case Cardinal8::East: return {1.0f, 0.0f};
        case Cardinal8::SouthEast: return {DIAGONAL, -DIAGONAL};
        case Cardinal8::South: return {0.0f, -1.0f};
        case Cardinal8::SouthWest: return {-DIAGONAL, -DIAGONAL};
        case Cardinal8::West: return {-1.0f, 0.0f};
        case Cardinal8::NorthWest: return {-DIAGONAL, DIAGONAL};
    }
    ThrowInvalidCardinal();
}

Vector3 CardinalExtensions::ToVector3XZ(Cardinal4 cardinal) {
    const Vector2 v = ToVector(cardinal);
    return {v.x, 0.0f, v.y};
}

Vector3 CardinalExtensions::ToVector3XZ(Cardinal8 cardinal) {
    const Vector2 v = ToVector(cardinal);
    return {v.x, 0.0f, v.y};
}

Cardinal4 CardinalExtensions::ToCardinal4(Cardinal8 cardinal) {
    const auto value = static_cast<int32_t>(cardinal);
    // The check must come before the division: -1 / 2 truncates to 0 and would pass as Up.
    if (value < 0 || value > 7) ThrowInvalidCardinal();
    // Integer division drops the odd step: NorthEast (1) becomes Up (0) and NorthWest (7) becomes
    // Left (3).
    return static_cast<Cardinal4>(value / 2);
}

Cardinal8 CardinalExtensions::ToCardinal8(Cardinal4 cardinal) {
    const auto value = static_cast<int32_t>(cardinal);
    if (value < 0 || value > 3) ThrowInvalidCardinal();
    // Gives even values only, so ToCardinal4 restores the original direction exactly.
    return static_cast<Cardinal8>(value * 2);
}

float CardinalExtensions::Angle(Cardinal4 cardinal) {
    const auto value = static_cast<int32_t>(cardinal);
    if (value < 0 || value > 3) ThrowInvalidCardinal();
    return static_cast<float>(value) * 90.0f;
}

float CardinalExtensions::Angle(Cardinal8 cardinal) {
    const auto value = static_cast<int32_t>(cardinal);
    if (value < 0 || value > 7) ThrowInvalidCardinal();
    // SouthWest (5) gives 225 degrees, clockwise from North.
    return static_cast<float>(value) * 45.0f;
}

bool CardinalExtensions::IsDiagonal(Cardinal8 cardinal) {
    switch (cardinal) {
        case Cardinal8::NorthEast:
        case Cardinal8::SouthEast:
        case Cardinal8::SouthWest:
        case Cardinal8::NorthWest: return true;
        // Values outside the enumeration end here too, so this method does not throw.
        default: return false;
    }
}

}  // namespace qm
