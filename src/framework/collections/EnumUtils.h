#pragma once
// Helpers over registered enumerations. Every helper reads the enumeration's
// value list: one entry per declared name (aliases included), ordered by the
// values' bit patterns read as unsigned integers, so negative values come
// after all non-negative ones.
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/reflect/Type.h"
#include "framework/math/MathUtils.h"

namespace qm {

class EnumUtils {
public:
    // Drops the cache of value-list lengths (registration phase).
    static void Init();

    // The length of the value list, cached per type. A type that is not an
    // enumeration throws ArgumentException.
    static int GetCount(const Type* enumType);
    template <class T>
    static int GetCount() {
        return GetCount(&TypeOf<T>());
    }

    // A declared name (exact case), names separated by commas (their values
    // or-ed), or a decimal integer; blanks around each part are ignored.
    // Never throws: any failure gives false and an absent value.
    static bool TryParse(const Type* enumType, std::string_view enumName, std::optional<std::int64_t>& enumObject);
    // An absent (null) text gives false.
    static bool TryParse(const Type* enumType, const char* enumName, std::optional<std::int64_t>& enumObject) {
        if (enumName == nullptr) {
            enumObject.reset();
            return false;
        }
        return TryParse(enumType, std::string_view(enumName), enumObject);
    }
    template <class T>
        requires std::is_enum_v<T>
    static bool TryParse(std::string_view enumName, std::optional<T>& enumObject) {
        return TypedParse(enumName, enumObject);
    }
    template <class T>
        requires std::is_enum_v<T>
    static bool TryParse(const char* enumName, std::optional<T>& enumObject) {
        return TypedParse(enumName, enumObject);
    }

    // The value list in its order (not cached).
    static std::vector<EnumValue> GetValueList(const Type* enumType);

    template <class T>
    static std::vector<T> GetAllValues() {
        std::vector<T> values;
        for (const EnumValue& v : GetValueList(&TypeOf<T>())) values.push_back(FromNumber<T>(v.value));
        return values;
    }

    template <class T>
    static int CountUnique() {
        return CountUnique(&TypeOf<T>());
    }
    template <class T>
    static int CountPositive() {
        return CountPositive(&TypeOf<T>());
    }
    static int CountUnique(const Type* enumType);
    static int CountPositive(const Type* enumType);

    // The value numbered current + 1 (or - 1), wrapped into [0, n - 1] with n
    // the length of the value list; it need not be a declared value.
    template <class T>
    static T GetNextValueWrapped(T currentValue) {
        return Step(currentValue, 1u);
    }
    template <class T>
    static T GetPreviousValueWrapped(T currentValue) {
        return Step(currentValue, ~0u);
    }

    // Whether the length of a type is in the cache (the cache exists).
    static bool IsCached(const Type* enumType);

private:
    template <class T, class Text>
    static bool TypedParse(Text enumName, std::optional<T>& enumObject) {
        std::optional<std::int64_t> raw;
        const bool ok = TryParse(&TypeOf<T>(), enumName, raw);
        enumObject.reset();
        if (ok) enumObject = FromNumber<T>(*raw);
        return ok;
    }

    template <class T>
    static T FromNumber(std::int64_t value) {
        return static_cast<T>(static_cast<std::underlying_type_t<T>>(value));
    }

    template <class T>
    static T Step(T currentValue, std::uint32_t delta) {
        const int n = static_cast<int>(GetValueList(&TypeOf<T>()).size());
        const auto number = static_cast<std::uint32_t>(static_cast<std::int64_t>(currentValue));
        return static_cast<T>(MathUtils::Wrap(static_cast<std::int32_t>(number + delta), 0, n - 1));
    }
};

}  // namespace qm
