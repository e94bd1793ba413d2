/*
 * Keeps each key and value as a pair in a vector and, beside it, a hash map from the key to the
 * pair's position there. Lookups go through the map and iteration through the vector, so a change
 * to one must be matched in the other, or later lookups land on the wrong entry. Pointers and
 * references handed out point into the vector, and adding or removing entries can leave them
 * dangling.
 */
#pragma once
// A dictionary that enumerates its entries in the order they were added
// (a removed key's place closes up). The session services and the property
// helpers keep their maps in it, so buffers list entries in a stable order.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Exceptions.h"

namespace qm {

template <class K, class V, class Hash = std::hash<K>>
class Dictionary {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;

    Dictionary() = default;
    Dictionary(std::initializer_list<value_type> entries) {
        for (auto& e : entries) Add(e.first, e.second);
    }

    int Count() const { return static_cast<int>(_entries.size()); }
    bool empty() const { return _entries.empty(); }
    size_t size() const { return _entries.size(); }
    void Reserve(size_t n) {
        _entries.reserve(n);
        _index.reserve(n);
    }

    // Fails on a key that is already there.
    void Add(const K& key, V value) {
        if (_index.count(key)) throw ArgumentException("An item with the same key has already been added. Key: " + KeyText(key));
        // The size before the append is the position the new entry is about to take.
        _index.emplace(key, _entries.size());
        _entries.emplace_back(key, std::move(value));
    }
    bool ContainsKey(const K& key) const { return _index.count(key) != 0; }
    // Missing key: KeyNotFoundException.
    const V& At(const K& key) const {
        auto it = _index.find(key);
        if (it == _index.end()) throw KeyNotFoundException("The given key '" + KeyText(key) + "' was not present in the dictionary.");
        return _entries[it->second].second;
    }
    V& At(const K& key) { return const_cast<V&>(std::as_const(*this).At(key)); }
    // Adds or replaces.
    void Set(const K& key, V value) {
        auto it = _index.find(key);
        // A new key goes to the end; an existing one keeps its place and only its value changes.
        if (it == _index.end()) Add(key, std::move(value));
        else _entries[it->second].second = std::move(value);
    }
    const V* Find(const K& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_entries[it->second].second;
    }
    bool Remove(const K& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return false;
        size_t at = it->second;
        _index.erase(it);
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(at));
        // Entries behind the gap have moved down one, so their positions follow: removing b from
        // a, b, c turns c's 2 into 1. The loop visits the whole map.
        for (auto& [k, i] : _index)
            if (i > at) --i;
        return true;
    }
    void Clear() {
        _entries.clear();
        _index.clear();
    }

    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }
    // Values may be changed while iterating, but not keys: the map would still hold the old one.
    auto begin() { return _entries.begin(); }
    auto end() { return _entries.end(); }

    // Order counts: the same pairs added in another order compare unequal.
    bool operator==(const Dictionary& o) const { return _entries == o._entries; }

private:
    static std::string KeyText(const K& key) {
        if constexpr (std::is_convertible_v<K, std::string>) return key;
        else if constexpr (std::is_arithmetic_v<K>) return std::to_string(key);
        else return "?";
    }
    std::vector<value_type> _entries;
    std::unordered_map<K, size_t, Hash> _index;
};

}  // namespace qm
