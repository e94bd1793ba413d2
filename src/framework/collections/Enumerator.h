#pragma once
// Range-for over an enumerator object: anything with bool MoveNext() and
// Current(). The enumerator starts unstarted; the first step moves it.
#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>

namespace qm {

template <class E>
class EnumeratorIterator {
public:
    using difference_type = std::ptrdiff_t;
    using value_type = std::remove_cvref_t<decltype(std::declval<E&>().Current())>;

    EnumeratorIterator() = default;
    explicit EnumeratorIterator(E enumerator) : _enumerator(std::move(enumerator)) { Step(); }

    decltype(auto) operator*() const { return _enumerator->Current(); }
    EnumeratorIterator& operator++() {
        Step();
        return *this;
    }
    void operator++(int) { Step(); }
    bool operator==(std::default_sentinel_t) const { return _done; }

private:
    void Step() { _done = !_enumerator->MoveNext(); }

    mutable std::optional<E> _enumerator;
    bool _done = true;
};

}  // namespace qm
