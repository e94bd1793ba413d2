#pragma once
// Values at integer cells (x, y) without a fixed extent: a sorted list of
// the occupied columns, each a sorted list of its occupied rows, both
// searched by binary search. A column stays when its last row is removed.
#include <memory>
#include <vector>

#include "framework/collections/SortedList.h"

namespace qm {

template <class T>
class GridCollection {
    template <class RT>
    struct Row {
        int Index;
        RT Value;
    };

    template <class CT>
    struct Column {
        explicit Column(int index)
            : Index(index),
              Rows(Comparison<std::shared_ptr<Row<CT>>>(
                  [](const std::shared_ptr<Row<CT>>& a, const std::shared_ptr<Row<CT>>& b) {
                      return Sign3(static_cast<long long>(a->Index) - b->Index);
                  })) {}
        int Index;
        SortedList<std::shared_ptr<Row<CT>>> Rows;

        Row<CT>* GetRow(int index) const {
            const int at = Find(Rows, index);
            return at < 0 ? nullptr : Rows[at].get();
        }
    };

    using RowPtr = std::shared_ptr<Row<T>>;
    using ColumnPtr = std::shared_ptr<Column<T>>;

public:
    GridCollection()
        : _columns(Comparison<ColumnPtr>([](const ColumnPtr& a, const ColumnPtr& b) {
              return Sign3(static_cast<long long>(a->Index) - b->Index);
          })) {}

    // Creates the column and the cell when absent; replaces a stored value.
    void SetValue(int x, int y, T value) {
        Column<T>* column = GetColumn(x);
        if (column == nullptr) {
            auto created = std::make_shared<Column<T>>(x);
            column = created.get();
            _columns.Add(std::move(created));
        }
        if (Row<T>* row = column->GetRow(y)) {
            row->Value = std::move(value);
            return;
        }
        column->Rows.Add(std::make_shared<Row<T>>(Row<T>{y, std::move(value)}));
    }

    // T's default value for an absent cell.
    T GetValue(int x, int y) const {
        const Row<T>* row = Cell(x, y);
        return row ? row->Value : T{};
    }

    bool TryGetValue(int x, int y, T& value) const {
        const Row<T>* row = Cell(x, y);
        value = row ? row->Value : T{};
        return row != nullptr;
    }

    bool HasValue(int x, int y) const { return Cell(x, y) != nullptr; }

    bool RemoveValue(int x, int y) {
        Column<T>* column = GetColumn(x);
        if (column == nullptr) return false;
        const int at = Find(column->Rows, y);
        if (at < 0) return false;
        column->Rows.RemoveAt(at);
        return true;
    }

    // The occupied columns' x, ascending.
    std::vector<int> GetColumnIndices() const {
        std::vector<int> indices;
        for (const ColumnPtr& column : _columns) indices.push_back(column->Index);
        return indices;
    }
    // The occupied rows' y of column x, ascending; empty for an absent column.
    std::vector<int> GetRowIndices(int x) const {
        std::vector<int> indices;
        if (const Column<T>* column = GetColumn(x))
            for (const RowPtr& row : column->Rows) indices.push_back(row->Index);
        return indices;
    }

private:
    // Binary search of a list ordered by Index: the position, or -1.
    template <class Element>
    static int Find(const SortedList<std::shared_ptr<Element>>& list, int index) {
        int hi = list.Count() - 1;
        if (hi < 0) return -1;
        int lo = 0;
        while (true) {
            const int mid = lo + (hi - lo) / 2;
            const int found = list[mid]->Index;
            if (found == index) return mid;
            if (found > index) {
                if (lo >= mid) return -1;
                hi = mid - 1;
            } else {
                if (mid >= hi) return -1;
                lo = mid + 1;
            }
        }
    }

    Column<T>* GetColumn(int index) const {
        const int at = Find(_columns, index);
        return at < 0 ? nullptr : _columns[at].get();
    }
    Row<T>* Cell(int x, int y) const {
        const Column<T>* column = GetColumn(x);
        return column ? column->GetRow(y) : nullptr;
    }

    SortedList<ColumnPtr> _columns;
};

}  // namespace qm
