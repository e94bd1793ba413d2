#pragma once
// One value per unit cell of a box of world space: WorldSpaceGrid2D over the
// ground plane (world x and z), WorldSpaceGrid3D over all three axes. A point
// belongs to the cell floor(point - origin) per axis, the subtraction done
// in floats; a point on a cell's lower edge is in that cell.
//
// Sizes and origins are floored or ceiled to integers and must be finite and
// fit the grid's range (ArgumentOutOfRangeException otherwise, as for a NaN
// point anywhere). Writing outside either grid and reading outside the 3D
// grid throw IndexOutOfRangeException; the 2D grid reads T's default value
// outside itself. An empty point set makes an empty grid at the origin.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/Exceptions.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "framework/collections/Array2D.h"

namespace qm {

namespace detail {

// Bounds what one grid may allocate.
inline constexpr std::int64_t WORLD_GRID_MAX_CELLS = std::int64_t{1} << 26;

// floor or ceil of a finite value that fits an int, else out of range.
inline int GridInteger(double value, bool up, const char* paramName) {
    const double rounded = up ? std::ceil(value) : std::floor(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        throw ArgumentOutOfRangeException(paramName, "The value must be finite and within the grid's integer range.");
    return static_cast<int>(rounded);
}

inline int GridDimension(double value, const char* paramName) {
    const int dimension = GridInteger(value, true, paramName);
    if (dimension < 0) throw ArgumentOutOfRangeException(paramName, "Grid sizes must be non-negative.");
    return dimension;
}

inline void CheckCellCount(std::int64_t cells) {
    if (cells > WORLD_GRID_MAX_CELLS) throw ArgumentOutOfRangeException("dimensions", "The grid is too large.");
}

// The cell index along one axis; absent when the point lies outside the
// integer range (so outside any grid). NaN is an argument error.
inline bool CellIndex(float point, int origin, std::int64_t& index) {
    if (std::isnan(point)) throw ArgumentOutOfRangeException("worldPoint", "The point must not be NaN.");
    const double cell = std::floor(static_cast<double>(point - static_cast<float>(origin)));
    if (!(cell >= -2147483648.0 && cell <= 2147483647.0)) return false;
    index = static_cast<std::int64_t>(cell);
    return true;
}

// Least and greatest floored coordinate per axis over a point set.
template <int N, class Points, class Axis>
void FlooredExtent(const Points& points, const Axis& axis, std::array<std::int64_t, N>& least,
                   std::array<std::int64_t, N>& greatest, bool& any) {
    least.fill(std::numeric_limits<int>::max());
    greatest.fill(std::numeric_limits<int>::min());
    any = false;
    for (const Vector3& point : points) {
        any = true;
        for (int a = 0; a < N; ++a) {
            const std::int64_t v = GridInteger(axis(point, a), false, "positions");
            if (v < least[a]) least[a] = v;
            if (v > greatest[a]) greatest[a] = v;
        }
    }
}

}  // namespace detail

template <class T>
class WorldSpaceGrid2D {
public:
    WorldSpaceGrid2D(Vector3 worldSpaceOrigin, float width, float depth)
        : _origin(detail::GridInteger(worldSpaceOrigin.x, false, "worldSpaceOrigin"),
                  detail::GridInteger(worldSpaceOrigin.z, false, "worldSpaceOrigin")),
          _dimensions(detail::GridDimension(width, "width"), detail::GridDimension(depth, "depth")) {
        Allocate();
    }

    // The least floored x and z over the points, and room for every point;
    // the points' y is ignored.
    template <class Points>
    explicit WorldSpaceGrid2D(const Points& positions) {
        std::array<std::int64_t, 2> least{};
        std::array<std::int64_t, 2> greatest{};
        bool any = false;
        detail::FlooredExtent<2>(positions, [](const Vector3& p, int a) { return a == 0 ? p.x : p.z; }, least,
                                 greatest, any);
        if (any) {
            _origin = Vector2Int(static_cast<int>(least[0]), static_cast<int>(least[1]));
            _dimensions = Vector2Int(Span(least[0], greatest[0]), Span(least[1], greatest[1]));
        }
        Allocate();
    }

    Vector2Int Origin() const { return _origin; }
    Vector2Int Dimensions() const { return _dimensions; }

    void SetValue(Vector3 worldPoint, T value) {
        std::int64_t x = 0;
        std::int64_t z = 0;
        if (!Cell(worldPoint, x, z)) throw IndexOutOfRangeException();
        _grid(static_cast<int>(x), static_cast<int>(z)) = std::move(value);
    }

    T GetValue(Vector3 worldPoint) const {
        std::int64_t x = 0;
        std::int64_t z = 0;
        if (!Cell(worldPoint, x, z)) return T{};
        return _grid(static_cast<int>(x), static_cast<int>(z));
    }

private:
    static int Span(std::int64_t least, std::int64_t greatest) {
        const std::int64_t span = greatest - least + 1;
        if (span > std::numeric_limits<int>::max()) throw ArgumentOutOfRangeException("positions", "The points span too far.");
        return static_cast<int>(span);
    }

