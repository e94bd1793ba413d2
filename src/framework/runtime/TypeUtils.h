#pragma once
// Look-ups and factories over the registered types: a type by name, the
// types that implement an interface or derive from a type, serialised
// fields, typed arrays and lists from untyped elements, display names. Only
// registered types exist here; the caches live for the run.
#include <any>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/reflect/DynamicList.h"
#include "engine/reflect/Type.h"

namespace qm {

class TypeUtils {
public:
    TypeUtils() = delete;

    // Keywords ("int", "string", ...), then a full name in module order, then
    // a short name; a leading "$" is ignored. ArgumentException
    // "Type not found: " + name otherwise.
    static const Type& GetTypeFromName(const std::string& name);
    // "<module> <full type name>"; null when the module has no such type.
    static const Type* GetTypeFromFullName(const std::string& moduleAndName);
    static std::vector<const Type*> GetTypesThatImplementInterface(const Type& interfaceType, bool includeAbstractTypes,
                                                                   bool includeGenericTypes);
    static std::vector<const Type*> GetChildTypes(const Type& type, bool includeAbstractTypes, bool includeGenericTypes);
    // Public fields first, then non-public ones marked SerializeField; the
    // type's own, then its bases'.
    static std::vector<const FieldInfo*> GetSerializedFields(const Type& type);
    static DynamicList CreateArray(const Type& elementType, const std::vector<std::any>& elements);
    static DynamicList CreateList(const Type& elementType, const std::vector<std::any>& elements);
    // "ShuffleBag<MovementState>" for a generic instance, else the short name.
    static const std::string& GetDisplayName(const Type& type);

    template <class T>
    static std::vector<const Type*> GetTypesThatImplementInterface(bool includeAbstractTypes, bool includeGenericTypes) {
        return GetTypesThatImplementInterface(TypeOf<T>(), includeAbstractTypes, includeGenericTypes);
    }
    template <class T>
    static std::vector<const Type*> GetChildTypes(bool includeAbstractTypes, bool includeGenericTypes) {
        return GetChildTypes(TypeOf<T>(), includeAbstractTypes, includeGenericTypes);
    }
    template <class T>
    static std::vector<const FieldInfo*> GetSerializedFields() {
        return GetSerializedFields(TypeOf<T>());
    }
    // Each element must hold a T (std::bad_any_cast otherwise).
    template <class T>
    static std::vector<T> CreateArray(const std::vector<std::any>& elements) {
        std::vector<T> out;
        out.reserve(elements.size());
        for (const std::any& e : elements) out.push_back(std::any_cast<T>(e));
        return out;
    }
    template <class T>
    static std::vector<T> CreateList(const std::vector<std::any>& elements) {
        return CreateArray<T>(elements);
    }
    // Through a registered (also non-public) constructor that fits the
    // arguments; the registry's error when none does. The caller owns it.
    template <class T>
    static T* CreateInstance(const std::vector<std::any>& args) {
        return static_cast<T*>(TypeOf<T>().CreateRaw(args, true));
    }

private:
    static const std::vector<const Type*>& AllExportedTypes();
    static std::vector<const Type*> Filter(const std::vector<const Type*>& types, bool includeAbstractTypes,
                                           bool includeGenericTypes);
    static std::unordered_map<std::string, const Type*>& TypeNameCache();

    static inline std::unordered_map<const Type*, std::vector<const Type*>> _interfaceCache;
    static inline std::unordered_map<const Type*, std::vector<const Type*>> _childTypeCache;
};

}  // namespace qm
