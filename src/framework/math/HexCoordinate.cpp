/*
 * Implements hexagonal grid cells held as three integers: conversion to and from the plane,
 * neighbours, areas, distance, rotation and arithmetic. Plane conversion uses only x and z, while
 * distance, rotation and rounding rely on the three components adding up to zero. The operators
 * work on each component separately, and the neighbour and rotation methods are built on them.
 * Integer steps go through wrapping helpers, so extreme coordinates wrap around instead of
 * overflowing.
 */
#include "framework/math/HexCoordinate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/base/Exceptions.h"
#include "engine/math/Mathf.h"
#include "framework/math/MathUtilsInternal.h"

namespace qm {

namespace mi = mathutils_internal;

namespace {

constexpr float SQRT_THREE = 1.7320508f;

// Negating INT_MIN gives INT_MIN again, where a plain minus sign would be undefined behaviour.
int WrapNegate(int v) { return mi::WrapSub(0, v); }

int DivideTruncating(int a, int b) {
    if (b == 0) {
        throw ArgumentException("Attempted to divide by zero.", "divisor");
    }
    // Handled apart because INT_MIN / -1 does not fit in an int and is undefined for the built-in
    // division.
    if (b == -1) {
        return WrapNegate(a);
    }
    return a / b;
}

// |a - b| of the 32-bit wrapped difference; INT_MIN gives INT_MAX.
int AbsDifference(int a, int b) { return Mathf::Abs(mi::WrapSub(a, b)); }

}  // namespace

// Reads x and z only, since y follows from them in a valid cell. With the default dimensions (1,
// 0, -1) has column 1 - 1 + 0.5 = 0.5 and lands at about (0.5, -0.57).
Vector2 HexCoordinate::GetCartesian(Vector2 hexDimensions) const {
    // x + z / 2 exactly: the row's arithmetic half plus a half for odd rows.
    const double column = static_cast<double>(static_cast<int64_t>(_x) + (_z >> 1)) + ((_z & 1) != 0 ? 0.5 : 0.0);
    // Narrowed to float only after the sum, so large coordinates are not rounded before they are
    // added.
    const float c = static_cast<float>(column);
    const float x = hexDimensions.x * (c * SQRT_THREE) * SIZE_FACTOR;
    const float y = hexDimensions.y * (static_cast<float>(_z) * 1.5f) * SIZE_FACTOR;
    return Vector2(x, y);
}

Vector2 HexCoordinate::GetCartesian() const {
    return GetCartesian(DEFAULT_HEX_DIMENSIONS);
}

// Inverts GetCartesian to fractional coordinates, then rounds to the nearest cell. Here q, s and r
// stand for x, y and z in that order. Both hex dimensions must be non-zero, as they are divisors.
HexCoordinate HexCoordinate::FromCartesian(Vector2 position, Vector2 hexDimensions) {
    const float px = position.x;
    const float py = position.y;
    const float w = hexDimensions.x;
    const float h = hexDimensions.y;
    const float q = ((px / w) * SQRT_THREE / 3.0f - py / 3.0f / h) / SIZE_FACTOR;
    const float r = ((py + py) / 3.0f / SIZE_FACTOR) / h;
    const float s = -q - r;

    // Rounded separately, the three may no longer add up to zero. For q = 0.45, s = -0.85, r = 0.4
    // they become 0, -1, 0; q has the largest error, 0.45, so it is rebuilt as 1 - 0 = 1, giving
    // the cell (1, -1, 0).
    const float fq = mi::RoundHalfEven(q);
    const float fs = mi::RoundHalfEven(s);
    const float fr = mi::RoundHalfEven(r);
    int rq = Mathf::SaturateToInt(fq);
    int rs = Mathf::SaturateToInt(fs);
    int rr = Mathf::SaturateToInt(fr);

    // The component with the largest rounding error is rebuilt from the
    // other two; ties fall to the later components.
    const float dq = std::fabs(fq - q);
    const float ds = std::fabs(fs - s);
    const float dr = std::fabs(fr - r);
    if (dq > ds && dq > dr) {
        rq = mi::WrapSub(WrapNegate(rs), rr);
    } else if (ds > dr) {
        rs = mi::WrapSub(WrapNegate(rq), rr);
    } else {
        rr = mi::WrapSub(WrapNegate(rq), rs);
    }
    return HexCoordinate(rq, rs, rr);
}

HexCoordinate HexCoordinate::FromCartesian(Vector2 position) {
    return FromCartesian(position, DEFAULT_HEX_DIMENSIONS);
}

Vector2 HexCoordinate::SnapToHex(Vector2 cartesianPosition) { return FromCartesian(cartesianPosition).GetCartesian(); }

// The order matches the Direction values, so element i is the neighbour that
// GetCoordinateInDirection returns for value i.
std::vector<HexCoordinate> HexCoordinate::GetNeighbours() const {
    return {*this + East, *this + SouthEast, *this + SouthWest, *this + West, *this + NorthWest, *this + NorthEast};
}

HexCoordinate HexCoordinate::GetCoordinateInDirection(Direction direction) const {
    switch (direction) {
        case Direction::East:
            return *this + East;
        case Direction::SouthEast:
            return *this + SouthEast;
        case Direction::SouthWest:
            return *this + SouthWest;
        case Direction::West:
            return *this + West;
        case Direction::NorthWest:
            return *this + NorthWest;
        case Direction::NorthEast:
            return *this + NorthEast;
    }
    // Reached when an integer outside the enumeration was cast to Direction; a new enumerator
    // without a case would also end here.
    throw ArgumentOutOfRangeException("", "Direction does not exist? What is life?");
}

std::vector<HexCoordinate> HexCoordinate::GetCoordinatesInRadius(int radius) const {
    if (radius < 0) {
        throw ArgumentOutOfRangeException("capacity", "Non-negative number required.");
    }
    std::vector<HexCoordinate> cells;
    cells.reserve(static_cast<std::size_t>(6) * static_cast<std::size_t>(radius));
    // Widened to 64 bits so that the bounds and the loop counters cannot overflow for a large
    // radius.
    const int64_t r = radius;
    for (int64_t dx = -r; dx <= r; ++dx) {
        // These limits keep the z offset, -dx - dy, within the radius too. With radius 2 and dx =
        // 1, dy runs from -2 to 1, so z offsets run from 1 down to -2.
        const int64_t fromY = std::max(-r, -dx - r);
        const int64_t toY = std::min(r, r - dx);
        for (int64_t dy = fromY; dy <= toY; ++dy) {
            const int ix = static_cast<int>(dx);
            const int iy = static_cast<int>(dy);
            cells.emplace_back(mi::WrapAdd(_x, ix), mi::WrapAdd(_y, iy), mi::WrapSub(mi::WrapSub(_z, ix), iy));
        }
    }
    return cells;
}

// For cells that add up to zero, the largest component difference is the number of steps: from (0,
// 0, 0) to (2, -1, -1) it is 2.
int HexCoordinate::DistanceTo(const HexCoordinate& coordinate) const {
    const int dx = AbsDifference(_x, coordinate._x);
    const int dy = AbsDifference(_y, coordinate._y);
    const int dz = AbsDifference(_z, coordinate._z);
    return std::max(dx, std::max(dy, dz));
}

// Moves the cell relative to the pivot, turns it by shifting and negating the components, and
// moves it back. The remainder keeps its sign but only its size is used; the direction comes from
// the original count, so -7 makes one step backward. Taking the remainder before the absolute
// value also keeps INT_MIN in range.
HexCoordinate HexCoordinate::RotatedAround(const HexCoordinate& point, int rotations) const {
    HexCoordinate offset = *this - point;
    // Six steps either way are a full turn.
    const int steps = std::abs(rotations % 6);
    for (int i = 0; i < steps; ++i) {
        if (rotations > 0) {
            // One step takes East (1, -1, 0) to SouthEast (1, 0, -1); the other branch is its
            // inverse.
            offset = HexCoordinate(WrapNegate(offset._y), WrapNegate(offset._z), WrapNegate(offset._x));
        } else {
            offset = HexCoordinate(WrapNegate(offset._z), WrapNegate(offset._x), WrapNegate(offset._y));
        }
    }
    return point + offset;
}

// Uses the same three fields as Equals, so equal cells get equal hashes; keep the two in step.
// Unsigned arithmetic makes the overflow well defined.
int HexCoordinate::GetHashCode() const {
    uint32_t h = 84696351u;
    h = (h ^ static_cast<uint32_t>(_x)) * 16777619u;
    h = (h ^ static_cast<uint32_t>(_y)) * 16777619u;
    h = h ^ static_cast<uint32_t>(_z);
    return static_cast<int>(h);
}

std::string HexCoordinate::ToString() const {
    return "(" + std::to_string(_x) + ", " + std::to_string(_y) + ", " + std::to_string(_z) + ")";
}

HexCoordinate operator+(const HexCoordinate& a, const HexCoordinate& b) {
    return HexCoordinate(mi::WrapAdd(a._x, b._x), mi::WrapAdd(a._y, b._y), mi::WrapAdd(a._z, b._z));
}

HexCoordinate operator-(const HexCoordinate& a, const HexCoordinate& b) {
    return HexCoordinate(mi::WrapSub(a._x, b._x), mi::WrapSub(a._y, b._y), mi::WrapSub(a._z, b._z));
}

// The product of two cells need not be a cell: East times East is (1, 1, 0), which adds up to 2.
// Scaling by one integer keeps a zero sum.
HexCoordinate operator*(const HexCoordinate& a, const HexCoordinate& b) {
    return HexCoordinate(mi::WrapMul(a._x, b._x), mi::WrapMul(a._y, b._y), mi::WrapMul(a._z, b._z));
}

// Truncating each component can break the zero sum: (1, 1, -2) / 2 gives (0, 0, -1).
HexCoordinate operator/(const HexCoordinate& a, const HexCoordinate& b) {
    return HexCoordinate(DivideTruncating(a._x, b._x), DivideTruncating(a._y, b._y), DivideTruncating(a._z, b._z));
}

HexCoordinate operator*(const HexCoordinate& a, int b) { return a * HexCoordinate(b, b, b); }

HexCoordinate operator/(const HexCoordinate& a, int b) { return a / HexCoordinate(b, b, b); }

}  // namespace qm
