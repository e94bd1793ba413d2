/*
 * Fills objects, components and whole GameObject trees from JSON value trees, guided by type
 * descriptions. A session runs from BeginDeserialization to EndDeserialization: the Load and
 * Deserialize calls in between store plain values at once, while engine objects are known in the
 * text only by number and are queued as references. ReadFields, ReadMember, GetObject and Dispatch
 * call each other down the tree, and Dispatch picks the reader by the shape of the value.
 * EndDeserialization then fills the queued references from the numbers collected, so a document
 * may refer to an object read after it.
 */
#include "framework/serialization/JSONDeserializer.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/EngineValues.h"
#include "framework/math/ValuePairs.h"
#include "framework/runtime/ScriptableEnum.h"

namespace qm {

namespace {

const char* const SESSION_OPEN =
    "JSON deserialization session already started. Are you sure EndDeserialization() was properly called after the "
    "last session?";
const char* const SESSION_NEVER_STARTED =
    "JSON serialization session was never started. Are you sure EndDeserialization() hasn't already been called and "
    "that a session was properly started?";
const char* const SESSION_NOT_STARTED =
    "JSON serialization session not started! Make sure you call BeginDeserialization() before you start serializing "
    "and EndDeserialization() when you are finished.";
constexpr size_t GUID_LENGTH = 32;
// Ceiling for the element count computed from array dimensions. DimensionsOf stops there instead
// of letting the product overflow.
constexpr size_t MAX_COUNT_GUARD = size_t{1} << 40;

// A static inside a function is built on first use, so methods can be registered from other static
// initialisers whatever their order. The map is shared by all deserializers, not kept per session.
std::unordered_map<const Type*, JSONDeserializationMethod>& CustomDeserializationMethods() {
    static std::unordered_map<const Type*, JSONDeserializationMethod> methods;
    return methods;
}

// Separate from the writer's converters.
ConverterTable& CustomSerializers() {
    static ConverterTable converters;
    return converters;
}

// Being marked as not returning lets readers such as FloatOf end in a call to it without a return
// value.
[[noreturn]] void Fail(const std::string& message) { throw JSONSerializationException(message); }

template <class T>
T& As(void* p) {
    // Nothing is checked here: the caller must have made sure from the kind in the description
    // that p really points to a T.
    return *static_cast<T*>(p);
}

std::string RawText(const JSONValuePtr& json) {
    // Used for messages only. The text is cut at the logging limit so that a failure high up in a
    // large document does not put all of it in the log.
    if (!json) return "null";
    std::string text = json->GetJSONString();
    if (text.size() > JSONValue::MAX_LOGGED_TEXT) text.resize(JSONValue::MAX_LOGGED_TEXT);
    return text;
}

std::string_view ClassName(const JSONValuePtr& json) {
    const JSONValue* v = json.get();
    if (!v) return "null";
    if (dynamic_cast<const JSONObject*>(v)) return JSONObject::TYPE_NAME;
    if (dynamic_cast<const JSONArrayValue*>(v)) return JSONArrayValue::TYPE_NAME;
    if (dynamic_cast<const JSONStringValue*>(v)) return JSONStringValue::TYPE_NAME;
    if (dynamic_cast<const JSONIntValue*>(v)) return JSONIntValue::TYPE_NAME;
    if (dynamic_cast<const JSONFloatValue*>(v)) return JSONFloatValue::TYPE_NAME;
    if (dynamic_cast<const JSONBooleanValue*>(v)) return JSONBooleanValue::TYPE_NAME;
    // Reached by a value of none of the classes tested above. Those classes do not derive from
    // each other, so the order of the tests does not matter.
    return JSONValue::TYPE_NAME;
}

const std::string* TextOf(const JSONValuePtr& json) {
    // A dynamic_cast of a null pointer gives null, so JSON null takes the same path as a value of
    // another kind. IntOf, ObjectOf and ElementsOf rely on this too.
    const auto* s = dynamic_cast<const JSONStringValue*>(json.get());
    return s ? &s->StringValue() : nullptr;
}

// out keeps its value when the result is false, so callers can pass a variable that already holds
// a default.
bool IntOf(const JSONValuePtr& json, int32_t& out) {
    const auto* i = dynamic_cast<const JSONIntValue*>(json.get());
    if (i) out = i->IntValue();
    return i != nullptr;
}

const JSONObject& ObjectOf(const JSONValuePtr& json, const std::string& type) {
    const auto* o = dynamic_cast<const JSONObject*>(json.get());
    if (!o)
        Fail("Cannot deserialize to type: " + type + ". JSON value (" + std::string(ClassName(json)) +
             ") is not a JSON object.");
    // The reference points into the value behind json. It stays valid only as long as something
    // holds that value, which the document does while it is being read.
    return *o;
}

const JSONElements& ElementsOf(const JSONValuePtr& json, const std::string& type) {
    const auto* a = dynamic_cast<const JSONArrayValue*>(json.get());
    if (!a)
        Fail("Cannot deserialize to type: " + type + ". JSON value (" + std::string(ClassName(json)) +
             ") is not a JSON array.");
    return a->Elements();
}

// The field at a position of an object layout, or a failure naming what was expected.
const JSONField& FieldAt(const JSONObject& json, int index, const char* expected) {
    // The field is found by its position alone. The expected name goes into the message and is not
    // compared with the name that stands there.
    if (json.FieldCount() <= index) Fail(std::string("JSON field not found: ") + expected);
    return json.Fields()[static_cast<size_t>(index)];
}

bool ParseInt64(std::string_view text, int64_t& out) {
    // The whole text has to be used up, so "12x" fails, and from_chars takes neither leading white
    // space nor a plus sign. After a failure out may already hold the digits that were read, here
    // 12.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty();
}

// An integral value from an integer, a float with an integral value or the
// digits of a text, checked against [lo, hi].
int64_t IntegerOf(const JSONValuePtr& json, int64_t lo, int64_t hi, const std::string& type) {
    int64_t v = 0;
    bool ok = false;
    if (int32_t i; IntOf(json, i)) {
        v = i;
        ok = true;
    } else if (const auto* f = dynamic_cast<const JSONFloatValue*>(json.get())) {
        // nearbyint rounds in the current mode, by default to the nearest even number at a tie, so
        // 2.5 gives 2 and 3.5 gives 4.
        const double d = std::nearbyint(static_cast<double>(f->FloatValue()));
        // Casting a double outside the range of int64_t is undefined. The limits lie just inside
        // that range, and not-a-number and the infinities are turned away by isfinite.
        if (std::isfinite(d) && d >= -9.2e18 && d <= 9.2e18) {
            v = static_cast<int64_t>(d);
            ok = true;
        }
    } else if (const std::string* s = TextOf(json)) {
        ok = ParseInt64(*s, v);
    }
    // The range is checked here for integers, floats and text alike, so callers can narrow the
    // result without a test of their own. JSON null, booleans, arrays and objects end here as
    // well, because ok is still false.
    if (!ok || v < lo || v > hi) Fail("Value " + RawText(json) + " cannot be converted to " + type);
    return v;
}

float FloatOf(const JSONValuePtr& json) {
    // Integers are accepted because a hand-written document may say 1 for 1.0. Above 16777216 not
    // every integer has an exact float, and the nearest one is taken.
    if (int32_t i; IntOf(json, i)) return static_cast<float>(i);
    if (const auto* f = dynamic_cast<const JSONFloatValue*>(json.get())) return f->FloatValue();
    if (const std::string* s = TextOf(json)) return JSONFloatValue::Parse(*s);
    Fail("Value " + RawText(json) + " cannot be converted to System.Single");
}

const std::string& TextValue(const JSONValuePtr& json, const std::string& type) {
    const std::string* s = TextOf(json);
    if (!s) Fail("Value " + RawText(json) + " cannot be converted to " + type);
    return *s;
}

// Exactly n floats separated by commas.
template <size_t N>
std::array<float, N> Floats(const JSONValuePtr& json, const std::string& type) {
    const std::string& text = TextValue(json, type);
    std::array<float, N> out{};
    size_t start = 0;
    for (size_t k = 0; k < N; ++k) {
        const size_t end = text.find(',', start);
        // A comma has to follow every number but the last, and none may follow the last. For two
        // floats, "1,2" passes, "1" fails at the first number because no comma is found, and
        // "1,2,3" fails at the second because one is.
        if ((k + 1 < N) == (end == std::string::npos))
            Fail("Cannot deserialize " + type + " from \"" + text.substr(0, JSONValue::MAX_LOGGED_TEXT) + "\"");
        out[k] = JSONFloatValue::Parse(std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start));
        // After the last number end is npos and this sum wraps to 0. That does no harm, as the
        // loop is over.
        start = end + 1;
    }
    return out;
}

Vector3 Vector3Of(const JSONValuePtr& json) {
    const auto f = Floats<3>(json, "Vector3");
    return {f[0], f[1], f[2]};
}

Quaternion QuaternionOf(const JSONValuePtr& json) {
    const auto f = Floats<4>(json, "Quaternion");
    return {f[0], f[1], f[2], f[3]};
}

// Unsigned kinds take the default, 0. EnumMin and EnumMax together give the range StoreEnum checks
// before it narrows.
int64_t EnumMin(ValueKind k) {
    switch (k) {
        case ValueKind::Int8: return INT8_MIN;
        case ValueKind::Int16: return INT16_MIN;
        case ValueKind::Int32: return INT32_MIN;
        case ValueKind::Int64: return INT64_MIN;
        default: return 0;
    }
}

int64_t EnumMax(ValueKind k) {
    switch (k) {
        case ValueKind::Int8: return INT8_MAX;
        case ValueKind::UInt8: return UINT8_MAX;
        case ValueKind::Int16: return INT16_MAX;
        case ValueKind::UInt16: return UINT16_MAX;
        case ValueKind::UInt32: return UINT32_MAX;
        case ValueKind::Int64:
        // The value travels as an int64_t, so its largest value is the upper bound for a UInt64
        // enum too.
        case ValueKind::UInt64: return INT64_MAX;
        default: return INT32_MAX;
    }
}

void StoreEnum(const ValueDesc& d, int64_t v, void* p) {
    const ValueKind k = d.type->EnumUnderlying();
    // The test has to come before the casts below: 256 stored into a UInt8 enum would otherwise
    // become 0 without an error.
    if (v < EnumMin(k) || v > EnumMax(k)) Fail("Value " + std::to_string(v) + " is out of range for " + d.type->FullName());
    switch (k) {
        case ValueKind::Int8: As<int8_t>(p) = static_cast<int8_t>(v); break;
        case ValueKind::UInt8: As<uint8_t>(p) = static_cast<uint8_t>(v); break;
        case ValueKind::Int16: As<int16_t>(p) = static_cast<int16_t>(v); break;
        case ValueKind::UInt16: As<uint16_t>(p) = static_cast<uint16_t>(v); break;
        case ValueKind::UInt32: As<uint32_t>(p) = static_cast<uint32_t>(v); break;
        case ValueKind::Int64: As<int64_t>(p) = v; break;
        case ValueKind::UInt64: As<uint64_t>(p) = static_cast<uint64_t>(v); break;
        default: As<int32_t>(p) = static_cast<int32_t>(v); break;
    }
}

void ReadEngineValue(const ValueDesc& d, const JSONValuePtr& json, void* p) {
    const JSONObject& o = ObjectOf(json, JSONShapes::TypeText(d));
    // Fields are found by name and may be absent. An absent or null field gives an empty pointer,
    // and the helpers below then leave that component alone, so {"r":1} changes only r of a
    // colour.
    auto at = [&](const char* name) -> JSONValuePtr {
        const JSONField* f = nullptr;
        return o.TryGetField(name, f) ? f->JSONValue() : nullptr;
    };
    auto num = [&](const char* name, float& out) {
        if (JSONValuePtr v = at(name)) out = FloatOf(v);
    };
    auto integer = [&](const char* name, int32_t& out) {
        if (JSONValuePtr v = at(name)) out = static_cast<int32_t>(IntegerOf(v, INT32_MIN, INT32_MAX, "System.Int32"));
    };
    switch (d.kind) {
        case ValueKind::Color: {
            auto& c = As<Color>(p);
            num("r", c.r), num("g", c.g), num("b", c.b), num("a", c.a);
            break;
        }
        case ValueKind::Color32: {
            auto& c = As<Color32>(p);
            for (auto [name, channel] : {std::pair{"r", &c.r}, {"g", &c.g}, {"b", &c.b}, {"a", &c.a}})
                if (JSONValuePtr v = at(name)) *channel = static_cast<uint8_t>(IntegerOf(v, 0, 255, "System.Byte"));
            break;
        }
        case ValueKind::Vector2Int: {
            auto& v = As<Vector2Int>(p);
            integer("m_X", v.x), integer("m_Y", v.y);
            break;
        }
        case ValueKind::Vector3Int: {
            auto& v = As<Vector3Int>(p);
            integer("m_X", v.x), integer("m_Y", v.y), integer("m_Z", v.z);
            break;
        }
        case ValueKind::Rect: {
            auto& r = As<Rect>(p);
            num("m_XMin", r.x), num("m_YMin", r.y), num("m_Width", r.width), num("m_Height", r.height);
            break;
        }
        case ValueKind::Bounds: {
            auto& b = As<Bounds>(p);
            if (JSONValuePtr v = at("m_Center")) b.center = Vector3Of(v);
            if (JSONValuePtr v = at("m_Extents")) b.extents = Vector3Of(v);
            break;
        }
        default: Fail("Cannot deserialize a value of type " + JSONShapes::TypeText(d));
    }
}

// A value of an element or key kind made on the heap and freed with it.
struct Temporary {
    Temporary(void* p, void (*release)(void*)) : value(p), free(release) {}
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    // The source gives up its pointer, so the value is freed once. Moving is needed because these
    // objects are kept in vectors, which move their elements when they grow.
    Temporary(Temporary&& o) noexcept : value(o.value), free(o.free) { o.value = nullptr; }
    ~Temporary() {
        if (value) free(value);
    }
    void* value;
    // The release function belongs to the same description that made the value; freeing with any
    // other would run the wrong destructor.
    void (*free)(void*);
};

std::string Number(int64_t v) { return std::to_string(v); }

// Checked lengths of "@Dimensions" text for the given rank.
std::array<int, 3> DimensionsOf(const JSONValuePtr& json, int rank, size_t& count) {
    const std::string& text = TextValue(json, "@Dimensions");
    // Dimensions beyond the rank stay 1, so they do not change a product over all three. "3,4"
    // with rank 2 gives 3, 4, 1 and the count 12.
    std::array<int, 3> lengths{1, 1, 1};
    size_t start = 0;
    count = 1;
    for (int k = 0; k < rank; ++k) {
        const size_t end = text.find(',', start);
        // The same comma rule as for float lists: one after each length but the last. "3,4" is
        // refused for rank 3 and for rank 1.
        if ((k + 1 < rank) == (end == std::string::npos)) Fail("Cannot deserialize array dimensions \"" + text.substr(0, 64) + "\"");
        int64_t v = 0;
        if (!ParseInt64(std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start), v) ||
            v < 0 || v > INT32_MAX)
            Fail("Cannot deserialize array dimensions \"" + text.substr(0, 64) + "\"");
        lengths[static_cast<size_t>(k)] = static_cast<int>(v);
        // A zero length makes the count 0 and keeps it there. Otherwise the division tests in
        // advance whether the product would pass the guard, and if so the count stays at the guard
        // instead of overflowing.
        count = v == 0 || count == 0 ? 0 : (count > MAX_COUNT_GUARD / static_cast<size_t>(v) ? MAX_COUNT_GUARD : count * static_cast<size_t>(v));
        start = end + 1;
    }
    return lengths;
}

}  // namespace

