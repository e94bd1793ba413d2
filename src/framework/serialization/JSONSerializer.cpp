/*
 * Builds a tree of JSON values from game objects, their components, static fields and any value
 * that reflection can describe. A session must be open: BeginSerialization stores the settings and
 * restarts the reference numbers, the writing calls throw without it, and EndSerialization closes
 * it. A value passes from GetJSONValue to Dispatch, which asks JSONShapes::Of for its form;
 * containers and objects then come back to GetJSONValue for their parts through Element and
 * WriteFields. Null stays a null pointer or a field without a value all the way. Registered
 * methods and converters live in tables shared by all serializers, while reference numbers last
 * for one session.
 */
#include "framework/serialization/JSONSerializer.h"

#include <charconv>
#include <limits>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/EngineValues.h"
#include "framework/math/ValuePairs.h"
#include "framework/runtime/ScriptableEnum.h"

namespace qm {

namespace {

const char* const SESSION_OPEN =
    "JSON serialization session already started. Are you sure EndSerialization() was properly called after the last "
    "session?";
const char* const SESSION_NEVER_STARTED =
    "JSON serialization session was never started. Are you sure EndSerialization() hasn't already been called and "
    "that a session was properly started?";
const char* const SESSION_NOT_STARTED =
    "JSON serialization session not started! Make sure you call BeginSerialization() before you start serializing "
    "and EndSerialization() when you are finished.";

// The table is a function-local static, so it exists from the first call on, even when a method is
// registered during static initialization. Keys are Type addresses: a method serves exactly that
// type and is not found for classes derived from it.
std::unordered_map<const Type*, JSONSerializationMethod>& CustomSerializationMethods() {
    static std::unordered_map<const Type*, JSONSerializationMethod> methods;
    return methods;
}

// Shared by all serializer instances and not touched by the start or end of a session, so a
// converter that keeps state carries it from field to field and from session to session.
ConverterTable& CustomSerializers() {
    static ConverterTable converters;
    return converters;
}

// The cast is unchecked. The caller must have chosen T from the ValueDesc kind, since a wrong T
// reads the wrong bytes without an error.
template <class T>
const T& As(const void* p) {
    return *static_cast<const T*>(p);
}

// std::to_chars ignores the locale and gives a floating-point number the shortest text that reads
// back to the same value. The buffer holds the longest results here, 20 characters for a 64-bit
// integer and 24 for a double.
template <class T>
std::string Digits(T value) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

JSONValuePtr Int(int32_t v) { return std::make_shared<JSONIntValue>(v); }
JSONValuePtr Text(std::string v) { return std::make_shared<JSONStringValue>(std::move(v)); }
JSONValuePtr Float(float v) { return std::make_shared<JSONFloatValue>(v); }

// Reads the enum with the width it is stored in; a wider read would take in neighbouring bytes.
// Kinds not listed are read as a 32-bit integer.
int64_t EnumNumber(const ValueDesc& d, const void* p) {
    switch (d.type->EnumUnderlying()) {
        case ValueKind::Int8: return As<int8_t>(p);
        case ValueKind::UInt8: return As<uint8_t>(p);
        case ValueKind::Int16: return As<int16_t>(p);
        case ValueKind::UInt16: return As<uint16_t>(p);
        case ValueKind::UInt32: return As<uint32_t>(p);
        case ValueKind::Int64: return As<int64_t>(p);
        case ValueKind::UInt64: return static_cast<int64_t>(As<uint64_t>(p));
        default: return As<int32_t>(p);
    }
}

// The value's text for log lines.
std::string ValueText(const ValueDesc& d, const void* p) {
    // Runs while errors are being reported, for values that may be null, so the null test has to
    // come before the casts.
    if (!p) return "null";
    switch (d.kind) {
        case ValueKind::Bool: return As<bool>(p) ? "True" : "False";
        case ValueKind::Int8: return Digits(int{As<int8_t>(p)});
        case ValueKind::UInt8: return Digits(int{As<uint8_t>(p)});
        case ValueKind::Int16: return Digits(As<int16_t>(p));
        case ValueKind::UInt16: return Digits(As<uint16_t>(p));
        case ValueKind::Int32: return Digits(As<int32_t>(p));
        case ValueKind::UInt32: return Digits(As<uint32_t>(p));
        case ValueKind::Int64: return Digits(As<int64_t>(p));
        case ValueKind::UInt64: return Digits(As<uint64_t>(p));
        case ValueKind::Float: return Digits(As<float>(p));
        case ValueKind::Double: return Digits(As<double>(p));
        case ValueKind::String: return As<std::string>(p);
        case ValueKind::Enum: return d.type->EnumName(EnumNumber(d, p));
        case ValueKind::ObjectRef: {
            const Object* o = d.ref->get(p);
            return o ? o->ToString() : "null";
        }
        // Gives the class name of the object held, without walking its fields, which keeps the log
        // line short and cannot loop through objects that point at each other.
        case ValueKind::Shared: {
            const Type* t = d.shared->runtimeType(p);
            return t ? t->FullName() : "null";
        }
        default: return d.type ? d.type->FullName() : "value";
    }
}


// Whether a declared value holds nothing (an empty shared pointer, a null or
// destroyed engine object).
bool IsNull(const ValueDesc& d, const void* p) {
    if (!p) return true;
    if (d.kind == ValueKind::Shared) return d.shared->runtimeType(p) == nullptr;
    if (d.kind == ValueKind::ObjectRef) return d.ref->get(p) == nullptr;
    // The remaining kinds always count as present: an empty string or an empty list is written as
    // an empty value, not as null.
    return false;
}

// The total over all ranks: a 2 by 3 array has 6 elements, and a single zero length makes the
// count 0. Kinds other than Array are read through d.list, so the descriptor must be one of the
// two.
size_t ElementCount(const ValueDesc& d, const void* p) {
    if (d.kind == ValueKind::Array) {
        size_t n = 1;
        for (int k = 0; k < d.array->rank; ++k) n *= static_cast<size_t>(d.array->length(p, k));
        return n;
    }
    return d.list->size(p);
}

// The index i is flat and runs from 0 to ElementCount - 1 for every rank. The const_cast is there
// for the accessors' signature; the callers here only read through the result.
void* ElementAt(const ValueDesc& d, const void* p, size_t i) {
    void* m = const_cast<void*>(p);
    return d.kind == ValueKind::Array ? d.array->at(m, i) : d.list->at(m, i);
}

// A fixed-size list reports rank 1, which lets GetArrayJSON handle it together with real arrays.
int Rank(const ValueDesc& d) { return d.kind == ValueKind::Array ? d.array->rank : 1; }

// A 2 by 3 array gives "2,3". This reads d.array, so it needs the Array kind; GetArrayJSON calls
// it only when the rank is not 1, which Rank reports for arrays alone.
std::string Dimensions(const ValueDesc& d, const void* p) {
    std::string text;
    for (int k = 0; k < d.array->rank; ++k) {
        if (k > 0) text += ',';
        text += Digits(d.array->length(p, k));
    }
    return text;
}

// The interface of a self-writing object, or null.
const ICustomJSONSerializable* SelfWriting(const Type& type, const void* object) {
    // The two arguments belong together: object must be the address of an instance of type itself,
    // not of one of its base parts, because the interface is located starting from that type.
    return static_cast<const ICustomJSONSerializable*>(
        type.AsInterface(const_cast<void*>(object), TypeOf<ICustomJSONSerializable>()));
}

// C#-style field objects for the engine values the dispatch has no text for.
std::shared_ptr<JSONObject> EngineValueObject(const ValueDesc& d, const void* p) {
    auto o = std::make_shared<JSONObject>();
    switch (d.kind) {
        case ValueKind::Color: {
            const auto& c = As<Color>(p);
            o->AppendField(JSONField("r", c.r));
            o->AppendField(JSONField("g", c.g));
            o->AppendField(JSONField("b", c.b));
            o->AppendField(JSONField("a", c.a));
            break;
        }
        case ValueKind::Color32: {
            const auto& c = As<Color32>(p);
            // Widening to int32_t selects the integer field, so a channel appears as a number such
            // as 255. The braces make the compiler refuse a narrowing conversion.
            o->AppendField(JSONField("r", int32_t{c.r}));
            o->AppendField(JSONField("g", int32_t{c.g}));
            o->AppendField(JSONField("b", int32_t{c.b}));
            o->AppendField(JSONField("a", int32_t{c.a}));
            break;
        }
        case ValueKind::Vector2Int: {
            const auto& v = As<Vector2Int>(p);
            o->AppendField(JSONField("m_X", v.x));
            o->AppendField(JSONField("m_Y", v.y));
            break;
        }
        case ValueKind::Vector3Int: {
            const auto& v = As<Vector3Int>(p);
            o->AppendField(JSONField("m_X", v.x));
            o->AppendField(JSONField("m_Y", v.y));
            o->AppendField(JSONField("m_Z", v.z));
            break;
        }
        case ValueKind::Rect: {
            const auto& r = As<Rect>(p);
            o->AppendField(JSONField("m_XMin", r.x));
            o->AppendField(JSONField("m_YMin", r.y));
            o->AppendField(JSONField("m_Width", r.width));
            o->AppendField(JSONField("m_Height", r.height));
            break;
        }
        case ValueKind::Bounds: {
            const auto& b = As<Bounds>(p);
            // Both parts are stored as comma-separated text, the same form a Vector3 value has
            // elsewhere, and not as nested objects.
            o->AppendField(JSONField("m_Center", JSONSerializer::GetVector3JSON(b.center)));
            o->AppendField(JSONField("m_Extents", JSONSerializer::GetVector3JSON(b.extents)));
            break;
        }
        default: break;  // curves have no fields of their own
    }
    return o;
}

}  // namespace

namespace JSONShapes {

// The kind is tested first, and hasMethod only matters for engine object references, structs and
// the kinds left to the default branch. A method registered for Vector3, say, is therefore not
// used. The reader relies on the same choice, so a changed mapping alters what both sides expect.
JSONShape Of(const ValueDesc& d, bool hasMethod) {
    switch (d.kind) {
        case ValueKind::Bool: return JSONShape::Bool;
        case ValueKind::Float: return JSONShape::Float;
        case ValueKind::Int32:
        case ValueKind::UInt8: return JSONShape::Int;
        case ValueKind::String: return JSONShape::Text;
        case ValueKind::Enum: return JSONShape::Enum;
        case ValueKind::Vector4: return JSONShape::Vector4;
        case ValueKind::Vector3: return JSONShape::Vector3;
        case ValueKind::Vector2: return JSONShape::Vector2;
        case ValueKind::Matrix4x4: return JSONShape::Matrix4x4;
        case ValueKind::Quaternion: return JSONShape::Quaternion;
        case ValueKind::Int8: return JSONShape::SmallInt;
        case ValueKind::Double: return JSONShape::Double;
        case ValueKind::UInt32: return JSONShape::UInt32;
        case ValueKind::Int64:
        case ValueKind::UInt64: return JSONShape::LongText;
        case ValueKind::Int16: return JSONShape::ShortInt;
        // Characters and 16-bit unsigned numbers share one kind, and only the registered type
        // tells them apart.
        case ValueKind::UInt16: return d.type == &TypeOf<char16_t>() ? JSONShape::SmallInt : JSONShape::ShortInt;
        case ValueKind::Array: return JSONShape::Array;
        // A list with a fixedSize of 4 takes the array form, and one with 0 is a growing list. In
        // the sparse form the two use different field names, so this choice is visible in the
        // output.
        case ValueKind::List: return d.list->fixedSize != 0 ? JSONShape::Array : JSONShape::List;
        case ValueKind::Dictionary: return JSONShape::Dictionary;
        case ValueKind::Queue: return JSONShape::Queue;
        case ValueKind::ObjectRef:
            // Tested before hasMethod, so a method registered for a class derived from
            // ScriptableEnum does not replace its text form.
            if (TypeOf<ScriptableEnum>().IsAssignableFrom(d.type)) return JSONShape::ScriptableEnum;
            return hasMethod ? JSONShape::Method : JSONShape::EngineObject;
        case ValueKind::Struct:
            // DateTime is a struct to reflection and has to be picked out here, or it would be
            // walked field by field or handed to a registered method.
            if (d.type == &TypeOf<DateTime>()) return JSONShape::DateTime;
            return hasMethod ? JSONShape::Method : JSONShape::Object;
        // Takes in shared pointers and the engine values without a text form, such as Color or
        // Bounds; GetObjectJSON separates them again.
        default: return hasMethod ? JSONShape::Method : JSONShape::Object;
    }
}

// Containers without a registered type are named from their parts, recursively. The rank of an
// array is not shown: a 2 by 3 array of System.Int32 also reads "System.Int32[]".
std::string TypeText(const ValueDesc& d) {
    if (d.type) return d.type->FullName();
    switch (d.kind) {
        case ValueKind::List: return "List<" + TypeText(*d.element) + ">";
        case ValueKind::Queue: return "Queue<" + TypeText(*d.element) + ">";
        case ValueKind::Array: return TypeText(*d.element) + "[]";
        case ValueKind::Dictionary: return "Dictionary<" + TypeText(*d.key) + ", " + TypeText(*d.element) + ">";
        default: return "value";
    }
}

// Compares addresses, so only these five types match, not the classes derived from them. A walk
// towards the bases ends at the first match, which also leaves out whatever lies above it.
bool IsEngineBase(const Type& t) {
    return &t == &TypeOf<Object>() || &t == &TypeOf<Component>() || &t == &TypeOf<Behaviour>() ||
           &t == &TypeOf<ScriptBehaviour>() || &t == &TypeOf<ScriptableObject>();
}

}  // namespace JSONShapes

using JSONShapes::TypeText;

// A second call without EndSerialization between them throws and leaves the running session as it
// was. An exception during writing does not close the session, so the caller must still end it
// before starting the next.
void JSONSerializer::BeginSerialization(const Config& config, LogLevel logLevel) {
    if (_serializationSessionStarted) throw JSONSerializationException(SESSION_OPEN);
    _config = config;
    // The table is keyed by object identity, and objects of an earlier session may be gone with
    // their identities in use again. Clearing it also makes the numbers start from 0 in each
    // session.
    _referenceObjectIDs.clear();
    _nextReferenceObjectID = 0;
    _serializationSessionStarted = true;
    _logLevel = logLevel;
}

// Only the flag is lowered. The settings and reference numbers stay in place until the next
// BeginSerialization replaces them.
void JSONSerializer::EndSerialization() {
    if (!_serializationSessionStarted) throw JSONSerializationException(SESSION_NEVER_STARTED);
    _serializationSessionStarted = false;
}

void JSONSerializer::CheckSession() const {
    if (!_serializationSessionStarted) throw JSONSerializationException(SESSION_NOT_STARTED);
}

// Registering again replaces the earlier method, and passing an empty one removes it, so the table
// holds no empty entries that Dispatch could call. No session is needed.
void JSONSerializer::AddCustomSerializationMethod(const Type& type, JSONSerializationMethod method) {
    if (method) CustomSerializationMethods()[&type] = std::move(method);
    else CustomSerializationMethods().erase(&type);
}

void JSONSerializer::Log(const std::string& line) const { Debug::Log(line); }

// A mark on the type wins over the session's default for components or objects, which the caller
// passes as fallback.
JSONPolicy JSONSerializer::PolicyOf(const Type& type, JSONPolicy fallback) const {
    const auto* mark = type.GetAttribute<JSONPolicyAttribute>();
    return mark ? mark->Policy : fallback;
}

// The session is checked before the null test, so a call outside a session throws even for a null
// object. Each switch in the settings decides about one field, while "@Components" is written even
// when it is empty.
std::shared_ptr<JSONObject> JSONSerializer::SerializeGameObject(const GameObject* gameObject, bool includeChildren) {
    CheckSession();
    if (!gameObject) return nullptr;
    if (_logLevel >= LogLevel::GameObjects) Log("GameObject: " + gameObject->name());
    auto doc = std::make_shared<JSONObject>();
    if (_config.SerializeGameObjectNames) doc->AppendField(JSONField("@Name", gameObject->name()));
    if (_config.SerializeObjectReferences) doc->AppendField(JSONField("@ID", gameObject->GetInstanceID()));
    if (_config.SerializeTags) doc->AppendField(JSONField("@Tag", gameObject->tag()));
    if (_config.SerializeLayers) doc->AppendField(JSONField("@Layer", gameObject->layer()));
    if (_config.SerializeGameObjectActiveState) doc->AppendField(JSONField("@Enabled", gameObject->activeSelf()));
    // Components that give no JSON are left out, so a position in this array need not match the
    // position on the game object.
    JSONElements components;
    for (const Component* c : gameObject->components())
        if (JSONValuePtr d = SerializeComponent(c)) components.push_back(std::move(d));
    doc->AppendField(JSONField("@Components", std::move(components)));
    const Transform* t = gameObject->transform();
    // The recursion takes in the whole subtree, one entry per child in child order. "@Children" is
    // absent when there are none.
    if (includeChildren && t->childCount() > 0) {
        JSONElements children;
        for (int i = 0; i < t->childCount(); ++i) children.push_back(SerializeGameObject(t->GetChild(i)->gameObject(), true));
        doc->AppendField(JSONField("@Children", std::move(children)));
    }
    return doc;
}

// Null means there is nothing to write: no component, a kind switched off by the settings, a
// NonSerialized script, a class not handled here, or a result with no content beyond its type.
JSONValuePtr JSONSerializer::SerializeComponent(const Component* component) {
    CheckSession();
    if (!component) return nullptr;
    const Type& type = component->GetType();
    if (_logLevel >= LogLevel::Components) Log("Component: " + type.Name());
    // Reflection works on the untyped address of an object of exactly this type. A Component
    // pointer can differ from that address when a class has several bases, so it is converted and
    // not merely cast to void.
    const void* self = type.FromObject(const_cast<Component*>(component));
    // Comes before the settings and policies, so a self-writing component ignores them, and its
    // result is returned as it is, without the field count test at the end.
    if (const auto* custom = SelfWriting(type, self)) return custom->Serialize(*this);

    auto doc = std::make_shared<JSONObject>();
    // Called by each branch only once it is certain to write, which keeps "@Type" first and "@ID"
    // second in every component written here.
    auto head = [&] {
        doc->AppendField(JSONField("@Type", type.FullName()));
        if (_config.SerializeObjectReferences) doc->AppendField(JSONField("@ID", component->GetInstanceID()));
    };
    // An exact type match. With position, rotation and scale all switched off nothing would follow
    // the head, so the component is dropped at once.
    if (&type == &TypeOf<Transform>()) {
        if (!_config.SerializePosition && !_config.SerializeRotation && !_config.SerializeScale) return nullptr;
        const auto* t = static_cast<const Transform*>(component);
        head();
        if (_config.SerializePosition) doc->AppendField(JSONField("localPosition", GetVector3JSON(t->localPosition())));
        if (_config.SerializeRotation) doc->AppendField(JSONField("localRotation", GetQuaternionJSON(t->localRotation())));
        if (_config.SerializeScale) doc->AppendField(JSONField("localScale", GetVector3JSON(t->localScale())));
    } else if (&type == &TypeOf<Rigidbody>()) {
        if (!_config.SerializeRigidbodies) return nullptr;
        const auto* body = static_cast<const Rigidbody*>(component);
        head();
        doc->AppendField(JSONField("mass", body->mass()));
        doc->AppendField(JSONField("isKinematic", body->isKinematic()));
        doc->AppendField(JSONField("linearDamping", body->linearDamping()));
        doc->AppendField(JSONField("angularDamping", body->angularDamping()));
        doc->AppendField(JSONField("linearVelocity", GetVector3JSON(body->linearVelocity())));
        doc->AppendField(JSONField("angularVelocity", GetVector3JSON(body->angularVelocity())));
    } else if (const auto* script = dynamic_cast<const ScriptBehaviour*>(component)) {
        const JSONPolicy policy = PolicyOf(type, _config.DefaultComponentPolicy);
        if (policy == JSONPolicy::NonSerialized) return nullptr;
        head();
        if (_config.SerializeBehaviourEnabledState) doc->AppendField(JSONField("@Enabled", script->enabled()));
        // Passing the same type as declared and runtime keeps GetJSONFieldsViaReflection from
        // adding a second "@Type" after the one written by head.
        if (policy != JSONPolicy::NoFields) GetJSONFieldsViaReflection(*doc, type, type, self, policy);
    } else {
        return nullptr;
    }
    // A lone "@Type" says nothing, so the component is dropped. With SerializeObjectReferences on,
    // "@ID" makes the count 2, and a script without written fields is kept because other values
    // may refer to it.
    return doc->FieldCount() <= 1 ? nullptr : doc;
}

JSONField JSONSerializer::Serialize(std::string name, const ValueDesc& declared, const void* value) {
    if (_logLevel >= LogLevel::AllValues) Log("Field: " + name);
    if (IsNull(declared, value)) {
        // The null path never reaches GetJSONValue, which holds the usual check, so the session is
        // tested here to fail alike for null and non-null values.
        CheckSession();
        return JSONField(std::move(name));
    }
    return JSONField(std::move(name), GetJSONValue(declared, value, JSONFieldMode::Default));
}

JSONValuePtr JSONSerializer::Serialize(const ValueDesc& declared, const void* value) {
    if (IsNull(declared, value)) {
        CheckSession();
        return nullptr;
    }
    return GetJSONValue(declared, value, JSONFieldMode::Default);
}

// Uses the object policy, not the component one. NonSerialized gives null, while NoFields gives an
// empty object, because WriteFields then admits nothing.
std::shared_ptr<JSONObject> JSONSerializer::SerializeStaticFields(const Type& type) {
    CheckSession();
    const JSONPolicy policy = PolicyOf(type, _config.DefaultObjectPolicy);
    if (policy == JSONPolicy::NonSerialized) return nullptr;
    auto doc = std::make_shared<JSONObject>();
    if (_logLevel >= LogLevel::AllValues) Log("Get Fields via Reflection: " + type.FullName());
    std::vector<const FieldInfo*> fields;
    // Goes from the type up through its bases, so its own fields come before inherited ones. A
    // type that is itself an engine base yields no fields.
    for (const Type* t = &type; t && !JSONShapes::IsEngineBase(*t); t = t->BaseType())
        for (const FieldInfo& f : t->StaticFields()) fields.push_back(&f);
    WriteFields(*doc, type, fields, nullptr, policy, true);
    return doc;
}

// Expects a value that IsNull has already ruled out as null; Dispatch reads through the pointer
// without asking again.
JSONValuePtr JSONSerializer::GetJSONValue(const ValueDesc& declared, const void* value, JSONFieldMode mode) {
    CheckSession();
    if (_logLevel >= LogLevel::Components) Log("Value: " + ValueText(declared, value));
    // The bare throw passes on the original exception with its type. Since nested values come
    // through here too, a failure deep inside is logged once per enclosing value, innermost first.
    try {
        return Dispatch(declared, value, mode);
    } catch (const JSONSerializationException&) {
        Debug::LogError("Couldn't serialize value.\n\nType: " + TypeText(declared) + "\nValue: " + ValueText(declared, value));
        throw;
    } catch (const std::exception&) {
        Debug::LogError("Couldn't serialize value.\n\nType: " + TypeText(declared) + "\nValue: " + ValueText(declared, value));
        throw;
    }
}

JSONValuePtr JSONSerializer::Dispatch(const ValueDesc& d, const void* p, JSONFieldMode mode) {
    const auto& methods = CustomSerializationMethods();
    // Containers may have no registered type, and then there is nothing to look up. The end
    // iterator stands for no method in both cases.
    const auto method = d.type ? methods.find(d.type) : methods.end();
    const bool sparse = mode == JSONFieldMode::SparseArray;
    switch (JSONShapes::Of(d, method != methods.end())) {
        case JSONShape::Bool: return std::make_shared<JSONBooleanValue>(As<bool>(p));
        case JSONShape::Float: return Float(As<float>(p));
        case JSONShape::Int: return Int(d.kind == ValueKind::UInt8 ? int32_t{As<uint8_t>(p)} : As<int32_t>(p));
        case JSONShape::Text: return Text(As<std::string>(p));
        case JSONShape::Enum: {
            const int64_t number = EnumNumber(d, p);
            // Name and number go into one text, so an enumerator called AllFields with the value 0
            // becomes "AllFields,0".
            return Text(d.type->EnumName(number) + "," + Digits(static_cast<int32_t>(number)));
        }
        case JSONShape::Vector4: return Text(GetVector4JSON(As<Vector4>(p)));
        case JSONShape::Vector3: return Text(GetVector3JSON(As<Vector3>(p)));
        case JSONShape::Vector2: return Text(GetVector2JSON(As<Vector2>(p)));
        case JSONShape::Matrix4x4: return Text(GetMatrix4x4JSON(As<Matrix4x4>(p)));
        case JSONShape::Quaternion: return Text(GetQuaternionJSON(As<Quaternion>(p)));
        case JSONShape::DateTime: return Text(Digits(As<DateTime>(p).ToBinary()));
        case JSONShape::SmallInt:
            return Int(d.kind == ValueKind::Int8 ? int32_t{As<int8_t>(p)} : int32_t{As<char16_t>(p)});
        // JSONFloatValue is built from a float and would lose digits, so a double is kept as text
        // that reads back to the same value.
        case JSONShape::Double: return Text(Digits(As<double>(p)));
        // 2147483647 is written as a number and 2147483648 as a string, so whoever reads the field
        // has to accept both forms.
        case JSONShape::UInt32: {
            const uint32_t v = As<uint32_t>(p);
            // Above the integer range the digits stay integral as text.
            if (v > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return Text(Digits(v));
            return Int(static_cast<int32_t>(v));
        }
        case JSONShape::LongText: return Text(d.kind == ValueKind::Int64 ? Digits(As<int64_t>(p)) : Digits(As<uint64_t>(p)));
        case JSONShape::ShortInt: return Int(d.kind == ValueKind::Int16 ? int32_t{As<int16_t>(p)} : int32_t{As<uint16_t>(p)});
        case JSONShape::Array: return GetArrayJSON(d, p, nullptr, sparse);
        // The text is the GUID, a comma and then the name.
        case JSONShape::ScriptableEnum: {
            const auto* value = dynamic_cast<const ScriptableEnum*>(d.ref->get(p));
            if (!value) return nullptr;
            return Text(value->GUID() + "," + value->name());
        }
        case JSONShape::List: return GetListJSON(d, p, nullptr, sparse);
        case JSONShape::Dictionary: return GetDictionaryJSON(d, p, nullptr);
        case JSONShape::Queue: return GetQueueJSON(d, p, nullptr);
        // The iterator is valid here, because JSONShapes::Of returns Method only when it was told
        // that one exists.
        case JSONShape::Method: return method->second(*this, p);
        case JSONShape::Object: return GetObjectJSON(d, p);
        // Only the number is written, never the content of the object. With references switched
        // off the result is null, just as for a missing object, and sparse lists then skip it.
        case JSONShape::EngineObject: {
            const Object* o = d.ref->get(p);
            if (!_config.SerializeObjectReferences || !o) return nullptr;
            return Int(o->GetInstanceID());
        }
    }
    // Each JSONShape has a case above that returns or throws, so this is reached only by a value
    // outside them. Leaving out a default branch lets the compiler warn when a new shape has no
    // case.
    throw JSONSerializationException("Cannot serialize a value of type " + TypeText(d));
}

// Serves three groups: engine values with a fixed set of fields, structs held in place, and
// objects behind shared pointers. Only the last can differ from their declared type and take part
// in reference numbering.
JSONValuePtr JSONSerializer::GetObjectJSON(const ValueDesc& d, const void* p) {
    if (d.kind != ValueKind::Struct && d.kind != ValueKind::Shared) {
        if (d.kind == ValueKind::AnimationCurve || d.kind == ValueKind::ObjectRef)
            throw JSONSerializationException("Cannot serialize a value of type " + TypeText(d));
        return EngineValueObject(d, p);
    }
    const Type& declared = *d.type;
    const Type* runtime = d.kind == ValueKind::Shared ? d.shared->runtimeType(p) : &declared;
    if (!runtime) return nullptr;
    const void* object = d.kind == ValueKind::Shared ? d.shared->object(p) : p;
    // The policy comes from the declared type, so a mark on a derived class has no effect while
    // the object is held through a pointer to its base. The interface test below uses the runtime
    // type instead.
    const JSONPolicy policy = PolicyOf(declared, _config.DefaultObjectPolicy);
    if (policy == JSONPolicy::NonSerialized) return nullptr;
    // Placed before the reference table, so self-writing objects get no "@ID" here and write
    // themselves anew each time they are met.
    if (const auto* custom = SelfWriting(*runtime, object)) return custom->Serialize(*this);

    auto doc = std::make_shared<JSONObject>();
    // The first object gets 0 and the next 1; meeting the first again writes just the number 0.
    // These numbers are counted per session and are not the instance ids that components carry
    // under the same key. With references off, a shared object is written in full at each place,
    // so the objects must not form a cycle.
    if (d.kind == ValueKind::Shared && _config.SerializeObjectReferences) {
        const void* identity = d.shared->identity(p);
        if (const auto it = _referenceObjectIDs.find(identity); it != _referenceObjectIDs.end()) return Int(it->second);
        const int32_t id = _nextReferenceObjectID++;
        // Entered before its fields, so an object reached again from them is written as its number.
        _referenceObjectIDs.emplace(identity, id);
        doc->AppendField(JSONField("@ID", id));
    }
    // Under NoFields the object itself is still written, holding at most its "@ID".
    if (policy != JSONPolicy::NoFields) GetJSONFieldsViaReflection(*doc, declared, *runtime, object, policy);
    return doc;
}

void JSONSerializer::GetJSONFieldsViaReflection(JSONObject& out, const Type& declared, const Type& runtime,
                                                const void* object, JSONPolicy policy) {
    if (_logLevel >= LogLevel::AllValues) Log("Get Fields via Reflection: " + runtime.FullName());
    // Written only when the object's class differs from the declared one, since the declared type
    // is not enough to make the right object again in that case.
    if (&runtime != &declared) out.AppendField(JSONField("@Type", runtime.FullName()));
    std::vector<const FieldInfo*> fields;
    for (const Type* t = &runtime; t && !JSONShapes::IsEngineBase(*t); t = t->BaseType())
        for (const FieldInfo& f : t->Fields()) fields.push_back(&f);
    WriteFields(out, runtime, fields, object, policy, false);
}

// Applies the policy to fields already collected, in the given order. For static fields object is
// null and walked only serves the messages.
void JSONSerializer::WriteFields(JSONObject& out, const Type& walked, const std::vector<const FieldInfo*>& fields,
                                 const void* object, JSONPolicy policy, bool isStatic) {
    for (const FieldInfo* f : fields) {
        bool admitted = false;
        // NonJSONFieldAttribute counts under AllFields alone; the other policies do not look at
        // it. NoFields and NonSerialized fall to the default branch and admit nothing.
        switch (policy) {
            case JSONPolicy::AllFields: admitted = !f->HasAttribute<NonJSONFieldAttribute>(); break;
            case JSONPolicy::MarkedFieldsOnly: admitted = f->HasAttribute<JSONFieldAttribute>(); break;
            case JSONPolicy::PublicAndSerializedFieldsOnly: admitted = f->isPublic || f->HasAttribute<SerializeField>(); break;
            default: break;
        }
        if (!admitted) continue;
        if (_logLevel >= LogLevel::AllValues) Log("Field: " + f->name + "(" + f->declaringType->FullName() + ")");
        // A field's address is worked out from its declaring class, so the pointer is first moved
        // from the walked type to that base part. Without this, an inherited field could be read
        // from the wrong place under multiple inheritance.
        const void* value =
            isStatic ? f->address(nullptr) : f->address(walked.Upcast(const_cast<void*>(object), f->declaringType));
        try {
            const auto* mark = f->GetAttribute<JSONFieldAttribute>();
            const JSONFieldMode mode = mark ? mark->Mode : JSONFieldMode::Default;
            // The converter is asked before the null test, so it also receives null values and
            // decides how to write them. Each constructor of JSONFieldAttribute sets either a
            // converter or a mode, so a mark made with a converter keeps the Default mode.
            if (mark && mark->CustomSerializerType)
                out.AppendField(JSONField(f->name, SerializeWithCustomSerializer(*mark->CustomSerializerType, *f->value, value, mode)));
            else if (IsNull(*f->value, value))
                out.AppendField(JSONField(f->name));
            else
                out.AppendField(JSONField(f->name, GetJSONValue(*f->value, value, mode)));
        } catch (const std::exception&) {
            // Adds the field name and owner, which GetJSONValue does not know. A converter called
            // directly for a field bypasses that method, so its failure is first logged here.
            Debug::LogError("Couldn't serialize field.\n\nField Name: " + f->name + "\nType: " + TypeText(*f->value) +
                            "\nValue: " + ValueText(*f->value, value) + "\nParent Object: " +
                            (object ? walked.FullName() : std::string("null")) + "\nParent Type: " + walked.FullName() +
                            "\n\n");
            throw;
        }
    }
}

// A converter sees null elements as well; without one they become a null pointer. The mode is not
// handed down, so a list inside a sparse array is written in full.
JSONValuePtr JSONSerializer::Element(const ValueDesc& element, const void* value, CustomJSONSerializer* converter) {
    if (converter) return converter->Serialize(*this, element, value);
    if (IsNull(element, value)) return nullptr;
    return GetJSONValue(element, value, JSONFieldMode::Default);
}

JSONValuePtr JSONSerializer::GetArrayJSON(const ValueDesc& d, const void* p, CustomJSONSerializer* converter,
                                          bool sparse) {
    const int rank = Rank(d);
    if (rank < 1 || rank > 3) throw JSONSerializationException("Cannot serialize array of rank: " + Digits(rank));
    const size_t count = ElementCount(d, p);
    if (!sparse) {
        JSONElements values;
        values.reserve(count);
        // Null results are kept, so each value stays at its own position.
        for (size_t i = 0; i < count; ++i) values.push_back(Element(*d.element, ElementAt(d, p, i), converter));
        // One rank needs nothing but the values. A 2 by 3 array needs its shape too and becomes an
        // object with "@Dimensions" of "2,3" and its six values in flat index order.
        if (rank == 1) return std::make_shared<JSONArrayValue>(std::move(values));
        return std::make_shared<JSONObject>(
            JSONFields{JSONField("@Dimensions", Dimensions(d, p)), JSONField("@Values", std::move(values))});
    }
    // For the four elements null, a, null, b this gives "@Length" 4, "@Indices" 1 and 3, and
    // "@Values" a and b. Only null results are skipped, so an array of numbers keeps its zeros and
    // gains nothing from this form.
    JSONElements indices, values;
    for (size_t i = 0; i < count; ++i) {
        JSONValuePtr v = Element(*d.element, ElementAt(d, p, i), converter);
        if (!v) continue;
        indices.push_back(Int(static_cast<int32_t>(i)));
        values.push_back(std::move(v));
    }
    // The full element count, not the number of values stored, so that skipped elements at the end
    // are not lost.
    JSONField size = rank == 1 ? JSONField("@Length", static_cast<int32_t>(count)) : JSONField("@Dimensions", Dimensions(d, p));
    return std::make_shared<JSONObject>(
        JSONFields{std::move(size), JSONField("@Indices", std::move(indices)), JSONField("@Values", std::move(values))});
}

// The sparse form resembles that of arrays but is named "@Count" and "@Keys" where arrays use
// "@Length" and "@Indices". Three elements with only the middle one present give "@Count" 3,
// "@Keys" 1 and one value.
JSONValuePtr JSONSerializer::GetListJSON(const ValueDesc& d, const void* p, CustomJSONSerializer* converter, bool sparse) {
    const size_t count = d.list->size(p);
    JSONElements keys, values;
    for (size_t i = 0; i < count; ++i) {
        JSONValuePtr v = Element(*d.element, d.list->at(const_cast<void*>(p), i), converter);
        if (sparse && !v) continue;
        if (sparse) keys.push_back(Int(static_cast<int32_t>(i)));
        values.push_back(std::move(v));
    }
    if (!sparse) return std::make_shared<JSONArrayValue>(std::move(values));
    return std::make_shared<JSONObject>(JSONFields{JSONField("@Count", static_cast<int32_t>(count)),
                                                   JSONField("@Keys", std::move(keys)),
                                                   JSONField("@Values", std::move(values))});
}

// String keys become field names directly; other keys cannot, so they go into two arrays. In both
// forms the converter is applied to the values only.
std::shared_ptr<JSONObject> JSONSerializer::GetDictionaryJSON(const ValueDesc& d, const void* p,
                                                              CustomJSONSerializer* converter) {
    struct Entries {
        std::vector<const void*> keys, values;
    } entries;
    // The callback captures nothing and gets its target through the context pointer. Only pointers
    // into the dictionary are collected, so it must not change until all entries are written, not
    // even from a converter called below.
    d.dictionary->forEach(p, &entries, [](void* context, const void* key, const void* value) {
        static_cast<Entries*>(context)->keys.push_back(key);
        static_cast<Entries*>(context)->values.push_back(value);
    });
    auto doc = std::make_shared<JSONObject>();
    if (d.key->kind == ValueKind::String) {
        for (size_t i = 0; i < entries.keys.size(); ++i) {
            const std::string& name = As<std::string>(entries.keys[i]);
            if (converter)
                doc->AppendField(JSONField(name, converter->Serialize(*this, *d.element, entries.values[i])));
            else if (IsNull(*d.element, entries.values[i]))
                doc->AppendField(JSONField(name));
            else
                doc->AppendField(JSONField(name, GetJSONValue(*d.element, entries.values[i], JSONFieldMode::Default)));
        }
        return doc;
    }
    // Entry i of "@Keys" belongs to entry i of "@Values": keys 3 and 8 with values a and b give 3,
    // 8 and a, b. Null values are therefore kept, since skipping one would shift the pairs after
    // it.
    JSONElements keys, values;
    for (size_t i = 0; i < entries.keys.size(); ++i) {
        keys.push_back(Element(*d.key, entries.keys[i], nullptr));
        values.push_back(Element(*d.element, entries.values[i], converter));
    }
    doc->AppendField(JSONField("@Keys", std::move(keys)));
    doc->AppendField(JSONField("@Values", std::move(values)));
    return doc;
}

// Queues are read through the same list accessors, by index from 0. There is no sparse form, so
// null elements keep their place.
std::shared_ptr<JSONArrayValue> JSONSerializer::GetQueueJSON(const ValueDesc& d, const void* p,
                                                             CustomJSONSerializer* converter) {
    JSONElements values;
    for (size_t i = 0, n = d.list->size(p); i < n; ++i)
        values.push_back(Element(*d.element, d.list->at(const_cast<void*>(p), i), converter));
    return std::make_shared<JSONArrayValue>(std::move(values));
}

// A type that cannot be made is entered with a null converter, so later calls throw again without
// another attempt at creating it.
CustomJSONSerializer* ConverterTable::Get(const Type& converterType) {
    auto it = _entries.find(&converterType);
    if (it == _entries.end()) {
        Entry entry;
        if (TypeOf<CustomJSONSerializer>().IsAssignableFrom(converterType)) {
            if (void* raw = converterType.CreateRaw()) {
                // The deleter gets the address CreateRaw returned, not the converter pointer,
                // which may point to a base part inside the object. It holds a reference to
                // converterType, so the Type must outlive the table.
                entry.owner = std::shared_ptr<void>(raw, [&converterType](void* p) { converterType.DestroyRaw(p); });
                entry.converter =
                    static_cast<CustomJSONSerializer*>(converterType.Upcast(raw, &TypeOf<CustomJSONSerializer>()));
            }
        }
        it = _entries.emplace(&converterType, std::move(entry)).first;
    }
    if (!it->second.converter)
        throw JSONSerializationException(converterType.FullName() + " is no CustomJSONSerializer that can be made");
    return it->second.converter;
}

CustomJSONSerializer* JSONSerializer::Converter(const Type& converterType) { return CustomSerializers().Get(converterType); }

// For a container the converter handles the elements, or the values of a dictionary, and never
// sees the container itself. This goes one level deep: for a list of lists, each inner list is
// handed over whole. Any other kind is passed directly, null included.
JSONValuePtr JSONSerializer::SerializeWithCustomSerializer(const Type& converterType, const ValueDesc& declared,
                                                           const void* value, JSONFieldMode mode) {
    CustomJSONSerializer* converter = Converter(converterType);
    const bool sparse = mode == JSONFieldMode::SparseArray;
    switch (declared.kind) {
        case ValueKind::Array: return GetArrayJSON(declared, value, converter, sparse);
        case ValueKind::List:
            if (declared.list->fixedSize != 0) return GetArrayJSON(declared, value, converter, sparse);
            return GetListJSON(declared, value, converter, sparse);
        case ValueKind::Dictionary: return GetDictionaryJSON(declared, value, converter);
        case ValueKind::Queue: return GetQueueJSON(declared, value, converter);
        default: return converter->Serialize(*this, declared, value);
    }
}

std::string JSONSerializer::GetVector2JSON(const Vector2& v) {
    return JSONFloatValue::Format(v.x) + "," + JSONFloatValue::Format(v.y);
}

std::string JSONSerializer::GetVector3JSON(const Vector3& v) {
    return JSONFloatValue::Format(v.x) + "," + JSONFloatValue::Format(v.y) + "," + JSONFloatValue::Format(v.z);
}

std::string JSONSerializer::GetVector4JSON(const Vector4& v) {
    return JSONFloatValue::Format(v.x) + "," + JSONFloatValue::Format(v.y) + "," + JSONFloatValue::Format(v.z) + "," +
           JSONFloatValue::Format(v.w);
}

// The order is x, y, z, w, and the reader must split the text in that same order.
std::string JSONSerializer::GetQuaternionJSON(const Quaternion& q) {
    return JSONFloatValue::Format(q.x) + "," + JSONFloatValue::Format(q.y) + "," + JSONFloatValue::Format(q.z) + "," +
           JSONFloatValue::Format(q.w);
}

// Sixteen numbers row by row: the four columns of row 0 first, then row 1 and so on. Swapping the
// loops would transpose the matrix for the reader.
std::string JSONSerializer::GetMatrix4x4JSON(const Matrix4x4& m) {
    std::string text;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // The sum is 0 only for the very first number, so a comma precedes each of the other
            // fifteen.
            if (r + c > 0) text += ',';
            text += JSONFloatValue::Format(m(r, c));
        }
    return text;
}

}  // namespace qm
