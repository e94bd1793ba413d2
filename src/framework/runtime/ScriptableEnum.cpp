/*
 * Keeps a static registry of enum assets, looked up by type and then by index or name, or directly
 * by GUID. The queries call EnsureInstancesAreLoaded first, which rebuilds the registry if the
 * loaded flag has been cleared. A build collects everything in local containers and moves them
 * into the static members at the end. Values made at run time are added to the finished registry
 * by AddRuntimeValue, without a build.
 */
#include "framework/runtime/ScriptableEnum.h"

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/base/Debug.h"
#include "engine/math/Random.h"

namespace qm {

QM_REGISTER(ScriptableEnum) { t.Name("ScriptableEnum").PrivateField<&ScriptableEnum::_guid>("_guid", SerializeField{}); }

ScriptableEnum::InvalidCastException::InvalidCastException(const ScriptableEnum* value, const Type& to)
    : Exception("Unable to cast " + value->GetType().FullName() + " to " + to.FullName() + ".") {}

std::string ScriptableEnum::Describe(const ScriptableEnum* value) { return value->ToString(); }

// Types are compared by address. The pointer leads into _assetLists, so it holds only until an
// entry is added or the registry is rebuilt.
ScriptableEnum::Entry* ScriptableEnum::EntryOf(const Type& type) {
    for (Entry& e : _assetLists)
        if (e.type == &type) return &e;
    return nullptr;
}

void ScriptableEnum::EnsureInstancesAreLoaded() {
    if (_assetsAreLoaded) return;
    std::vector<ScriptableEnum*> loaded = Resources::LoadAll<ScriptableEnum>("");

    std::vector<const Type*> types;
    std::vector<Entry> lists;
    std::unordered_map<std::string, ScriptableEnum*> byGuid;
    const auto find = [&](const Type* t) -> Entry* {
        for (Entry& e : lists)
            if (e.type == t) return &e;
        return nullptr;
    };
    for (ScriptableEnum* value : loaded) {
        // Positions can change between builds, so the cached one is cleared and Index looks it up
        // afresh.
        value->_assetIndex = -1;
        const Type* type = &value->GetType();
        if (Entry* e = find(type)) {
            e->values.push_back(value);
        } else {
            types.push_back(type);
            lists.push_back({type, {value}, {}});
        }
        // A shared GUID fails the whole build; the registry stays stale, so
        // the next query tries again.
        if (!byGuid.emplace(value->_guid, value).second)
            throw ArgumentException("An item with the same key has already been added. Key: " + value->_guid);
    }
    const Type* root = &ScriptableEnum::StaticType();
    std::vector<const Type*> bases;
    for (const Type* concrete : std::vector<const Type*>(types)) {
        // Collects the bases between a concrete type and ScriptableEnum that have no values of
        // their own. The walk stops before the root, so it adds no entry for ScriptableEnum
        // itself.
        for (const Type* b = concrete->BaseType(); b && b != root && root->IsAssignableFrom(b); b = b->BaseType()) {
            if (std::find(bases.begin(), bases.end(), b) != bases.end()) continue;
            if (std::find(types.begin(), types.end(), b) != types.end()) continue;
            bases.push_back(b);
        }
    }
    for (const Type* b : bases) {
        types.push_back(b);
        lists.push_back({b, {}, {}});
    }
    // Runs after the lists of own values are complete, so inherited values are appended behind
    // them and a value's index in its own type is not shifted. If A has a1 and a2 and its subtype
    // B has b1, A lists a1, a2, b1: b1 is at 2 in A, while its Index is 0, its place in B.
    for (ScriptableEnum* value : loaded)
        for (Entry& e : lists)
            if (e.type != &value->GetType() && e.type->IsAssignableFrom(value->GetType())) e.values.push_back(value);
    for (Entry& e : lists)
        for (ScriptableEnum* value : e.values)
            if (!e.byName.emplace(value->name(), value).second)
                Debug::LogError("Duplicate ScriptableEnum name: " + Describe(value), value);

    // Reached only when nothing above has thrown, so a failed build leaves the previous lists and
    // maps in place.
    _assetTypes = std::move(types);
    _assetLists = std::move(lists);
    _assetsByGUID = std::move(byGuid);
    // Set last because loading the assets can itself clear the flag through OnEnable; set earlier,
    // it could be lost and the next query would build again.
    _assetsAreLoaded = true;
}

// Expects a built registry: CreateRuntimeValue ensures that first, then sets the loaded flag
// again, since creating the instance clears it and the next query would otherwise rebuild and drop
// the value.
void ScriptableEnum::AddRuntimeValue(ScriptableEnum* value, const Type& type) {
    Entry* own = EntryOf(type);
    if (!own) {
        _assetLists.push_back({&type, {}, {}});
        own = &_assetLists.back();
    }
    own->values.push_back(value);
    // As in a build, the value also joins the lists of the base types that have an entry.
    for (Entry& e : _assetLists)
        if (e.type != &type && e.type->IsAssignableFrom(type)) e.values.push_back(value);
    own = EntryOf(type);
    if (!own->byName.emplace(value->name(), value).second)
        Debug::LogError("Duplicate ScriptableEnum name: " + Describe(value), value);
}

int ScriptableEnum::Index() {
    if (_assetIndex >= 0) return _assetIndex;
    _assetIndex = GetIndex(this);
    return _assetIndex;
}

// Finds the value by identity in the list of its exact type, in time linear in that list. Throws
// for a value the registry does not hold, such as a run-time value after a rebuild.
int ScriptableEnum::GetIndex(ScriptableEnum* value) {
    EnsureInstancesAreLoaded();
    if (Entry* e = EntryOf(value->GetType())) {
        auto it = std::find(e->values.begin(), e->values.end(), value);
        if (it != e->values.end()) return static_cast<int>(it - e->values.begin());
    }
    throw KeyNotFoundException("No ScriptableEnum value in asset list for type: " + value->GetType().FullName() +
                               ", with value: " + value->name());
}

// Concrete types come first in load order, then the bases that were added for them.
std::vector<const Type*> ScriptableEnum::GetAllTypes() {
    EnsureInstancesAreLoaded();
    return _assetTypes;
}

int ScriptableEnum::GetCount(const Type& type) {
    EnsureInstancesAreLoaded();
    Entry* e = EntryOf(type);
    return e ? static_cast<int>(e->values.size()) : 0;
}

ScriptableEnum* ScriptableEnum::GetRandomValue(const Type& type) {
    EnsureInstancesAreLoaded();
    Entry* e = EntryOf(type);
    if (!e) throw ArgumentException("No ScriptableEnums of Type: " + type.FullName(), "type");
    // The list is not empty: an entry is made either with a value or for a base of a type that has
    // one. The range must exclude its upper bound, as size() is one past the last index.
    return e->values[static_cast<size_t>(Random::Range(0, static_cast<int32_t>(e->values.size())))];
}

// A type without an entry gives an empty list here, whereas GetValue throws. The result is a copy,
// so a later rebuild does not change the caller's list.
std::vector<ScriptableEnum*> ScriptableEnum::GetValues(const Type& type) {
    EnsureInstancesAreLoaded();
    Entry* e = EntryOf(type);
    return e ? e->values : std::vector<ScriptableEnum*>{};
}

ScriptableEnum* ScriptableEnum::GetValue(const Type& type, int index) {
    EnsureInstancesAreLoaded();
    Entry* e = EntryOf(type);
    if (!e) throw ArgumentException("No ScriptableEnum values of type: " + type.FullName(), "type");
    if (index < 0 || static_cast<size_t>(index) >= e->values.size())
        throw ArgumentOutOfRangeException("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
    return e->values[static_cast<size_t>(index)];
}

ScriptableEnum* ScriptableEnum::GetValue(const Type& type, const std::string& name) {
    EnsureInstancesAreLoaded();
    Entry* e = EntryOf(type);
    if (!e) throw ArgumentException("No ScriptableEnum values of type: " + type.FullName(), "type");
    auto it = e->byName.find(name);
    if (it == e->byName.end()) throw KeyNotFoundException("No ScriptableEnum value with name: " + name);
    return it->second;
}

ScriptableEnum* ScriptableEnum::GetValueFromGUID(const std::string& guid) {
    EnsureInstancesAreLoaded();
    auto it = _assetsByGUID.find(guid);
    if (it == _assetsByGUID.end())
        throw KeyNotFoundException("The given key '" + guid + "' was not present in the dictionary.");
    return it->second;
}

}  // namespace qm