// ---- deferred references ----------------------------------------------------

namespace {

Object* Lookup(const std::unordered_map<int32_t, Ref<Object>>& objects, int32_t id) {
    const auto it = objects.find(id);
    // An unknown number gives null, and so does one whose object no longer exists. The Resolve
    // methods treat both as a failure.
    return it == objects.end() ? nullptr : it->second.Get();
}

// One field, or one value read on its own, that waits for its engine object. It stores the raw
// address of the handle and the owner beside it, so that the address is not written once the owner
// is gone.
class FieldReference : public JSONDeserializer::EngineObjectReference {
public:
    // The const is cast away because Ref holds a plain Object pointer; the owner is only watched
    // here, not changed. _hasOwner is kept separately, since an empty _owner alone could not tell
    // "none was given" from "gone since".
    FieldReference(int32_t id, std::string name, const RefOps* ops, void* handle, const Object* owner, std::string ownerText)
        : _id(id), _name(std::move(name)), _ops(ops), _handle(handle), _owner(const_cast<Object*>(owner)),
          _hasOwner(owner != nullptr), _ownerText(std::move(ownerText)) {}
    void Resolve(const std::unordered_map<int32_t, Ref<Object>>& objects) override {
        if (_hasOwner && !_owner) return;  // the owner is gone: nothing to fill
        Object* target = Lookup(objects, _id);
        // A set that returns false is reported in the same way as a number that was not read in
        // this session.
        if (!target || !_ops->set(_handle, target))
            Fail("Couldn't resolve Engine Object field reference\n\nField name: " + _name + "\n\nObject: " + _ownerText +
                 " \n\nID: " + Number(_id));
    }

private:
    int32_t _id;
    std::string _name;
    const RefOps* _ops;
    void* _handle;
    Ref<Object> _owner;
    bool _hasOwner;
    std::string _ownerText;
};

// One property that waits for its engine object. A property has no address that could be kept, so
// the object and the property are stored and the write goes through update when the reference is
// resolved.
class PropertyReference : public JSONDeserializer::EngineObjectReference {
public:
    PropertyReference(int32_t id, const PropertyInfo* property, void* self, Object* owner, std::string ownerText)
        : _id(id), _property(property), _self(self), _owner(owner), _ownerText(std::move(ownerText)) {}
    void Resolve(const std::unordered_map<int32_t, Ref<Object>>& objects) override {
        // No separate flag is needed, unlike in the other references: ReadMember queues this kind
        // only when there is an owner, so an empty _owner means it is gone.
        if (!_owner) return;
        Object* target = Lookup(objects, _id);
        // Starts as false, so an update that does not call back counts as a failure too.
        bool set = false;
        if (target)
            _property->update(_self, [&](void* handle) { return set = _property->value->ref->set(handle, target); });
        if (!set)
            Fail("Couldn't resolve Engine Object field reference\n\nField name: " + _property->name + "\n\nObject: " +
                 _ownerText + " \n\nID: " + Number(_id));
    }

private:
    int32_t _id;
    const PropertyInfo* _property;
    void* _self;
    Ref<Object> _owner;
    std::string _ownerText;
};

// Array elements at flat positions, or list and queue elements appended.
class ElementsReference : public JSONDeserializer::EngineObjectReference {
public:
    // Array writes to stored positions and is used for sparse lists as well. List and Queue both
    // append and differ only in the error text.
    enum class Kind { Array, List, Queue };
    ElementsReference(Kind kind, const ValueDesc& container, void* value, std::vector<int32_t> ids,
                      std::vector<size_t> positions, const Object* owner)
        : _kind(kind), _container(container), _value(value), _ids(std::move(ids)), _positions(std::move(positions)),
          _owner(const_cast<Object*>(owner)), _hasOwner(owner != nullptr) {}
    void Resolve(const std::unordered_map<int32_t, Ref<Object>>& objects) override {
        if (_hasOwner && !_owner) return;
        const RefOps* ops = _container.element->ref;
        for (size_t k = 0; k < _ids.size(); ++k) {
            // The numbers are resolved one by one in document order, so the elements before a
            // failing one are already in place when the exception leaves.
            Object* target = Lookup(objects, _ids[k]);
            void* slot = nullptr;
            if (target) {
                if (_kind == Kind::Array) {
                    const size_t p = _positions[k];
                    if (_container.kind == ValueKind::Array) {
                        // The length is computed again because the array may have been replaced
                        // between reading and the end of the session. A position that no longer
                        // exists leaves slot null and ends in the error below.
                        size_t n = 1;
                        for (int d = 0; d < _container.array->rank; ++d)
                            n *= static_cast<size_t>(_container.array->length(_value, d));
                        if (p < n) slot = _container.array->at(_value, p);
                    } else if (p < _container.list->size(_value)) {
                        slot = _container.list->at(_value, p);
                    }
                } else {
                    const size_t n = _container.list->size(_value);
                    // The container was left empty while reading and grows by one slot for each
                    // object found. It is not touched when the target is missing.
                    _container.list->resize(_value, n + 1);
                    slot = _container.list->at(_value, n);
                }
            }
            if (!slot || !ops->set(slot, target)) {
                const std::string text = JSONShapes::TypeText(_container);
                const std::string position = Number(static_cast<int64_t>(_kind == Kind::Array ? _positions[k] : k));
                // Takes back the slot just appended, so that the container does not keep an
                // element that was never filled.
                if (slot && _kind != Kind::Array) _container.list->resize(_value, _container.list->size(_value) - 1);
                switch (_kind) {
                    case Kind::Array:
                        Fail("Couldn't resolve Engine Object array reference\n\nIndex: " + position + "\n\nArray: " + text +
                             " \n\nID: " + Number(_ids[k]));
                    case Kind::List:
                        Fail("Couldn't resolve Engine Object list reference\n\nIndex: " + position + "\n\nList: " + text +
                             " \n\nID: " + Number(_ids[k]));
                    case Kind::Queue:
                        Fail("Couldn't resolve Engine Object queue reference\n\nIndex: " + position + "\n\nQueue: " + text +
                             " \n\nID: " + Number(_ids[k]));
                }
            }
        }
    }

private:
    Kind _kind;
    // Held by reference, so the description has to outlive the session.
    const ValueDesc& _container;
    void* _value;
    std::vector<int32_t> _ids;
    // Runs parallel to _ids. It stays empty for queues and is read for the Array kind alone.
    std::vector<size_t> _positions;
    Ref<Object> _owner;
    bool _hasOwner;
};

// Dictionary pairs with engine objects on one side or both: that side holds
// numbers, the other values already read.
class DictionaryReference : public JSONDeserializer::EngineObjectReference {
public:
    struct Side {
        // Decides which of the two vectors below is used: ids when true, values when false. Entry
        // k of the key side belongs to entry k of the value side.
        bool engine = false;
        std::vector<int32_t> ids;
        std::vector<Temporary> values;
    };
    DictionaryReference(const ValueDesc& dictionary, void* value, Side keys, Side values, const Object* owner)
        : _dictionary(dictionary), _value(value), _keys(std::move(keys)), _values(std::move(values)),
          _owner(const_cast<Object*>(owner)), _hasOwner(owner != nullptr) {}
    void Resolve(const std::unordered_map<int32_t, Ref<Object>>& objects) override {
        if (_hasOwner && !_owner) return;
        const DictionaryOps* ops = _dictionary.dictionary;
        // Either side could give the number of pairs, because GetDictionaryObject adds one entry
        // to each side for every pair.
        const size_t n = _keys.engine ? _keys.ids.size() : _keys.values.size();
        for (size_t k = 0; k < n; ++k) {
            // Both are made anew for each pair and freed at the end of the round, also when Fail
            // throws. The dictionary must therefore not keep these two addresses.
            Temporary key(ops->newKey(), ops->deleteKey), value(ops->newValue(), ops->deleteValue);
            // Both sides are filled before the test, and a pair is stored only when both
            // succeeded, so no half-filled entry gets into the dictionary.
            const bool keyOk = Fill(_keys, *_dictionary.key, k, key.value, objects);
            const bool valueOk = Fill(_values, *_dictionary.element, k, value.value, objects);
            if (!keyOk || !valueOk)
                Fail("Couldn't resolve Engine Object dictionary reference\n\nIndex: " + Number(static_cast<int64_t>(k)) +
                     "\n\nDictionary: " + JSONShapes::TypeText(_dictionary) + " \n\nKey: " + Text(_keys, k) +
                     " \n\nValue: " + Text(_values, k));
            ops->set(_value, key.value, value.value);
        }
    }

private:
    static bool Fill(const Side& side, const ValueDesc& d, size_t k, void* out,
                     const std::unordered_map<int32_t, Ref<Object>>& objects) {
        if (!side.engine) {
            // The value was read during the session and is waiting in the side, so it only has to
            // be copied into the new temporary.
            d.copy(side.values[k].value, out);
            return true;
        }
        Object* target = Lookup(objects, side.ids[k]);
        return target && d.ref->set(out, target);
    }
    static std::string Text(const Side& side, size_t k) { return side.engine ? Number(side.ids[k]) : "value"; }

