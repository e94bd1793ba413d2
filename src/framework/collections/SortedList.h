#pragma once
// A list kept in ascending order by binary-search insertion, usable as a
// collection and as a queue that yields its smallest element. Enumerating
// fails once the list has changed since the enumeration began.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include "framework/collections/OrderedStorage.h"
#include "framework/math/Presence.h"

namespace qm {

template <class T>
class SortedList : private detail::OrderedStorage<T> {
    using Base = detail::OrderedStorage<T>;

public:
    class Enumerator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        Enumerator() = default;
        Enumerator(const SortedList* list, int index) : _list(list), _index(index), _version(list->_version) {}

        const T& operator*() const {
            Check();
            return _list->_elements[_index];
        }
        Enumerator& operator++() {
            Check();
            ++_index;
            return *this;
        }
        Enumerator operator++(int) {
            Enumerator old = *this;
            ++*this;
            return old;
        }
        bool operator==(std::default_sentinel_t) const {
            Check();
            return _index >= _list->Count();
        }

    private:
        void Check() const {
            if (_list == nullptr || _version != _list->_version)
                throw InvalidOperationException("Collection was modified; enumeration operation may not execute.");
        }

        const SortedList* _list = nullptr;
        int _index = 0;
        unsigned _version = 0;
    };

    // The element type's own ordering.
    SortedList() = default;
    explicit SortedList(ComparerPtr<T> comparer) : Base(std::move(comparer)) {}
    explicit SortedList(Comparison<T> comparisonFunction) : Base(std::move(comparisonFunction)) {}

    int Count() const { return static_cast<int>(this->_elements.size()); }
    bool IsReadOnly() const { return false; }

    const T& operator[](int index) const {
        detail::CheckElementIndex(index, Count());
        return this->_elements[index];
    }

    void Add(T item) { Insert(std::move(item)); }
    void Enqueue(T item) { Insert(std::move(item)); }

    // An item equal to stored ones goes before whichever of them the search
    // meets first.
    void Insert(T item) {
        auto& e = this->_elements;
        int lo = 0;
        int hi = Count() - 1;
        while (hi >= lo) {
            const int mid = lo + (hi - lo) / 2;
            const int d = this->CompareElements(item, e[mid]);
            if (d == 0) {
                lo = mid;
                break;
            }
            if (d < 0)
                hi = mid - 1;
            else
                lo = mid + 1;
        }
        e.insert(e.begin() + lo, std::move(item));
        ++_version;
    }

    T Dequeue() {
        detail::CheckElementIndex(0, Count());
        T first = std::move(this->_elements.front());
        this->_elements.erase(this->_elements.begin());
        ++_version;
        return first;
    }

    void Resort() {
        // Stable: stays in bounds for any deterministic comparison.
        std::stable_sort(this->_elements.begin(), this->_elements.end(),
                         [this](const T& a, const T& b) { return this->CompareElements(a, b) < 0; });
        ++_version;
    }

    void Clear() {
        this->_elements.clear();
        ++_version;
    }

    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    bool Remove(const T& item) {
        const int index = IndexOf(item);
        if (index < 0) return false;
        RemoveAt(index);
        return true;
    }

    int IndexOf(const T& item) const {
        for (int i = 0; i < Count(); ++i)
            if (ElementEquals(item, this->_elements[i])) return i;
        return -1;
    }

    void RemoveAt(int index) {
        detail::CheckElementIndex(index, Count());
        this->_elements.erase(this->_elements.begin() + index);
        ++_version;
    }

    std::vector<T> ToArray() const { return this->_elements; }

    void CopyTo(std::span<T> array, int arrayIndex) const { detail::CopyElements(this->_elements, array, arrayIndex, "arrayIndex"); }

    Enumerator GetEnumerator() const { return Enumerator(this, 0); }
    Enumerator begin() const { return GetEnumerator(); }
    std::default_sentinel_t end() const { return {}; }

private:
    unsigned _version = 0;
};

}  // namespace qm
