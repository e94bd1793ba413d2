/*
 * Turns flat JSON values into typed memory, led by the descriptions of the type registry.
 * ReadFields walks the members of an object, ReadField finds the target address of one, and
 * ReadValue checks and stores the value, calling back into ReadFields for structs and into itself
 * for list elements. The path of the current value, such as "Rigidbody.keys[2]", is built up on
 * the way down for error messages. Errors leave by exception through the context, and whatever was
 * stored before the error stays stored.
 */
#include "engine/assets/ValueReader.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/math/AnimationCurve.h"
#include "engine/base/Exceptions.h"

namespace qm {
namespace {

// Flag values written as their names joined by ", " ("FreezePositionZ, FreezeRotationX").
bool TryParseFlags(const Type& type, std::string_view text, int64_t& value) {
    // Text without a comma is no list, and the caller has already tried it as a single name.
    if (text.find(',') == std::string_view::npos) return false;
    int64_t all = 0;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        std::string_view name = text.substr(0, comma);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        int64_t one = 0;
        // An empty part, as in "A, , B", or one unknown name refuses the whole text; value is then
        // left untouched.
        if (name.empty() || !type.TryParseEnum(name, one)) return false;
        // Parts are combined by bits: names worth 1 and 4 give 5, and naming one twice changes
        // nothing.
        all |= one;
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    value = all;
    return true;
}

using nlohmann::json;
using Value = AssetValue;

// Callers rely on this not returning: they use the value right after their check. The throw below
// keeps that true even for a callback that returns.
[[noreturn]] void Fail(const ValueContext& c, const std::string& field, const std::string& problem) {
    c.fail(field, problem);
    throw InvalidDataException(field + ": " + problem);  // the context always throws first
}

// Keeps messages short: a dump of 61 bytes or more becomes its first 57 bytes and three dots, 60
// in all.
std::string Shown(const json& j) {
    std::string s = j.dump();
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}
// Builds a full nlohmann copy of the value, so it is called only while composing an error.
std::string Shown(const Value& j) { return Shown(j.ToJson()); }

// An integer as the parser holds it: unsigned when written without '-'.
struct Integer {
    // Tells which of u and i holds the true number; the other is just the same bits cast, and may
    // be far off for values outside the common range.
    bool isUnsigned;
    uint64_t u;
    int64_t i;
    json Json() const { return isUnsigned ? json(u) : json(i); }
};

template <class I>
void WriteInt(void* target, const Integer& n, const std::string& field, const ValueContext& c) {
    // The range is tested in the number's own signedness before any cast. For uint8_t, 300 fails
    // as 300 > 255, and -1 fails the n.i >= 0 test instead of wrapping to 255.
    bool fits;
    if (n.isUnsigned) {
        fits = n.u <= static_cast<uint64_t>(std::numeric_limits<I>::max());
    } else {
        fits = std::is_signed_v<I> ? n.i >= static_cast<int64_t>(std::numeric_limits<I>::min()) &&
                                         n.i <= static_cast<int64_t>(std::numeric_limits<I>::max())
                                   : n.i >= 0 && static_cast<uint64_t>(n.i) <= std::numeric_limits<I>::max();
    }
    if (!fits) Fail(c, field, "integer out of range: " + Shown(n.Json()));
    I v = n.isUnsigned ? static_cast<I>(n.u) : static_cast<I>(n.i);
    // Copies bytes because the target may be an enum object and not an I; exactly sizeof(I) bytes
    // are written, so the kind must match the size of the field.
    std::memcpy(target, &v, sizeof v);
}

template <class I>
void WriteInt(void* target, const Value& j, const std::string& field, const ValueContext& c) {
    // A number with a fraction or exponent, such as 3.0, is held as a float by the parser and is
    // refused here.
    if (!j.IsInteger()) Fail(c, field, "expected an integer, got " + Shown(j));
    WriteInt<I>(target, Integer{j.IsUnsigned(), j.UInt64(), j.Int64()}, field, c);
}

// Writes an integer of the given kind; false when the kind is not integral.
// V is a Value (checked to be an integer) or an Integer.
template <class V>
bool WriteIntegerKind(ValueKind k, void* target, const V& j, const std::string& field, const ValueContext& c) {
    // The kind picks the target type, and overloading on V picks the WriteInt that does or does
    // not check for an integer first.
    switch (k) {
        case ValueKind::Int8: WriteInt<int8_t>(target, j, field, c); return true;
        case ValueKind::UInt8: WriteInt<uint8_t>(target, j, field, c); return true;
        case ValueKind::Int16: WriteInt<int16_t>(target, j, field, c); return true;
        case ValueKind::UInt16: WriteInt<uint16_t>(target, j, field, c); return true;
        case ValueKind::Int32: WriteInt<int32_t>(target, j, field, c); return true;
        case ValueKind::UInt32: WriteInt<uint32_t>(target, j, field, c); return true;
        case ValueKind::Int64: WriteInt<int64_t>(target, j, field, c); return true;
        case ValueKind::UInt64: WriteInt<uint64_t>(target, j, field, c); return true;
        // Not an error: ReadValue calls this first for every kind and goes on to its own switch on
        // false.
        default: return false;
    }
}

// Accepts integers as well as fractions, so 2 and 2.0 both give 2.0f.
float ToFloat(const Value& j, const std::string& field, const ValueContext& c) {
    if (!j.IsNumber()) Fail(c, field, "expected a number, got " + Shown(j));
    double d = j.Double();
    // Tested as a double because converting one beyond the float range is undefined: 1e39 is a
    // valid double but exceeds the float maximum of about 3.4e38. Values that are not finite can
    // come in through the nlohmann::json overloads.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        Fail(c, field, "number out of range for a float: " + Shown(j));
    return static_cast<float>(d);
}

// Element i of an array as a float; the element's name is made only for a message.
float ElementFloat(const Value& j, size_t i, const std::string& field, const ValueContext& c) {
    const Value e = j.At(i);
    if (e.IsNumber()) {
        const double d = e.Double();
        if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
    }
    // Reached only by elements that ToFloat refuses too, so this call throws, with the index in
    // the name. A change to the tests above must be made in both places.
    return ToFloat(e, field + "[" + std::to_string(i) + "]", c);
}

// Up to 16 numbers read from an array, without heap storage.
struct FloatList {
    float values[16] = {};
    // How many entries were read; the rest stay 0, so a caller that allows a short array must look
    // at size() before using the last one.
    size_t count = 0;
    float operator[](size_t i) const { return values[i]; }
    size_t size() const { return count; }
};

// An array of exactly n numbers (n <= 16; or, when allowShort, n - 1 with the
// last defaulted by the caller).
FloatList Floats(const Value& j, size_t n, bool allowShort, const std::string& field, const ValueContext& c) {
    // With n = 4 and allowShort, 3 or 4 elements pass. The exact size is settled here, and with n
    // at most 16 the loop below cannot run past the fixed buffer.
    if (!j.IsArray() || !(j.Size() == n || (allowShort && j.Size() == n - 1)))
        Fail(c, field, "expected an array of " + std::to_string(n) + (allowShort ? " (or " + std::to_string(n - 1) + ")" : "") +
                           " numbers, got " + Shown(j));
    FloatList out;
    for (size_t i = 0; i < j.Size(); ++i) out.values[out.count++] = ElementFloat(j, i, field, c);
    return out;
}

// Elements go through the int32_t range check, so 1.5 or 3000000000 is an error naming its index.
std::vector<int32_t> Ints(const Value& j, size_t n, const std::string& field, const ValueContext& c) {
    if (!j.IsArray() || j.Size() != n)
        Fail(c, field, "expected an array of " + std::to_string(n) + " integers, got " + Shown(j));
    std::vector<int32_t> out(n);
    for (size_t i = 0; i < n; ++i) WriteInt<int32_t>(&out[i], j.At(i), field + "[" + std::to_string(i) + "]", c);
    return out;
}

Keyframe ReadKey(const Value& k, const std::string& field, const ValueContext& c) {
    // The array form takes its numbers by position, and three are refused because one tangent
    // alone would be ambiguous.
    if (k.IsArray()) {
        if (k.Size() != 2 && k.Size() != 4) Fail(c, field, "a key is [time, value] or [time, value, inTangent, outTangent]");
        std::vector<float> f;
        for (size_t i = 0; i < k.Size(); ++i) f.push_back(ToFloat(k.At(i), field + "[" + std::to_string(i) + "]", c));
        return f.size() == 2 ? Keyframe(f[0], f[1]) : Keyframe(f[0], f[1], f[2], f[3]);
    }
    if (!k.IsObject()) Fail(c, field, "a key is an array or an object, got " + Shown(k));
    // Tangents the object leaves out keep the values of a default Keyframe.
    Keyframe key;
    for (size_t i = 0; i < k.Size(); ++i) {
        const Value v = k.At(i);
        const std::string_view name = v.Key();
        // Maps the member name to the float it sets; a null slot marks a misspelt or unknown name,
        // which is reported and not ignored.
        float* slot = name == "time" ? &key.time : name == "value" ? &key.value
                    : name == "inTangent" ? &key.inTangent : name == "outTangent" ? &key.outTangent : nullptr;
        if (!slot) Fail(c, field, "unknown key field \"" + std::string(name) + "\"");
        *slot = ToFloat(v, field + "." + std::string(name), c);
    }
    // Both are required, since a default time or value would put a key where the file never asked
    // for one.
    if (!k.Contains("time") || !k.Contains("value")) Fail(c, field, "a key needs \"time\" and \"value\"");
    return key;
}

AnimationCurve ReadCurve(const Value& j, const std::string& field, const ValueContext& c) {
    // Looking up before the object test is fine, as Find gives an absent value on anything that is
    // not an object.
    const Value list = j.Find("keys");
    // Exactly one member is allowed, so any extra name beside "keys" is an error; an empty key
    // list is accepted.
    if (!j.IsObject() || j.Size() != 1 || !list.IsArray()) Fail(c, field, "expected a curve {\"keys\": [...]}, got " + Shown(j));
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < list.Size(); ++i) keys.push_back(ReadKey(list.At(i), field + ".keys[" + std::to_string(i) + "]", c));
    return AnimationCurve(std::move(keys));
}

template <class T>
void Store(void* target, const T& v) { *static_cast<T*>(target) = v; }

}  // namespace