    const ValueDesc& _dictionary;
    void* _value;
    Side _keys, _values;
    Ref<Object> _owner;
    bool _hasOwner;
};

}  // namespace

// ---- sessions -----------------------------------------------------------------

void JSONDeserializer::BeginDeserialization() {
    // A second call throws and leaves the running session as it was, with its numbers and queue.
    if (_deserializationSessionStarted) throw JSONSerializationException(SESSION_OPEN);
    ClearSession();
    _deserializationSessionStarted = true;
}

void JSONDeserializer::EndDeserialization() {
    if (!_deserializationSessionStarted) throw JSONSerializationException(SESSION_NEVER_STARTED);
    try {
        while (!_unresolvedEngineObjectReferences.empty()) {
            // The reference is taken off the queue before it is resolved, and the local pointer
            // frees it even if Resolve throws.
            std::unique_ptr<EngineObjectReference> reference = std::move(_unresolvedEngineObjectReferences.front());
            _unresolvedEngineObjectReferences.pop_front();
            reference->Resolve(_engineObjectsByID);
        }
    } catch (const std::exception& e) {
        // Clearing the session on failure closes it as well, so the next BeginDeserialization
        // works. The references still queued are dropped and their fields keep what they held.
        Debug::LogError(e.what());
        ClearSession();
        throw;
    }
    ClearSession();
}

// Resets everything that belongs to one session, including the state that is normally restored on
// the way out of nested calls. Used before a session and after it, whether it ended well or not.
void JSONDeserializer::ClearSession() {
    _engineObjectsByID.clear();
    _unresolvedEngineObjectReferences.clear();
    _deserializedReferenceTypeObjects.clear();
    _deserializationSessionStarted = false;
    _readingProperty = nullptr;
    _intoTemporary = 0;
    _created.clear();
    _owner = nullptr;
    _ownerText.clear();
}

void JSONDeserializer::CheckSession() const {
    if (!_deserializationSessionStarted) throw JSONSerializationException(SESSION_NOT_STARTED);
}

void JSONDeserializer::AddCustomDeserializationMethod(const Type& type, JSONDeserializationMethod method) {
    // The map is keyed by the address of the type, so a lookup has to come with the same Type
    // object. Registering again replaces the earlier method, and an empty method removes it.
    if (method) CustomDeserializationMethods()[&type] = std::move(method);
    else CustomDeserializationMethods().erase(&type);
}

