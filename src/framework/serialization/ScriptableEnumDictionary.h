/*
 * Keeps its elements in a vector sized once in the constructor and reaches them by position. Key
 * lookup turns the key into its index first; both kinds of lookup, the iterator and Deserialize
 * then pass through the bounds check in At. Serialize pairs slot i with the i-th value from
 * GetValues, while Deserialize goes by the key's own index, so a round trip relies on those two
 * orders being the same.
 */
#pragma once
// A dense table from every value of one kind of ScriptableEnum (K) to an
// element (E): one slot per value, found by the value's index. The slot count
// is the number of values of K, loading them first; it never changes. It
// writes and reads itself as a dictionary keyed by the values' GUID texts:
// {"@Keys":["<guid>,<name>", ...],"@Values":[...]}; reading changes only the
// slots whose values the document names.
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/core/Ref.h"
#include "framework/runtime/ScriptableEnum.h"
#include "framework/serialization/JSONDeserializer.h"
#include "framework/serialization/JSONSerializer.h"

namespace qm {

// E must be default-constructible, since slots exist before anything is assigned. It cannot be
// bool, because a vector of bool has no real E& to hand out.
template <class K, class E>
class ScriptableEnumDictionary : public ICustomJSONSerializable {
    static_assert(std::is_base_of_v<ScriptableEnum, K>, "the keys are values of a ScriptableEnum kind");

public:
    using QmBase = NoBase;
    using QmSelf = ScriptableEnumDictionary;
    static const Type& StaticType() {
        // The function-local static makes the registration run once, on first use; the unary plus
        // turns the lambda into a plain function pointer.
        static const Type& t = TypeBuilder<ScriptableEnumDictionary>::Build(+[](TypeBuilder<ScriptableEnumDictionary>& b) {
            b.template GenericInstance<K, E>("ScriptableEnumDictionary");
            b.template Implements<ICustomJSONSerializable>();
        });
        return t;
    }
    virtual const Type& GetType() const { return StaticType(); }

    // Slots start value-initialised, so numbers are 0. A value of K that appears later gets no
    // slot, and looking it up throws.
    ScriptableEnumDictionary() : _elements(ScriptableEnum::GetValues<K>().size()) {}

    E& operator[](const K& key) { return At(Slot(key)); }
    // Borrows the non-const lookup to share its bounds check; the result is const again, so
    // callers cannot write through it.
    const E& operator[](const K& key) const { return const_cast<ScriptableEnumDictionary&>(*this)[key]; }
    E& operator[](int position) { return At(position); }
    const E& operator[](int position) const { return const_cast<ScriptableEnumDictionary&>(*this).At(position); }
    int Count() const { return static_cast<int>(_elements.size()); }

    // Steps read the dictionary's slots as they are, so writes made meanwhile are seen.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = E;
        using difference_type = std::ptrdiff_t;
        using pointer = E*;
        using reference = E&;
        Iterator(ScriptableEnumDictionary* d, int i) : _d(d), _i(i) {}
        // Dereferencing end() throws, because At rejects a position equal to Count().
        E& operator*() const { return _d->At(_i); }
        Iterator& operator++() {
            ++_i;
            return *this;
        }
        // Compares positions only, so both iterators must come from the same dictionary.
        bool operator==(const Iterator& o) const { return _i == o._i; }

    private:
        ScriptableEnumDictionary* _d;
        int _i;
    };
    Iterator begin() { return Iterator(this, 0); }
    Iterator end() { return Iterator(this, Count()); }

    JSONValuePtr Serialize(JSONSerializer& serializer) const override {
        const std::vector<K*> values = ScriptableEnum::GetValues<K>();
        // Guards values[i] below. With 3 slots, 2 values throw here, while 4 values pass and the
        // fourth is not written.
        if (values.size() < _elements.size())
            throw IndexOutOfRangeException("There are fewer values of " + TypeOf<K>().FullName() + " than slots");
        JSONElements keys, elements;
        for (size_t i = 0; i < _elements.size(); ++i) {
            // Wrapped in a Ref so that the key is written as the same declared type that
            // Deserialize reads back.
            const Ref<K> key(values[i]);
            keys.push_back(serializer.Serialize(key));
            elements.push_back(serializer.Serialize(_elements[i]));
        }
        auto doc = std::make_shared<JSONObject>();
        doc->AppendField(JSONField("@Keys", std::move(keys)));
        doc->AppendField(JSONField("@Values", std::move(elements)));
        return doc;
    }

    void Deserialize(JSONDeserializer& deserializer, const JSONValuePtr& json) override {
        deserializer.CheckSession();
        // A null json also ends up here as a null doc and throws.
        const auto* doc = dynamic_cast<const JSONObject*>(json.get());
        if (!doc)
            throw JSONSerializationException("Cannot deserialize to type: " + StaticType().FullName() +
                                             ". JSON value is not a JSON object.");
        const JSONElements keys = doc->GetFieldValue<JSONElements>("@Keys");
        const JSONElements values = doc->GetFieldValue<JSONElements>("@Values");
        // Keys and values are matched by position, so unequal counts are rejected before any slot
        // changes.
        if (keys.size() != values.size())
            throw JSONSerializationException("Cannot deserialize " + StaticType().FullName() + ": " +
                                             std::to_string(keys.size()) + " keys for " + std::to_string(values.size()) +
                                             " values");
        for (size_t i = 0; i < keys.size(); ++i) {
            Ref<K> key;
            deserializer.Deserialize(ValueOf<Ref<K>>(), keys[i], &key);
            // Thrown in mid-loop: entries before this one have already been stored.
            if (!key) throw JSONSerializationException("Cannot deserialize " + StaticType().FullName() + ": a null key");
            // The document's order does not matter: keys with indexes 2 and 0 fill slots 2 and 0,
            // and slot 1 keeps its element. If a key occurs twice, both entries are read into the
            // same slot, the later one last.
            deserializer.Deserialize(ValueOf<E>(), values[i], &At(Slot(*key.Get())));
        }
    }

private:
    int Slot(const K& key) const { return const_cast<K&>(key).Index(); }
    E& At(int position) {
        // The sign is tested before the cast to size_t, which would turn -1 into a huge position.
        if (position < 0 || position >= Count())
            throw IndexOutOfRangeException("Index " + std::to_string(position) + " is outside the " +
                                           std::to_string(Count()) + " slots");
        return _elements[static_cast<size_t>(position)];
    }

    std::vector<E> _elements;
};

}  // namespace qm
