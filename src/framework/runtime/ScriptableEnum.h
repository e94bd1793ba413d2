#pragma once
// Enumeration values authored as data assets: each value is an asset of a
// class derived from ScriptableEnum, with a name and a 32-character GUID text.
// The registry is built on first query from every ScriptableEnum asset among
// the resources and lists the values per concrete type in load order; an
// abstract intermediate type lists the values of all its subtypes. Loading or
// destroying a value marks the registry for a rebuild at the next query.
// Two values with one GUID make every build fail (a duplicate-key error).
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/core/ScriptableObject.h"

namespace qm {

class ScriptableEnum : public ScriptableObject {
    QM_OBJECT(ScriptableEnum, ScriptableObject)
public:
    // The value's position among the values of its own type.
    int Index();
    const std::string& GUID() const { return _guid; }

    // Registration-phase hook: the first query of a run builds the registry.
    static void Init() { _assetsAreLoaded = false; }
    static void MarkAssetsForReload() { _assetsAreLoaded = false; }
    static void EnsureInstancesAreLoaded();

    static std::vector<const Type*> GetAllTypes();
    static int GetCount(const Type& type);
    static ScriptableEnum* GetRandomValue(const Type& type);
    static std::vector<ScriptableEnum*> GetValues(const Type& type);
    static ScriptableEnum* GetValue(const Type& type, int index);
    static ScriptableEnum* GetValue(const Type& type, const std::string& name);
    static ScriptableEnum* GetValueFromGUID(const std::string& guid);

    template <class T>
    static int GetCount() { return GetCount(TypeOf<T>()); }
    template <class T>
    static T* GetRandomValue() { return Cast<T>(GetRandomValue(TypeOf<T>())); }
    template <class T>
    static std::vector<T*> GetValues() { return CastAll<T>(GetValues(TypeOf<T>())); }
    template <class T>
    static std::vector<T*> GetValueList() { return GetValues<T>(); }
    template <class T>
    static T* GetValue(int index) { return Cast<T>(GetValue(TypeOf<T>(), index)); }
    template <class T>
    static T* GetValue(const std::string& name) { return Cast<T>(GetValue(TypeOf<T>(), name)); }
    // A value made at run time; it lives in the registry until the next
    // rebuild and is never found by GUID.
    template <class T>
    static T* CreateRuntimeValue(const std::string& name);

    // A value asked for as a type it is not.
    class InvalidCastException : public Exception {
    public:
        InvalidCastException(const ScriptableEnum* value, const Type& to);
    };

    // For tests and tools: the GUID of a value made in code.
    void SetGUID(std::string guid) { _guid = std::move(guid); }

protected:
    ScriptableEnum() = default;
    void OnEnable() override { _assetsAreLoaded = false; }
    void OnDestroy() override { _assetsAreLoaded = false; }

private:
    template <class T>
    static T* Cast(ScriptableEnum* value) {
        if (!value) return nullptr;
        T* typed = dynamic_cast<T*>(value);
        if (!typed) throw InvalidCastException(value, TypeOf<T>());
        return typed;
    }
    template <class T>
    static std::vector<T*> CastAll(const std::vector<ScriptableEnum*>& values) {
        std::vector<T*> out;
        out.reserve(values.size());
        for (ScriptableEnum* v : values) out.push_back(Cast<T>(v));
        return out;
    }

    static void AddRuntimeValue(ScriptableEnum* value, const Type& type);
    static int GetIndex(ScriptableEnum* value);
    static std::string Describe(const ScriptableEnum* value);

    int _assetIndex = -1;
    std::string _guid;

    // Registry; types in registration order, each with its list and names.
    struct Entry {
        const Type* type;
        std::vector<ScriptableEnum*> values;
        std::unordered_map<std::string, ScriptableEnum*> byName;
    };
    static Entry* EntryOf(const Type& type);

    static inline bool _assetsAreLoaded = false;
    static inline std::vector<const Type*> _assetTypes;
    static inline std::vector<Entry> _assetLists;
    static inline std::unordered_map<std::string, ScriptableEnum*> _assetsByGUID;
};

template <class T>
T* ScriptableEnum::CreateRuntimeValue(const std::string& name) {
    static_assert(std::is_base_of_v<ScriptableEnum, T>, "a ScriptableEnum type");
    EnsureInstancesAreLoaded();
    T* value = ScriptableObject::CreateInstance<T>();
    value->SetName(name);
    _assetsAreLoaded = true;
    AddRuntimeValue(value, TypeOf<T>());
    return value;
}

}  // namespace qm