bool JSONDeserializer::IsResolvableEngineObjectType(const ValueDesc& d) {
    // Scriptable enum values are object references too, but they are stored as text with a GUID
    // and looked up at once, so they must not go into the queue.
    return d.kind == ValueKind::ObjectRef && !TypeOf<ScriptableEnum>().IsAssignableFrom(d.type);
}

void JSONDeserializer::Enter(int32_t id, Object* object) {
    // GameObjects and components share one set of numbers. emplace keeps the first entry, so a
    // repeated number is reported and does not redirect references to another object.
    if (!_engineObjectsByID.emplace(id, Ref<Object>(object)).second)
        Fail("JSON Deserialization error: Engine object ID " + Number(id) + " is read twice in one session.");
}

void JSONDeserializer::Queue(std::unique_ptr<EngineObjectReference> reference) {
    // A queued reference holds an address that is written at the end of the session. The value
    // handed to a property's callback and the temporaries of a dictionary cannot be relied on
    // until then, so references inside them are refused while reading.
    if (_readingProperty)
        Fail("Engine object references inside property " + _readingProperty->name + " cannot be resolved.");
    if (_intoTemporary > 0) Fail("Engine object references cannot be resolved inside a value read on its own.");
    _unresolvedEngineObjectReferences.push_back(std::move(reference));
}

// ---- scene objects and components ----------------------------------------------

void JSONDeserializer::LoadGameObjectDataFromJSON(GameObject* gameObject, const JSONObject& json, bool addMissingComponents) {
    // Fills the GameObject first, then its components, then its children by calling itself, and
    // switches it on or off last. It can be called several times in one session, and references
    // between the documents are resolved together at the end.
    CheckSession();
    if (!gameObject) Fail("Cannot load a document into no GameObject.");
    int32_t id = 0;
    const JSONField* field = nullptr;
    // The number is optional. Without it the object is still filled, but no reference in the
    // session can find it.
    if (json.TryGetField("@ID", field) && IntOf(field->JSONValue(), id)) Enter(id, gameObject);
    if (json.TryGetField("@Name", field))
        if (const std::string* s = TextOf(field->JSONValue())) gameObject->SetName(*s);
    if (json.TryGetField("@Tag", field))
        if (const std::string* s = TextOf(field->JSONValue())) gameObject->SetTag(*s);
    if (json.TryGetField("@Layer", field) && IntOf(field->JSONValue(), id)) gameObject->SetLayer(id);

    // GetField throws when "@Components" is absent, so a document without that field is refused.
    // An empty array is accepted.
    const JSONElements& documents = ElementsOf(json.GetField("@Components").JSONValue(), "@Components");
    // The second member points into the "@Type" text of the document in the first, which the
    // shared pointer keeps alive. Every type name is read before the first component is filled, so
    // a malformed entry is found early.
    std::vector<std::pair<JSONValuePtr, const std::string*>> work;
    for (const JSONValuePtr& d : documents) {
        const JSONObject& doc = ObjectOf(d, "Component");
        const std::string* type = TextOf(doc.GetField("@Type").JSONValue());
        if (!type) Fail("JSON field is not System.String: @Type");
        work.emplace_back(d, type);
    }
    const std::vector<Component*> components = gameObject->components();
    for (Component* c : components) {
        const std::string& name = c->GetType().FullName();
        for (auto it = work.begin(); it != work.end(); ++it) {
            // Each document is used once. With two components of the same type, the first takes
            // the first document of that type and the second takes the next one. A component
            // without a document stays as it is.
            if (*it->second != name) continue;
            // The document is copied out because erase makes the iterator invalid.
            const JSONValuePtr doc = it->first;
            work.erase(it);
            LoadComponentDataFromJSON(c, doc);
            break;
        }
    }
    if (addMissingComponents) {
        // What is left in work had no matching component. When nothing is to be added, these
        // documents are passed over without an error.
        for (const auto& [doc, typeName] : work) {
            const Type* type = TypeRegistry::FindByFullName(*typeName);
            // The type name comes from the document, so it is checked before anything is created:
            // it must be registered, be a component, not be abstract and not be a Transform, which
            // the GameObject has already.
            if (!type || !TypeOf<Component>().IsAssignableFrom(type) || type->IsAbstract() ||
                TypeOf<Transform>().IsAssignableFrom(type))
                Fail("JSON Deserialization error: \"@Type\" " + typeName->substr(0, 256) +
                     " is no registered component type that can be added.");
            LoadComponentDataFromJSON(gameObject->AddComponent(*type), doc);
        }
    }
    if (json.TryGetField("@Children", field)) {
        const JSONElements& children = ElementsOf(field->JSONValue(), "@Children");
        Transform* t = gameObject->transform();
        for (size_t i = 0; i < children.size(); ++i) {
            // Children are matched by position, not by name. With three documents and two children
            // the first two are filled and the third logs an error; no child is created for it.
            if (static_cast<int>(i) < t->childCount()) {
                LoadGameObjectDataFromJSON(t->GetChild(static_cast<int>(i))->gameObject(), ObjectOf(children[i], "GameObject"),
                                           addMissingComponents);
            } else {
                Debug::LogError("JSON Deserialization error: Child count mismatch. JSON has " + Number(static_cast<int64_t>(children.size())) +
                                    " children, GameObject has " + Number(t->childCount()) + " children.",
                                gameObject);
            }
        }
    }
    bool active = false;
    // Comes last, so the object is switched only after its components and children have their
    // values.
    if (json.TryGetField("@Enabled", field) && json_detail::GetScalar(field->JSONValue(), active)) gameObject->SetActive(active);
}

void JSONDeserializer::LoadComponentDataFromJSON(Component* component, const JSONValuePtr& json) {
    CheckSession();
    if (!component) Fail("Cannot load a document into no Component.");
    const Type& type = component->GetType();
    // self is the address of the object as its own run-time type sees it, which can differ from
    // the Component pointer. Field addresses are computed from it.
    void* self = type.FromObject(component);
    if (auto* custom = static_cast<ICustomJSONSerializable*>(type.AsInterface(self, TypeOf<ICustomJSONSerializable>()))) {
        // A component with its own reader takes over completely: neither its number nor its fields
        // are read here.
        custom->Deserialize(*this, json);
        return;
    }
    const JSONObject& doc = ObjectOf(json, type.FullName());
    const JSONField* field = nullptr;
    int32_t id = 0;
    // Entered before the fields are read. For a Transform or Rigidbody this is the only step they
    // share with other components, as both return early below.
    if (doc.TryGetField("@ID", field) && IntOf(field->JSONValue(), id)) Enter(id, component);
    auto value = [&](const char* name) -> JSONValuePtr {
        const JSONField* f = nullptr;
        return doc.TryGetField(name, f) ? f->JSONValue() : nullptr;
    };
    if (auto* t = dynamic_cast<Transform*>(component)) {
        // Each part is optional, and an absent or null one leaves the current value in place.
        if (JSONValuePtr v = value("localPosition")) t->SetLocalPosition(Vector3Of(v));
        if (JSONValuePtr v = value("localRotation")) t->SetLocalRotation(QuaternionOf(v));
        if (JSONValuePtr v = value("localScale")) t->SetLocalScale(Vector3Of(v));
        return;
    }
    if (auto* body = dynamic_cast<Rigidbody*>(component)) {
        // The body is first brought to where its transform stands now, which may just have been
        // moved by the Transform's own document.
        body->SetPosition(body->transform()->position());
        body->SetRotation(body->transform()->rotation());
        bool kinematic = false;
        // Must come before the test of isKinematic below, which decides whether velocities are
        // read.
        if (JSONValuePtr v = value("isKinematic"); json_detail::GetScalar(v, kinematic)) body->SetIsKinematic(kinematic);
        if (JSONValuePtr v = value("mass")) body->SetMass(FloatOf(v));
        if (JSONValuePtr v = value("linearDamping")) body->SetLinearDamping(FloatOf(v));
        if (JSONValuePtr v = value("angularDamping")) body->SetAngularDamping(FloatOf(v));
        // A kinematic body gets no velocities, even when the document has them.
        if (body->isKinematic()) return;
        if (JSONValuePtr v = value("linearVelocity")) body->SetLinearVelocity(Vector3Of(v));
        if (JSONValuePtr v = value("angularVelocity")) body->SetAngularVelocity(Vector3Of(v));
        return;
    }
    // _owner and _ownerText tell the nested readers which object queued references and error
    // messages belong to. They are saved because a component can be loaded while another one is
    // being read, and they are put back on both ways out.
    const Object* previousOwner = _owner;
    std::string previousText = std::move(_ownerText);
    _owner = component;
    _ownerText = component->ToString();
    try {
        ReadFields(type, doc, self, false);
    } catch (...) {
        _owner = previousOwner;
        _ownerText = std::move(previousText);
        throw;
    }
    _owner = previousOwner;
    _ownerText = std::move(previousText);
    bool enabled = false;
    // Set after the fields, so the behaviour is switched with its values in place. ReadFields
    // passes over this entry because its name starts with '@'.
    if (auto* behaviour = dynamic_cast<Behaviour*>(component))
        if (JSONValuePtr v = value("@Enabled"); json_detail::GetScalar(v, enabled)) behaviour->SetEnabled(enabled);
}

