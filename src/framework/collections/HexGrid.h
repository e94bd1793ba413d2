#pragma once
// A bounded grid of hexagonal cells addressed by cube coordinates, stored in
// an offset layout: even rows hold width + 1 cells, odd rows width, all from
// column 0 (the last slot of an odd row is a spare outside the grid). T is a
// nullable handle (a pointer or shared pointer); an empty cell holds null.
//
// Queries treat coordinates off the grid as empty. SetCell, ClearCell and
// IsCellEmpty address the store directly: outside it they throw
// IndexOutOfRangeException, and the spare slot is accepted there.
#include <cstdint>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/math/Vector2.h"
#include "framework/collections/Array2D.h"
#include "framework/collections/Enumerator.h"
#include "framework/math/HexCoordinate.h"

namespace qm {

template <class T>
class HexGrid {
public:
    // Bounds what one grid may allocate.
    static constexpr std::int64_t MAX_CELLS = std::int64_t{1} << 26;

    // Occupied cells, column by column, each column row by row. Every step
    // reads the grid's current store; Reset is not supported.
    class Enumerator {
    public:
        explicit Enumerator(const HexGrid* grid) : _grid(grid) {}
        bool MoveNext() {
            while (_column < _grid->_width) {
                if (_started) ++_row;
                _started = true;
                if (_row >= _grid->_height) {
                    _row = 0;
                    ++_column;
                }
                if (_column >= _grid->_width || _grid->_height <= 0) break;
                if (_column < _grid->_width - (_row % 2) && _grid->_cells(_column, _row) != nullptr) return true;
            }
            _column = _grid->_width;
            return false;
        }
        const T& Current() const { return _grid->_cells(_column, _row); }
        [[noreturn]] void Reset() { throw NotSupportedException(); }
        void Dispose() {}

    private:
        const HexGrid* _grid;
        int _column = 0;
        int _row = 0;
        bool _started = false;
    };

    HexGrid(int width, int height)
        : HexGrid(width, height,
                  HexCoordinate::FromCartesian(Vector2(static_cast<float>(CheckedWidth(width, height)) * -0.5f,
                                                       (static_cast<float>(height) * 0.66f) * -0.5f))) {}

    // The offset is converted with the default hex dimensions whatever
    // hexDimensions are.
    HexGrid(int width, int height, Vector2 position, Vector2 hexDimensions)
        : HexGrid(width, height,
                  HexCoordinate::FromCartesian(Vector2(
                      position.x - (hexDimensions.x * static_cast<float>(CheckedWidth(width, height))) * 0.5f,
                      position.y - (hexDimensions.y * static_cast<float>(height)) * 0.5f))) {}

    int Width() const { return _width - 1; }
    int Height() const { return _height; }
    HexCoordinate GridOffset() const { return _gridOffset; }

    void ClearGrid() { _cells = Array2D<T>(_width, _height); }

    bool IsOnGrid(const HexCoordinate& coordinate) const {
        return CheckValidOffset(GetColumn(coordinate), GetRow(coordinate));
    }
    T GetCell(const HexCoordinate& coordinate) const {
        const std::int64_t column = GetColumn(coordinate);
        const std::int64_t row = GetRow(coordinate);
        if (!CheckValidOffset(column, row)) return T{};
        return _cells(static_cast<int>(column), static_cast<int>(row));
    }
    const T& SetCell(const HexCoordinate& coordinate, T cell) {
        T& slot = _cells(StoreColumn(coordinate), StoreRow(coordinate));
        slot = std::move(cell);
        return slot;
    }
    void ClearCell(const HexCoordinate& coordinate) { _cells(StoreColumn(coordinate), StoreRow(coordinate)) = T{}; }
    bool IsCellEmpty(const HexCoordinate& coordinate) const {
        return _cells(StoreColumn(coordinate), StoreRow(coordinate)) == nullptr;
    }

    // Occupied neighbours in the order East, SouthEast, SouthWest, West,
    // NorthWest, NorthEast.
    std::vector<T> GetNeighbours(const HexCoordinate& coordinate) const {
        std::vector<T> cells;
        cells.reserve(6);
        for (const HexCoordinate& direction : {HexCoordinate::East, HexCoordinate::SouthEast, HexCoordinate::SouthWest,
                                               HexCoordinate::West, HexCoordinate::NorthWest, HexCoordinate::NorthEast}) {
            T cell = GetCell(coordinate + direction);
            if (cell != nullptr) cells.push_back(std::move(cell));
        }
        return cells;
    }

    // Occupied cells within the radius, in the coordinate list's order.
    std::vector<T> GetCellsInRadius(const HexCoordinate& center, int radius) const {
        const std::vector<HexCoordinate> coordinates = center.GetCoordinatesInRadius(radius);
        std::vector<T> cells;
        cells.reserve(coordinates.size());
        for (const HexCoordinate& coordinate : coordinates) {
            T cell = GetCell(coordinate);
            if (cell != nullptr) cells.push_back(std::move(cell));
        }
        return cells;
    }

    Enumerator GetEnumerator() const { return Enumerator(this); }
    EnumeratorIterator<Enumerator> begin() const { return EnumeratorIterator<Enumerator>(GetEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

private:
    HexGrid(int width, int height, HexCoordinate offset)
        : _width(width + 1), _height(height), _gridOffset(offset), _cells(width + 1, height) {}

    // width + 1, after checking both sizes.
    static int CheckedWidth(int width, int height) {
        if (width < 0 || width == INT32_MAX) throw ArgumentOutOfRangeException("width", "Grid sizes must be non-negative.");
        if (height < 0) throw ArgumentOutOfRangeException("height", "Grid sizes must be non-negative.");
        if ((static_cast<std::int64_t>(width) + 1) * height > MAX_CELLS)
            throw ArgumentOutOfRangeException("width", "The grid is too large.");
        return width + 1;
    }

    std::int64_t GetRow(const HexCoordinate& coordinate) const {
        return static_cast<std::int64_t>(coordinate.Z()) - _gridOffset.Z();
    }
    // Floor division of the row by two (an arithmetic shift).
    std::int64_t GetColumn(const HexCoordinate& coordinate) const {
        return static_cast<std::int64_t>(coordinate.X()) + (GetRow(coordinate) >> 1) - _gridOffset.X();
    }
    bool CheckValidOffset(std::int64_t column, std::int64_t row) const {
        return row >= 0 && row < _height && column >= 0 && column < _width - (row % 2);
    }
    // The store's column and row; outside the store an index error.
    int StoreColumn(const HexCoordinate& coordinate) const {
        const std::int64_t column = GetColumn(coordinate);
        if (column < 0 || column >= _width) throw IndexOutOfRangeException();
        return static_cast<int>(column);
    }
    int StoreRow(const HexCoordinate& coordinate) const {
        const std::int64_t row = GetRow(coordinate);
        if (row < 0 || row >= _height) throw IndexOutOfRangeException();
        return static_cast<int>(row);
    }

    int _width;
    int _height;
    HexCoordinate _gridOffset;
    Array2D<T> _cells;
};

}  // namespace qm
