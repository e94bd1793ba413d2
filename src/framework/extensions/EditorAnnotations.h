#pragma once
// Editing annotations carried by the type registry: attach them to fields,
// types or methods in a QM_REGISTER block, e.g.
//   .PrivateField<&Bank::_volume>("_volume", SerializeField{}, ClampAttribute(0, 1))
// They hold data only; there are no editing tools in the built program. Only
// ClampAttribute's integer limits and ExposeIfAttribute::EvaluateCondition
// compute anything.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/reflect/Type.h"

namespace qm {

class Object;

// The base of the per-field annotations.
struct PropertyAttribute : Attribute {};

struct ClampAttribute : PropertyAttribute {
    ClampAttribute() : ClampAttribute(0.0f, 1.0f) {}
    ClampAttribute(float min, float max) : _min(min), _max(max) {}
    float MinFloat() const { return _min; }
    float MaxFloat() const { return _max; }
    int32_t MinInt() const { return GetInt(_min); }
    int32_t MaxInt() const { return GetInt(_max); }
    // Infinities give the integer extremes; others round to the nearest
    // integer, halves to even, saturating; NaN gives 0.
    static int32_t GetInt(float value);

protected:
    float _min;
    float _max;
};

struct MinValueAttribute : ClampAttribute {
    explicit MinValueAttribute(float value) : ClampAttribute(value, std::numeric_limits<float>::infinity()) {}
};

struct MinMaxSliderAttribute : PropertyAttribute {
    MinMaxSliderAttribute(float min, float max) : _min(min), _max(max) {}
    float Min() const { return _min; }
    float Max() const { return _max; }

private:
    float _min;
    float _max;
};

// A value an annotation compares a member with: missing, a flag, a number
// (integers and enumeration values as integers) or text.
using AnnotationValue = std::variant<std::monostate, bool, int64_t, double, std::string>;

template <class T>
AnnotationValue ToAnnotationValue(const T& v) {
    if constexpr (std::is_same_v<T, bool>) return v;
    else if constexpr (std::is_enum_v<T>) return static_cast<int64_t>(v);
    else if constexpr (std::is_integral_v<T>) return static_cast<int64_t>(v);
    else if constexpr (std::is_floating_point_v<T>) return static_cast<double>(v);
    else if constexpr (std::is_same_v<T, std::nullptr_t>) return std::monostate{};
    else return std::string(v);
}

// Shows the annotated field only when a member of the object has a value.
struct ExposeIfAttribute : PropertyAttribute {
    explicit ExposeIfAttribute(std::string fieldName) : _fieldName(std::move(fieldName)), _value(true) {}
    template <class V>
    ExposeIfAttribute(std::string fieldName, const V& value)
        : _fieldName(std::move(fieldName)), _value(ToAnnotationValue(value)) {}
    template <class V>
    ExposeIfAttribute(std::string fieldName, const std::vector<V>& values) : _fieldName(std::move(fieldName)) {
        _values.emplace();
        for (const V& v : values) _values->push_back(ToAnnotationValue(v));
    }
    virtual ~ExposeIfAttribute() = default;

    // Whether the field is shown for the object (of the given registered
    // type): true when the object has no such field or property.
    virtual bool EvaluateCondition(const Type& type, const void* obj) const;
    template <class T>
    bool EvaluateCondition(const T& obj) const {
        const Type& t = GetRuntimeType(obj);
        const void* self = &obj;
        if constexpr (std::is_base_of_v<Object, T>) self = t.FromObject(const_cast<Object*>(static_cast<const Object*>(&obj)));
        return EvaluateCondition(t, self);
    }

