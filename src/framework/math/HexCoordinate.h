#pragma once
// A cell of a hexagonal grid in cube coordinates (x + y + z = 0 for cells;
// not enforced). Rows run along z in the plane.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"

namespace qm {

class HexCoordinate {
public:
    enum class Direction : int32_t { East = 0, SouthEast = 1, SouthWest = 2, West = 3, NorthWest = 4, NorthEast = 5 };

    static constexpr float SIZE_FACTOR = 0.57735026f;
    // Default hex dimensions (width factor, height factor).
    static constexpr Vector2 DEFAULT_HEX_DIMENSIONS{1.0f, 0.66f};

    static const HexCoordinate East;
    static const HexCoordinate SouthEast;
    static const HexCoordinate SouthWest;
    static const HexCoordinate West;
    static const HexCoordinate NorthWest;
    static const HexCoordinate NorthEast;
    static const HexCoordinate Zero;

    constexpr HexCoordinate() = default;
    constexpr HexCoordinate(int x, int y, int z) : _x(x), _y(y), _z(z) {}
    constexpr HexCoordinate(const HexCoordinate& coordinate) = default;
    constexpr HexCoordinate& operator=(const HexCoordinate&) = default;

    constexpr int X() const { return _x; }
    constexpr int Y() const { return _y; }
    constexpr int Z() const { return _z; }

    // The cell centre in the plane.
    Vector2 GetCartesian(Vector2 hexDimensions) const;
    Vector2 GetCartesian() const;
    // The cell containing a point in the plane.
    static HexCoordinate FromCartesian(Vector2 position, Vector2 hexDimensions);
    static HexCoordinate FromCartesian(Vector2 position);
    // The centre of the cell under the point (default dimensions).
    static Vector2 SnapToHex(Vector2 cartesianPosition);

    // East, SouthEast, SouthWest, West, NorthWest, NorthEast.
    std::vector<HexCoordinate> GetNeighbours() const;
    // Throws ArgumentOutOfRangeException for a value outside 0..5.
    HexCoordinate GetCoordinateInDirection(Direction direction) const;
    // Every cell within radius, this one included (3r^2 + 3r + 1 cells).
    // Throws ArgumentOutOfRangeException("capacity") for a negative radius.
    std::vector<HexCoordinate> GetCoordinatesInRadius(int radius) const;
    int DistanceTo(const HexCoordinate& coordinate) const;
    // Rotated about point in 60 degree steps; positive counts go East ->
    // SouthEast -> SouthWest ...
    HexCoordinate RotatedAround(const HexCoordinate& point, int rotations) const;

    bool Equals(const HexCoordinate& other) const { return _x == other._x && _y == other._y && _z == other._z; }
    int GetHashCode() const;
    // "(x, y, z)"
    std::string ToString() const;

    // Arithmetic wraps as 32-bit. Division truncates toward zero; dividing by
    // zero throws ArgumentException("divisor"), INT_MIN / -1 gives INT_MIN.
    friend HexCoordinate operator+(const HexCoordinate& a, const HexCoordinate& b);
    friend HexCoordinate operator-(const HexCoordinate& a, const HexCoordinate& b);
    friend HexCoordinate operator*(const HexCoordinate& a, const HexCoordinate& b);
    friend HexCoordinate operator/(const HexCoordinate& a, const HexCoordinate& b);
    friend HexCoordinate operator*(const HexCoordinate& a, int b);
    friend HexCoordinate operator/(const HexCoordinate& a, int b);
    friend bool operator==(const HexCoordinate& a, const HexCoordinate& b) { return a.Equals(b); }
    friend bool operator!=(const HexCoordinate& a, const HexCoordinate& b) { return !a.Equals(b); }

private:
    int _x = 0;
    int _y = 0;
    int _z = 0;
};

inline constexpr HexCoordinate HexCoordinate::East{1, -1, 0};
inline constexpr HexCoordinate HexCoordinate::SouthEast{1, 0, -1};
inline constexpr HexCoordinate HexCoordinate::SouthWest{0, 1, -1};
inline constexpr HexCoordinate HexCoordinate::West{-1, 1, 0};
inline constexpr HexCoordinate HexCoordinate::NorthWest{-1, 0, 1};
inline constexpr HexCoordinate HexCoordinate::NorthEast{0, -1, 1};
inline constexpr HexCoordinate HexCoordinate::Zero{0, 0, 0};

}  // namespace qm

template <>
struct std::hash<qm::HexCoordinate> {
    std::size_t operator()(const qm::HexCoordinate& c) const noexcept {
        return static_cast<std::size_t>(static_cast<unsigned>(c.GetHashCode()));
    }
};
