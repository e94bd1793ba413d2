#pragma once
// The text form of a value passed where any object may go (parameter lists,
// builder appends): text as it is, numbers in their shortest decimal form,
// booleans as "True"/"False", and a missing value (nullptr, or an empty
// optional) as "null".
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/math/Format.h"

namespace qm {

class TextValue {
public:
    TextValue(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    TextValue(const char* s) : _text(s ? std::optional<std::string>(s) : std::nullopt) {}  // NOLINT
    TextValue(std::string_view s) : _text(std::string(s)) {}  // NOLINT
    TextValue(const std::string& s) : _text(s) {}  // NOLINT
    TextValue(std::optional<std::string> s) : _text(std::move(s)) {}  // NOLINT
    TextValue(bool b) : _text(b ? "True" : "False") {}  // NOLINT
    TextValue(char c) : _text(std::string(1, c)) {}  // NOLINT
    template <class N>
        requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool> && !std::is_same_v<N, char>)
    TextValue(N n) : _text(Number(n)) {}  // NOLINT
    // Any value with a ToString() member.
    template <class V>
        requires requires(const V& v) { { v.ToString() } -> std::convertible_to<std::string>; }
    TextValue(const V& v) : _text(std::string(v.ToString())) {}  // NOLINT

    bool IsNull() const { return !_text; }
    const std::string& Text() const {
        static const std::string NULL_TEXT = "null";
        return _text ? *_text : NULL_TEXT;
    }

private:
    template <class N>
    static std::string Number(N n) {
        if constexpr (std::is_same_v<N, float>) return MathFormat::Shortest(n);
        else if constexpr (std::is_floating_point_v<N>) return MathFormat::Shortest(static_cast<double>(n));
        else return std::to_string(n);
    }
    std::optional<std::string> _text;
};

}  // namespace qm
