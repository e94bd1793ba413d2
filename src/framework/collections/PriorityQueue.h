#pragma once
// A binary min-heap over a growable array, ordered by the comparer or
// comparison function given at construction (else the element's own
// ordering, compared inline). Equal priorities leave in no guaranteed order.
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

    int Count() const { return static_cast<int>(_elements.size()); }
    bool IsReadOnly() const { return false; }

    void Enqueue(T item) {
        _elements.push_back(std::move(item));
        T moved = std::move(_elements.back());
        this->WithComparison([&](const auto& compare) { SiftUp(Count() - 1, std::move(moved), compare); });
    }

    T Dequeue() {
        detail::CheckElementIndex(0, Count());
        T result = std::move(_elements[0]);
        T last = std::move(_elements.back());
        _elements.pop_back();
        if (!_elements.empty())
            this->WithComparison([&](const auto& compare) { SiftDown(std::move(last), compare); });
        return result;
    }

    const T& Peek() const {
        detail::CheckElementIndex(0, Count());
        return _elements[0];
    }

    void Clear() { _elements.clear(); }

    // Equal in the order and by the item's own equality; every element is examined.
    bool Contains(const T& item) const {
        bool found = false;
        for (const T& element : _elements)
            if (Compare(item, element) == 0 && ElementEquals(item, element)) found = true;
        return found;
    }

    // The elements in heap (storage) order.
    void CopyTo(std::span<T> array, int startIndex) const { detail::CopyElements(_elements, array, startIndex, "startIndex"); }

private:
    int Compare(const T& a, const T& b) const { return this->CompareElements(a, b); }

    // Puts the item back into the hole when a comparison throws, so the
    // storage keeps every element.
    struct HoleFill {
        std::vector<T>& elements;
        const int& hole;
        T& item;
        ~HoleFill() { elements[static_cast<std::size_t>(hole)] = std::move(item); }
    };

    // The item moves up from the hole at i while it orders before its parent.
    template <class Compare3>
    void SiftUp(int i, T item, const Compare3& compare) {
        auto& e = _elements;
        HoleFill fill{e, i, item};
        while (i > 0) {
            const int p = (i - 1) / 2;
            if (compare(item, e[p]) >= 0) break;
            e[i] = std::move(e[p]);
            i = p;
        }
    }

    // The item moves down from the root while a child orders before it; of
    // two children the right one only when it orders strictly first.
    template <class Compare3>
    void SiftDown(T item, const Compare3& compare) {
        auto& e = _elements;
        const int n = Count();
        int p = 0;
        HoleFill fill{e, p, item};
        int c = 1;
        while (c < n) {
            if (c + 1 < n && compare(e[c + 1], e[c]) < 0) ++c;
            if (compare(item, e[c]) <= 0) break;
            e[p] = std::move(e[c]);
            p = c;
            c = 2 * c + 1;
        }
    }

    std::vector<T> _elements;
};

}  // namespace qm
