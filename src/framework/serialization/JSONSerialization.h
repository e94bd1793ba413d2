#pragma once
// What the JSON serializer and its reader share: field policies, the marks
// that steer them, the extension points (converters, self-writing objects)
// and the order in which a declared value kind is matched to its JSON form.
#include <exception>
#include <memory>
#include <unordered_map>
#include <string>

#include "engine/base/Exceptions.h"
#include "engine/reflect/Type.h"
#include "framework/serialization/JSON.h"

namespace qm {

class JSONSerializer;
class JSONDeserializer;

// Which fields of a type are written.
enum class JSONPolicy : int32_t {
    AllFields = 0,
    MarkedFieldsOnly = 1,
    PublicAndSerializedFieldsOnly = 2,
    NoFields = 3,
    NonSerialized = 4,
};
QM_DECLARE_ENUM(JSONPolicy)

enum class JSONFieldMode : int32_t { Default = 0, SparseArray = 1 };
QM_DECLARE_ENUM(JSONFieldMode)

// On a type: its policy over the session's default (the type's own mark only).
struct JSONPolicyAttribute : Attribute {
    explicit JSONPolicyAttribute(JSONPolicy policy) : Policy(policy) {}
    JSONPolicy Policy;
};

// On a field: a converter (a registered class derived from
// CustomJSONSerializer) or a mode.
struct JSONFieldAttribute : Attribute {
    explicit JSONFieldAttribute(const Type& customSerializerType) : CustomSerializerType(&customSerializerType) {}
    explicit JSONFieldAttribute(JSONFieldMode mode) : Mode(mode) {}
    const Type* CustomSerializerType = nullptr;
    JSONFieldMode Mode = JSONFieldMode::Default;
};

// On a field: kept out under AllFields.
struct NonJSONFieldAttribute : Attribute {};

// Misuse of a session and shapes that cannot be written or read.
class JSONSerializationException : public Exception {
public:
    explicit JSONSerializationException(const std::string& message, std::exception_ptr inner = nullptr)
        : Exception(message), _inner(std::move(inner)) {}
    const std::exception_ptr& InnerException() const { return _inner; }

private:
    std::exception_ptr _inner;
};

// Objects that write and read themselves. A class registers the interface
// with Implements<ICustomJSONSerializable>().
class ICustomJSONSerializable {
    QM_TYPE_POLY(ICustomJSONSerializable, NoBase)
public:
    virtual ~ICustomJSONSerializable() = default;
    virtual JSONValuePtr Serialize(JSONSerializer& serializer) const = 0;
    virtual void Deserialize(JSONDeserializer& deserializer, const JSONValuePtr& value) = 0;
};

// A converter named by a field's JSONFieldAttribute: a registered class with
// a parameterless constructor; one instance per converter type is kept.
// declared describes the value, which points to a value of that kind.
class CustomJSONSerializer {
    QM_TYPE_POLY(CustomJSONSerializer, NoBase)
public:
    virtual ~CustomJSONSerializer() = default;
    virtual JSONValuePtr Serialize(JSONSerializer& serializer, const ValueDesc& declared, const void* value) = 0;
    virtual void Deserialize(JSONDeserializer& deserializer, const ValueDesc& declared, const JSONValuePtr& json,
                             void* value) = 0;
};

// One converter instance per converter type, made on first use with its
// parameterless constructor and kept for the whole run.
class ConverterTable {
public:
    // Fails when the type is no CustomJSONSerializer that can be made.
    CustomJSONSerializer* Get(const Type& converterType);

private:
    struct Entry {
        std::shared_ptr<void> owner;
        CustomJSONSerializer* converter = nullptr;
    };
    std::unordered_map<const Type*, Entry> _entries;
};

// The JSON form of a declared value, in the order both the writer and the
// reader test them (the first that fits decides).
enum class JSONShape : uint8_t {
    Bool, Float, Int, Text, Enum, Vector4, Vector3, Vector2, Matrix4x4, Quaternion, DateTime,
    SmallInt,     // signed byte, UTF-16 character
    Double,       // written as its text
    UInt32,       // an integer; above 2^31 - 1 the digits as text
    LongText,     // 64-bit signed and unsigned as digit text
    ShortInt,     // 16-bit signed and unsigned
    Array,        // fixed-size lists (rank 1) and rectangular arrays (ranks 2 and 3)
    ScriptableEnum,
    List, Dictionary, Queue,
    Method,       // a registered serialization method for the exact type
    Object,       // registered structs, objects behind shared pointers and other engine values
    EngineObject, // a reference to an engine object: its instance id
};

namespace JSONShapes {
// The shape of a declared value; methods is whether a serialization method
// is registered for the declared type.
JSONShape Of(const ValueDesc& declared, bool hasMethod);
// The engine's own base classes, where the walk over a script's fields stops:
// their registered fields (the enabled switch, ...) belong to the engine.
bool IsEngineBase(const Type& type);
// The declared type's name for messages ("List<System.Int32>", ...).
std::string TypeText(const ValueDesc& declared);
}  // namespace JSONShapes

}  // namespace qm
