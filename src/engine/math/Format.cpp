/*
 * Formats numbers with std::to_chars, which ignores the locale, after non-finite values have been
 * given their fixed words.
 */
#include "engine/math/Format.h"

#include <charconv>
#include <cmath>

namespace qm::MathFormat {

namespace {
// Returns true when out already holds the final text, so callers must return it without
// formatting.
template <typename F>
bool NonFinite(F value, std::string& out) {
    if (std::isnan(value)) {
        out = "NaN";
        return true;
    }
    if (std::isinf(value)) {
        out = value > 0 ? "Infinity" : "-Infinity";
        return true;
    }
    return false;
}
} // namespace

std::string Fixed(float value, int decimals) {
    std::string text;
    if (NonFinite(value, text)) return text;
    // With at most 9 decimals the largest float needs 39 digits, a sign and a point, about 50
    // characters, so the 64-byte buffer always suffices.
    decimals = decimals < 0 ? 0 : (decimals > 9 ? 9 : decimals);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

namespace {
template <typename F>
std::string ShortestOf(F value) {
    std::string text;
    if (NonFinite(value, text)) return text;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
} // namespace

std::string Shortest(float value) { return ShortestOf(value); }
std::string Shortest(double value) { return ShortestOf(value); }

// Separators go before every element but the first; a count of 0 gives "()".
std::string Tuple(const float* values, int count, int decimals) {
    std::string text = "(";
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ", ";
        text += Fixed(values[i], decimals);
    }
    text += ")";
    return text;
}

} // namespace qm::MathFormat
