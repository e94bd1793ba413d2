#pragma once
// The one customisation point for "present" and element equality used by the
// collections. Plain values, texts included, are always present and compare
// with ==. Anything else that compares with nullptr (raw pointers, shared
// pointers, engine object handles, whose destroyed objects compare equal to
// null) is present when it is not equal to null; raw pointers to engine
// objects must also point to a live one; std::optional is present when it
// holds a value.
// Specialise PresenceTraits<T> for a type that needs another rule.
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

namespace qm {

template <class T>
struct PresenceTraits {
    static bool IsPresent(const T& value) {
        if constexpr (std::is_pointer_v<T> && requires { static_cast<bool>(value->IsAlive()); }) {
            // A raw pointer to an engine object: a destroyed one is absent.
            return value != nullptr && static_cast<bool>(value->IsAlive());
        } else if constexpr (std::is_class_v<T> && std::is_convertible_v<const T&, std::string_view>) {
            // A text object is a value: comparing it with nullptr would read
            // through a null C string.
            return true;
        } else if constexpr (requires { static_cast<bool>(value == nullptr); }) {
            return !static_cast<bool>(value == nullptr);
        } else {
            return true;
        }
    }
    static bool Equals(const T& a, const T& b) { return static_cast<bool>(a == b); }
};

template <class T>
struct PresenceTraits<std::optional<T>> {
    static bool IsPresent(const std::optional<T>& value) { return value.has_value(); }
    static bool Equals(const std::optional<T>& a, const std::optional<T>& b) { return a == b; }
};

// C strings are texts: compared by content.
template <>
struct PresenceTraits<const char*> {
    static bool IsPresent(const char* value) { return value != nullptr; }
    static bool Equals(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
};

template <class T>
bool IsPresent(const T& value) {
    return PresenceTraits<T>::IsPresent(value);
}

// Equality as a container's own search sees it: two absent elements are
// equal, an absent and a present one are not, present ones use T's equality.
template <class T>
bool ElementEquals(const T& a, const T& b) {
    const bool pa = IsPresent(a);
    const bool pb = IsPresent(b);
    if (!pa || !pb) return pa == pb;
    return PresenceTraits<T>::Equals(a, b);
}

// Equality for "present only" scans: an absent candidate is never a match.
template <class T>
bool PresentElementEquals(const T& candidate, const T& value) {
    return IsPresent(candidate) && ElementEquals(candidate, value);
}

}  // namespace qm