const FieldInfo* FindSerializedField(const Type& type, std::string_view name) {
    // The order of AllFields (the type's own, then its bases'), without building the list.
    for (const Type* t = &type; t; t = t->BaseType())
        for (const FieldInfo& f : t->Fields())
            if (f.name == name) return f.IsSerialized() ? &f : nullptr;
    return nullptr;
}

void ReadField(const Type& type, void* self, std::string_view name, const Value& value, const std::string& prefix,
               const ValueContext& c) {
    std::string field = prefix;
    field += name;
    const FieldInfo* f = FindSerializedField(type, name);
    if (!f) Fail(c, field, "unknown field of " + type.FullName());
    // The field's address is worked out from its declaring type, whose part of the object may lie
    // at another address than self, so the pointer is converted first.
    void* owner = type.Upcast(self, f->declaringType);
    if (!owner) Fail(c, field, "field cannot be reached on " + type.FullName());
    ReadValue(*f->value, f->address(owner), value, field, c);
}

void ReadFields(const Type& type, void* self, const Value& fields, const std::string& prefix, const ValueContext& c) {
    // The prefix ends in a dot, which is cut for the message: "Rigidbody." is reported as
    // "Rigidbody". With no prefix the type's name stands in.
    if (!fields.IsObject()) Fail(c, prefix.empty() ? type.Name() : prefix.substr(0, prefix.size() - 1),
                                 "expected an object of fields, got " + Shown(fields));
    // Members are set in key order, not file order, and fields the object does not name keep their
    // present values.
    for (size_t i = 0; i < fields.Size(); ++i) {
        const Value value = fields.At(i);
        ReadField(type, self, value.Key(), value, prefix, c);
    }
}

