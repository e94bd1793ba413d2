#pragma once
// Sets values described by the type registry from parsed JSON, checking
// every value against its description. Errors go through the context, which
// adds the file and object path.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/assets/AssetValue.h"
#include "engine/reflect/Type.h"

namespace qm {

struct ValueContext {
    // Reports a bad value of the named field; must throw.
    std::function<void(const std::string& field, const std::string& problem)> fail;
    // Resolves a reference value ({"ref": ...} or {"asset": ...}) to an
    // object the handle can hold, or null for JSON null.
    std::function<Object*(const nlohmann::json& value, const Type& wanted, const std::string& field)> resolve;
    // The same for flat values; when set, it is used instead of resolve.
    std::function<Object*(const AssetValue& value, const Type& wanted, const std::string& field)> resolveValue;
};

// Reads one value into target (which points to a value of the described type).
void ReadValue(const ValueDesc& desc, void* target, const AssetValue& value, const std::string& field,
               const ValueContext& context);

// Reads the serialised fields of a registered type from a JSON object. self
// points to a value of that type; an unknown or non-serialised name is an
// error. Field names in errors start with prefix ("Rigidbody.").
void ReadFields(const Type& type, void* self, const AssetValue& fields, const std::string& prefix,
                const ValueContext& context);
// One member of such an object.
void ReadField(const Type& type, void* self, std::string_view name, const AssetValue& value, const std::string& prefix,
               const ValueContext& context);

// The same from nlohmann::json values (copied into flat form first).
void ReadValue(const ValueDesc& desc, void* target, const nlohmann::json& value, const std::string& field,
               const ValueContext& context);
void ReadFields(const Type& type, void* self, const nlohmann::json& fields, const std::string& prefix,
                const ValueContext& context);

// The serialised field of that name on the type or its bases; null if none.
const FieldInfo* FindSerializedField(const Type& type, std::string_view name);

}  // namespace qm
