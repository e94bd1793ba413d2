#pragma once
// Free operations on arrays, lists, sequences, dictionaries, stacks and queues.
//
// Arrays and lists are both std::vector here. Operations on an array never
// change it unless they say "in place"; the copying forms (WithAddedElement,
// WithInsertedElement, ...) return a new vector. The one list form that adds
// to the list itself and returns it is named WithAddedElementInPlace so that a
// call never mutates by accident.
//
// Presence and equality come from Presence.h: "present only" scans skip
// absent elements; searches through a container treat two absent elements as
// equal. Index errors throw ArgumentOutOfRangeException naming the parameter.
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <queue>
#include <ranges>
#include <span>
#include <stack>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "framework/collections/Array2D.h"
#include "framework/math/CollectionRandom.h"
#include "framework/collections/Comparer.h"
#include "framework/collections/Comparers.h"
#include "framework/collections/ElementText.h"
#include "framework/collections/SortByDistanceComparer.h"
#include "framework/math/Presence.h"
#include "framework/math/MathUtils.h"

namespace qm {

// How Clone copies an element: its Clone() member, also through a pointer or
// handle. Specialise for a type that clones another way.
template <class T>
struct CloneFunction {
    static T Clone(const T& value) {
        if constexpr (requires { { value.Clone() } -> std::convertible_to<T>; }) {
            return value.Clone();
        } else {
            return value->Clone();
        }
    }
};

// A sequence ordered by one or more keys, evaluated afresh on every walk;
// equal keys keep their input order.
template <class T>
class OrderedSequence {
public:
    using value_type = T;

    class Iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(std::shared_ptr<const std::vector<T>> items, std::size_t index)
            : _items(std::move(items)), _index(index) {}
        const T& operator*() const { return (*_items)[_index]; }
        Iterator& operator++() {
            ++_index;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++_index;
            return old;
        }
        bool operator==(std::default_sentinel_t) const { return !_items || _index >= _items->size(); }

    private:
        std::shared_ptr<const std::vector<T>> _items;
        std::size_t _index = 0;
    };

    OrderedSequence(std::function<std::vector<T>()> source, std::vector<Comparison<T>> keys)
        : _source(std::move(source)), _keys(std::move(keys)) {}

    OrderedSequence WithKey(Comparison<T> key) const {
        OrderedSequence next = *this;
        next._keys.push_back(std::move(key));
        return next;
    }

    std::vector<T> ToVector() const {
        std::vector<T> items = _source();
        std::stable_sort(items.begin(), items.end(), [this](const T& a, const T& b) {
            for (const auto& key : _keys) {
                const int r = key(a, b);
                if (r != 0) return r < 0;
            }
            return false;
        });
        return items;
    }

    Iterator begin() const { return Iterator(std::make_shared<const std::vector<T>>(ToVector()), 0); }
    std::default_sentinel_t end() const { return {}; }

private:
    std::function<std::vector<T>()> _source;
    std::vector<Comparison<T>> _keys;
};

namespace CollectionExtensions {

namespace detail {

inline const char* const INDEX_MESSAGE = "Index was out of range. Must be non-negative and less than the size of the collection.";

template <class C>
int Count(const C& c) {
    return static_cast<int>(std::ranges::size(c));
}

inline void CheckIndex(std::int64_t index, std::int64_t count, const char* paramName) {
    if (index < 0 || index >= count) throw ArgumentOutOfRangeException(paramName, INDEX_MESSAGE);
}

// Checks that [start, start + length) lies inside [0, count).
inline void CheckRange(std::int64_t start, std::int64_t length, std::int64_t count, const char* startName,
                       const char* lengthName) {
    if (start < 0) throw ArgumentOutOfRangeException(startName, "Non-negative number required.");
    if (length < 0) throw ArgumentOutOfRangeException(lengthName, "Non-negative number required.");
    if (start + length > count)
        throw ArgumentOutOfRangeException(lengthName, "Offset and length were out of bounds for the array or count is greater than the number of elements from index to the end of the source collection.");
}

template <class Cmp, class T>
void SortWith(std::vector<T>& items, const Cmp& compare) {
    // A stable sort is a valid unstable one, and it stays in bounds for any
    // deterministic comparison, strict weak ordering or not.
    std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return compare(a, b) < 0; });
}