    const std::string& FieldName() const { return _fieldName; }

protected:
    std::string _fieldName;
    std::optional<AnnotationValue> _value;  // set unless _values is
    std::optional<std::vector<AnnotationValue>> _values;
};

struct ExposeIfNotAttribute : ExposeIfAttribute {
    using ExposeIfAttribute::ExposeIfAttribute;
    using ExposeIfAttribute::EvaluateCondition;
    bool EvaluateCondition(const Type& type, const void* obj) const override {
        return !ExposeIfAttribute::EvaluateCondition(type, obj);
    }
};

struct FoldoutAttribute : PropertyAttribute {
    explicit FoldoutAttribute(std::optional<std::string> category = std::nullopt) : _category(std::move(category)) {}
    const std::optional<std::string>& Category() const { return _category; }

private:
    std::optional<std::string> _category;
};

// A plain annotation (not a per-field one).
struct EditorPreferenceAttribute : Attribute {
    explicit EditorPreferenceAttribute(std::string category) : _category(std::move(category)) {}
    const std::string& Category() const { return _category; }

private:
    std::string _category;
};

struct EnumIndexedAttribute : PropertyAttribute {
    explicit EnumIndexedAttribute(const Type* type) : _type(type) {}
    const Type* GetType() const { return _type; }

private:
    const Type* _type;
};

struct EnumMaskAttribute : PropertyAttribute {
    explicit EnumMaskAttribute(const Type* type) : _type(type) {}
    const Type* GetType() const { return _type; }

private:
    const Type* _type;
};

struct SubtypeAttribute : PropertyAttribute {
    explicit SubtypeAttribute(const Type* type, bool includeAbstractTypes = false, bool includeGenericTypes = false)
        : _type(type), _includeAbstractTypes(includeAbstractTypes), _includeGenericTypes(includeGenericTypes) {}
    const Type* GetType() const { return _type; }
    bool IncludeAbstractTypes() const { return _includeAbstractTypes; }
    bool IncludeGenericTypes() const { return _includeGenericTypes; }

private:
    const Type* _type;
    bool _includeAbstractTypes;
    bool _includeGenericTypes;
};

struct InlineDataFieldAttribute : PropertyAttribute {
    InlineDataFieldAttribute(std::string label, float width) : Label(std::move(label)), Width(width) {}
    explicit InlineDataFieldAttribute(float width) : Width(width) {}
    explicit InlineDataFieldAttribute(std::string label) : Label(std::move(label)) {}
    std::optional<std::string> Label;
    float Width = -1.0f;
};

struct NotEditableAttribute : PropertyAttribute {
    explicit NotEditableAttribute(bool onlyShowInPlayMode = false) : _onlyShowInPlayMode(onlyShowInPlayMode) {}
    bool OnlyShowInPlayMode() const { return _onlyShowInPlayMode; }

private:
    bool _onlyShowInPlayMode;
};

struct ShowAssetPreviewAttribute : PropertyAttribute {
    explicit ShowAssetPreviewAttribute(int32_t width = 64, int32_t height = 64) : _width(width), _height(height) {}
    int32_t Width() const { return _width; }
    int32_t Height() const { return _height; }

private:
    int32_t _width;
    int32_t _height;
};

enum class PickerSortMode : int32_t { Name = 0, Path = 1, Recent = 2, RootFolder = 3, LeafFolder = 4, Hierarchy = 5 };
QM_DECLARE_ENUM(PickerSortMode)

struct SearchPickerAttribute : PropertyAttribute {
    explicit SearchPickerAttribute(PickerSortMode defaultSortMode = PickerSortMode::Name)
        : _defaultSortMode(defaultSortMode) {}
    PickerSortMode DefaultSortMode() const { return _defaultSortMode; }

protected:
    PickerSortMode _defaultSortMode;
};

struct PrefabsOnlyAttribute : SearchPickerAttribute {
    explicit PrefabsOnlyAttribute(PickerSortMode defaultSortMode = PickerSortMode::LeafFolder,
                                  std::vector<std::string> folderNames = {})
        : SearchPickerAttribute(defaultSortMode), _folderNames(std::move(folderNames)) {}
    explicit PrefabsOnlyAttribute(std::vector<std::string> folderNames)
        : SearchPickerAttribute(PickerSortMode::Name), _folderNames(std::move(folderNames)) {}
    const std::vector<std::string>& FolderNames() const { return _folderNames; }

private:
    std::vector<std::string> _folderNames;
};

struct SceneObjectsOnlyAttribute : SearchPickerAttribute {
    explicit SceneObjectsOnlyAttribute(PickerSortMode defaultSortMode = PickerSortMode::Hierarchy)
        : SearchPickerAttribute(defaultSortMode) {}
};

// Template choices for an editing tool; construction with a type that is no
// component throws ArgumentException "Type is not a component type: <name>".
struct PrefabDropdownAttribute : PropertyAttribute {
    // One path (none when empty).
    explicit PrefabDropdownAttribute(const std::string& path, bool allowNull = true);
    PrefabDropdownAttribute(bool allowNull, std::vector<std::string> paths);
    PrefabDropdownAttribute(const Type* type, const std::string& path, bool allowNull = true);
    PrefabDropdownAttribute(const Type* type, bool allowNull, std::vector<std::string> paths);
    explicit PrefabDropdownAttribute(const Type* type, bool allowNull = true);
    // The one path "Assets/Prefabs".
    explicit PrefabDropdownAttribute(bool allowNull = true);

    const std::optional<std::vector<std::string>>& Paths() const { return _paths; }
    const Type* GetType() const { return _type; }
    bool AllowNull() const { return _allowNull; }
    int32_t CacheKey() const { return _cacheKey; }

private:
    void CheckType(const Type* type);
    std::optional<std::vector<std::string>> _paths;
    const Type* _type = nullptr;
    bool _allowNull = true;
    int32_t _cacheKey = 0;
    // Kept for the editing tools.
    static inline float _lastCacheTime = 0.0f;
    static inline std::unordered_map<int32_t, std::vector<Object*>> _choiceCache;
};

// Markers.
struct EditInlineAttribute : PropertyAttribute {};
struct EditableReferenceAttribute : PropertyAttribute {};
struct HideFieldAttribute : PropertyAttribute {};
struct SearchableEnumDropdownAttribute : PropertyAttribute {};
struct CodeGeneratorAttribute : Attribute {};

// An authoring command offered in a component's context menu under this text.
struct ContextMenuAttribute : Attribute {
    explicit ContextMenuAttribute(std::string itemName) : itemName(std::move(itemName)) {}
    std::string itemName;
};

}  // namespace qm