    void Allocate() {
        detail::CheckCellCount(static_cast<std::int64_t>(_dimensions.x) * _dimensions.y);
        _grid = Array2D<T>(_dimensions.x, _dimensions.y);
    }

    bool Cell(Vector3 worldPoint, std::int64_t& x, std::int64_t& z) const {
        const bool inX = detail::CellIndex(worldPoint.x, _origin.x, x);
        const bool inZ = detail::CellIndex(worldPoint.z, _origin.y, z);
        return inX && inZ && x >= 0 && x < _dimensions.x && z >= 0 && z < _dimensions.y;
    }

    Array2D<T> _grid;
    Vector2Int _origin;
    Vector2Int _dimensions;
};

template <class T>
class WorldSpaceGrid3D {
public:
    WorldSpaceGrid3D(Vector3 worldSpaceOrigin, Vector3 dimensions)
        : _origin(Floored(worldSpaceOrigin, "worldSpaceOrigin")), _dimensions(Ceiled(dimensions, "dimensions")) {
        Allocate();
    }

    // Origin at the box's least corner floored; sizes its full size ceiled.
    explicit WorldSpaceGrid3D(const Bounds& box)
        : _origin(Floored(box.center - box.extents, "box")), _dimensions(Ceiled(box.extents * 2.0f, "box")) {
        Allocate();
    }

    template <class Points>
    explicit WorldSpaceGrid3D(const Points& encapsulatedPoints) {
        std::array<std::int64_t, 3> least{};
        std::array<std::int64_t, 3> greatest{};
        bool any = false;
        detail::FlooredExtent<3>(encapsulatedPoints, [](const Vector3& p, int a) { return p[a]; }, least, greatest,
                                 any);
        if (any) {
            _origin = Vector3Int(static_cast<int>(least[0]), static_cast<int>(least[1]), static_cast<int>(least[2]));
            _dimensions = Vector3Int(Span(least[0], greatest[0]), Span(least[1], greatest[1]), Span(least[2], greatest[2]));
        }
        Allocate();
    }

    Vector3Int Origin() const { return _origin; }
    Vector3Int Dimensions() const { return _dimensions; }

    void SetValue(Vector3 worldPoint, T value) { _grid(At(worldPoint)) = std::move(value); }
    const T& GetValue(Vector3 worldPoint) const { return _grid(At(worldPoint)); }

private:
    struct Index3 {
        int x, y, z;
    };
    struct Store {
        Array3D<T> cells;
        T& operator()(Index3 i) { return cells(i.x, i.y, i.z); }
        const T& operator()(Index3 i) const { return cells(i.x, i.y, i.z); }
    };

    static Vector3Int Floored(Vector3 v, const char* paramName) {
        return Vector3Int(detail::GridInteger(v.x, false, paramName), detail::GridInteger(v.y, false, paramName),
                          detail::GridInteger(v.z, false, paramName));
    }
    static Vector3Int Ceiled(Vector3 v, const char* paramName) {
        return Vector3Int(detail::GridDimension(v.x, paramName), detail::GridDimension(v.y, paramName),
                          detail::GridDimension(v.z, paramName));
    }
    static int Span(std::int64_t least, std::int64_t greatest) {
        const std::int64_t span = greatest - least + 1;
        if (span > std::numeric_limits<int>::max())
            throw ArgumentOutOfRangeException("encapsulatedPoints", "The points span too far.");
        return static_cast<int>(span);
    }

    void Allocate() {
        const std::int64_t xy = static_cast<std::int64_t>(_dimensions.x) * _dimensions.y;
        detail::CheckCellCount(xy);
        detail::CheckCellCount(xy * _dimensions.z);
        _grid.cells = Array3D<T>(_dimensions.x, _dimensions.y, _dimensions.z);
    }

    // The cell of a point; outside the grid an index error.
    Index3 At(Vector3 worldPoint) const {
        std::int64_t i[3] = {};
        const int origin[3] = {_origin.x, _origin.y, _origin.z};
        const int size[3] = {_dimensions.x, _dimensions.y, _dimensions.z};
        bool inside = true;
        for (int a = 0; a < 3; ++a)
            if (!detail::CellIndex(worldPoint[a], origin[a], i[a]) || i[a] < 0 || i[a] >= size[a]) inside = false;
        if (!inside) throw IndexOutOfRangeException();
        return Index3{static_cast<int>(i[0]), static_cast<int>(i[1]), static_cast<int>(i[2])};
    }

    Store _grid;
    Vector3Int _origin;
    Vector3Int _dimensions;
};

}  // namespace qm
