#pragma once
// Comparers that chain several criteria or follow an explicit order.
#include <climits>
#include <vector>

#include "engine/base/Exceptions.h"
#include "framework/collections/Comparer.h"
#include "framework/math/Presence.h"

namespace qm {

// Negation of a three-way result that cannot overflow.
inline int NegateComparison(int r) { return r == INT_MIN ? INT_MAX : -r; }

namespace CollectionExtensions {

namespace detail {

// Compares by each criterion in turn: the first that separates a and b
// decides. The list is held by reference, not copied, and must outlive the
// comparer; it must hold at least one criterion and no empty entry.
// `ascending` false reverses the whole result.
template <class T, class Criterion>
class ChainedComparer : public IComparer<T> {
public:
    ChainedComparer(const std::vector<Criterion>& comparers, bool ascending)
        : _comparers(&comparers), _ascending(ascending) {}
    ChainedComparer(std::vector<Criterion>&&, bool) = delete;  // would dangle

    int Compare(const T& a, const T& b) const override {
        if (_comparers->empty())
            throw ArgumentOutOfRangeException("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
        int r = 0;
        for (const Criterion& criterion : *_comparers) {
            if (!criterion) throw ArgumentNullException("comparers");
            r = Call(criterion, a, b);
            if (r != 0) break;
        }
        return _ascending ? r : NegateComparison(r);
    }

private:
    static int Call(const ComparerPtr<T>& c, const T& a, const T& b) { return c->Compare(a, b); }
    static int Call(const Comparison<T>& c, const T& a, const T& b) { return c(a, b); }

    const std::vector<Criterion>* _comparers;
    bool _ascending;
};

}  // namespace detail

template <class T>
using MultiComparer = detail::ChainedComparer<T, ComparerPtr<T>>;

template <class T>
using MultiComparison = detail::ChainedComparer<T, Comparison<T>>;

}  // namespace CollectionExtensions

// Orders absent items first, then the items of Order from its last position
// to its first, then every item not in Order (all equal to one another).
// Order is held by reference and must be set before comparing.
template <class T>
class ExplicitOrderComparer : public IComparer<T> {
public:
    explicit ExplicitOrderComparer(const std::vector<T>& order) : Order(&order) {}
    explicit ExplicitOrderComparer(std::vector<T>&&) = delete;  // would dangle

    int Compare(const T& a, const T& b) const override {
        const bool pa = IsPresent(a);
        const bool pb = IsPresent(b);
        if (!pa && !pb) return 0;
        if (!pb) return 1;
        if (!pa) return -1;
        if (Order == nullptr) throw InvalidOperationException("ExplicitOrderComparer has no Order.");
        int ia = -1;
        int ib = -1;
        int i = 0;
        for (const T& element : *Order) {
            if (ia < 0 && ElementEquals(element, a)) ia = i;
            if (ib < 0 && ElementEquals(element, b)) ib = i;
            ++i;
        }
        return ia < ib ? 1 : (ib < ia ? -1 : 0);
    }

    const std::vector<T>* Order;
};

}  // namespace qm