// ---- values -----------------------------------------------------------------------

bool JSONDeserializer::Deserialize(const ValueDesc& declared, const JSONValuePtr& json, void* value) {
    CheckSession();
    // There is no owner here, so references queued for this value are filled unconditionally. The
    // caller has to keep the value at its address until EndDeserialization returns.
    return GetObject(declared, JSONField("value", json), nullptr, value, nullptr, "null");
}

bool JSONDeserializer::DeserializeFieldValue(const ValueDesc& declared, const JSONField& field, void* value) {
    return GetObject(declared, field, nullptr, value, nullptr, "null");
}

void JSONDeserializer::DeserializeStaticFields(const Type& type, const JSONObject& json) {
    ReadFields(type, json, nullptr, true);
}

void JSONDeserializer::ReadFields(const Type& type, const JSONObject& json, void* object, bool isStatic) {
    // The views point to names inside the document, which is not changed while it is being read.
    std::unordered_set<std::string_view> seen;
    for (const JSONField& field : json.Fields()) {
        // Every lookup takes the first field of a name; later ones are passed over.
        if (field.Name().empty() || field.Name()[0] == '@' || !seen.insert(field.Name()).second) continue;
        // The result is not looked at: a document field that matches no member is passed over, so
        // documents with more fields than the type still load.
        ReadMember(type, field, object, _owner, isStatic);
    }
}

bool JSONDeserializer::ReadMember(const Type& walked, const JSONField& field, void* object, const Object* ownerObject,
                                  bool isStatic) {
    // The search starts at the run-time type and goes up, so a field of a derived class wins over
    // one of the same name in a base. It stops at the engine's own base types, whose fields are
    // not filled by name.
    for (const Type* t = &walked; t && !JSONShapes::IsEngineBase(*t); t = t->BaseType()) {
        const std::vector<FieldInfo>& fields = isStatic ? t->StaticFields() : t->Fields();
        for (const FieldInfo& f : fields) {
            if (f.name != field.Name()) continue;
            // The object pointer is converted to the class that declares the field, because a base
            // part may start at another address than the whole object.
            void* at = isStatic ? f.address(nullptr) : f.address(walked.Upcast(object, f.declaringType));
            return GetObject(*f.value, field, ownerObject, at, &f, _ownerText);
        }
    }
    if (isStatic) return false;
    // Properties are tried only after the whole chain has been searched for fields, so a field in
    // a base class wins over a property in a derived one.
    for (const Type* t = &walked; t && !JSONShapes::IsEngineBase(*t); t = t->BaseType()) {
        const PropertyInfo* p = t->GetProperty(field.Name());
        if (!p) continue;
        // A property without an update function cannot be written. Null leaves a property
        // untouched, while for a field GetObject clears a reference.
        if (!p->update || !field.JSONValue()) return false;
        void* self = walked.Upcast(object, p->declaringType);
        int32_t id = 0;
        if (IsResolvableEngineObjectType(*p->value)) {
            if (!IntOf(field.JSONValue(), id)) Fail("Value " + RawText(field.JSONValue()) + " is no engine object reference");
            // PropertyReference depends on an owner to know whether self is still there, so
            // without one the reference cannot be queued.
            if (!ownerObject) Fail("Engine object references inside property " + p->name + " cannot be resolved.");
            Queue(std::make_unique<PropertyReference>(id, p, self, const_cast<Object*>(ownerObject), _ownerText));
            // Nothing has been stored yet; the value arrives when the session ends.
            return false;
        }
        bool read = false;
        const PropertyInfo* previous = _readingProperty;
        // While this is set, Queue refuses references. The previous value is restored afterwards,
        // since the property's value may itself contain objects with properties.
        _readingProperty = p;
        try {
            p->update(self, [&](void* value) { return read = GetObject(*p->value, field, ownerObject, value, nullptr, _ownerText); });
        } catch (...) {
            _readingProperty = previous;
            throw;
        }
        _readingProperty = previous;
        return read;
    }
    return false;
}

bool JSONDeserializer::GetObject(const ValueDesc& d, const JSONField& field, const Object* ownerObject, void* value,
                                 const FieldInfo* fieldInfo, const std::string& ownerText) {
    const JSONValuePtr& json = field.JSONValue();
    if (!json) {
        // A null clears a reference; other values stay as they were.
        if (d.kind == ValueKind::Shared) d.shared->set(value, nullptr, nullptr, nullptr);
        else if (d.kind == ValueKind::ObjectRef) d.ref->set(value, nullptr);
        return false;
    }
    // The owner applies to this value and all it contains. It is restored even when reading
    // throws, so the caller goes on with its own.
    const Object* previousOwner = _owner;
    _owner = ownerObject;
    try {
        // The attribute belongs to the field as a whole. Elements and values read on their own
        // come without field information and take the default mode.
        const auto* mark = fieldInfo ? fieldInfo->GetAttribute<JSONFieldAttribute>() : nullptr;
        const JSONFieldMode mode = mark ? mark->Mode : JSONFieldMode::Default;
        if (mark && mark->CustomSerializerType)
            DeserializeWithCustomSerializer(*mark->CustomSerializerType, d, json, value, mode);
        else
            Dispatch(d, json, value, fieldInfo, mode);
    } catch (const std::exception&) {
        _owner = previousOwner;
        // Logged once at each level the exception passes, innermost first, so the log shows the
        // path from the failing value up to the outermost field.
        Debug::LogError("Couldn't deserialize field.\n\nField Name: " + field.Name() + "\nType: " + JSONShapes::TypeText(d) +
                        "\nValue: " + RawText(json) + "\nParent Object: " + ownerText + "\nField Info: " +
                        (fieldInfo ? JSONShapes::TypeText(d) + " " + fieldInfo->name : std::string("null")));
        throw;
    }
    _owner = previousOwner;
    return true;
}