template <class T>
int SearchIndex(const std::vector<T>& list, const T& element) {
    for (int i = 0; i < Count(list); ++i)
        if (ElementEquals(list[i], element)) return i;
    return -1;
}

template <class T>
void CheckNotEmpty(const std::vector<T>& list) {
    if (list.empty()) throw ArgumentOutOfRangeException("index", INDEX_MESSAGE);
}

template <class C, class V>
void AddTo(C& collection, V&& value) {
    if constexpr (requires { collection.push_back(std::forward<V>(value)); })
        collection.push_back(std::forward<V>(value));
    else
        collection.insert(std::forward<V>(value));
}

template <class R>
using Element = std::ranges::range_value_t<R>;

// The running best of a walk: a later candidate replaces it only when it
// compares strictly better (sign 1: greater, -1: smaller).
template <class R, class F>
auto FindExtreme(const R& sequence, const F& getValue, int sign, Element<R>* bestItem) {
    using V = std::decay_t<std::invoke_result_t<const F&, const Element<R>&>>;
    V best{};
    bool first = true;
    if (bestItem) *bestItem = Element<R>{};
    for (const auto& item : sequence) {
        V value = getValue(item);
        if (first || DefaultCompare(value, best) * sign > 0) {
            best = std::move(value);
            if (bestItem) *bestItem = item;
            first = false;
        }
    }
    return best;
}

template <class T>
Comparison<T> KeyComparison(std::function<int(const T&, const T&)> compare, bool ascending) {
    if (ascending) return compare;
    return [compare = std::move(compare)](const T& a, const T& b) { return NegateComparison(compare(a, b)); };
}

template <class T, class F>
Comparison<T> SelectorComparison(F selector, bool ascending) {
    return KeyComparison<T>([selector = std::move(selector)](const T& a, const T& b) {
        return DefaultCompare(selector(a), selector(b));
    }, ascending);
}

template <class M>
concept Dictionary = requires(const M& m) {
    typename M::key_type;
    typename M::mapped_type;
    m.begin()->first;
    m.begin()->second;
};

template <class R>
std::string JoinTexts(const R& sequence, std::string_view separator,
                      const std::function<std::string(const Element<R>&)>& text) {
    std::string result;
    for (const auto& element : sequence) {
        result += text(element);
        result += separator;
    }
    if (result.empty()) return "NO ELEMENTS";
    result.resize(result.size() - std::min(result.size(), separator.size()));
    return result;
}

}  // namespace detail

// ---- Arrays ----

template <class T>
std::vector<T>& Sorted(std::vector<T>& array, const IComparer<T>& comparer) {
    detail::SortWith(array, [&](const T& a, const T& b) { return comparer.Compare(a, b); });
    return array;
}

template <class T>
std::vector<T>& Sorted(std::vector<T>& array, const std::type_identity_t<Comparison<T>>& comparisonFunction) {
    if (!comparisonFunction) throw ArgumentNullException("comparisonFunction");
    detail::SortWith(array, comparisonFunction);
    return array;
}

template <class T>
std::vector<T>& Initialized(std::vector<T>& array) {
    for (auto& element : array) element = T{};
    return array;
}

template <class T>
void GetLength(const Array2D<T>& array, int& width, int& height) {
    width = array.GetLength(0);
    height = array.GetLength(1);
}

template <class T>
void GetLength(const Array3D<T>& array, int& width, int& height, int& depth) {
    width = array.GetLength(0);
    height = array.GetLength(1);
    depth = array.GetLength(2);
}

template <class T>
std::vector<T> Concat(const std::vector<T>& sourceArray, const std::vector<std::vector<T>>& addedArrays) {
    std::vector<T> result = sourceArray;
    for (const auto& added : addedArrays) result.insert(result.end(), added.begin(), added.end());
    return result;
}

template <class T>
std::vector<T> Concat(const std::vector<T>& array, const std::vector<T>& extraArray) {
    return Concat(array, std::vector<std::vector<T>>{extraArray});
}

template <class T>
std::vector<T> WithAddedRange(const std::vector<T>& array, const std::vector<T>& range) {
    return Concat(array, range);
}

// Element i = values[i] for every i of the receiver, in order; when values
// is shorter the elements set so far stay and the first missing one throws.
template <class T>
void SetValues(std::vector<T>& list, const std::vector<T>& values) {
    for (int i = 0; i < detail::Count(list); ++i) {
        detail::CheckIndex(i, detail::Count(values), "index");
        list[i] = values[i];
    }
}

