/*
 * Wraps one std::deque so that the same sequence serves as queue, stack and list. Peeks and
 * indexing pass their index to detail::CheckElementIndex before touching storage, and so do the
 * pops and RemoveAt. Searching and removing by value both rest on IndexOf, so they share its
 * notion of equality.
 */
#pragma once
// A list with push, peek and pop at both ends that is also an ordinary
// indexed list (index 0 is the front). Add puts the item at the front.
#include <algorithm>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "framework/collections/ElementText.h"
#include "framework/collections/OrderedStorage.h"
#include "framework/math/Presence.h"

namespace qm {

template <class T>
class DoubleEndedQueue {
public:
    DoubleEndedQueue() = default;

    int Count() const { return static_cast<int>(_elements.size()); }
    bool IsReadOnly() const { return false; }

    void PushFront(T item) { _elements.push_front(std::move(item)); }
    void PushBack(T item) { _elements.push_back(std::move(item)); }
    const T& PeekFront() const { return At(0); }
    // On an empty queue this asks for index -1, which meets the check in At before any element is
    // read.
    const T& PeekBack() const { return At(Count() - 1); }
    T PopFront() {
        detail::CheckElementIndex(0, Count());
        // The item is moved out first because pop_front destroys its slot; the caller then owns
        // the result.
        T item = std::move(_elements.front());
        _elements.pop_front();
        return item;
    }
    T PopBack() {
        detail::CheckElementIndex(Count() - 1, Count());
        T item = std::move(_elements.back());
        _elements.pop_back();
        return item;
    }

    // Adding 1, 2, 3 leaves 3, 2, 1, so PopFront returns the newest item and PopBack the oldest.
    void Add(T item) { PushFront(std::move(item)); }

    const T& operator[](int index) const { return At(index); }
    T& operator[](int index) {
        detail::CheckElementIndex(index, Count());
        return _elements[index];
    }

    void Insert(int index, T item) {
        // An index equal to Count is valid and appends: with three items, 0 to 3 are accepted.
        if (index < 0 || index > Count())
            throw ArgumentOutOfRangeException("index", "Index must be within the bounds of the List.");
        _elements.insert(_elements.begin() + index, std::move(item));
    }
    void RemoveAt(int index) {
        detail::CheckElementIndex(index, Count());
        _elements.erase(_elements.begin() + index);
    }
    // Scans from the front, so among duplicates the lowest index wins; -1 means no match.
    int IndexOf(const T& item) const {
        for (int i = 0; i < Count(); ++i)
            if (ElementEquals(_elements[i], item)) return i;
        return -1;
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    // Removes at most one element, the match nearest the front.
    bool Remove(const T& item) {
        const int index = IndexOf(item);
        if (index < 0) return false;
        _elements.erase(_elements.begin() + index);
        return true;
    }
    void Clear() { _elements.clear(); }
    void CopyTo(std::span<T> array, int arrayIndex) const { detail::CopyElements(ToArray(), array, arrayIndex, "arrayIndex"); }
    std::vector<T> ToArray() const { return std::vector<T>(_elements.begin(), _elements.end()); }

    // "Double-ended Queue (n): " then each element's text and a blank.
    std::string ToString() const {
        std::string text = "Double-ended Queue (" + std::to_string(Count()) + "): ";
        for (const T& element : _elements) {
            text += ElementText(element);
            text += ' ';
        }
        return text;
    }

    // These are the deque's own iterators, so a push or Insert during a loop invalidates them.
    auto begin() const { return _elements.begin(); }
    auto end() const { return _elements.end(); }

private:
    const T& At(int index) const {
        detail::CheckElementIndex(index, Count());
        return _elements[index];
    }

    std::deque<T> _elements;
};

}  // namespace qm
