/*
 * Finds registered types by name and answers which types implement an interface or derive from a
 * type, by scanning the registry and keeping the results. One list of exported types, built on
 * first use, feeds both scans and the short-name look-up. The abstract and generic flags are
 * applied to a copy on the way out, so the kept lists do not depend on them.
 */
#include "framework/runtime/TypeUtils.h"

#include "engine/base/Exceptions.h"
#include "engine/core/Object.h"

namespace qm {

// Built on the first call, when TypeOf is first needed, and handed out by mutable reference
// because GetTypeFromName adds the names it resolves.
std::unordered_map<std::string, const Type*>& TypeUtils::TypeNameCache() {
    // The keywords of types the registry has: "object" and "dynamic" are the
    // root object type. There is no 128-bit decimal type and no common base
    // of callbacks, so "decimal" and "delegate" are not found.
    static std::unordered_map<std::string, const Type*> cache = {
        {"bool", &TypeOf<bool>()},       {"byte", &TypeOf<uint8_t>()},    {"sbyte", &TypeOf<int8_t>()},
        {"char", &TypeOf<char16_t>()},   {"double", &TypeOf<double>()},   {"float", &TypeOf<float>()},
        {"int", &TypeOf<int32_t>()},     {"uint", &TypeOf<uint32_t>()},   {"nint", &TypeOf<int64_t>()},
        {"nuint", &TypeOf<uint64_t>()},  {"long", &TypeOf<int64_t>()},    {"ulong", &TypeOf<uint64_t>()},
        {"short", &TypeOf<int16_t>()},   {"ushort", &TypeOf<uint16_t>()}, {"object", &TypeOf<Object>()},
        {"string", &TypeOf<std::string>()}, {"dynamic", &TypeOf<Object>()}};
    return cache;
}

const std::vector<const Type*>& TypeUtils::AllExportedTypes() {
    static const std::vector<const Type*> all = [] {
        std::vector<const Type*> out;
        for (const Module* m : TypeRegistry::Modules()) {
            // Types of dynamic modules stay out of this list. GetTypeFromName still asks such
            // modules through FindType, but its short-name pass does not see them.
            if (m->IsDynamic()) continue;
            auto types = m->PublicTypes();
            out.insert(out.end(), types.begin(), types.end());
        }
        return out;
    }();
    return all;
}

// Keywords sit in the cache from the start, so they win over a registered type of the same name.
// Hits are stored under the name asked for; a failed look-up stores nothing and scans again next
// time.
const Type& TypeUtils::GetTypeFromName(const std::string& name) {
    auto& cache = TypeNameCache();
    if (auto it = cache.find(name); it != cache.end()) return *it->second;
    for (const Module* m : TypeRegistry::Modules())
        if (const Type* t = m->FindType(name)) return *(cache[name] = t);
    // Several types can share a short name: the first in list order is taken, and the cache then
    // keeps that choice.
    for (const Type* t : AllExportedTypes())
        if (t->Name() == name) return *(cache[name] = t);
    // The "$" is dropped after the name as written has failed, so "$int" misses every pass and
    // then hits the keyword "int". The result is cached under the stripped name, and the error
    // also shows the stripped name.
    if (!name.empty() && name[0] == '$') return GetTypeFromName(name.substr(1));
    throw ArgumentException("Type not found: " + name);
}

const Type* TypeUtils::GetTypeFromFullName(const std::string& moduleAndName) {
    // Splits at the first space, so any later space stays in the type name. An unknown module
    // throws, while an unknown type in a known module gives null.
    const size_t space = moduleAndName.find(' ');
    if (space == std::string::npos) throw ArgumentException("Expected a module name and a type name: " + moduleAndName);
    const Module* m = TypeRegistry::FindModule(moduleAndName.substr(0, space));
    if (!m) throw ArgumentException("Module not found: " + moduleAndName.substr(0, space));
    return m->FindType(moduleAndName.substr(space + 1));
}

std::vector<const Type*> TypeUtils::Filter(const std::vector<const Type*>& types, bool includeAbstractTypes,
                                           bool includeGenericTypes) {
    if (includeAbstractTypes && includeGenericTypes) return types;
    std::vector<const Type*> out;
    // A type must pass both tests: one that is abstract and generic is left out unless both flags
    // are set.
    for (const Type* t : types)
        if ((includeAbstractTypes || !t->IsAbstract()) && (includeGenericTypes || !t->IsGeneric())) out.push_back(t);
    return out;
}

std::vector<const Type*> TypeUtils::GetTypesThatImplementInterface(const Type& interfaceType, bool includeAbstractTypes,
                                                                   bool includeGenericTypes) {
    auto it = _interfaceCache.find(&interfaceType);
    if (it == _interfaceCache.end()) {
        std::vector<const Type*> found;
        for (const Type* t : AllExportedTypes())
            if (interfaceType.IsAssignableFrom(t)) found.push_back(t);
        // The unfiltered list is stored, even when empty, so one scan serves all four flag
        // combinations for this interface.
        it = _interfaceCache.emplace(&interfaceType, std::move(found)).first;
    }
    return Filter(it->second, includeAbstractTypes, includeGenericTypes);
}

std::vector<const Type*> TypeUtils::GetChildTypes(const Type& type, bool includeAbstractTypes, bool includeGenericTypes) {
    auto it = _childTypeCache.find(&type);
    if (it == _childTypeCache.end()) {
        std::vector<const Type*> found;
        for (const Type* t : AllExportedTypes())
            if (t->IsSubclassOf(&type)) found.push_back(t);
        it = _childTypeCache.emplace(&type, std::move(found)).first;
    }
    return Filter(it->second, includeAbstractTypes, includeGenericTypes);
}

std::vector<const FieldInfo*> TypeUtils::GetSerializedFields(const Type& type) {
    std::vector<const FieldInfo*> out;
    const auto all = type.AllFields();
    for (const FieldInfo* f : all)
        if (f->isPublic) out.push_back(f);
    // A second pass over the same list keeps the public fields in front. With a marked private a,
    // a public b and an unmarked private c, the result is b, a.
    for (const FieldInfo* f : all)
        if (!f->isPublic && f->HasAttribute<SerializeField>()) out.push_back(f);
    return out;
}

DynamicList TypeUtils::CreateArray(const Type& elementType, const std::vector<std::any>& elements) {
    return DynamicList::CreateArray(elementType, elements);
}

DynamicList TypeUtils::CreateList(const Type& elementType, const std::vector<std::any>& elements) {
    return DynamicList::CreateList(elementType, elements);
}

const std::string& TypeUtils::GetDisplayName(const Type& type) { return type.Name(); }

}  // namespace qm
