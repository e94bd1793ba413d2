/*
 * Turns registered fields into text for the log and raises the assertions' exceptions. A LogFields
 * call takes its field list either from the type and its parents or from given names; LogLines
 * then walks that list, moves the object pointer to the type that declares each field and asks
 * FieldValueText for the text. The values are read through untyped pointers, so a field
 * description and the pointer given with it must belong together. The functions share no state and
 * only read the object.
 */
#include "framework/extensions/DebugUtils.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Format.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"
#include "framework/extensions/MiscExtensions.h"

namespace qm {

namespace {
constexpr BindingFlags INSTANCE_NON_PUBLIC = BindingFlags::Instance | BindingFlags::NonPublic;
constexpr const char* NEWLINE = "\n";

// p must point at a live T. The cast is unchecked, so the case in FieldValueText that picks T is
// what keeps the read at the right size.
template <class T>
std::string Number(const void* p) {
    return TextForm<T>::Of(*static_cast<const T*>(p));
}
template <class T>
std::string Value(const void* p) {
    return static_cast<const T*>(p)->ToString();
}

std::string EnumText(const Type& enumType, const void* p) {
    // The value is read at its stored width and then widened, since a wider read would take in
    // neighbouring bytes. A UInt8 of 200 becomes 200 here, and when EnumName has no name for it
    // the text is "200".
    int64_t v = 0;
    switch (enumType.EnumUnderlying()) {
        case ValueKind::Int8: v = *static_cast<const int8_t*>(p); break;
        case ValueKind::UInt8: v = *static_cast<const uint8_t*>(p); break;
        case ValueKind::Int16: v = *static_cast<const int16_t*>(p); break;
        case ValueKind::UInt16: v = *static_cast<const uint16_t*>(p); break;
        case ValueKind::UInt32: v = *static_cast<const uint32_t*>(p); break;
        case ValueKind::Int64: v = *static_cast<const int64_t*>(p); break;
        default: v = *static_cast<const int32_t*>(p); break;
    }
    std::string name = enumType.EnumName(v);
    return name.empty() ? std::to_string(v) : name;
}

}  // namespace

void DebugUtils::Fail(const Message& errorMessage, const std::string& defaultMessage) {
    throw Exception(errorMessage ? "Assert failed: " + *errorMessage : defaultMessage);
}

void DebugUtils::AssertIsEnumType(const Type* type, const Message& errorMessage) {
    // A missing type raises ArgumentNullException before errorMessage is looked at, so the
    // caller's text is not used for it.
    if (!type) throw ArgumentNullException("type");
    if (!type->IsEnum()) Fail(errorMessage, "Assert failed, Type is not an enum!");
}

void DebugUtils::AssertNormalized(float value, const Message& errorMessage) {
    // Both ends pass. The test negates the accepted range because comparisons with NaN are false:
    // asking for value < 0 or value > 1 instead would let NaN through.
    if (!(value >= 0.0f && value <= 1.0f))
        Fail(errorMessage, "Assert failed, value not normalized: " + MathFormat::Shortest(value));
}

void DebugUtils::AssertInRange(float value, float lowerBound, float upperBound, const Message& errorMessage) {
    // A NaN bound fails too, and so does every value when lowerBound is above upperBound: 5 with
    // the bounds 10 and 0 stops at the first comparison.
    if (!(lowerBound <= value && value <= upperBound))
        Fail(errorMessage, "Assert failed, value not in range: " + MathFormat::Shortest(value));
}

void DebugUtils::AssertInRange(int value, int lowerBound, int upperBound, const Message& errorMessage) {
    if (!(lowerBound <= value && value <= upperBound))
        Fail(errorMessage, "Assert failed, value not in range: " + std::to_string(value));
}

std::string DebugUtils::GetObjectName(const Object* obj) { return obj ? obj->name() : std::string(); }

std::string DebugUtils::GetObjectName(const Type& type, const void*) { return type.Name(); }

std::string DebugUtils::FieldValueText(const FieldInfo& field, const void* declaringSelf) {
    // declaringSelf must already point at the part of the object that belongs to the field's
    // declaring type; LogLines sees to that with Upcast.
    const void* p = field.address(const_cast<void*>(declaringSelf));
    const ValueDesc& d = *field.value;
    switch (d.kind) {
        case ValueKind::Bool: return Number<bool>(p);
        case ValueKind::Int8: return Number<int8_t>(p);
        case ValueKind::UInt8: return Number<uint8_t>(p);
        case ValueKind::Int16: return Number<int16_t>(p);
        case ValueKind::UInt16: return Number<uint16_t>(p);
        case ValueKind::Int32: return Number<int32_t>(p);
        case ValueKind::UInt32: return Number<uint32_t>(p);
        case ValueKind::Int64: return Number<int64_t>(p);
        case ValueKind::UInt64: return Number<uint64_t>(p);
        case ValueKind::Float: return Number<float>(p);
        case ValueKind::Double: return Number<double>(p);
        case ValueKind::String: return *static_cast<const std::string*>(p);
        case ValueKind::Enum: return EnumText(*d.type, p);
        case ValueKind::Vector2: return Value<Vector2>(p);
        case ValueKind::Vector3: return Value<Vector3>(p);
        case ValueKind::Vector4: return Value<Vector4>(p);
        case ValueKind::Quaternion: return Value<Quaternion>(p);
        case ValueKind::Color: return Value<Color>(p);
        case ValueKind::Color32: return Value<Color32>(p);
        case ValueKind::Vector2Int: return Value<Vector2Int>(p);
        case ValueKind::Vector3Int: return Value<Vector3Int>(p);
        case ValueKind::Rect: return Value<Rect>(p);
        case ValueKind::Bounds: return Value<Bounds>(p);
        case ValueKind::Matrix4x4: return Value<Matrix4x4>(p);
        // A null reference gives empty text, while a Shared value without a runtime type gives
        // "null".
        case ValueKind::ObjectRef: {
            const Object* o = d.ref->get(p);
            return o ? o->ToString() : std::string();
        }
        // Containers show their type and not their contents: an element type named Item gives
        // "List<Item>", and an element without a type description gives plain "List".
        case ValueKind::List: return d.element->type ? "List<" + d.element->type->Name() + ">" : "List";
        case ValueKind::Queue: return d.element->type ? "Queue<" + d.element->type->Name() + ">" : "Queue";
        case ValueKind::Dictionary: return "Dictionary";
        case ValueKind::Array: return d.element->type ? d.element->type->Name() + "[]" : "Array";
        case ValueKind::Shared: {
            const Type* t = d.shared->runtimeType(p);
            return t ? t->FullName() : std::string("null");
        }
        case ValueKind::AnimationCurve: return "AnimationCurve";
        case ValueKind::Struct: return d.type->FullName();
    }
    return std::string();
}

namespace {

void LogLines(const std::string& title, const Type& type, const void* obj,
              const std::vector<const FieldInfo*>& fields, bool includeDelegates) {
    // The title "Door" and a field count holding 3 become the lines "Door" and "count: 3", each
    // ended by a line break, the last one too.
    std::string text = title + NEWLINE;
    for (const FieldInfo* f : fields) {
        if (!includeDelegates && MiscExtensions::IsDelegate(f->value->type)) continue;
        // An inherited field may live in a base part at another address than obj, so the pointer
        // is adjusted for each field. When Upcast gives null, the line still appears with nothing
        // after the colon.
        const void* declared = type.Upcast(const_cast<void*>(obj), f->declaringType);
        text += f->name + ": " + (declared ? DebugUtils::FieldValueText(*f, declared) : std::string()) + NEWLINE;
    }
    Debug::Log(text);
}

// Names that match no field are skipped.
std::vector<const FieldInfo*> Named(const Type& type, const std::vector<std::string>& fieldNames) {
    std::vector<const FieldInfo*> fields;
    // Fields come out in the order of the names, and a name given twice is listed twice.
    for (const std::string& name : fieldNames)
        if (const FieldInfo* f = MiscExtensions::GetFieldIncludingParentTypes(&type, name, INSTANCE_NON_PUBLIC))
            fields.push_back(f);
    return fields;
}

}  // namespace

void DebugUtils::LogFields(const Object* obj, bool includeDelegates) {
    if (!obj) {
        Debug::Log("Null");
        return;
    }
    const Type& type = obj->GetType();
    LogLines(GetObjectName(obj), type, type.FromObject(const_cast<Object*>(obj)),
             MiscExtensions::GetFieldsIncludingParentTypes(&type, INSTANCE_NON_PUBLIC, true), includeDelegates);
}

void DebugUtils::LogFields(const Object* obj, const std::vector<std::string>& fieldNames) {
    if (!obj) {
        Debug::Log("Null");
        return;
    }
    const Type& type = obj->GetType();
    // Passing true shows a field asked for by name even when it is a delegate.
    LogLines(GetObjectName(obj), type, type.FromObject(const_cast<Object*>(obj)), Named(type, fieldNames), true);
}

void DebugUtils::LogFields(const Type& type, const void* obj, bool includeDelegates) {
    if (!obj) {
        Debug::Log("Null");
        return;
    }
    // type must describe what obj points at; no check is made here, and the field addresses are
    // worked out from the two together.
    LogLines(GetObjectName(type, obj), type, obj,
             MiscExtensions::GetFieldsIncludingParentTypes(&type, INSTANCE_NON_PUBLIC, true), includeDelegates);
}

void DebugUtils::LogFields(const Type& type, const void* obj, const std::vector<std::string>& fieldNames) {
    if (!obj) {
        Debug::Log("Null");
        return;
    }
    LogLines(GetObjectName(type, obj), type, obj, Named(type, fieldNames), true);
}

}  // namespace qm
