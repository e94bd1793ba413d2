#pragma once
// A multimap from a key to a list of values. A key's list appears with its
// first value and disappears when Remove takes its last one. GetList and the
// indexer hand out the stored list itself.
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Exceptions.h"
#include "framework/collections/AutoDictionary.h"
#include "framework/collections/CollectionExtensions.h"
#include "framework/math/Presence.h"

namespace qm {

template <class TKey, class TValue, class Hash = std::hash<TKey>, class KeyEqual = std::equal_to<TKey>>
class ListDictionary {
public:
    using List = std::vector<TValue>;

    ListDictionary() = default;

    int Count() const { return static_cast<int>(_dictionary.size()); }

    // The stored list, or null for an absent key.
    List* operator[](const TKey& key) { return GetList(key); }
    const List* operator[](const TKey& key) const { return GetList(key); }

    void Add(const TKey& key, TValue value) {
        detail::CheckKey(key);
        _dictionary[key].push_back(std::move(value));
    }

    // Removes the first equal value; the key goes with its last value.
    bool Remove(const TKey& key, const TValue& value) {
        detail::CheckKey(key);
        auto it = _dictionary.find(key);
        if (it == _dictionary.end()) return false;
        List& list = it->second;
        for (auto v = list.begin(); v != list.end(); ++v) {
            if (ElementEquals(*v, value)) {
                list.erase(v);
                if (list.empty()) _dictionary.erase(it);
                return true;
            }
        }
        return false;
    }

    int GetCount(const TKey& key) const {
        const List* list = GetList(key);
        return list ? static_cast<int>(list->size()) : 0;
    }
    std::vector<TKey> GetKeys() const { return CollectionExtensions::GetKeys(_dictionary); }

    const TValue& GetValue(const TKey& key, int index) const {
        const List& list = Existing(key);
        if (index < 0 || static_cast<std::size_t>(index) >= list.size())
            throw ArgumentOutOfRangeException("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
        return list[static_cast<std::size_t>(index)];
    }
    std::vector<TValue> GetValues(const TKey& key) const { return Existing(key); }

    List* GetList(const TKey& key) {
        detail::CheckKey(key);
        auto it = _dictionary.find(key);
        return it == _dictionary.end() ? nullptr : &it->second;
    }
    const List* GetList(const TKey& key) const {
        detail::CheckKey(key);
        auto it = _dictionary.find(key);
        return it == _dictionary.end() ? nullptr : &it->second;
    }
    bool TryGetList(const TKey& key, List*& list) {
        list = GetList(key);
        return list != nullptr;
    }

    void Clear() { _dictionary.clear(); }

    auto begin() const { return _dictionary.begin(); }
    auto end() const { return _dictionary.end(); }

private:
    const List& Existing(const TKey& key) const {
        const List* list = GetList(key);
        if (!list) throw KeyNotFoundException();
        return *list;
    }

    std::unordered_map<TKey, List, Hash, KeyEqual> _dictionary;
};

}  // namespace qm