void JSONDeserializer::Dispatch(const ValueDesc& d, const JSONValuePtr& json, void* p, const FieldInfo* fieldInfo,
                                JSONFieldMode mode) {
    const auto& methods = CustomDeserializationMethods();
    // A description without a type must not be used as a key, so it counts as having no method.
    const auto method = d.type ? methods.find(d.type) : methods.end();
    const bool sparse = mode == JSONFieldMode::SparseArray;
    const std::string type = JSONShapes::TypeText(d);
    switch (JSONShapes::Of(d, method != methods.end())) {
        case JSONShape::Bool:
            // Strict: numbers and texts such as "true" are not converted to a boolean.
            if (!json_detail::GetScalar(json, As<bool>(p))) Fail("Value " + RawText(json) + " cannot be converted to System.Boolean");
            return;
        case JSONShape::Float: As<float>(p) = FloatOf(json); return;
        case JSONShape::Int:
            // A byte goes through IntegerOf, which also takes floats and digits in text. A 32-bit
            // integer takes a JSON integer and nothing else.
            if (d.kind == ValueKind::UInt8) As<uint8_t>(p) = static_cast<uint8_t>(IntegerOf(json, 0, UINT8_MAX, type));
            else if (!IntOf(json, As<int32_t>(p))) Fail("Value " + RawText(json) + " cannot be converted to System.Int32");
            return;
        case JSONShape::Text: As<std::string>(p) = TextValue(json, type); return;
        case JSONShape::Enum: GetEnumObject(d, json, p); return;
        case JSONShape::Vector4: {
            const auto f = Floats<4>(json, type);
            As<Vector4>(p) = {f[0], f[1], f[2], f[3]};
            return;
        }
        case JSONShape::Vector3: As<Vector3>(p) = Vector3Of(json); return;
        case JSONShape::Vector2: {
            const auto f = Floats<2>(json, type);
            As<Vector2>(p) = {f[0], f[1]};
            return;
        }
        case JSONShape::Matrix4x4: {
            const auto f = Floats<16>(json, type);
            // The sixteen numbers stand row by row: number 6 goes to row 1, column 2.
            for (int k = 0; k < 16; ++k) As<Matrix4x4>(p)(k / 4, k % 4) = f[static_cast<size_t>(k)];
            return;
        }
        case JSONShape::Quaternion: As<Quaternion>(p) = QuaternionOf(json); return;
        case JSONShape::DateTime: {
            int64_t binary = 0;
            // The time is a 64-bit number in text, as JSON integers here have 32 bits. A JSON
            // integer is refused even when it would fit.
            if (!ParseInt64(TextValue(json, type), binary)) Fail("Value " + RawText(json) + " cannot be converted to " + type);
            As<DateTime>(p) = DateTime::FromBinary(binary);
            return;
        }
        case JSONShape::SmallInt:
            if (d.kind == ValueKind::Int8) As<int8_t>(p) = static_cast<int8_t>(IntegerOf(json, INT8_MIN, INT8_MAX, type));
            else As<char16_t>(p) = static_cast<char16_t>(IntegerOf(json, 0, UINT16_MAX, type));
            return;
        case JSONShape::Double: {
            // Text keeps the full precision of a double. A JSON number has already been read as a
            // float, so it brings no more than float precision.
            if (const std::string* s = TextOf(json)) {
                double v = 0;
                const auto r = std::from_chars(s->data(), s->data() + s->size(), v);
                if (r.ec != std::errc() || r.ptr != s->data() + s->size() || s->empty())
                    Fail("Value " + RawText(json) + " cannot be converted to " + type);
                As<double>(p) = v;
            } else {
                As<double>(p) = FloatOf(json);
            }
            return;
        }
        // Values above 2147483647 do not fit a JSON integer here and can come as text, which
        // IntegerOf also accepts.
        case JSONShape::UInt32: As<uint32_t>(p) = static_cast<uint32_t>(IntegerOf(json, 0, UINT32_MAX, type)); return;
        case JSONShape::LongText:
            if (d.kind == ValueKind::Int64) {
                As<int64_t>(p) = IntegerOf(json, INT64_MIN, INT64_MAX, type);
            } else {
                // Unsigned 64-bit values are parsed on their own because the upper half of their
                // range does not fit the int64_t that IntegerOf returns. from_chars takes no minus
                // sign for an unsigned type, and a negative integer is refused below.
                uint64_t v = 0;
                const std::string* s = TextOf(json);
                int32_t i = 0;
                if (s) {
                    const auto r = std::from_chars(s->data(), s->data() + s->size(), v);
                    if (r.ec != std::errc() || r.ptr != s->data() + s->size() || s->empty())
                        Fail("Value " + RawText(json) + " cannot be converted to " + type);
                } else if (IntOf(json, i) && i >= 0) {
                    v = static_cast<uint64_t>(i);
                } else {
                    Fail("Value " + RawText(json) + " cannot be converted to " + type);
                }
                As<uint64_t>(p) = v;
            }
            return;
        case JSONShape::ShortInt:
            if (d.kind == ValueKind::Int16) As<int16_t>(p) = static_cast<int16_t>(IntegerOf(json, INT16_MIN, INT16_MAX, type));
            else As<uint16_t>(p) = static_cast<uint16_t>(IntegerOf(json, 0, UINT16_MAX, type));
            return;
        case JSONShape::Array: GetArrayObject(d, json, p, nullptr, sparse); return;
        case JSONShape::ScriptableEnum: {
            const std::string& text = TextValue(json, type);
            if (text.size() < GUID_LENGTH)
                Fail("Cannot deserialize " + type + " from \"" + text + "\": a reference starts with a 32-character GUID");
            // Only the first 32 characters are used; text after them is ignored. The value is
            // looked up now, so it needs no place in the queue and no owner.
            ScriptableEnum* v = ScriptableEnum::GetValueFromGUID(text.substr(0, GUID_LENGTH));
            if (!v || !d.ref->set(p, v)) Fail("No value of " + type + " has the GUID " + text.substr(0, GUID_LENGTH));
            return;
        }
        case JSONShape::List: GetListObject(d, json, p, nullptr, sparse); return;
        case JSONShape::Dictionary: GetDictionaryObject(d, json, p, nullptr); return;
        case JSONShape::Queue: GetQueueObject(d, json, p, nullptr); return;
        // The iterator is valid here as long as the shape is chosen only when a method was
        // reported as found. The method takes over the whole value.
        case JSONShape::Method: method->second(*this, json, p); return;
        case JSONShape::Object:
            if (d.kind == ValueKind::Shared) GetReferenceTypeObject(d, json, p);
            else if (d.kind == ValueKind::Struct) InstantiateStruct(d, json, p);
            else ReadEngineValue(d, json, p);
            return;
        case JSONShape::EngineObject: {
            int32_t id = 0;
            if (!IntOf(json, id)) Fail("Value " + RawText(json) + " is no engine object reference of type " + type);
            // The handle is not written now and keeps its old content until the session ends. p
            // must stay valid until then, unless the owner goes first.
            Queue(std::make_unique<FieldReference>(id, fieldInfo ? fieldInfo->name : std::string("value"), d.ref, p,
                                                   _owner, _ownerText));
            return;
        }
    }
    Fail("Cannot deserialize a value of type " + type);
}

void JSONDeserializer::GetEnumObject(const ValueDesc& d, const JSONValuePtr& json, void* p) {
    // An integer is checked only against the range of the underlying type, not against the names
    // of the enum.
    if (int32_t i = 0; IntOf(json, i)) return StoreEnum(d, i, p);
    const std::string& text = TextValue(json, d.type->FullName());
    // Flag combinations are written "A, B,3": the number stands after the last comma.
    const size_t comma = text.rfind(',');
    int64_t v = 0;
    // For "A, B,3" the names tried are "A, B". They come before the number, so a document still
    // gives the right value after the enum has been renumbered. Without a comma substr takes the
    // whole text.
    if (d.type->TryParseEnum(std::string_view(text).substr(0, comma), v)) return StoreEnum(d, v, p);
    if (comma == std::string::npos) {
        // A text without a comma may also be a plain number, for a value that has no name.
        if (!ParseInt64(text, v)) Fail("Requested value '" + text.substr(0, 256) + "' was not found in " + d.type->FullName());
        return StoreEnum(d, v, p);
    }
    int64_t number = 0;
    // Reached when the names are unknown: in "A, B,3" the 3 after the last comma is then used. It
    // has to fit 32 bits here and the underlying type in StoreEnum.
    if (!ParseInt64(std::string_view(text).substr(comma + 1), number) || number < INT32_MIN || number > INT32_MAX)
        Fail("Cannot deserialize " + d.type->FullName() + " from \"" + text.substr(0, 256) + "\"");
    StoreEnum(d, number, p);
}

void JSONDeserializer::GetReferenceTypeObject(const ValueDesc& d, const JSONValuePtr& json, void* p) {
    const Type& declared = *d.type;
    // A bare integer refers to an object read earlier in the session, so the same object is shared
    // instead of copied. The object must come first in reading order, as these references are not
    // queued.
    if (int32_t n = 0; IntOf(json, n)) {
        const auto it = _deserializedReferenceTypeObjects.find(n);
        if (it == _deserializedReferenceTypeObjects.end())
            Fail("JSON Dserialization error: Found object reference of type " + declared.FullName() + " with ID " +
                 Number(n) + ". But no corresponding deserialized object exists.");
        if (!d.shared->set(p, it->second.owner, it->second.object, it->second.type))
            Fail("JSON Dserialization error: Object reference with ID " + Number(n) + " is a " +
                 it->second.type->FullName() + ", not a " + declared.FullName() + ".");
        return;
    }
    const JSONObject& doc = ObjectOf(json, declared.FullName());
    const JSONField* field = nullptr;
    int32_t id = 0;
    const bool hasID = doc.TryGetField("@ID", field) && IntOf(field->JSONValue(), id);
    if (hasID) {
        // A full document whose number is already known gives the object read before. Its fields
        // are not read a second time.
        if (const auto it = _deserializedReferenceTypeObjects.find(id); it != _deserializedReferenceTypeObjects.end()) {
            if (!d.shared->set(p, it->second.owner, it->second.object, it->second.type))
                Fail("JSON Dserialization error: Object reference with ID " + Number(id) + " is a " +
                     it->second.type->FullName() + ", not a " + declared.FullName() + ".");
            return;
        }
    }
    const Type* type = &declared;
    if (doc.TryGetField("@Type", field)) {
        const std::string& name = TextValue(field->JSONValue(), "@Type");
        // The run-time type is taken from the document, but only a registered type that fits the
        // declared one is accepted. Without "@Type" the declared type itself is created.
        type = TypeRegistry::FindByFullName(name);
        if (!type || !declared.IsAssignableFrom(type))
            Fail("Cannot deserialize to type: " + declared.FullName() + ". \"@Type\" " + name.substr(0, 256) +
                 " is no registered type derived from it.");
    }
    void* raw = type->CanCreate() ? type->CreateRaw() : nullptr;
    if (!raw) Fail("Cannot deserialize to type: " + type->FullName() + ". It cannot be instantiated.");
    // The deleter keeps the run-time type, so the object is destroyed as what it is even when it
    // is held through a base. It owns raw from here on, so a failure below does not leak it.
    std::shared_ptr<void> owner(raw, [type](void* o) { type->DestroyRaw(o); });
    if (!d.shared->set(p, owner, raw, type)) Fail("Cannot deserialize to type: " + declared.FullName());
    // Keeps the object alive until the session ends. Queued references may point into it, and the
    // field that holds it could be given another object before they are resolved.
    _created.push_back(owner);
    // Entered before its fields are read, so they may refer back to it.
    if (hasID) _deserializedReferenceTypeObjects[id] = ReferenceObject{owner, raw, type};
    if (auto* custom = static_cast<ICustomJSONSerializable*>(type->AsInterface(raw, TypeOf<ICustomJSONSerializable>()))) {
        custom->Deserialize(*this, json);
        return;
    }
    ReadFields(*type, doc, raw, false);
}