template <class T>
void SetValues(std::vector<T>& list, const T& value) {
    std::fill(list.begin(), list.end(), value);
}

// Present elements only: an absent element is never found.
template <class T>
bool Contains(const std::vector<T>& array, const std::type_identity_t<T>& element) {
    return std::ranges::any_of(array, [&](const T& e) { return PresentElementEquals(e, element); });
}

// Position of the first present element equal to `element`; -1 when none.
template <class T>
int IndexOf(const std::vector<T>& list, const std::type_identity_t<T>& element) {
    for (int i = 0; i < detail::Count(list); ++i)
        if (PresentElementEquals(list[i], element)) return i;
    return -1;
}

template <class T>
std::vector<T> WithAddedElement(const std::vector<T>& array, const std::type_identity_t<T>& element) {
    std::vector<T> result;
    result.reserve(array.size() + 1);
    result.insert(result.end(), array.begin(), array.end());
    result.push_back(element);
    return result;
}

template <class T>
std::vector<T> WithRemovedElementAt(const std::vector<T>& array, int index) {
    detail::CheckIndex(index, detail::Count(array), "index");
    std::vector<T> result = array;
    result.erase(result.begin() + index);
    return result;
}

template <class T>
std::vector<T> WithRemovedElement(const std::vector<T>& array, const std::type_identity_t<T>& element) {
    return WithRemovedElementAt(array, IndexOf(array, element));
}

template <class T>
std::vector<T> WithInsertedElement(const std::vector<T>& array, const std::type_identity_t<T>& element, int index) {
    if (index < 0 || index > detail::Count(array))
        throw ArgumentOutOfRangeException("index", "Index must be within the bounds of the List.");
    std::vector<T> result;
    result.reserve(array.size() + 1);
    result.insert(result.end(), array.begin(), array.begin() + index);
    result.push_back(element);
    result.insert(result.end(), array.begin() + index, array.end());
    return result;
}

template <class T>
std::vector<T> SubArray(const std::vector<T>& array, int startIndex, int length) {
    detail::CheckRange(startIndex, length, detail::Count(array), "startIndex", "length");
    return std::vector<T>(array.begin() + startIndex, array.begin() + startIndex + length);
}

template <class T>
std::vector<T> SubArray(const std::vector<T>& array, int startIndex) {
    if (startIndex < 0 || startIndex > detail::Count(array))
        throw ArgumentOutOfRangeException("startIndex", detail::INDEX_MESSAGE);
    return SubArray(array, startIndex, detail::Count(array) - startIndex);
}

// Found: `result` is a copy without the first equal element, returns true.
// Not found: `result` is absent, returns false.
template <class T>
bool Remove(const std::vector<T>& array, const T& element, std::optional<std::vector<T>>& result) {
    const int index = detail::SearchIndex(array, element);
    if (index < 0) {
        result.reset();
        return false;
    }
    result = WithRemovedElementAt(array, index);
    return true;
}

template <class T>
std::span<const T> AsReadOnly(const std::vector<T>& array) {
    return std::span<const T>(array);
}

// An absent array gives an absent view.
template <class T>
std::optional<std::span<const T>> AsReadOnly(const std::vector<T>* array) {
    if (array == nullptr) return std::nullopt;
    return AsReadOnly(*array);
}

// Writes bytes[i] at startIndex + i in order; a position outside byteArray
// throws, keeping the bytes written before it.
inline void SetBytes(std::vector<std::uint8_t>& byteArray, int startIndex, const std::vector<std::uint8_t>& bytes) {
    for (int i = 0; i < detail::Count(bytes); ++i) {
        const std::int64_t position = static_cast<std::int64_t>(startIndex) + i;
        detail::CheckIndex(position, detail::Count(byteArray), "index");
        byteArray[position] = bytes[i];
    }
}

// ---- Lists and sequences ----

template <class T>
const T& ChooseRandom(const std::vector<T>& list) {
    detail::CheckNotEmpty(list);
    return list[qm::detail::RandomIndex(detail::Count(list))];
}

// Fisher-Yates from the end: count - 1 draws for two or more elements.
template <class T>
void Shuffle(std::vector<T>& list) {
    int n = detail::Count(list);
    while (n > 1) {
        const int k = qm::detail::RandomIndex(n);
        --n;
        std::swap(list[k], list[n]);
    }
}

