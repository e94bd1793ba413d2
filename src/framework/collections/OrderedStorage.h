#pragma once
// What the priority queue and the sorted list share: the ordering chosen at
// construction (a comparer object, else a comparison function), the element
// array, and the checks of their index and copy operations.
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
    OrderedStorage() : _comparer(DefaultComparer<T>::Instance()) {}
    explicit OrderedStorage(ComparerPtr<T> comparer) : _comparer(std::move(comparer)) {
        if (!_comparer) throw ArgumentNullException("comparer");
    }
    explicit OrderedStorage(Comparison<T> comparisonFunction) : _comparisonFunction(std::move(comparisonFunction)) {
        if (!_comparisonFunction) throw ArgumentNullException("comparisonFunction");
    }

    int CompareElements(const T& a, const T& b) const {
        return _comparer ? _comparer->Compare(a, b) : _comparisonFunction(a, b);
    }

    std::vector<T> _elements;
    ComparerPtr<T> _comparer;
    Comparison<T> _comparisonFunction;
};

}  // namespace qm::detail