void JSONDeserializer::InstantiateStruct(const ValueDesc& d, const JSONValuePtr& value, void* p) {
    const Type& type = *d.type;
    // A value read anew starts from its defaults.
    auto reset = [&] {
        // Fields absent from the document therefore end up with the defaults of the type and not
        // with what p held before. If no instance can be made, p keeps its content.
        if (void* fresh = type.CreateRaw()) {
            d.copy(fresh, p);
            type.DestroyRaw(fresh);
        }
    };
    if (auto* custom = static_cast<ICustomJSONSerializable*>(type.AsInterface(p, TypeOf<ICustomJSONSerializable>()))) {
        reset();
        custom->Deserialize(*this, value);
        return;
    }
    const JSONObject& json = ObjectOf(value, type.FullName());
    const JSONField* field = nullptr;
    if (json.TryGetField("@Type", field)) {
        const std::string* name = TextOf(field->JSONValue());
        // A struct lies directly in its place, so a derived type would not fit: the name has to
        // match exactly. Without "@Type" no test is made.
        if (!name || *name != type.FullName())
            Fail("Cannot deserialize to type: " + type.FullName() + ". \"@Type\" " + RawText(field->JSONValue()) +
                 " is no registered type derived from it.");
    }
    // Done only after the checks, so a document refused by them leaves the old value in place.
    reset();
    ReadFields(type, json, p, false);
}

// ---- collections ----------------------------------------------------------------

CustomJSONSerializer* JSONDeserializer::Converter(const Type& converterType) { return CustomSerializers().Get(converterType); }

void JSONDeserializer::DeserializeWithCustomSerializer(const Type& converterType, const ValueDesc& d,
                                                       const JSONValuePtr& json, void* value, JSONFieldMode mode) {
    // For arrays, lists, queues and dictionaries the converter is passed on and used for each
    // element or dictionary value. For other kinds it reads the value as a whole.
    CustomJSONSerializer* converter = Converter(converterType);
    const bool sparse = mode == JSONFieldMode::SparseArray;
    switch (d.kind) {
        case ValueKind::Array: return GetArrayObject(d, json, value, converter, sparse);
        case ValueKind::List:
            // A list of fixed size cannot be resized, so it takes the array path, which checks the
            // number of elements instead.
            if (d.list->fixedSize != 0) return GetArrayObject(d, json, value, converter, sparse);
            return GetListObject(d, json, value, converter, sparse);
        case ValueKind::Dictionary: return GetDictionaryObject(d, json, value, converter);
        case ValueKind::Queue: return GetQueueObject(d, json, value, converter);
        default: converter->Deserialize(*this, d, json, value);
    }
}

void JSONDeserializer::ReadElement(const ValueDesc& element, const JSONValuePtr& json, void* at,
                                   CustomJSONSerializer* converter, const std::string& name) {
    // The name serves only the error log of GetObject. A converter is called directly and gets
    // JSON null as well, which GetObject would handle itself.
    if (converter) converter->Deserialize(*this, element, json, at);
    else GetObject(element, JSONField(name, json), _owner, at, nullptr, _ownerText);
}

namespace {

// The lengths of an array value and its element count (rank 1 lists: their fixed size).
size_t Capacity(const ValueDesc& d, const void* p) {
    if (d.kind == ValueKind::List) return d.list->fixedSize;
    size_t n = 1;
    // The product over all dimensions, so an array with one length of 0 has no slots.
    for (int k = 0; k < d.array->rank; ++k) n *= static_cast<size_t>(d.array->length(p, k));
    return n;
}

// flat counts through all slots of the array in one sequence, whatever its rank.
void* Slot(const ValueDesc& d, void* p, size_t flat) {
    return d.kind == ValueKind::List ? d.list->at(p, flat) : d.array->at(p, flat);
}

// A fixed-size list keeps its storage: the slots not read are emptied where
// they hold references.
void ClearSlots(const ValueDesc& d, void* p, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        void* slot = Slot(d, p, i);
        if (d.element->kind == ValueKind::Shared) d.element->shared->set(slot, nullptr, nullptr, nullptr);
        else if (d.element->kind == ValueKind::ObjectRef) d.element->ref->set(slot, nullptr);
    }
}

}  // namespace

void JSONDeserializer::GetArrayObject(const ValueDesc& d, const JSONValuePtr& json, void* p,
                                      CustomJSONSerializer* converter, bool sparse) {
    const int rank = d.kind == ValueKind::Array ? d.array->rank : 1;
    if (rank < 1 || rank > 3) Fail("Cannot deserialize array of rank: " + Number(rank));
    const std::string type = JSONShapes::TypeText(d);
    // With a converter the elements are its own business, so they are not collected as numbers
    // here.
    const bool engine = !converter && IsResolvableEngineObjectType(*d.element);

    // The lengths, checked against the text (dense) or the sparse bound.
    std::array<int, 3> lengths{0, 1, 1};
    const JSONElements* values = nullptr;
    const JSONElements* indices = nullptr;
    size_t count = 0;
    // A dense array of rank 1 is a bare JSON array. Other forms are objects read by position: the
    // length or dimensions, then "@Values", or "@Indices" and "@Values" when sparse. A dense 2 by
    // 3 array has "@Dimensions" "2,3" and six values.
    if (!sparse && rank == 1) {
        values = &ElementsOf(json, type);
        count = values->size();
        lengths[0] = static_cast<int>(count);
    } else {
        const JSONObject& doc = ObjectOf(json, type);
        const JSONField& size = FieldAt(doc, 0, rank == 1 ? "@Length" : "@Dimensions");
        if (rank == 1) {
            lengths[0] = static_cast<int>(IntegerOf(size.JSONValue(), 0, INT32_MAX, "@Length"));
            count = static_cast<size_t>(lengths[0]);
        } else {
            lengths = DimensionsOf(size.JSONValue(), rank, count);
        }
        if (sparse) {
            indices = &ElementsOf(FieldAt(doc, 1, "@Indices").JSONValue(), "@Indices");
            values = &ElementsOf(FieldAt(doc, 2, "@Values").JSONValue(), "@Values");
            if (indices->size() != values->size())
                Fail("Cannot deserialize " + type + ": " + Number(static_cast<int64_t>(indices->size())) + " indices for " +
                     Number(static_cast<int64_t>(values->size())) + " values");
            // A sparse document can name a large length with few values, so the length is limited
            // before memory is taken for it.
            if (count > MAX_SPARSE_ELEMENTS)
                Fail("Cannot deserialize " + type + ": a sparse array holds at most " +
                     Number(static_cast<int64_t>(MAX_SPARSE_ELEMENTS)) + " elements");
        } else {
            values = &ElementsOf(FieldAt(doc, 1, "@Values").JSONValue(), "@Values");
            // Compared before the allocation, so dimensions that the document does not back with
            // elements take no memory.
            if (values->size() != count)
                Fail("Cannot deserialize " + type + ": the dimensions hold " + Number(static_cast<int64_t>(count)) +
                     " elements, the document " + Number(static_cast<int64_t>(values->size())));
        }
    }
    if (d.kind == ValueKind::List) {
        if (count != d.list->fixedSize)
            Fail("Cannot deserialize " + type + ": " + Number(static_cast<int64_t>(count)) + " elements for a length of " +
                 Number(static_cast<int64_t>(d.list->fixedSize)));
        // Cleared in advance because a null element of engine objects is skipped below and must
        // not leave the old reference behind.
        ClearSlots(d, p, 0, count);
    } else {
        d.array->allocate(p, lengths.data());
    }
    // A last check that the storage really has the size the loop below counts on, since Slot is
    // called without a bounds test.
    if (Capacity(d, p) != count) Fail("Cannot deserialize " + type + ": wrong array size");

    std::vector<int32_t> ids;
    std::vector<size_t> positions;
    size_t previous = 0;
    for (size_t k = 0; k < values->size(); ++k) {
        size_t flat = k;
        if (indices) {
            // Strictly increasing, as written: a slot is read once.
            const int64_t lowest = k == 0 ? 0 : static_cast<int64_t>(previous) + 1;
            // For a length of 6 and the indices 2, 5 the allowed ranges are 0 to 5 and then 3 to
            // 5. The indices 2, 2 fail at the second, and with a length of 0 the upper bound is
            // -1, so every index fails.
            flat = static_cast<size_t>(IntegerOf((*indices)[k], lowest, static_cast<int64_t>(count) - 1, "array index"));
            previous = flat;
        }
        const JSONValuePtr& v = (*values)[k];
        if (engine) {
            // The slot stays empty and nothing is queued for it. The positions are stored beside
            // the numbers, so the later elements still go to their own slots.
            if (!v) continue;
            int32_t id = 0;
            if (!IntOf(v, id)) Fail("Value " + RawText(v) + " is no engine object reference");
            ids.push_back(id);
            positions.push_back(flat);
            continue;
        }
        ReadElement(*d.element, v, Slot(d, p, flat), converter, "Element " + Number(static_cast<int64_t>(flat)));
    }
    // One queued reference serves the whole array. An array without engine objects to fill leaves
    // no entry behind.
    if (!ids.empty())
        Queue(std::make_unique<ElementsReference>(ElementsReference::Kind::Array, d, p, std::move(ids), std::move(positions), _owner));
}

