#pragma once
// What the priority queue and the sorted list share: the ordering chosen at
// construction (a comparer object, a comparison function, or the element
// type's own ordering), and the checks of their index and copy operations.
#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/base/Exceptions.h"
#include "framework/collections/Comparer.h"

namespace qm::detail {

inline void CheckElementIndex(std::int64_t index, std::int64_t count) {
    if (index < 0 || index >= count)
        throw ArgumentOutOfRangeException("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
}

// Copies `elements` into `array` from `arrayIndex` on; nothing is written
// when they do not fit. `indexName` names the index parameter in errors.
template <class T>
void CopyElements(const std::vector<T>& elements, std::span<T> array, int arrayIndex, const char* indexName) {
    if (arrayIndex < 0) throw ArgumentOutOfRangeException(indexName, "Non-negative number required.");
    if (static_cast<std::size_t>(arrayIndex) > array.size() || array.size() - arrayIndex < elements.size())
        throw ArgumentException("Destination array was not long enough. Check the destination index, length, and the array's lower bounds.", "destinationArray");
    std::copy(elements.begin(), elements.end(), array.begin() + arrayIndex);
}

template <class T>
class OrderedStorage {
protected:
    // The element type's own ordering, compared inline.
    OrderedStorage() = default;
    explicit OrderedStorage(ComparerPtr<T> comparer) : _comparer(std::move(comparer)), _kind(Kind::Comparer) {
        if (!_comparer) throw ArgumentNullException("comparer");
    }
    explicit OrderedStorage(Comparison<T> comparisonFunction)
        : _comparisonFunction(std::move(comparisonFunction)), _kind(Kind::Function) {
        if (!_comparisonFunction) throw ArgumentNullException("comparisonFunction");
    }

    int CompareElements(const T& a, const T& b) const {
        switch (_kind) {
            case Kind::Comparer:
                return _comparer->Compare(a, b);
            case Kind::Function:
                return _comparisonFunction(a, b);
            case Kind::Default:
                break;
        }
        if constexpr (DefaultOrdered<T>) {
            return DefaultCompare(a, b);
        } else {
            throw InvalidOperationException("The element type has no ordering of its own.");
        }
    }

    // Calls f with the three-way comparison as a callable, chosen once, so
    // that loops over many comparisons inline the element's own ordering.
    template <class F>
    void WithComparison(const F& f) const {
        switch (_kind) {
            case Kind::Comparer:
                f([this](const T& a, const T& b) { return _comparer->Compare(a, b); });
                return;
            case Kind::Function:
                f([this](const T& a, const T& b) { return _comparisonFunction(a, b); });
                return;
            case Kind::Default:
                break;
        }
        if constexpr (DefaultOrdered<T>) {
            f([](const T& a, const T& b) { return DefaultCompare(a, b); });
        } else {
            throw InvalidOperationException("The element type has no ordering of its own.");
        }
    }

private:
    enum class Kind { Default, Comparer, Function };

    ComparerPtr<T> _comparer;
    Comparison<T> _comparisonFunction;
    Kind _kind = Kind::Default;
};

}  // namespace qm::detail