void ReadFields(const Type& type, void* self, const json& fields, const std::string& prefix, const ValueContext& c) {
    // The values are views into this document, so it has to stay alive until the whole read is
    // done.
    const auto doc = AssetDocument::FromJson(fields);
    ReadFields(type, self, doc->Root(), prefix, c);
}

void ReadValue(const ValueDesc& d, void* target, const json& j, const std::string& field, const ValueContext& c) {
    // A nested call works on views of this same document, so the conversion is paid once per outer
    // call.
    const auto doc = AssetDocument::FromJson(j);
    ReadValue(d, target, doc->Root(), field, c);
}

void ReadValue(const ValueDesc& d, void* target, const Value& j, const std::string& field, const ValueContext& c) {
    // Settles all plain integer kinds, which is why the switch has no cases for them.
    if (WriteIntegerKind(d.kind, target, j, field, c)) return;
    switch (d.kind) {
        case ValueKind::Bool:
            if (!j.IsBool()) Fail(c, field, "expected true or false, got " + Shown(j));
            Store(target, j.Bool());
            return;
        // Floats are range-checked while doubles are stored as they are.
        case ValueKind::Float: Store(target, ToFloat(j, field, c)); return;
        case ValueKind::Double:
            if (!j.IsNumber()) Fail(c, field, "expected a number, got " + Shown(j));
            Store(target, j.Double());
            return;
        case ValueKind::String:
            if (!j.IsString()) Fail(c, field, "expected a string, got " + Shown(j));
            Store(target, std::string(j.String()));
            return;
        case ValueKind::Enum: {
            if (!j.IsString()) Fail(c, field, "expected a name of " + d.type->FullName() + ", got " + Shown(j));
            int64_t v = 0;
            // The whole text is tried as one name first, then as a list joined by commas; both
            // leave the combined value in v.
            if (!d.type->TryParseEnum(std::string(j.String()), v) && !TryParseFlags(*d.type, j.String(), v))
                Fail(c, field, "no value named " + Shown(j) + " in " + d.type->FullName());
            // Values of an unsigned enum above the int64 range are held wrapped.
            const ValueKind u = d.type->EnumUnderlying();
            // Signedness decides how v is read back. A UInt64 value of 2^63 is held as the lowest
            // int64_t; taken as unsigned it fits, while taken as signed it would be refused as
            // negative.
            const bool isUnsigned = u == ValueKind::UInt8 || u == ValueKind::UInt16 || u == ValueKind::UInt32 || u == ValueKind::UInt64;
            // Writes with the enum's underlying size and range check, so a combined value that
            // does not fit is an error.
            WriteIntegerKind(u, target, Integer{isUnsigned, static_cast<uint64_t>(v), v}, field, c);
            return;
        }
        case ValueKind::Vector2: { auto f = Floats(j, 2, false, field, c); Store(target, Vector2(f[0], f[1])); return; }
        case ValueKind::Vector3: { auto f = Floats(j, 3, false, field, c); Store(target, Vector3(f[0], f[1], f[2])); return; }
        case ValueKind::Vector4: { auto f = Floats(j, 4, false, field, c); Store(target, Vector4(f[0], f[1], f[2], f[3])); return; }
        case ValueKind::Quaternion: {
            auto f = Floats(j, 4, false, field, c);
            Store(target, Quaternion(f[0], f[1], f[2], f[3]));
            return;
        }
        case ValueKind::Color: {
            auto f = Floats(j, 4, true, field, c);
            // Three numbers give an opaque colour: [1, 0, 0] is stored as (1, 0, 0, 1).
            Store(target, Color(f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f));
            return;
        }
        case ValueKind::Color32: {
            if (!j.IsArray() || (j.Size() != 3 && j.Size() != 4)) Fail(c, field, "expected 3 or 4 integers 0..255, got " + Shown(j));
            // The preset 255 is the alpha left in place when only three channels are given.
            uint8_t ch[4] = {0, 0, 0, 255};
            for (size_t i = 0; i < j.Size(); ++i) WriteInt<uint8_t>(&ch[i], j.At(i), field + "[" + std::to_string(i) + "]", c);
            Store(target, Color32(ch[0], ch[1], ch[2], ch[3]));
            return;
        }
        case ValueKind::Vector2Int: { auto v = Ints(j, 2, field, c); Store(target, Vector2Int(v[0], v[1])); return; }
        case ValueKind::Vector3Int: { auto v = Ints(j, 3, field, c); Store(target, Vector3Int(v[0], v[1], v[2])); return; }
        case ValueKind::Rect: { auto f = Floats(j, 4, false, field, c); Store(target, Rect(f[0], f[1], f[2], f[3])); return; }
        case ValueKind::Bounds: {
            // [centre x, y, z, size x, y, z]
            auto f = Floats(j, 6, false, field, c);
            Store(target, Bounds(Vector3(f[0], f[1], f[2]), Vector3(f[3], f[4], f[5])));
            return;
        }
        case ValueKind::Matrix4x4: {
            auto f = Floats(j, 16, false, field, c);  // column-major
            Store(target, Matrix4x4(Vector4(f[0], f[1], f[2], f[3]), Vector4(f[4], f[5], f[6], f[7]),
                                    Vector4(f[8], f[9], f[10], f[11]), Vector4(f[12], f[13], f[14], f[15])));
            return;
        }
        case ValueKind::AnimationCurve: Store(target, ReadCurve(j, field, c)); return;
        case ValueKind::Struct:
            // The struct is filled in place, and the dot makes its fields read as "outer.inner" in
            // messages.
            ReadFields(*d.type, target, j, field + ".", c);
            return;
        case ValueKind::ObjectRef: {
            // The flat resolver avoids building an nlohmann copy. One of the two callbacks must be
            // set before an object reference is read.
            Object* o = c.resolveValue ? c.resolveValue(j, *d.type, field) : c.resolve(j.ToJson(), *d.type, field);
            // The handle has the last word on the type: set returns false for an object it cannot
            // hold.
            if (!d.ref->set(target, o)) Fail(c, field, "the reference is not a " + d.type->FullName());
            return;
        }
        case ValueKind::List: {
            if (!j.IsArray()) Fail(c, field, "expected an array, got " + Shown(j));
            // A fixedSize of 0 means the list may have any length; otherwise a shorter array is
            // refused as well as a longer one.
            if (d.list->fixedSize != 0 && j.Size() != d.list->fixedSize)
                Fail(c, field, "expected exactly " + std::to_string(d.list->fixedSize) + " elements");
            // Must come before the loop, which writes through the addresses of elements that have
            // to exist by then.
            d.list->resize(target, j.Size());
            for (size_t i = 0; i < j.Size(); ++i)
                ReadValue(*d.element, d.list->at(target, i), j.At(i), field + "[" + std::to_string(i) + "]", c);
            return;
        }
        default:
            Fail(c, field, "values of this kind cannot be read from a file");
    }
}

}  // namespace qm
