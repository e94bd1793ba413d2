#pragma once
// Items of type T filed under their run-time type, so the items of one exact
// sub-type can be counted and fetched with one look-up. When T is an
// interface, items are also filed under each interface of their type that is
// T or derives from it; with includeInstancesInParentLists, also under each
// base type that is still a T. An emptied list is dropped with its key.
// T is a registered polymorphic type (QM_OBJECT or QM_TYPE_POLY); items are
// pointers that the collection does not own.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/reflect/Type.h"

namespace qm {

template <class T>
class TypeInstanceCollection {
public:
    explicit TypeInstanceCollection(bool includeInstancesInParentLists) : _includeBaseTypes(includeInstancesInParentLists) {}

    void Add(T* item) {
        ForEachKey(item, [&](const Type* key) { _lists[key].push_back(item); });
    }
    template <class Range>
    void AddRange(const Range& items) {
        for (T* item : items) Add(item);
    }
    // Removes the first occurrence from each list it is filed in; true when
    // any list lost it.
    bool Remove(T* item) {
        bool removed = false;
        ForEachKey(item, [&](const Type* key) {
            auto it = _lists.find(key);
            if (it == _lists.end()) return;
            auto& list = it->second;
            auto at = std::find(list.begin(), list.end(), item);
            if (at == list.end()) return;
            list.erase(at);
            removed = true;
            if (list.empty()) _lists.erase(it);
        });
        return removed;
    }
    template <class Range>
    void RemoveRange(const Range& items) {
        for (T* item : items) Remove(item);
    }
    void Clear() { _lists.clear(); }

    template <class E>
    int GetCount() const {
        auto it = _lists.find(&TypeOf<E>());
        return it == _lists.end() ? 0 : static_cast<int>(it->second.size());
    }
    template <class E>
    bool HasAnyInstances() const {
        return GetCount<E>() > 0;
    }
    template <class E>
    E* GetFirstInstance() const {
        auto it = _lists.find(&TypeOf<E>());
        return it == _lists.end() ? nullptr : dynamic_cast<E*>(it->second.front());
    }
    template <class E>
    std::vector<E*> GetInstances() const {
        std::vector<E*> out;
        auto it = _lists.find(&TypeOf<E>());
        if (it != _lists.end())
            for (T* item : it->second) out.push_back(dynamic_cast<E*>(item));
        return out;
    }
    // Every item of every list, list by list; an item filed under several
    // types comes once per list.
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (const auto& [key, list] : _lists) out.insert(out.end(), list.begin(), list.end());
        return out;
    }

private:
    template <class F>
    void ForEachKey(T* item, F&& f) const {
        const Type& runtime = GetRuntimeType(*item);
        const Type& root = TypeOf<T>();
        if (root.IsInterface())
            for (const Type* i : runtime.Interfaces())
                if (root.IsAssignableFrom(i)) f(i);
        f(&runtime);
        if (_includeBaseTypes)
            for (const Type* b = runtime.BaseType(); b && root.IsAssignableFrom(b); b = b->BaseType()) f(b);
    }

    std::unordered_map<const Type*, std::vector<T*>> _lists;
    bool _includeBaseTypes;
};

}  // namespace qm