template <class T>
std::vector<T> Shuffled(const std::vector<T>& list) {
    std::vector<T> result = list;
    Shuffle(result);
    return result;
}

template <class T>
const T& GetWrapped(const std::vector<T>& list, int index) {
    detail::CheckNotEmpty(list);
    return list[MathUtils::Wrap(index, 0, detail::Count(list) - 1)];
}

namespace detail {

template <class T>
const T& Neighbour(const std::vector<T>& list, const T& element, int step, bool wrap) {
    CheckNotEmpty(list);
    int position = SearchIndex(list, element) + step;
    if (wrap) position = MathUtils::WrapIndex(position, Count(list));
    CheckIndex(position, Count(list), "index");
    return list[position];
}

}  // namespace detail

template <class T>
const T& GetNextElement(const std::vector<T>& list, const std::type_identity_t<T>& currentElement, bool wrap = true) {
    return detail::Neighbour(list, currentElement, 1, wrap);
}

template <class T>
const T& GetPreviousElement(const std::vector<T>& list, const std::type_identity_t<T>& element, bool wrap = true) {
    return detail::Neighbour(list, element, -1, wrap);
}

template <class T>
bool ContainsSameElements(const std::vector<T>& list, const std::vector<T>& otherList, bool mustBeSameOrder) {
    if (list.size() != otherList.size()) return false;
    for (int i = 0; i < detail::Count(list); ++i) {
        const bool match = mustBeSameOrder ? ElementEquals(list[i], otherList[i])
                                           : detail::SearchIndex(otherList, list[i]) >= 0;
        if (!match) return false;
    }
    return true;
}

template <class T>
bool ElementsAreEqual(const std::vector<T>& listA, const std::vector<T>* listB) {
    return listB != nullptr && ContainsSameElements(listA, *listB, true);
}

template <class T>
bool ElementsAreEqual(const std::vector<T>& listA, const std::vector<T>& listB) {
    return ElementsAreEqual(listA, &listB);
}

// Outer walk over `collection`, inner over `elements` (walked again each time).
template <std::ranges::input_range R1, std::ranges::forward_range R2>
bool ContainsAny(const R1& collection, const R2& elements) {
    for (const auto& c : collection)
        for (const auto& e : elements)
            if (ElementEquals<detail::Element<R1>>(c, e)) return true;
    return false;
}

template <std::ranges::input_range R, class Pred>
    requires std::predicate<const Pred&, const detail::Element<R>&>
bool Contains(const R& collection, const Pred& predicate) {
    for (const auto& e : collection)
        if (predicate(e)) return true;
    return false;
}

template <class T>
void AddIfNotContained(std::vector<T>& list, const std::type_identity_t<T>& item) {
    if (detail::SearchIndex(list, item) < 0) list.push_back(item);
}

template <class T>
std::vector<T>& AddIfNotNull(std::vector<T>& list, const std::type_identity_t<T>& element) {
    if (IsPresent(element)) list.push_back(element);
    return list;
}

// Nothing happens when `elements` is absent.
template <class T>
std::vector<T>& AddRangeIfNotNull(std::vector<T>& list, const std::vector<T>* elements) {
    if (elements == nullptr) return list;
    // A copy, so adding a list to itself walks its old elements only.
    const std::vector<T> source = *elements;
    for (const T& element : source) AddIfNotNull(list, element);
    return list;
}

template <class T>
std::vector<T>& AddRangeIfNotNull(std::vector<T>& list, const std::vector<T>& elements) {
    return AddRangeIfNotNull(list, &elements);
}

// Adds to the list itself and returns it (unlike the array form).
template <class T>
std::vector<T>& WithAddedElementInPlace(std::vector<T>& list, const std::type_identity_t<T>& element) {
    list.push_back(element);
    return list;
}

template <class T>
std::vector<T> RemoveDuplicates(const std::vector<T>& list) {
    std::vector<T> result;
    for (const T& element : list) AddIfNotContained(result, element);
    return result;
}

template <class T>
void Remove(std::vector<T>& list, const std::vector<T>& elementsToRemove) {
    const std::vector<T> toRemove = elementsToRemove;
    for (const T& element : toRemove) {
        const int index = detail::SearchIndex(list, element);
        if (index >= 0) list.erase(list.begin() + index);
    }
}

