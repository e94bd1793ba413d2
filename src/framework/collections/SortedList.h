/*
 * Finds positions by binary search and maps each flat position to a chunk and an offset within it.
 * Insertions, removals and re-sorts go through InsertAt, EraseAt or Rebuild, which keep _chunks,
 * _starts and _count in step; the public methods then raise _version, which enumerators compare
 * with the value they copied at creation. Lookup by value ignores the order and scans for an equal
 * element.
 */
#pragma once
// A list kept in ascending order by binary-search insertion, usable as a
// collection and as a queue that yields its smallest element. Enumerating
// fails once the list has changed since the enumeration began.
//
// The elements are stored in chunks of at most CHUNK_MAX, with the index of
// each chunk's first element, so that an insertion or removal moves one
// chunk's elements rather than the whole list; positions are those of one
// flat sorted array.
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
    static constexpr int CHUNK_MAX = 512;

    // Holds a plain pointer, so the list must outlive it. A default-constructed one has no list
    // and throws when read, advanced or compared.
    class Enumerator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        Enumerator() = default;
        Enumerator(const SortedList* list, int index) : _list(list), _index(index), _version(list->_version) {}

        const T& operator*() const {
            Check();
            return _list->At(_index);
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

    int Count() const { return _count; }
    bool IsReadOnly() const { return false; }

    const T& operator[](int index) const {
        detail::CheckElementIndex(index, Count());
        return At(index);
    }

    void Add(T item) { Insert(std::move(item)); }
    void Enqueue(T item) { Insert(std::move(item)); }

    // An item equal to stored ones goes before whichever of them the search
    // meets first.
    void Insert(T item) {
        // [lo, hi] is the range still to search; if it runs empty, lo is the first position whose
        // element is greater. Inserting 3 into 1, 3, 3, 5 meets the 3 at position 1 first and goes
        // there.
        int lo = 0;
        int hi = Count() - 1;
        while (hi >= lo) {
            const int mid = lo + (hi - lo) / 2;
            const int d = this->CompareElements(item, At(mid));
            if (d == 0) {
                lo = mid;
                break;
            }
            if (d < 0)
                hi = mid - 1;
            else
                lo = mid + 1;
        }
        InsertAt(lo, std::move(item));
        ++_version;
    }

    T Dequeue() {
        detail::CheckElementIndex(0, Count());
        // Moving out leaves a moved-from element in place, which EraseAt then removes without
        // comparing it. No stored chunk stays empty, so the first chunk's front is the list's
        // first element.
        T first = std::move(_chunks.front().front());
        EraseAt(0);
        ++_version;
        return first;
    }

    // Needed after stored elements change in a way that affects their order, since Insert's search
    // relies on it. Sorting works on a copy, so a comparison that throws leaves the list
    // unchanged.
    void Resort() {
        std::vector<T> all = ToArray();
        // Stable: stays in bounds for any deterministic comparison.
        std::stable_sort(all.begin(), all.end(), [this](const T& a, const T& b) { return this->CompareElements(a, b) < 0; });
        Rebuild(std::move(all));
        ++_version;
    }

    void Clear() {
        _chunks.clear();
        _starts.clear();
        _count = 0;
        ++_version;
    }

    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    // Removes only the first equal element; further ones stay.
    bool Remove(const T& item) {
        const int index = IndexOf(item);
        if (index < 0) return false;
        RemoveAt(index);
        return true;
    }

    // Scans by equality rather than searching by order, because elements the comparison ranks as
    // equal may still be different ones.
    int IndexOf(const T& item) const {
        int index = 0;
        for (const std::vector<T>& chunk : _chunks) {
            for (const T& element : chunk) {
                if (ElementEquals(item, element)) return index;
                ++index;
            }
        }
        return -1;
    }

    void RemoveAt(int index) {
        detail::CheckElementIndex(index, Count());
        EraseAt(index);
        ++_version;
    }

    std::vector<T> ToArray() const {
        std::vector<T> all;
        all.reserve(static_cast<std::size_t>(_count));
        for (const std::vector<T>& chunk : _chunks) all.insert(all.end(), chunk.begin(), chunk.end());
        return all;
    }

    void CopyTo(std::span<T> array, int arrayIndex) const { detail::CopyElements(ToArray(), array, arrayIndex, "arrayIndex"); }

    Enumerator GetEnumerator() const { return Enumerator(this, 0); }
    Enumerator begin() const { return GetEnumerator(); }
    std::default_sentinel_t end() const { return {}; }

private:
    // The chunk holding position index (0 <= index < count, or the last chunk
    // for index == count).
    std::size_t ChunkOf(int index) const {
        // The last start not above index marks the chunk. With starts 0, 256, 600, index 300 finds
        // 600 as the first greater one and steps back to chunk 1, offset 44. Needs at least one
        // chunk, or the subtraction would wrap.
        const auto after = std::upper_bound(_starts.begin(), _starts.end(), index);
        return static_cast<std::size_t>(after - _starts.begin()) - 1;
    }

    const T& At(int index) const {
        const std::size_t c = ChunkOf(index);
        return _chunks[c][static_cast<std::size_t>(index - _starts[c])];
    }

    void InsertAt(int index, T item) {
        if (_chunks.empty()) {
            _chunks.emplace_back();
            _starts.push_back(0);
        }
        const std::size_t c = index == _count ? _chunks.size() - 1 : ChunkOf(index);
        std::vector<T>& chunk = _chunks[c];
        chunk.insert(chunk.begin() + (index - _starts[c]), std::move(item));
        ++_count;
        // Runs before Split: afterwards the new chunk's start, already right, would be raised by
        // one too.
        for (std::size_t i = c + 1; i < _starts.size(); ++i) ++_starts[i];
        if (static_cast<int>(chunk.size()) > CHUNK_MAX) Split(c);
    }

    void EraseAt(int index) {
        const std::size_t c = ChunkOf(index);
        std::vector<T>& chunk = _chunks[c];
        chunk.erase(chunk.begin() + (index - _starts[c]));
        --_count;
        for (std::size_t i = c + 1; i < _starts.size(); ++i) --_starts[i];
        // Dropping an empty chunk keeps the starts strictly increasing and the first one 0:
        // erasing the sole element of the first chunk turns starts 0, 1 into 0, 0 and then into 0.
        if (chunk.empty()) {
            _chunks.erase(_chunks.begin() + static_cast<std::ptrdiff_t>(c));
            _starts.erase(_starts.begin() + static_cast<std::ptrdiff_t>(c));
        }
    }

    void Split(std::size_t c) {
        std::vector<T>& chunk = _chunks[c];
        // At 513 elements, 256 stay and 257 move to the new chunk. _count is untouched, as no
        // element enters or leaves the list.
        const std::size_t half = chunk.size() / 2;
        std::vector<T> upper(std::make_move_iterator(chunk.begin() + static_cast<std::ptrdiff_t>(half)),
                             std::make_move_iterator(chunk.end()));
        chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(half), chunk.end());
        const int upperStart = _starts[c] + static_cast<int>(half);
        // May reallocate _chunks, so the reference chunk must not be used from here on.
        _chunks.insert(_chunks.begin() + static_cast<std::ptrdiff_t>(c) + 1, std::move(upper));
        _starts.insert(_starts.begin() + static_cast<std::ptrdiff_t>(c) + 1, upperStart);
    }

    void Rebuild(std::vector<T> all) {
        Clear();
        // Half-full chunks leave room for insertions before the next split: 600 elements become
        // chunks of 256, 256 and 88, starting at 0, 256 and 512.
        for (std::size_t i = 0; i < all.size(); i += CHUNK_MAX / 2) {
            const std::size_t end = std::min(all.size(), i + CHUNK_MAX / 2);
            _chunks.emplace_back(std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(i)),
                                 std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(end)));
            _starts.push_back(static_cast<int>(i));
        }
        _count = static_cast<int>(all.size());
    }

    std::vector<std::vector<T>> _chunks;
    std::vector<int> _starts;
    int _count = 0;
    // Compared only for equality; being unsigned, it may wrap round without undefined behaviour.
    unsigned _version = 0;
};

}  // namespace qm
