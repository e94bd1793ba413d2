#pragma once
// Reads the documents JSONSerializer writes back into values, objects and the
// scene objects and components that already exist. It works in sessions like
// the writer: an object behind a shared pointer whose document has "@ID" is
// entered under that number before its fields are read, so a later bare
// number (also one inside its own fields: cycles) gives the very same object.
// Scene objects and components are entered under their "@ID"; fields that
// refer to engine objects are filled when the session ends, from the objects
// read in the same session. The objects read into must outlive the session.
//
// Values are read in place, by their declared kind, in the order of
// JSONShapes::Of that the writer uses; a JSON null leaves a value as it was,
// except that it clears shared pointers and engine-object handles.
//
// Outside text is safe to read: every count, rank and size is checked
// against the text before anything is allocated (sparse layouts may name at
// most MAX_SPARSE_ELEMENTS elements), and "@Type" must name a registered type
// derived from the declared one. Failures throw JSONSerializationException
// (or an exception of the JSON layer) after logging.
//
// Main thread only; registered methods and converters are shared by all
// deserializers for the whole run.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/serialization/JSONSerialization.h"

namespace qm {

class GameObject;
class Component;
class Object;

// Reads json into value, a value of the registered type.
using JSONDeserializationMethod = std::function<void(JSONDeserializer& deserializer, const JSONValuePtr& json, void* value)>;

class JSONDeserializer {
public:
    static constexpr size_t MAX_SPARSE_ELEMENTS = size_t{1} << 20;

    JSONDeserializer() = default;
    JSONDeserializer(const JSONDeserializer&) = delete;
    JSONDeserializer& operator=(const JSONDeserializer&) = delete;

    void BeginDeserialization();
    // Resolves the queued engine-object references. A reference that cannot
    // be resolved is logged and thrown; the session is closed and its maps
    // cleared all the same, so the next BeginDeserialization works.
    void EndDeserialization();
    bool SessionStarted() const { return _deserializationSessionStarted; }
    // Fails outside a session.
    void CheckSession() const;

    // For exactly that type (registers or replaces; an empty method removes it).
    static void AddCustomDeserializationMethod(const Type& type, JSONDeserializationMethod method);

    // Applies a scene-object document to the object, its components and children.
    void LoadGameObjectDataFromJSON(GameObject* gameObject, const JSONObject& json, bool addMissingComponents);
    void LoadComponentDataFromJSON(Component* component, const JSONValuePtr& json);

    // The value read as T; nothing read gives T's default.
    // Engine-object references cannot be read this way (the value is a copy).
    template <class T>
    T Deserialize(const JSONValuePtr& json) {
        T value{};
        ++_intoTemporary;
        try {
            Deserialize(ValueOf<T>(), json, &value);
        } catch (...) {
            --_intoTemporary;
            throw;
        }
        --_intoTemporary;
        return value;
    }
    template <class T>
    T Deserialize(const JSONField& field) { return Deserialize<T>(field.JSONValue()); }
    template <class T>
    T Deserialize(const std::shared_ptr<JSONObject>& json) { return Deserialize<T>(JSONValuePtr(json)); }
    // Value text, parsed first.
    template <class T>
    T Deserialize(std::string_view text) { return Deserialize<T>(JSONValue::FromString(text)); }
    // Reads into value (of the declared kind); false when the JSON is null.
    bool Deserialize(const ValueDesc& declared, const JSONValuePtr& json, void* value);
    // The value dispatch without owner or session check.
    bool DeserializeFieldValue(const ValueDesc& declared, const JSONField& field, void* value);
    // The type's static fields and static properties; no session check.
    void DeserializeStaticFields(const Type& type, const JSONObject& json);

    // The value dispatch: reads field's value into value; false (value left as
    // it was) for a field without value. owner names the object read into for
    // messages and deferred references (null: none).
    bool GetObject(const ValueDesc& declared, const JSONField& field, const Object* ownerObject, void* value,
                   const FieldInfo* fieldInfo, const std::string& ownerText);

    // Collection reading; converter may be null.
    void GetArrayObject(const ValueDesc& array, const JSONValuePtr& json, void* value, CustomJSONSerializer* converter,
                        bool sparse);
    void GetListObject(const ValueDesc& list, const JSONValuePtr& json, void* value, CustomJSONSerializer* converter,
                       bool sparse);
    void GetDictionaryObject(const ValueDesc& dictionary, const JSONValuePtr& json, void* value,
                             CustomJSONSerializer* converter);
    void GetQueueObject(const ValueDesc& queue, const JSONValuePtr& json, void* value, CustomJSONSerializer* converter);
    void DeserializeWithCustomSerializer(const Type& converterType, const ValueDesc& declared, const JSONValuePtr& json,
                                         void* value, JSONFieldMode mode);

    // Enumeration text "Name,number" (or a JSON integer) into an enum value.
    static void GetEnumObject(const ValueDesc& declared, const JSONValuePtr& json, void* value);

    // A deferred assignment of engine objects, resolved at session end.
    class EngineObjectReference {
    public:
        virtual ~EngineObjectReference() = default;
        virtual void Resolve(const std::unordered_map<int32_t, Ref<Object>>& objects) = 0;
    };

private:
    struct ReferenceObject {
        std::shared_ptr<void> owner;
        void* object = nullptr;
        const Type* type = nullptr;
    };

    void ClearSession();
    void Dispatch(const ValueDesc& d, const JSONValuePtr& json, void* value, const FieldInfo* fieldInfo,
                  JSONFieldMode mode);
    void GetReferenceTypeObject(const ValueDesc& d, const JSONValuePtr& json, void* value);
    void InstantiateStruct(const ValueDesc& d, const JSONValuePtr& json, void* value);
    void ReadFields(const Type& type, const JSONObject& json, void* object, bool isStatic);
    // Reads a field value; true when something was assigned.
    bool ReadMember(const Type& walked, const JSONField& field, void* object, const Object* ownerObject, bool isStatic);
    void ReadElement(const ValueDesc& element, const JSONValuePtr& json, void* at, CustomJSONSerializer* converter,
                     const std::string& name);
    void Enter(int32_t id, Object* object);
    void Queue(std::unique_ptr<EngineObjectReference> reference);
    CustomJSONSerializer* Converter(const Type& converterType);
    static bool IsResolvableEngineObjectType(const ValueDesc& d);

    std::unordered_map<int32_t, Ref<Object>> _engineObjectsByID;
    std::deque<std::unique_ptr<EngineObjectReference>> _unresolvedEngineObjectReferences;
    std::unordered_map<int32_t, ReferenceObject> _deserializedReferenceTypeObjects;
    bool _deserializationSessionStarted = false;
    // The property being read, which cannot take deferred references inside it.
    const PropertyInfo* _readingProperty = nullptr;
    // Above 0 while reading into a value that is copied afterwards.
    int _intoTemporary = 0;
    // Every object made in the session lives until its end, so deferred
    // references into it stay valid.
    std::vector<std::shared_ptr<void>> _created;
    // The owner and its text for the deferred references being made.
    const Object* _owner = nullptr;
    std::string _ownerText;
};

}  // namespace qm