template <class T>
bool RemoveNullElements(std::vector<T>& list) {
    return std::erase_if(list, [](const T& e) { return !IsPresent(e); }) > 0;
}

template <class T>
void FastRemoveAt(std::vector<T>& list, int index) {
    detail::CheckIndex(index, detail::Count(list), "index");
    if (index != detail::Count(list) - 1) list[index] = std::move(list.back());
    list.pop_back();
}

// Removes the element at oldIndex and inserts it before the element that
// stood at newIndex (newIndex may be the count). Both indices are checked
// before anything changes.
template <class T>
void Move(std::vector<T>& list, int oldIndex, int newIndex) {
    detail::CheckIndex(oldIndex, detail::Count(list), "oldIndex");
    detail::CheckIndex(newIndex, detail::Count(list) + 1, "newIndex");
    T element = std::move(list[oldIndex]);
    list.erase(list.begin() + oldIndex);
    list.insert(list.begin() + (oldIndex < newIndex ? newIndex - 1 : newIndex), std::move(element));
}

// For int lists the index form above is the one taken.
template <class T>
    requires(!std::same_as<std::remove_cv_t<T>, int>)
void Move(std::vector<T>& list, const T& element, int newIndex) {
    Move(list, detail::SearchIndex(list, element), newIndex);
}

