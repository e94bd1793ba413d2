#pragma once
// A bag that hands out its elements in random order, each once per cycle,
// and never the same element twice in a row across two cycles.
//
// Elements 0.._cursor are the ones not yet handed out in this cycle; those
// above were handed out, the most recent at _cursor + 1. ShuffleBag<int>
// (and CTAD `ShuffleBag bag(min, max)`) also builds a bag of consecutive integers.
#include <concepts>
#include <ranges>
#include <span>
#include <utility>
#include <vector>

#include "engine/base/Exceptions.h"
#include "framework/math/CollectionRandom.h"

namespace qm {

template <class T = int>
class ShuffleBag {
public:
    ShuffleBag() = default;
    // Copies the choices; later changes to the source do not reach the bag.
    explicit ShuffleBag(std::span<const T> choices) : _elements(choices.begin(), choices.end()) {}
    explicit ShuffleBag(const std::vector<T>& choices) : _elements(choices) {}

    // Every integer from min to max inclusive, ascending; empty when max < min.
    ShuffleBag(int min, int max)
        requires std::same_as<T, int>
    {
        if (max < min) return;
        _elements.reserve(static_cast<std::size_t>(static_cast<long long>(max) - min + 1));
        for (long long v = min; v <= max; ++v) _elements.push_back(static_cast<int>(v));
    }

    int NumChoices() const { return static_cast<int>(_elements.size()); }

    // The bag's own list; changing it directly does not move the cursor.
    std::vector<T>& Choices() { return _elements; }
    const std::vector<T>& Choices() const { return _elements; }

    T GetNext() {
        const int n = NumChoices();
        if (n == 1) return _elements[0];
        if (n == 0) throw InvalidOperationException("ShuffleBag has no choices!");
        // Elements removed through Choices() must not leave the cursor past the end.
        if (_cursor > n - 1) _cursor = n - 1;
        int k;
        if (_cursor == -1) {
            _cursor = n - 1;
            k = detail::RandomIndex(n);
        } else if (_cursor == 0) {
            _cursor = n - 1;
            return _elements[0];
        } else if (_cursor == n - 1) {
            // Start of a cycle: element 0 was handed out last.
            k = 1 + detail::RandomIndex(_cursor);
        } else {
            k = detail::RandomIndex(_cursor + 1);
        }
        std::swap(_elements[k], _elements[_cursor]);
        --_cursor;
        return _elements[_cursor + 1];
    }

    // Inserts at a random index in [0, NumChoices): never last in a non-empty bag.
    void Add(T item) {
        const int index = detail::RandomIndex(NumChoices());
        _elements.insert(_elements.begin() + index, std::move(item));
    }

    void Add(const T& item, int count) {
        for (int i = 0; i < count; ++i) Add(item);
    }

    template <std::ranges::input_range R>
    void AddRange(const R& items) {
        for (const auto& item : items) Add(item);
    }

protected:
    std::vector<T> _elements;
    int _cursor = -1;
};

ShuffleBag(int, int) -> ShuffleBag<int>;

}  // namespace qm
