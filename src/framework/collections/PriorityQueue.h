#pragma once
// A binary min-heap over a growable array, ordered by the comparer or
// comparison function given at construction. Equal priorities leave in no
// guaranteed order.
#include <span>
#include <utility>
#include <vector>

#include "framework/collections/OrderedStorage.h"
#include "framework/math/Presence.h"

namespace qm {

template <class T>
class PriorityQueue : private detail::OrderedStorage<T> {
    using Base = detail::OrderedStorage<T>;

public:
    // The element type's own ordering.
    PriorityQueue() = default;
    explicit PriorityQueue(ComparerPtr<T> comparer) : Base(std::move(comparer)) {}
    explicit PriorityQueue(Comparison<T> comparisonFunction) : Base(std::move(comparisonFunction)) {}

    int Count() const { return static_cast<int>(this->_elements.size()); }
    bool IsReadOnly() const { return false; }

    void Enqueue(T item) {
        auto& e = this->_elements;
        e.push_back(std::move(item));
        int i = Count() - 1;
        while (i > 0) {
            const int p = (i - 1) / 2;
            if (Compare(e[i], e[p]) >= 0) break;
            std::swap(e[i], e[p]);
            i = p;
        }
    }

    T Dequeue() {
        auto& e = this->_elements;
        detail::CheckElementIndex(0, Count());
        T result = std::move(e[0]);
        if (e.size() > 1) e[0] = std::move(e.back());
        e.pop_back();
        const int n = Count();
        int p = 0;
        int c = 1;
        while (c < n) {
            if (c + 1 < n && Compare(e[c + 1], e[c]) < 0) ++c;
            if (Compare(e[p], e[c]) <= 0) break;
            std::swap(e[p], e[c]);
            p = c;
            c = 2 * c + 1;
        }
        return result;
    }

    const T& Peek() const {
        detail::CheckElementIndex(0, Count());
        return this->_elements[0];
    }

    void Clear() { this->_elements.clear(); }

    // Equal in the order and by the item's own equality; every element is examined.
    bool Contains(const T& item) const {
        bool found = false;
        for (const T& element : this->_elements)
            if (Compare(item, element) == 0 && ElementEquals(item, element)) found = true;
        return found;
    }

    // The elements in heap (storage) order.
    void CopyTo(std::span<T> array, int startIndex) const { detail::CopyElements(this->_elements, array, startIndex, "startIndex"); }

private:
    int Compare(const T& a, const T& b) const { return this->CompareElements(a, b); }
};

}  // namespace qm
