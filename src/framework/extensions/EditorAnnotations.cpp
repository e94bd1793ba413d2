#include "framework/extensions/EditorAnnotations.h"

#include <cmath>
#include <string>

#include "engine/base/Exceptions.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Mathf.h"
#include "framework/extensions/MiscExtensions.h"

namespace qm {

QM_REGISTER_ENUM(PickerSortMode) {
    e.Name("PickerSortMode")
        .Values(QM_ENUMERATORS(PickerSortMode, Name, Path, Recent, RootFolder, LeafFolder, Hierarchy));
}

int32_t ClampAttribute::GetInt(float value) { return Mathf::RoundToInt(value); }

namespace {

// The value a registered member holds, as an annotation value; nullopt for
// kinds that cannot be compared (vectors, structs, lists).
std::optional<AnnotationValue> Read(const ValueDesc& desc, const std::any& v) {
    switch (desc.kind) {
        case ValueKind::Bool: return AnnotationValue(std::any_cast<bool>(v));
        case ValueKind::Int8: return AnnotationValue(int64_t(std::any_cast<int8_t>(v)));
        case ValueKind::UInt8: return AnnotationValue(int64_t(std::any_cast<uint8_t>(v)));
        case ValueKind::Int16: return AnnotationValue(int64_t(std::any_cast<int16_t>(v)));
        case ValueKind::UInt16: return AnnotationValue(int64_t(std::any_cast<uint16_t>(v)));
        case ValueKind::Int32: return AnnotationValue(int64_t(std::any_cast<int32_t>(v)));
        case ValueKind::UInt32: return AnnotationValue(int64_t(std::any_cast<uint32_t>(v)));
        case ValueKind::Int64: return AnnotationValue(std::any_cast<int64_t>(v));
        case ValueKind::Float: return AnnotationValue(double(std::any_cast<float>(v)));
        case ValueKind::Double: return AnnotationValue(std::any_cast<double>(v));
        case ValueKind::String: return AnnotationValue(std::any_cast<std::string>(v));
        default: return std::nullopt;
    }
}

// A field read in place: enumerations by their underlying integer, object
// references as missing or present.
std::optional<AnnotationValue> ReadField(const FieldInfo& f, const void* declared) {
    const ValueDesc& desc = *f.value;
    void* address = f.address(const_cast<void*>(declared));
    if (desc.kind == ValueKind::Enum) {
        switch (desc.type->EnumUnderlying()) {
            case ValueKind::Int8: return AnnotationValue(int64_t(*static_cast<const int8_t*>(address)));
            case ValueKind::UInt8: return AnnotationValue(int64_t(*static_cast<const uint8_t*>(address)));
            case ValueKind::Int16: return AnnotationValue(int64_t(*static_cast<const int16_t*>(address)));
            case ValueKind::UInt16: return AnnotationValue(int64_t(*static_cast<const uint16_t*>(address)));
            case ValueKind::UInt32: return AnnotationValue(int64_t(*static_cast<const uint32_t*>(address)));
            case ValueKind::Int64: return AnnotationValue(*static_cast<const int64_t*>(address));
            default: return AnnotationValue(int64_t(*static_cast<const int32_t*>(address)));
        }
    }
    if (desc.kind == ValueKind::ObjectRef) {
        if (desc.ref->get(address) == nullptr) return AnnotationValue(std::monostate{});
        return std::nullopt;  // a present object equals no annotation value
    }
    if (!f.read) return std::nullopt;
    return Read(desc, f.read(declared));
}

bool Equal(const std::optional<AnnotationValue>& actual, const AnnotationValue& expected) {
    if (!actual) return false;
    const AnnotationValue& a = *actual;
    // Integers and floating values compare as numbers.
    if (auto ai = std::get_if<int64_t>(&a)) {
        if (auto ed = std::get_if<double>(&expected)) return static_cast<double>(*ai) == *ed;
    }
    if (auto ad = std::get_if<double>(&a)) {
        if (auto ei = std::get_if<int64_t>(&expected)) return *ad == static_cast<double>(*ei);
    }
    return a == expected;
}

}  // namespace

bool ExposeIfAttribute::EvaluateCondition(const Type& type, const void* obj) const {
    if (!obj) throw ArgumentNullException("obj");
    constexpr BindingFlags FLAGS = BindingFlags::Instance | BindingFlags::Public | BindingFlags::NonPublic;
    std::optional<AnnotationValue> v;
    if (const FieldInfo* f = MiscExtensions::GetFieldIncludingParentTypes(&type, _fieldName, FLAGS)) {
        const void* declared = type.Upcast(const_cast<void*>(obj), f->declaringType);
        if (!declared) return true;
        v = ReadField(*f, declared);
    } else if (const PropertyInfo* p = MiscExtensions::GetPropertyIncludingParentTypes(&type, _fieldName, FLAGS)) {
        const void* declared = type.Upcast(const_cast<void*>(obj), p->declaringType);
        if (!declared) return true;
        v = Read(*p->value, p->get(declared));
    } else {
        return true;
    }
    if (_values) {
        for (const AnnotationValue& e : *_values)
            if (Equal(v, e)) return true;
        return false;
    }
    return Equal(v, _value.value_or(AnnotationValue(std::monostate{})));
}

// ---- PrefabDropdownAttribute ------------------------------------------------------

namespace {
std::optional<std::vector<std::string>> OnePath(const std::string& path) {
    if (path.empty()) return std::nullopt;
    return std::vector<std::string>{path};
}
}  // namespace

PrefabDropdownAttribute::PrefabDropdownAttribute(const std::string& path, bool allowNull)
    : _paths(OnePath(path)), _allowNull(allowNull) {}

PrefabDropdownAttribute::PrefabDropdownAttribute(bool allowNull, std::vector<std::string> paths)
    : _paths(std::move(paths)), _allowNull(allowNull) {}

PrefabDropdownAttribute::PrefabDropdownAttribute(const Type* type, const std::string& path, bool allowNull)
    : _paths(OnePath(path)), _allowNull(allowNull) {
    CheckType(type);
}

PrefabDropdownAttribute::PrefabDropdownAttribute(const Type* type, bool allowNull, std::vector<std::string> paths)
    : _paths(std::move(paths)), _allowNull(allowNull) {
    CheckType(type);
}

PrefabDropdownAttribute::PrefabDropdownAttribute(const Type* type, bool allowNull) : _allowNull(allowNull) {
    CheckType(type);
}

PrefabDropdownAttribute::PrefabDropdownAttribute(bool allowNull)
    : _paths(std::vector<std::string>{"Assets/Prefabs"}), _allowNull(allowNull) {}

void PrefabDropdownAttribute::CheckType(const Type* type) {
    if (!TypeOf<Component>().IsAssignableFrom(type))
        throw ArgumentException("Type is not a component type: " + (type ? type->FullName() : std::string()));
    _type = type;
}

}  // namespace qm
