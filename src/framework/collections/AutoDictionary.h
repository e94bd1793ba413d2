#pragma once
// A hash dictionary whose indexer never fails for a missing key: it stores a
// new value under the key and returns it. A new value is T's default one; a
// shared pointer gets a new default-constructed object (like a reference
// type's parameterless constructor), and other pointers stay null.
#include <concepts>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Exceptions.h"
#include "framework/math/Presence.h"

namespace qm {

namespace detail {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

template <class T>
T NewDictionaryValue() {
    if constexpr (IsSharedPtr<T>::value) {
        using U = typename T::element_type;
        if constexpr (std::default_initializable<U> && !std::is_abstract_v<U>)
            return std::make_shared<U>();
        else
            throw InvalidOperationException("No parameterless constructor defined for this object.");
    } else {
        return T{};
    }
}

// Keys that can be absent (pointers, handles) must be present.
template <class K>
void CheckKey(const K& key) {
    if (!IsPresent(key)) throw ArgumentNullException("key");
}

}  // namespace detail

template <class TKey, class TValue, class Hash = std::hash<TKey>, class KeyEqual = std::equal_to<TKey>>
class AutoDictionary {
public:
    using Map = std::unordered_map<TKey, TValue, Hash, KeyEqual>;
    using Pair = std::pair<TKey, TValue>;

    AutoDictionary() = default;

    TValue& operator[](const TKey& key) {
        detail::CheckKey(key);
        auto it = _dictionary.find(key);
        if (it != _dictionary.end()) return it->second;
        TValue value = detail::NewDictionaryValue<TValue>();
        return _dictionary.emplace(key, std::move(value)).first->second;
    }
    void Set(const TKey& key, TValue value) {
        detail::CheckKey(key);
        _dictionary.insert_or_assign(key, std::move(value));
    }

    std::vector<TKey> Keys() const {
        std::vector<TKey> keys;
        keys.reserve(_dictionary.size());
        for (const auto& entry : _dictionary) keys.push_back(entry.first);
        return keys;
    }
    std::vector<TValue> Values() const {
        std::vector<TValue> values;
        values.reserve(_dictionary.size());
        for (const auto& entry : _dictionary) values.push_back(entry.second);
        return values;
    }
    int Count() const { return static_cast<int>(_dictionary.size()); }
    bool IsReadOnly() const { return false; }

    bool ContainsKey(const TKey& key) const {
        detail::CheckKey(key);
        return _dictionary.contains(key);
    }
    void Add(const TKey& key, TValue value) {
        detail::CheckKey(key);
        if (!_dictionary.emplace(key, std::move(value)).second)
            throw ArgumentException("An item with the same key has already been added.", "key");
    }
    bool Remove(const TKey& key) {
        detail::CheckKey(key);
        return _dictionary.erase(key) > 0;
    }
    bool TryGetValue(const TKey& key, TValue& value) const {
        detail::CheckKey(key);
        auto it = _dictionary.find(key);
        if (it == _dictionary.end()) {
            value = TValue{};
            return false;
        }
        value = it->second;
        return true;
    }
    void Clear() { _dictionary.clear(); }

    void Add(const Pair& pair) { Add(pair.first, pair.second); }
    // The key must be present and its stored value equal the pair's.
    bool Contains(const Pair& pair) const {
        detail::CheckKey(pair.first);
        auto it = _dictionary.find(pair.first);
        return it != _dictionary.end() && ElementEquals(pair.second, it->second);
    }
    // Removes the key's entry whatever value it holds.
    bool Remove(const Pair& pair) { return Remove(pair.first); }

    // Writes pairs from arrayIndex on until the pairs or the array run out;
    // a start outside the array throws at the first pair.
    void CopyTo(std::span<Pair> array, int arrayIndex) const {
        long long index = arrayIndex;
        for (const auto& entry : _dictionary) {
            if (index < 0 || index >= static_cast<long long>(array.size())) throw IndexOutOfRangeException();
            array[static_cast<std::size_t>(index)] = Pair(entry.first, entry.second);
            if (++index >= static_cast<long long>(array.size())) return;
        }
    }

    auto begin() const { return _dictionary.begin(); }
    auto end() const { return _dictionary.end(); }
    auto begin() { return _dictionary.begin(); }
    auto end() { return _dictionary.end(); }

private:
    Map _dictionary;
};

}  // namespace qm
