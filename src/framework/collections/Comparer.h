#pragma once
// Three-way comparers: Compare(a, b) < 0 when a orders first, 0 when equal in
// the order, > 0 when a orders after b. The default ordering of a type is its
// CompareTo member when it has one, else its <=> or <; floats use FloatCompare.
#include <compare>
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

namespace qm {

template <class T>
class IComparer {
public:
    virtual ~IComparer() = default;
    virtual int Compare(const T& a, const T& b) const = 0;
};

template <class T>
using Comparison = std::function<int(const T&, const T&)>;

template <class T>
using ComparerPtr = std::shared_ptr<const IComparer<T>>;

// -1, 0 or 1 by numeric order; NaN orders before every number and equals
// another NaN; -0 equals +0. A strict weak ordering, so safe for sorting.
template <std::floating_point F>
int FloatCompare(F a, F b) {
    const bool an = a != a;
    const bool bn = b != b;
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The sign of an integer-like three-way result, as -1, 0 or 1.
template <class I>
int Sign3(I value) {
    return value < I{0} ? -1 : (I{0} < value ? 1 : 0);
}

template <class T>
concept HasCompareTo = requires(const T& a, const T& b) {
    { a.CompareTo(b) } -> std::convertible_to<int>;
};

template <class T>
concept DefaultOrdered = std::floating_point<T> || HasCompareTo<T> ||
                         std::three_way_comparable<T> ||
                         requires(const T& a, const T& b) { { a < b } -> std::convertible_to<bool>; };

// The type's own three-way comparison.
template <DefaultOrdered T>
int DefaultCompare(const T& a, const T& b) {
    if constexpr (std::floating_point<T>) {
        return FloatCompare(a, b);
    } else if constexpr (HasCompareTo<T>) {
        return Sign3(static_cast<int>(a.CompareTo(b)));
    } else if constexpr (std::three_way_comparable<T>) {
        const auto r = a <=> b;
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    } else {
        return a < b ? -1 : (b < a ? 1 : 0);
    }
}

template <DefaultOrdered T>
class DefaultComparer final : public IComparer<T> {
public:
    int Compare(const T& a, const T& b) const override { return DefaultCompare(a, b); }

    static ComparerPtr<T> Instance() {
        static const ComparerPtr<T> instance = std::make_shared<DefaultComparer<T>>();
        return instance;
    }
};

}  // namespace qm
