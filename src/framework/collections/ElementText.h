#pragma once
// The text form of an element, as the collection listings print it: texts
// and characters as they are, booleans as "True"/"False", numbers in their
// shortest round-trip decimal form, registered enumeration values by their
// first declared name (their number when no name has it), objects through
// their ToString() member (also through a pointer or handle), other types
// through operator<<; absent elements give "".
// Specialise TextForm<T> for a type that needs another rule.
#include <charconv>
#include <concepts>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/math/Format.h"
#include "engine/reflect/Type.h"
#include "framework/math/Presence.h"

namespace qm {

template <class T>
struct TextForm {
    static std::string Of(const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(value));
        } else if constexpr (std::same_as<T, char>) {
            return std::string(1, value);
        } else if constexpr (std::same_as<T, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_enum_v<T>) {
            if constexpr (requires { QmTypeOf(static_cast<T*>(nullptr)); }) {
                const auto number = static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(value));
                std::string name = TypeOf<T>().EnumName(number);
                if (!name.empty()) return name;
            }
            return NumberText(value);
        } else if constexpr (std::is_arithmetic_v<T>) {
            return NumberText(value);
        } else if constexpr (requires { { value.ToString() } -> std::convertible_to<std::string>; }) {
            return value.ToString();
        } else if constexpr (requires { { value->ToString() } -> std::convertible_to<std::string>; }) {
            return IsPresent(value) ? std::string(value->ToString()) : std::string();
        } else {
            std::ostringstream out;
            out << value;
            return out.str();
        }
    }

private:
    template <class N>
    static std::string NumberText(N value) {
        if constexpr (std::is_enum_v<N>) {
            return NumberText(static_cast<std::underlying_type_t<N>>(value));
        } else if constexpr (std::same_as<N, float>) {
            return MathFormat::Shortest(value);
        } else if constexpr (std::is_floating_point_v<N>) {
            return MathFormat::Shortest(static_cast<double>(value));
        } else {
            char buffer[32];
            const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
            return std::string(buffer, r.ptr);
        }
    }
};

template <class T>
std::string ElementText(const T& value) {
    if (!IsPresent(value)) return {};
    return TextForm<T>::Of(value);
}

}  // namespace qm
