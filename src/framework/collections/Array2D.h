/*
 * Turns per-dimension indices into one offset into a single vector, and describes such arrays to
 * the reflection layer. The shared template holds the extents and the elements; the two public
 * classes add constructors and index operators that go through its bounds-checked offset
 * calculation. The reflection callbacks reach the same storage through untyped pointers and flat
 * offsets.
 */
#pragma once
// Rectangular arrays of two and three dimensions, stored flat with dimension 0
// varying fastest. Element access outside the extents throws.
#include <cstddef>
#include <limits>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/reflect/Type.h"

namespace qm {

namespace detail {

template <class T, int Rank>
class MultiArray {
public:
    int GetLength(int dimension) const {
        if (dimension < 0 || dimension >= Rank) throw IndexOutOfRangeException();
        return _lengths[dimension];
    }
    int Length() const { return static_cast<int>(_data.size()); }
    // Resizing the vector through this reference would leave the extents behind, and Flat checks
    // indices against the extents alone.
    std::vector<T>& Data() { return _data; }
    const std::vector<T>& Data() const { return _data; }

    // Any rank: the lengths of each dimension.
    void Allocate(const int* lengths) {
        // Copying into a real array makes the call below pick the array-reference overload;
        // passing the pointer on would call this function again without end.
        int copy[Rank];
        for (int d = 0; d < Rank; ++d) copy[d] = lengths[d];
        Allocate(copy);
    }

protected:
    MultiArray() = default;
    void Allocate(const int (&lengths)[Rank]) {
        std::size_t total = 1;
        for (int d = 0; d < Rank; ++d) {
            if (lengths[d] < 0) throw ArgumentOutOfRangeException("length", "Arrays must have non-negative lengths.");
            const auto length = static_cast<std::size_t>(lengths[d]);
            // Tests by division because the product itself could wrap around. A zero length skips
            // the division and makes the total 0.
            if (length != 0 && total > std::numeric_limits<std::size_t>::max() / length)
                throw ArgumentOutOfRangeException("length", "Array dimensions exceeded supported range.");
            _lengths[d] = lengths[d];
            total *= length;
        }
        // Earlier elements are discarded, not carried over to the new shape.
        _data.assign(total, T{});
    }
    // Works from the highest dimension down. With extents 4, 3, 2 the index (1, 2, 1) gives 1,
    // then 1*3+2 = 5, then 5*4+1 = 21.
    std::size_t Flat(const int (&index)[Rank]) const {
        std::size_t flat = 0;
        for (int d = Rank - 1; d >= 0; --d) {
            if (index[d] < 0 || index[d] >= _lengths[d]) throw IndexOutOfRangeException();
            flat = flat * static_cast<std::size_t>(_lengths[d]) + static_cast<std::size_t>(index[d]);
        }
        return flat;
    }

    int _lengths[Rank] = {};
    std::vector<T> _data;
};

}  // namespace detail

template <class T>
class Array2D : public detail::MultiArray<T, 2> {
public:
    Array2D() = default;
    Array2D(int width, int height) { this->Allocate({width, height}); }
    T& operator()(int x, int y) { return this->_data[this->Flat({x, y})]; }
    const T& operator()(int x, int y) const { return this->_data[this->Flat({x, y})]; }
};

template <class T>
class Array3D : public detail::MultiArray<T, 3> {
public:
    Array3D() = default;
    Array3D(int width, int height, int depth) { this->Allocate({width, height, depth}); }
    T& operator()(int x, int y, int z) { return this->_data[this->Flat({x, y, z})]; }
    const T& operator()(int x, int y, int z) const { return this->_data[this->Flat({x, y, z})]; }
};

namespace detail {
template <class A, int Rank>
const ValueDesc& MultiArrayValue() {
    using E = typename std::remove_reference_t<decltype(std::declval<A&>().Data())>::value_type;
    // Static because the descriptor below stores its address. The callbacks cast the untyped
    // pointer back to A, so it must point to an A; the last one throws std::out_of_range for an
    // offset past the end.
    static const ArrayOps ops{
        Rank, [](const void* a, int d) { return static_cast<const A*>(a)->GetLength(d); },
        [](void* a, const int* lengths) { static_cast<A*>(a)->Allocate(lengths); },
        [](void* a, size_t flat) -> void* { return &static_cast<A*>(a)->Data().at(flat); }};
    static const ValueDesc d{ValueKind::Array, {}, &ValueOf<E>(), nullptr, nullptr, &reflect_detail::CopyAssign<A>,
                             CppTypeKey<A>(), nullptr, nullptr, &ops};
    return d;
}
}  // namespace detail

template <class T>
struct ValueTraits<Array2D<T>> {
    static const ValueDesc& Get() { return detail::MultiArrayValue<Array2D<T>, 2>(); }
};
template <class T>
struct ValueTraits<Array3D<T>> {
    static const ValueDesc& Get() { return detail::MultiArrayValue<Array3D<T>, 3>(); }
};

}  // namespace qm
