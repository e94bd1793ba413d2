#pragma once
// Development support: assertions that raise Exception("Assert failed..."),
// and logging of a collection or of an object's registered fields.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/reflect/Type.h"
#include "framework/collections/ElementText.h"

namespace qm {

class Object;

class DebugUtils {
public:
    using Message = std::optional<std::string>;

    // Each raises Exception with "Assert failed: " + errorMessage when one is
    // given (an empty one too), else its own default text. NaN fails the
    // float conditions.
    static void AssertIsEnumType(const Type* type, const Message& errorMessage = std::nullopt);
    template <class T>
    static void AssertIsEnumType(const Message& errorMessage = std::nullopt) {
        if (!std::is_enum_v<T>) Fail(errorMessage, "Assert failed, Type is not an enum!");
    }
    static void AssertNormalized(float value, const Message& errorMessage = std::nullopt);
    template <class List>
    static void AssertValidIndex(int index, const List& list, const Message& errorMessage = std::nullopt) {
        if (index < 0 || static_cast<size_t>(index) >= std::size(list))
            Fail(errorMessage, "Assert failed, index is invalid: " + std::to_string(index));
    }
    template <class Collection>
    static void AssertNotEmpty(const Collection& collection, const Message& errorMessage = std::nullopt) {
        if (std::size(collection) == 0) Fail(errorMessage, "Assert failed, list is empty.");
    }
    static void AssertInRange(float value, float lowerBound, float upperBound, const Message& errorMessage = std::nullopt);
    static void AssertInRange(int value, int lowerBound, int upperBound, const Message& errorMessage = std::nullopt);

    // One message "a, b, c" (oneLine) or one message per element;
    // "Empty collection." when there are none.
    template <class Collection>
    static void LogCollection(const Collection& collection, bool oneLine = true) {
        std::string buffer;
        bool any = false;
        for (const auto& e : collection) {
            any = true;
            using E = std::decay_t<decltype(e)>;
            if (oneLine)
                buffer += TextForm<E>::Of(e) + ", ";
            else
                Debug::Log(TextForm<E>::Of(e));
        }
        if (!any)
            Debug::Log("Empty collection.");
        else if (oneLine)
            Debug::Log(buffer.substr(0, buffer.size() - 2));
    }

    // The object's name, then "field: value" for each of its non-public
    // registered fields (engine-object base fields left out), one message.
    // "Null" for a missing object.
    static void LogFields(const Object* obj, bool includeDelegates = false);
    static void LogFields(const Object* obj, const std::vector<std::string>& fieldNames);
    // Plain registered values: the type and a pointer to the value.
    static void LogFields(const Type& type, const void* obj, bool includeDelegates = false);
    static void LogFields(const Type& type, const void* obj, const std::vector<std::string>& fieldNames);
    // An engine object's name; for other values their type's short name.
    static std::string GetObjectName(const Object* obj);
    static std::string GetObjectName(const Type& type, const void* obj);
    // The text of a registered field's current value ("" when missing).
    static std::string FieldValueText(const FieldInfo& field, const void* declaringSelf);

private:
    [[noreturn]] static void Fail(const Message& errorMessage, const std::string& defaultMessage);
};

}  // namespace qm
