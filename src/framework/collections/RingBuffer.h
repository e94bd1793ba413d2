#pragma once
// A fixed-capacity history: index 0 is the newest element, and a push into a
// full buffer overwrites the oldest. Indices wrap around the stored count.
// An empty buffer has nothing to address: Peek, PeekBottom, SetTop and the
// indexer then throw the wrap's ArgumentException, as does Push at capacity 0.
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "engine/base/Exceptions.h"
#include "framework/collections/Enumerator.h"
#include "framework/collections/OrderedStorage.h"
#include "framework/math/Presence.h"
#include "framework/math/MathUtils.h"

namespace qm {

template <class T>
class RingBuffer {
public:
    // Newest first; reads the buffer's count at every step, with no
    // modification check.
    class Enumerator {
    public:
        explicit Enumerator(const RingBuffer* buffer) : _buffer(buffer) {}
        bool MoveNext() {
            if (_index + 1 >= _buffer->_count) {
                _index = _buffer->_count;
                return false;
            }
            ++_index;
            return true;
        }
        const T& Current() const { return (*_buffer)[_index]; }
        [[noreturn]] void Reset() { throw NotSupportedException(); }
        void Dispose() {}

    private:
        const RingBuffer* _buffer;
        int _index = -1;
    };

    explicit RingBuffer(int capacity) : _elements(CheckedCapacity(capacity)) {}

    int Count() const { return _count; }
    int Capacity() const { return static_cast<int>(_elements.size()); }

    const T& operator[](int index) const { return _elements[Slot(index)]; }
    const T& Peek() const { return _elements[MathUtils::Wrap(_startIndex, 0, _count - 1)]; }
    const T& PeekBottom() const { return _elements[MathUtils::Wrap(_count + _startIndex + 1, 0, _count - 1)]; }
    void SetTop(T item) { _elements[MathUtils::Wrap(_startIndex, 0, _count - 1)] = std::move(item); }

    void Push(T item) {
        if (_count < Capacity()) {
            _elements[_count] = std::move(item);
            _startIndex = _count;
            ++_count;
            return;
        }
        _startIndex = MathUtils::Wrap(_startIndex + 1, 0, Capacity() - 1);
        _elements[_startIndex] = std::move(item);
    }

    void Clear() {
        _elements = std::deque<T>(_elements.size());
        _count = 0;
        _startIndex = 0;
    }

    bool Contains(const T& item) const {
        for (int i = 0; i < _count; ++i)
            if (ElementEquals(_elements[i], item)) return true;
        return false;
    }

    // Newest first.
    void CopyTo(std::span<T> array, int arrayIndex) const {
        std::vector<T> gathered;
        gathered.reserve(_count);
        for (int i = 0; i < _count; ++i) gathered.push_back((*this)[i]);
        detail::CopyElements(gathered, array, arrayIndex, "arrayIndex");
    }

    Enumerator GetEnumerator() const { return Enumerator(this); }
    EnumeratorIterator<Enumerator> begin() const { return EnumeratorIterator<Enumerator>(GetEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

private:
    static std::size_t CheckedCapacity(int capacity) {
        if (capacity < 0) throw ArgumentOutOfRangeException("capacity", "Non-negative number required.");
        return static_cast<std::size_t>(capacity);
    }

    // The index is reduced first so that _startIndex - index cannot overflow.
    int Slot(int index) const {
        const int reduced = MathUtils::Wrap(index, 0, _count - 1);
        return MathUtils::Wrap(_startIndex - reduced, 0, _count - 1);
    }

    // A deque, not a vector: element references stay real for bool too.
    std::deque<T> _elements;
    int _count = 0;
    int _startIndex = 0;
};

}  // namespace qm