void JSONDeserializer::GetListObject(const ValueDesc& d, const JSONValuePtr& json, void* p,
                                     CustomJSONSerializer* converter, bool sparse) {
    const std::string type = JSONShapes::TypeText(d);
    const bool engine = !converter && IsResolvableEngineObjectType(*d.element);
    const JSONElements* values = nullptr;
    const JSONElements* keys = nullptr;
    size_t count = 0;
    if (!sparse) {
        values = &ElementsOf(json, type);
        count = values->size();
    } else {
        const JSONObject& doc = ObjectOf(json, type);
        // The sparse parts of a list are found by name, not by position as in arrays, so their
        // order in the document is free.
        count = static_cast<size_t>(IntegerOf(doc.GetField("@Count").JSONValue(), 0, INT32_MAX, "@Count"));
        if (count > MAX_SPARSE_ELEMENTS)
            Fail("Cannot deserialize " + type + ": a sparse list holds at most " +
                 Number(static_cast<int64_t>(MAX_SPARSE_ELEMENTS)) + " elements");
        keys = &ElementsOf(doc.GetField("@Keys").JSONValue(), "@Keys");
        values = &ElementsOf(doc.GetField("@Values").JSONValue(), "@Values");
        if (keys->size() != values->size())
            Fail("Cannot deserialize " + type + ": " + Number(static_cast<int64_t>(keys->size())) + " keys for " +
                 Number(static_cast<int64_t>(values->size())) + " values");
    }
    // Emptied first, so that the elements made by the next resize are new and nothing of the old
    // content shows through.
    d.list->resize(p, 0);
    std::vector<int32_t> ids;
    std::vector<size_t> positions;
    // Dense lists of engine objects stay empty and are appended to at the end of the session. All
    // others get their full length now: elements are read in place, and growing the list later
    // could move them away from addresses already queued.
    if (!engine || sparse) d.list->resize(p, sparse ? count : (engine ? 0 : count));
    size_t previous = 0;
    for (size_t k = 0; k < values->size(); ++k) {
        size_t index = k;
        if (keys) {
            const int64_t lowest = k == 0 ? 0 : static_cast<int64_t>(previous) + 1;
            index = static_cast<size_t>(IntegerOf((*keys)[k], lowest, static_cast<int64_t>(count) - 1, "list index"));
            previous = index;
        }
        const JSONValuePtr& v = (*values)[k];
        if (engine) {
            // In a dense list a null adds no element, so 4, null, 7 ends with two. In a sparse
            // list the slot exists already and stays empty.
            if (!v) continue;
            int32_t id = 0;
            if (!IntOf(v, id)) Fail("Value " + RawText(v) + " is no engine object reference");
            ids.push_back(id);
            positions.push_back(index);
            continue;
        }
        ReadElement(*d.element, v, d.list->at(p, index), converter, "Element " + Number(static_cast<int64_t>(index)));
    }
    if (ids.empty()) return;
    // A sparse list of engine objects keeps its length and fills the named positions.
    Queue(std::make_unique<ElementsReference>(sparse ? ElementsReference::Kind::Array : ElementsReference::Kind::List, d,
                                              p, std::move(ids), std::move(positions), _owner));
}

void JSONDeserializer::GetQueueObject(const ValueDesc& d, const JSONValuePtr& json, void* p,
                                      CustomJSONSerializer* converter) {
    const JSONElements& values = ElementsOf(json, JSONShapes::TypeText(d));
    const bool engine = !converter && IsResolvableEngineObjectType(*d.element);
    // Works like a dense list: engine objects are appended when the session ends, and other
    // elements are read into slots that are all made in advance.
    d.list->resize(p, 0);
    if (!engine) d.list->resize(p, values.size());
    std::vector<int32_t> ids;
    for (size_t k = 0; k < values.size(); ++k) {
        if (engine) {
            if (!values[k]) continue;
            int32_t id = 0;
            if (!IntOf(values[k], id)) Fail("Value " + RawText(values[k]) + " is no engine object reference");
            ids.push_back(id);
            continue;
        }
        ReadElement(*d.element, values[k], d.list->at(p, k), converter, "Element " + Number(static_cast<int64_t>(k)));
    }
    // No positions are passed, because a queue is filled in the order of the numbers.
    if (!ids.empty())
        Queue(std::make_unique<ElementsReference>(ElementsReference::Kind::Queue, d, p, std::move(ids),
                                                  std::vector<size_t>{}, _owner));
}

void JSONDeserializer::GetDictionaryObject(const ValueDesc& d, const JSONValuePtr& json, void* p,
                                           CustomJSONSerializer* converter) {
    const JSONObject& doc = ObjectOf(json, JSONShapes::TypeText(d));
    const DictionaryOps* ops = d.dictionary;
    // Dictionaries with string keys are plain objects whose field names are the keys. All others
    // have a list of keys and a list of values, matched by position.
    const bool textKeys = d.key->kind == ValueKind::String;
    const bool engineKeys = !converter && IsResolvableEngineObjectType(*d.key);
    const bool engineValues = !converter && IsResolvableEngineObjectType(*d.element);

    std::vector<std::pair<std::string, JSONValuePtr>> keyDocs, valueDocs;
    if (textKeys) {
        for (const JSONField& f : doc.Fields()) {
            // The name is wrapped as a string value, so that both layouts run through the same
            // loop below.
            keyDocs.emplace_back("Key", std::make_shared<JSONStringValue>(f.Name()));
            valueDocs.emplace_back("Value", f.JSONValue());
        }
    } else {
        const JSONElements& keys = ElementsOf(FieldAt(doc, 0, "@Keys").JSONValue(), "@Keys");
        const JSONElements& values = ElementsOf(FieldAt(doc, 1, "@Values").JSONValue(), "@Values");
        if (keys.size() != values.size())
            Fail("Cannot deserialize " + JSONShapes::TypeText(d) + ": " + Number(static_cast<int64_t>(keys.size())) +
                 " keys for " + Number(static_cast<int64_t>(values.size())) + " values");
        for (size_t i = 0; i < keys.size(); ++i) {
            keyDocs.emplace_back("Key " + Number(static_cast<int64_t>(i)), keys[i]);
            valueDocs.emplace_back("Value " + Number(static_cast<int64_t>(i)), values[i]);
        }
    }
    // The old pairs go only after the layout has been checked. A failure while reading the pairs
    // leaves the dictionary with those stored so far.
    ops->clear(p);
    DictionaryReference::Side keySide, valueSide;
    keySide.engine = engineKeys;
    valueSide.engine = engineValues;
    // Keys and values are read into temporaries: references inside them could not be filled later.
    ++_intoTemporary;
    try {
        for (size_t i = 0; i < keyDocs.size(); ++i) {
            auto read = [&](DictionaryReference::Side& side, const ValueDesc& desc, const std::pair<std::string, JSONValuePtr>& item,
                            void* (*make)(), void (*release)(void*), CustomJSONSerializer* conv) {
                // Unlike in arrays, a null engine object is refused here, because each number has
                // to keep its partner on the other side.
                if (side.engine) {
                    int32_t id = 0;
                    if (!IntOf(item.second, id)) Fail("Value " + RawText(item.second) + " is no engine object reference");
                    side.ids.push_back(id);
                    return;
                }
                // Owned by the local until it is moved into the side, so a failing read frees it.
                Temporary t(make(), release);
                if (conv) conv->Deserialize(*this, desc, item.second, t.value);
                else GetObject(desc, JSONField(item.first, item.second), _owner, t.value, nullptr, _ownerText);
                side.values.push_back(std::move(t));
            };
            // Keys are read without the converter, which is meant for the values alone.
            read(keySide, *d.key, keyDocs[i], ops->newKey, ops->deleteKey, nullptr);
            read(valueSide, *d.element, valueDocs[i], ops->newValue, ops->deleteValue, converter);
            // Without engine objects each pair is stored at once and its temporaries are freed.
            // Otherwise both sides are collected until all numbers can be resolved.
            if (!engineKeys && !engineValues) {
                ops->set(p, keySide.values.back().value, valueSide.values.back().value);
                keySide.values.clear();
                valueSide.values.clear();
            }
        }
    } catch (...) {
        // A counter and not a flag, because a dictionary can hold other dictionaries: leaving the
        // inner one must not lift the ban that the outer one has set.
        --_intoTemporary;
        throw;
    }
    --_intoTemporary;
    // Must come after the counter has gone down, or Queue would refuse this reference too. Inside
    // another dictionary the counter is still above zero, and the refusal is then intended, as p
    // lies in a temporary.
    if (engineKeys || engineValues)
        Queue(std::make_unique<DictionaryReference>(d, p, std::move(keySide), std::move(valueSide), _owner));
}

}  // namespace qm