namespace detail {

// The platform's binary search: an index of an equal element, else the
// complement of the insertion point.
template <class T, class Cmp>
int BinarySearch(const std::vector<T>& list, const T& item, const Cmp& compare) {
    int lo = 0;
    int hi = Count(list) - 1;
    while (lo <= hi) {
        const int mid = lo + ((hi - lo) >> 1);
        const int c = compare(list[mid], item);
        if (c == 0) return mid;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return ~lo;
}

template <class T, class Cmp>
void InsertSortedWith(std::vector<T>& list, const T& item, const Cmp& compare) {
    if (list.empty() || compare(list.back(), item) <= 0) {
        list.push_back(item);
        return;
    }
    if (compare(list.front(), item) >= 0) {
        list.insert(list.begin(), item);
        return;
    }
    int index = BinarySearch(list, item, compare);
    if (index < 0) index = ~index;
    list.insert(list.begin() + index, item);
}

}  // namespace detail

template <class T>
void InsertSorted(std::vector<T>& list, const T& item, const IComparer<T>& comparer) {
    detail::InsertSortedWith(list, item, [&](const T& a, const T& b) { return comparer.Compare(a, b); });
}

template <DefaultOrdered T>
void InsertSorted(std::vector<T>& list, const T& item) {
    detail::InsertSortedWith(list, item, [](const T& a, const T& b) { return DefaultCompare(a, b); });
}

// Adds range[startIndex .. startIndex + count - 1] in order; a position
// outside range throws, keeping what was added before it.
template <class C, class T>
void AddRange(C& collection, const std::vector<T>& range, int startIndex, int count) {
    const std::int64_t end = static_cast<std::int64_t>(startIndex) + count;
    for (std::int64_t i = startIndex; i < end; ++i) {
        detail::CheckIndex(i, detail::Count(range), "index");
        detail::AddTo(collection, range[i]);
    }
}

template <class C, class T>
void AddRange(C& collection, const std::vector<T>& range) {
    AddRange(collection, range, 0, detail::Count(range));
}

// The value is copied first: it may be an element of the list itself.
template <class T>
void Fill(std::vector<T>& list, const std::type_identity_t<T>& value, int count, bool extend) {
    const T copy = value;
    if (!extend) list.clear();
    for (int i = 0; i < count; ++i) list.push_back(copy);
}

template <class T>
void Resize(std::vector<T>& list, int size, const std::type_identity_t<T>& element = T{}) {
    if (size < 0) throw ArgumentOutOfRangeException("size", "Non-negative number required.");
    const auto target = static_cast<std::size_t>(size);
    if (target < list.size()) {
        list.erase(list.begin() + size, list.end());
    } else if (target > list.size()) {
        const T copy = element;  // may be an element of the list, which reserve moves
        if (list.capacity() < target) list.reserve(target);
        list.resize(target, copy);
    }
}

template <class T>
std::vector<T>& Reverse(std::vector<T>& list) {
    const int n = detail::Count(list);
    for (int i = 0; i < n / 2; ++i) std::swap(list[i], list[n - 1 - i]);
    return list;
}

template <class T>
T Pop(std::vector<T>& list) {
    detail::CheckNotEmpty(list);
    T last = std::move(list.back());
    list.pop_back();
    return last;
}

template <class C>
bool IsEmpty(const C& collection) {
    return std::ranges::size(collection) == 0;
}

// A lazy sequence of each element's clone; an lvalue source is walked in place.
template <std::ranges::viewable_range R>
auto Clone(R&& sequence) {
    using T = std::ranges::range_value_t<R>;
    return std::views::all(std::forward<R>(sequence)) |
           std::views::transform([](const T& element) { return CloneFunction<T>::Clone(element); });
}

// The function takes the element, or the element and its 0-based position.
template <std::ranges::input_range R, class F>
auto SelectArray(const R& sequence, const F& selector) {
    using E = detail::Element<R>;
    constexpr bool withIndex = std::invocable<const F&, const E&, int>;
    using V = std::decay_t<typename std::conditional_t<withIndex, std::invoke_result<const F&, const E&, int>,
                                                       std::invoke_result<const F&, const E&>>::type>;
    std::vector<V> result;
    int index = 0;
    for (const auto& element : sequence) {
        if constexpr (withIndex)
            result.push_back(selector(element, index++));
        else
            result.push_back(selector(element));
    }
    return result;
}

template <std::ranges::input_range R, class F>
auto SelectList(const R& sequence, const F& selector) {
    return SelectArray(sequence, selector);
}

template <class T, class Container, std::ranges::input_range R>
void PushInOrder(std::stack<T, Container>& queue, const R& collection) {
    for (const auto& element : collection) queue.push(element);
}

template <class T, class Container, std::ranges::input_range R>
void EnqueInOrder(std::queue<T, Container>& queue, const R& collection) {
    for (const auto& element : collection) queue.push(element);
}

// A lazily ordered sequence; an lvalue source is read when walked, an rvalue
// one is kept.
template <std::ranges::viewable_range R, class F>
OrderedSequence<std::ranges::range_value_t<R>> Order(R&& source, F selector, bool ascending) {
    using T = std::ranges::range_value_t<R>;
    auto view = std::make_shared<std::views::all_t<R>>(std::views::all(std::forward<R>(source)));
    std::function<std::vector<T>()> read = [view]() {
        std::vector<T> items;
        for (auto&& element : *view) items.push_back(element);
        return items;
    };
    return OrderedSequence<T>(std::move(read), {detail::SelectorComparison<T>(std::move(selector), ascending)});
}

template <class T, class F>
OrderedSequence<T> ThenBy(const OrderedSequence<T>& source, F selector, bool ascending) {
    return source.WithKey(detail::SelectorComparison<T>(std::move(selector), ascending));
}

template <class T>
void SortByMultipleCriteria(std::vector<T>& list, const std::vector<ComparerPtr<T>>& comparers, bool ascending = true) {
    if (comparers.empty()) return;
    if (std::ranges::any_of(comparers, [](const auto& c) { return !c; })) throw ArgumentNullException("comparers");
    Sorted(list, MultiComparer<T>(comparers, ascending));
}

template <class T>
void SortByMultipleCriteria(std::vector<T>& list, const std::vector<Comparison<T>>& compareFunctions, bool ascending = true) {
    if (compareFunctions.empty()) return;
    if (std::ranges::any_of(compareFunctions, [](const auto& c) { return !c; }))
        throw ArgumentNullException("compareFunctions");
    Sorted(list, MultiComparison<T>(compareFunctions, ascending));
}

// The largest or smallest element; the first of equal extremes wins; an empty
// sequence gives the default value.
template <std::ranges::input_range R>
detail::Element<R> FindMax(const R& sequence) {
    return detail::FindExtreme(sequence, std::identity{}, 1, nullptr);
}

template <std::ranges::input_range R>
detail::Element<R> FindMin(const R& sequence) {
    return detail::FindExtreme(sequence, std::identity{}, -1, nullptr);
}

template <std::ranges::input_range R, class F>
    requires std::invocable<const F&, const detail::Element<R>&>
auto FindMax(const R& sequence, const F& getValueFunction) {
    return detail::FindExtreme(sequence, getValueFunction, 1, nullptr);
}

template <std::ranges::input_range R, class F>
    requires std::invocable<const F&, const detail::Element<R>&>
auto FindMin(const R& sequence, const F& getValueFunction) {
    return detail::FindExtreme(sequence, getValueFunction, -1, nullptr);
}

template <std::ranges::input_range R, class F>
auto FindMax(const R& sequence, const F& getValueFunction, detail::Element<R>& maxItem) {
    return detail::FindExtreme(sequence, getValueFunction, 1, &maxItem);
}

template <std::ranges::input_range R, class F>
auto FindMin(const R& sequence, const F& getValueFunction, detail::Element<R>& maxItem) {
    return detail::FindExtreme(sequence, getValueFunction, -1, &maxItem);
}

namespace detail {

// The strictly nearest (or furthest) item by squared distance; the first of
// equal distances wins. The filter is asked only about an item that would
// replace the current best.
template <class R, class Measure, class Filter>
Element<R> NearestOf(const R& items, const Measure& sqrDistance, bool nearest, const Filter& filter, Element<R> result) {
    float best = nearest ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    for (const auto& item : items) {
        const float d = sqrDistance(item);
        if (!(nearest ? d < best : d > best)) continue;
        if (!filter(item)) continue;
        best = d;
        result = item;
    }
    return result;
}

template <class V>
V NearestVector(const std::vector<V>& list, const V& point, bool nearest) {
    return NearestOf(list, [&](const V& v) { return SqrDistance(v, point); }, nearest,
                     [](const V&) { return true; }, V::zero);
}

}  // namespace detail

// The nearest or furthest vector to `point`; the zero vector for an empty list.
inline Vector3 GetNearest(const std::vector<Vector3>& list, const Vector3& point) {
    return detail::NearestVector(list, point, true);
}

inline Vector3 GetFurthest(const std::vector<Vector3>& list, const Vector3& point) {
    return detail::NearestVector(list, point, false);
}

inline Vector2 GetNearest(const std::vector<Vector2>& list, const Vector2& point) {
    return detail::NearestVector(list, point, true);
}

inline Vector2 GetFurthest(const std::vector<Vector2>& list, const Vector2& point) {
    return detail::NearestVector(list, point, false);
}

namespace detail {

// A NaN measure never replaces the best, so absent components are skipped.
template <SceneComponent C, class Filter>
C NearestComponent(const std::vector<C>& list, const Vector3& point, bool nearest, const Filter& filter) {
    const auto measure = [&](const C& c) {
        return IsPresent(c) ? SqrDistance(ScenePosition(c), point) : std::numeric_limits<float>::quiet_NaN();
    };
    return NearestOf(list, measure, nearest, filter, C{});
}

}  // namespace detail

// The component whose scene object is nearest to or furthest from `point`;
// absent for an empty list. Absent or destroyed components are skipped.
template <detail::SceneComponent C, class Filter>
C GetNearestWhen(const std::vector<C>& list, const Vector3& point, const Filter& filter) {
    return detail::NearestComponent(list, point, true, filter);
}

template <detail::SceneComponent C, class Filter>
C GetFurthestWhen(const std::vector<C>& list, const Vector3& point, const Filter& filter) {
    return detail::NearestComponent(list, point, false, filter);
}

template <detail::SceneComponent C>
C GetNearest(const std::vector<C>& list, const Vector3& point) {
    return detail::NearestComponent(list, point, true, [](const C&) { return true; });
}

template <detail::SceneComponent C>
C GetFurthest(const std::vector<C>& list, const Vector3& point) {
    return detail::NearestComponent(list, point, false, [](const C&) { return true; });
}

// Sorts in place by distance to `point` (not stable in general); every
// component must be present.
template <detail::SceneComponent C>
void SortByDistance(std::vector<C>& list, const Vector3& point, bool nearestFirst = true) {
    const SortByDistanceComparer comparer(point, nearestFirst);
    detail::SortWith(list, [&](const C& a, const C& b) { return comparer.Compare(a, b); });
}

// ---- Dictionaries (dictionary order is the map's iteration order) ----

namespace detail {

template <class V, class M, class Part>
std::vector<V> EntryParts(const M& dictionary, const Part& part) {
    std::vector<V> parts;
    parts.reserve(dictionary.size());
    for (const auto& entry : dictionary) parts.push_back(part(entry));
    return parts;
}

}  // namespace detail

template <detail::Dictionary M>
std::vector<typename M::key_type> GetKeys(const M& dictionary) {
    return detail::EntryParts<typename M::key_type>(dictionary, [](const auto& e) { return e.first; });
}

template <detail::Dictionary M>
std::vector<typename M::mapped_type> GetValues(const M& dictionary) {
    return detail::EntryParts<typename M::mapped_type>(dictionary, [](const auto& e) { return e.second; });
}

// A missing (null) dictionary throws ArgumentNullException("dictionary").
template <detail::Dictionary M>
std::vector<typename M::key_type> GetKeys(const M* dictionary) {
    if (dictionary == nullptr) throw ArgumentNullException("dictionary");
    return GetKeys(*dictionary);
}

template <detail::Dictionary M>
std::vector<typename M::mapped_type> GetValues(const M* dictionary) {
    if (dictionary == nullptr) throw ArgumentNullException("dictionary");
    return GetValues(*dictionary);
}

namespace detail {

template <class M>
auto EntryAt(const M& dictionary, int index, const char* what) {
    if (index >= 0 && static_cast<std::size_t>(index) < dictionary.size()) return std::next(dictionary.begin(), index);
    throw IndexOutOfRangeException(std::string("Dictionary does not contain a ") + what + " at index " + std::to_string(index));
}

}  // namespace detail

template <detail::Dictionary M>
const typename M::key_type& GetKeyAt(const M& dictionary, int index) {
    return detail::EntryAt(dictionary, index, "key")->first;
}

template <detail::Dictionary M>
const typename M::mapped_type& GetValueAt(const M& dictionary, int index) {
    return detail::EntryAt(dictionary, index, "value")->second;
}

// The value under `key`, or an absent (default, null) value.
template <detail::Dictionary M>
typename M::mapped_type GetValueOrNull(const M& dictionary, const typename M::key_type& key) {
    const auto found = dictionary.find(key);
    return found == dictionary.end() ? typename M::mapped_type{} : found->second;
}

// Adds (keys[i], values[i]) in order; a key already present fails and the
// pairs added before it stay.
template <detail::Dictionary M>
void AddRange(M& dict, const std::vector<typename M::key_type>& keys, const std::vector<typename M::mapped_type>& values) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i >= values.size()) throw IndexOutOfRangeException();
        if (!dict.emplace(keys[i], values[i]).second)
            throw ArgumentException("An item with the same key has already been added.");
    }
}

