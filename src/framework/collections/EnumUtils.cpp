/*
 * Answers questions about a reflected enumeration: its sorted values, their counts, and the number
 * a text stands for. The counting methods build on GetValueList, which rejects a null or non-enum
 * type by throwing. TryParse makes its own type test instead, because it reports failure by its
 * result. Only the length from GetCount is kept between calls, until Init drops it.
 */
#include "framework/collections/EnumUtils.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/base/Exceptions.h"

namespace qm {

namespace {

// Absent until the first GetCount after a start or an Init, so readers must test it before looking
// inside.
std::optional<std::unordered_map<const Type*, int>> _enumLengths;

int BitWidth(ValueKind underlying) {
    switch (underlying) {
        case ValueKind::Int8:
        case ValueKind::UInt8: return 8;
        case ValueKind::Int16:
        case ValueKind::UInt16: return 16;
        case ValueKind::Int64:
        case ValueKind::UInt64: return 64;
        default: return 32;
    }
}

bool IsSigned(ValueKind underlying) {
    return underlying == ValueKind::Int8 || underlying == ValueKind::Int16 || underlying == ValueKind::Int32 ||
           underlying == ValueKind::Int64;
}

// The value's bit pattern in the underlying type, read as unsigned.
std::uint64_t UnsignedPattern(std::int64_t value, int width) {
    const auto bits = static_cast<std::uint64_t>(value);
    // Width 64 is split off because shifting a 64-bit value by 64 is undefined. For an 8-bit type,
    // -1 becomes 255 and so sorts after 127.
    return width == 64 ? bits : bits & ((std::uint64_t{1} << width) - 1);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The result is a view into the caller's text, and is empty when the text is all blanks.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A decimal integer with an optional sign that fits the underlying type.
bool ParseNumber(std::string_view text, ValueKind underlying, std::int64_t& value) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    std::uint64_t magnitude = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Both tests are needed: the error code catches numbers beyond 64 bits, the end pointer
    // catches trailing characters as in "12x". A second sign also fails, since from_chars takes
    // none for an unsigned target.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    const int width = BitWidth(underlying);
    if (IsSigned(underlying)) {
        const std::uint64_t maxPositive = (std::uint64_t{1} << (width - 1)) - 1;
        // The negative side reaches one further: for Int8 the limit is 127, so "-128" passes while
        // "128" fails.
        if (magnitude > maxPositive + (negative ? 1 : 0)) return false;
        // Negating as unsigned keeps the lowest 64-bit value from overflowing; a magnitude of 128
        // still comes out as -128.
        value = negative ? static_cast<std::int64_t>(std::uint64_t{0} - magnitude) : static_cast<std::int64_t>(magnitude);
        return true;
    }
    const std::uint64_t maxValue = width == 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << width) - 1;
    // For unsigned types "-0" is accepted but "-1" is not.
    if (negative ? magnitude != 0 : magnitude > maxValue) return false;
    // A UInt64 above the signed maximum is carried as its bit pattern, so it appears negative
    // here.
    value = static_cast<std::int64_t>(magnitude);
    return true;
}

bool StartsNumber(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-'; }

// Names with values 1 and 4 joined by a comma give 5. A leading, doubled or trailing comma leaves
// an empty part and fails the whole text, and value is written only on success.
bool ParseNames(const Type& type, std::string_view text, std::int64_t& value) {
    std::int64_t combined = 0;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view part = Trim(text.substr(0, comma));
        std::int64_t partValue = 0;
        if (part.empty() || !type.TryParseEnum(part, partValue)) return false;
        combined |= partValue;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    value = combined;
    return true;
}

const Type& RequireEnum(const Type* enumType) {
    if (enumType == nullptr) throw ArgumentNullException("enumType");
    if (!enumType->IsEnum()) throw ArgumentException("Type provided must be an Enum.", "enumType");
    return *enumType;
}

}  // namespace

void EnumUtils::Init() { _enumLengths.reset(); }

}  // namespace qm

namespace qm {

std::vector<EnumValue> EnumUtils::GetValueList(const Type* enumType) {
    const Type& type = RequireEnum(enumType);
    std::vector<EnumValue> values = type.EnumValues();
    const int width = BitWidth(type.EnumUnderlying());
    // The stable sort keeps aliases, which compare equal, in the order EnumValues gave them.
    std::stable_sort(values.begin(), values.end(), [width](const EnumValue& a, const EnumValue& b) {
        return UnsignedPattern(a.value, width) < UnsignedPattern(b.value, width);
    });
    return values;
}

int EnumUtils::GetCount(const Type* enumType) {
    if (!_enumLengths) _enumLengths.emplace();
    const auto found = _enumLengths->find(enumType);
    if (found != _enumLengths->end()) return found->second;
    // GetValueList throws for an invalid type before anything is stored, so the cache holds only
    // valid enumerations.
    const int length = static_cast<int>(GetValueList(enumType).size());
    _enumLengths->emplace(enumType, length);
    return length;
}

bool EnumUtils::IsCached(const Type* enumType) { return _enumLengths && _enumLengths->count(enumType) != 0; }

bool EnumUtils::TryParse(const Type* enumType, std::string_view enumName, std::optional<std::int64_t>& enumObject) {
    // Cleared before any test, so every failing path leaves the result absent.
    enumObject.reset();
    try {
        if (enumType == nullptr || !enumType->IsEnum()) return false;
        const std::string_view text = Trim(enumName);
        if (text.empty()) return false;
        std::int64_t value = 0;
        // The first character alone picks the grammar: text starting with a digit or sign is never
        // tried as a name.
        const bool ok = StartsNumber(text.front()) ? ParseNumber(text, enumType->EnumUnderlying(), value)
                                                   : ParseNames(*enumType, text, value);
        if (ok) enumObject = value;
        return ok;
    } catch (...) {
        return false;
    }
}

int EnumUtils::CountUnique(const Type* enumType) {
    // The set merges aliases: values 0, 1, 1 count as 2 here but as 3 in GetCount.
    std::set<std::int64_t> distinct;
    for (const EnumValue& v : GetValueList(enumType)) distinct.insert(v.value);
    return static_cast<int>(distinct.size());
}

int EnumUtils::CountPositive(const Type* enumType) {
    const auto values = GetValueList(enumType);
    // Zero passes the test and each alias counts: values 0, 1, 1, -1 give 3.
    return static_cast<int>(std::count_if(values.begin(), values.end(),
                                          [](const EnumValue& v) { return static_cast<std::int32_t>(v.value) >= 0; }));
}

}  // namespace qm
