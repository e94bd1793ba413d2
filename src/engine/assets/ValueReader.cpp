#include "engine/assets/ValueReader.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/math/AnimationCurve.h"
#include "engine/base/Exceptions.h"

namespace qm {
namespace {

using nlohmann::json;

[[noreturn]] void Fail(const ValueContext& c, const std::string& field, const std::string& problem) {
    c.fail(field, problem);
    throw InvalidDataException(field + ": " + problem);  // the context always throws first
}

std::string Shown(const json& j) {
    std::string s = j.dump();
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

template <class I>
void WriteInt(void* target, const json& j, const std::string& field, const ValueContext& c) {
    if (!j.is_number_integer()) Fail(c, field, "expected an integer, got " + Shown(j));
    bool fits;
    if (j.is_number_unsigned()) {
        fits = j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<I>::max());
    } else {
        int64_t v = j.get<int64_t>();
        fits = std::is_signed_v<I> ? v >= static_cast<int64_t>(std::numeric_limits<I>::min()) &&
                                         v <= static_cast<int64_t>(std::numeric_limits<I>::max())
                                   : v >= 0 && static_cast<uint64_t>(v) <= std::numeric_limits<I>::max();
    }
    if (!fits) Fail(c, field, "integer out of range: " + Shown(j));
    I v = j.is_number_unsigned() ? static_cast<I>(j.get<uint64_t>()) : static_cast<I>(j.get<int64_t>());
    std::memcpy(target, &v, sizeof v);
}

// Writes an integer of the given kind; false when the kind is not integral.
bool WriteIntegerKind(ValueKind k, void* target, const json& j, const std::string& field, const ValueContext& c) {
    switch (k) {
        case ValueKind::Int8: WriteInt<int8_t>(target, j, field, c); return true;
        case ValueKind::UInt8: WriteInt<uint8_t>(target, j, field, c); return true;
        case ValueKind::Int16: WriteInt<int16_t>(target, j, field, c); return true;
        case ValueKind::UInt16: WriteInt<uint16_t>(target, j, field, c); return true;
        case ValueKind::Int32: WriteInt<int32_t>(target, j, field, c); return true;
        case ValueKind::UInt32: WriteInt<uint32_t>(target, j, field, c); return true;
        case ValueKind::Int64: WriteInt<int64_t>(target, j, field, c); return true;
        case ValueKind::UInt64: WriteInt<uint64_t>(target, j, field, c); return true;
        default: return false;
    }
}

float ToFloat(const json& j, const std::string& field, const ValueContext& c) {
    if (!j.is_number()) Fail(c, field, "expected a number, got " + Shown(j));
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        Fail(c, field, "number out of range for a float: " + Shown(j));
    return static_cast<float>(d);
}

// Element i of an array as a float; the element's name is made only for a message.
float ElementFloat(const json& j, size_t i, const std::string& field, const ValueContext& c) {
    const json& e = j[i];
    if (e.is_number()) {
        const double d = e.get<double>();
        if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
    }
    return ToFloat(e, field + "[" + std::to_string(i) + "]", c);
}

// Up to 16 numbers read from an array, without heap storage.
struct FloatList {
    float values[16] = {};
    size_t count = 0;
    float operator[](size_t i) const { return values[i]; }
    size_t size() const { return count; }
};

// An array of exactly n numbers (n <= 16; or, when allowShort, n - 1 with the
// last defaulted by the caller).
FloatList Floats(const json& j, size_t n, bool allowShort, const std::string& field, const ValueContext& c) {
    if (!j.is_array() || !(j.size() == n || (allowShort && j.size() == n - 1)))
        Fail(c, field, "expected an array of " + std::to_string(n) + (allowShort ? " (or " + std::to_string(n - 1) + ")" : "") +
                           " numbers, got " + Shown(j));
    FloatList out;
    for (size_t i = 0; i < j.size(); ++i) out.values[out.count++] = ElementFloat(j, i, field, c);
    return out;
}

std::vector<int32_t> Ints(const json& j, size_t n, const std::string& field, const ValueContext& c) {
    if (!j.is_array() || j.size() != n)
        Fail(c, field, "expected an array of " + std::to_string(n) + " integers, got " + Shown(j));
    std::vector<int32_t> out(n);
    for (size_t i = 0; i < n; ++i) WriteInt<int32_t>(&out[i], j[i], field + "[" + std::to_string(i) + "]", c);
    return out;
}

Keyframe ReadKey(const json& k, const std::string& field, const ValueContext& c) {
    if (k.is_array()) {
        if (k.size() != 2 && k.size() != 4) Fail(c, field, "a key is [time, value] or [time, value, inTangent, outTangent]");
        std::vector<float> f;
        for (size_t i = 0; i < k.size(); ++i) f.push_back(ToFloat(k[i], field + "[" + std::to_string(i) + "]", c));
        return f.size() == 2 ? Keyframe(f[0], f[1]) : Keyframe(f[0], f[1], f[2], f[3]);
    }
    if (!k.is_object()) Fail(c, field, "a key is an array or an object, got " + Shown(k));
    Keyframe key;
    for (const auto& [name, v] : k.items()) {
        float* slot = name == "time" ? &key.time : name == "value" ? &key.value
                    : name == "inTangent" ? &key.inTangent : name == "outTangent" ? &key.outTangent : nullptr;
        if (!slot) Fail(c, field, "unknown key field \"" + name + "\"");
        *slot = ToFloat(v, field + "." + name, c);
    }
    if (!k.contains("time") || !k.contains("value")) Fail(c, field, "a key needs \"time\" and \"value\"");
    return key;
}

AnimationCurve ReadCurve(const json& j, const std::string& field, const ValueContext& c) {
    if (!j.is_object() || j.size() != 1 || !j.contains("keys") || !j["keys"].is_array())
        Fail(c, field, "expected a curve {\"keys\": [...]}, got " + Shown(j));
    std::vector<Keyframe> keys;
    const json& list = j["keys"];
    for (size_t i = 0; i < list.size(); ++i) keys.push_back(ReadKey(list[i], field + ".keys[" + std::to_string(i) + "]", c));
    return AnimationCurve(std::move(keys));
}

template <class T>
void Store(void* target, const T& v) { *static_cast<T*>(target) = v; }

}  // namespace

const FieldInfo* FindSerializedField(const Type& type, const std::string& name) {
    // The order of AllFields (the type's own, then its bases'), without building the list.
    for (const Type* t = &type; t; t = t->BaseType())
        for (const FieldInfo& f : t->Fields())
            if (f.name == name) return f.IsSerialized() ? &f : nullptr;
    return nullptr;
}

void ReadFields(const Type& type, void* self, const json& fields, const std::string& prefix, const ValueContext& c) {
    if (!fields.is_object()) Fail(c, prefix.empty() ? type.Name() : prefix.substr(0, prefix.size() - 1),
                                  "expected an object of fields, got " + Shown(fields));
    for (const auto& [name, value] : fields.items()) {
        const FieldInfo* f = FindSerializedField(type, name);
        if (!f) Fail(c, prefix + name, "unknown field of " + type.FullName());
        void* owner = type.Upcast(self, f->declaringType);
        if (!owner) Fail(c, prefix + name, "field cannot be reached on " + type.FullName());
        ReadValue(*f->value, f->address(owner), value, prefix + name, c);
    }
}

void ReadValue(const ValueDesc& d, void* target, const json& j, const std::string& field, const ValueContext& c) {
    if (WriteIntegerKind(d.kind, target, j, field, c)) return;
    switch (d.kind) {
        case ValueKind::Bool:
            if (!j.is_boolean()) Fail(c, field, "expected true or false, got " + Shown(j));
            Store(target, j.get<bool>());
            return;
        case ValueKind::Float: Store(target, ToFloat(j, field, c)); return;
        case ValueKind::Double:
            if (!j.is_number()) Fail(c, field, "expected a number, got " + Shown(j));
            Store(target, j.get<double>());
            return;
        case ValueKind::String:
            if (!j.is_string()) Fail(c, field, "expected a string, got " + Shown(j));
            Store(target, j.get<std::string>());
            return;
        case ValueKind::Enum: {
            if (!j.is_string()) Fail(c, field, "expected a name of " + d.type->FullName() + ", got " + Shown(j));
            int64_t v = 0;
            if (!d.type->TryParseEnum(j.get<std::string>(), v))
                Fail(c, field, "no value named " + Shown(j) + " in " + d.type->FullName());
            // Values of an unsigned enum above the int64 range are held wrapped.
            const ValueKind u = d.type->EnumUnderlying();
            const bool isUnsigned = u == ValueKind::UInt8 || u == ValueKind::UInt16 || u == ValueKind::UInt32 || u == ValueKind::UInt64;
            WriteIntegerKind(u, target, isUnsigned ? json(static_cast<uint64_t>(v)) : json(v), field, c);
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
            Store(target, Color(f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f));
            return;
        }
        case ValueKind::Color32: {
            if (!j.is_array() || (j.size() != 3 && j.size() != 4)) Fail(c, field, "expected 3 or 4 integers 0..255, got " + Shown(j));
            uint8_t ch[4] = {0, 0, 0, 255};
            for (size_t i = 0; i < j.size(); ++i) WriteInt<uint8_t>(&ch[i], j[i], field + "[" + std::to_string(i) + "]", c);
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
            ReadFields(*d.type, target, j, field + ".", c);
            return;
        case ValueKind::ObjectRef: {
            Object* o = c.resolve(j, *d.type, field);
            if (!d.ref->set(target, o)) Fail(c, field, "the reference is not a " + d.type->FullName());
            return;
        }
        case ValueKind::List: {
            if (!j.is_array()) Fail(c, field, "expected an array, got " + Shown(j));
            if (d.list->fixedSize != 0 && j.size() != d.list->fixedSize)
                Fail(c, field, "expected exactly " + std::to_string(d.list->fixedSize) + " elements");
            d.list->resize(target, j.size());
            for (size_t i = 0; i < j.size(); ++i)
                ReadValue(*d.element, d.list->at(target, i), j[i], field + "[" + std::to_string(i) + "]", c);
            return;
        }
        default:
            Fail(c, field, "values of this kind cannot be read from a file");
    }
}

}  // namespace qm
