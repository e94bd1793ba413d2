#pragma once
// Objects, scene objects and their components into JSON documents, walking
// their registered fields. It works in sessions: within one session every
// object behind a shared pointer gets a number ("@ID") the first time it is
// written and is written as that bare number after that, so shared objects
// and cycles come back shared; numbers start at 0 in every session. An
// object is numbered before its fields are written.
//
// Declared kinds map to JSON in the order of JSONShape: numbers and text as
// JSON values (unsigned 32-bit values above 2^31 - 1 and 64-bit values as
// their digits in a text), enumerations as "Name,number", vectors,
// quaternions and matrices as texts of floats, collections in their layouts
// (dense or sparse arrays of rank 1 to 3, lists, maps with text keys or
// "@Keys"/"@Values", queues front first), registered structs and shared
// objects as objects of their fields (with "@Type" when the run-time type
// differs from the declared one), engine objects by instance id.
//
// Main thread only; the registered methods and converters are shared by all
// serializers for the whole run.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "framework/serialization/JSONSerialization.h"

namespace qm {

class GameObject;
class Component;

using JSONSerializationMethod = std::function<JSONValuePtr(JSONSerializer& serializer, const void* value)>;

class JSONSerializer {
public:
    enum class LogLevel : int32_t { None = 0, GameObjects = 1, Components = 2, AllValues = 3 };

    struct Config {
        bool SerializeObjectReferences = true;
        bool SerializeGameObjectActiveState = true;
        bool SerializeBehaviourEnabledState = true;
        bool SerializePosition = true;
        bool SerializeRotation = true;
        bool SerializeScale = true;
        bool SerializeGameObjectNames = true;
        bool SerializeTags = false;
        bool SerializeLayers = false;
        bool SerializeRigidbodies = true;
        JSONPolicy DefaultComponentPolicy = JSONPolicy::AllFields;
        JSONPolicy DefaultObjectPolicy = JSONPolicy::AllFields;
    };

    void BeginSerialization() { BeginSerialization(Config{}, LogLevel::None); }
    void BeginSerialization(const Config& config, LogLevel logLevel);
    void EndSerialization();
    void SetConfig(const Config& config) { _config = config; }
    const Config& GetConfig() const { return _config; }

    // For exactly that type (registers or replaces; an empty method removes it).
    static void AddCustomSerializationMethod(const Type& type, JSONSerializationMethod method);

    // Null for no object.
    std::shared_ptr<JSONObject> SerializeGameObject(const GameObject* gameObject, bool includeChildren);
    // Null when the component is skipped.
    JSONValuePtr SerializeComponent(const Component* component);

    // A field of the name holding the value, by its declared kind.
    JSONField Serialize(std::string name, const ValueDesc& declared, const void* value);
    template <class T>
    JSONField Serialize(std::string name, const T& value) { return Serialize(std::move(name), ValueOf<T>(), &value); }
    // The value alone; null for a null value.
    JSONValuePtr Serialize(const ValueDesc& declared, const void* value);
    template <class T>
    JSONValuePtr Serialize(const T& value) { return Serialize(ValueOf<T>(), &value); }
    // The type's static fields under its policy; null under NonSerialized.
    std::shared_ptr<JSONObject> SerializeStaticFields(const Type& type);

    // The value dispatch, the object layout and the collection layouts.
    JSONValuePtr GetJSONValue(const ValueDesc& declared, const void* value, JSONFieldMode mode);
    JSONValuePtr GetArrayJSON(const ValueDesc& array, const void* value, CustomJSONSerializer* converter, bool sparse);
    JSONValuePtr GetListJSON(const ValueDesc& list, const void* value, CustomJSONSerializer* converter, bool sparse);
    std::shared_ptr<JSONObject> GetDictionaryJSON(const ValueDesc& dictionary, const void* value,
                                                  CustomJSONSerializer* converter);
    std::shared_ptr<JSONArrayValue> GetQueueJSON(const ValueDesc& queue, const void* value,
                                                 CustomJSONSerializer* converter);
    JSONValuePtr SerializeWithCustomSerializer(const Type& converterType, const ValueDesc& declared, const void* value,
                                               JSONFieldMode mode);

    static std::string GetVector2JSON(const Vector2& v);
    static std::string GetVector3JSON(const Vector3& v);
    static std::string GetVector4JSON(const Vector4& v);
    static std::string GetQuaternionJSON(const Quaternion& q);
    static std::string GetMatrix4x4JSON(const Matrix4x4& m);

private:
    void CheckSession() const;
    JSONValuePtr Dispatch(const ValueDesc& declared, const void* value, JSONFieldMode mode);
    JSONValuePtr GetObjectJSON(const ValueDesc& declared, const void* value);
    // The fields of object (an instance of runtime) under the policy; "@Type"
    // first when runtime is not declared.
    void GetJSONFieldsViaReflection(JSONObject& out, const Type& declared, const Type& runtime, const void* object,
                                    JSONPolicy policy);
    void WriteFields(JSONObject& out, const Type& walked, const std::vector<const FieldInfo*>& fields,
                     const void* object, JSONPolicy policy, bool isStatic);
    JSONValuePtr Element(const ValueDesc& element, const void* value, CustomJSONSerializer* converter);
    CustomJSONSerializer* Converter(const Type& converterType);
    JSONPolicy PolicyOf(const Type& type, JSONPolicy fallback) const;
    void Log(const std::string& line) const;

    std::unordered_map<const void*, int32_t> _referenceObjectIDs;
    int32_t _nextReferenceObjectID = 0;
    Config _config;
    bool _serializationSessionStarted = false;
    LogLevel _logLevel = LogLevel::None;
};

}  // namespace qm