// ---- Text ----

// Each element's text form, joined by ", " (oneLine) or line feeds; an absent
// element gives no text but keeps its separator. Empty: "NO ELEMENTS".
template <std::ranges::input_range R, class B = bool>
    requires std::same_as<B, bool>
std::string GetElementsAsString(const R& sequence, B oneLine = true) {
    return detail::JoinTexts(sequence, oneLine ? ", " : "\n",
                             [](const detail::Element<R>& e) { return ElementText(e); });
}

template <std::ranges::input_range R>
std::string GetElementsAsString(const R& sequence, std::string_view seperator,
                                const std::function<std::string(const detail::Element<R>&)>& toStringFunction = {}) {
    if (toStringFunction) return detail::JoinTexts(sequence, seperator, toStringFunction);
    return detail::JoinTexts(sequence, seperator, [](const detail::Element<R>& e) { return ElementText(e); });
}

// The objects' names joined by ", " (oneLine) or line feeds; every object
// must be present. Empty: "NO ELEMENTS".
template <std::ranges::input_range R>
    requires requires(const detail::Element<R>& o) { { o->name() } -> std::convertible_to<std::string>; }
std::string GetElementNamesAsString(const R& sequence, bool oneLine = true) {
    return detail::JoinTexts(sequence, oneLine ? ", " : "\n", [](const detail::Element<R>& o) {
        detail::RequirePresent(o, "object");
        return std::string(o->name());
    });
}

template <std::ranges::input_range R>
std::vector<detail::Element<R>> GetCollectionElements(const R& collection) {
    std::vector<detail::Element<R>> elements;
    if constexpr (std::ranges::sized_range<R>) elements.reserve(std::ranges::size(collection));
    for (const auto& element : collection) elements.push_back(element);
    return elements;
}

}  // namespace CollectionExtensions

}  // namespace qm
