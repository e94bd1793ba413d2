/*
 * Turns instances of registered types into bytes and back by walking their reflected fields, and
 * computes checksums. Writer puts down a header with the type's name and then the fields by name;
 * Reader checks that header and fills an object from the rest. The two classes mirror each other
 * through Fields, Value and Shared, so a change to the layout in one needs the same change in the
 * other. Both number shared objects in the order they first occur, which lets repeated pointers
 * and cycles come back as one object. The file functions pass the bytes on to FileUtils.
 */
#include "framework/serialization/IOUtils.h"

#include <array>
#include <cstring>
#include <unordered_map>

#include "engine/base/Exceptions.h"
#include "engine/core/Object.h"
#include "engine/reflect/EngineValues.h"
#include "framework/serialization/FileUtils.h"
#include "framework/serialization/MemoryWriter.h"

namespace qm {

namespace {

// Entry n is the checksum step for one byte, worked out bit by bit, low bit first. For n = 128
// seven shifts bring c to 1, and the eighth finds the low bit set and leaves 0xEDB88320. The
// static is built once, on first use, and that first use may come from several threads at once.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// The first bytes of every stored object; Reader::Header compares them before reading further.
constexpr char MAGIC[4] = {'Q', 'M', 'O', 'B'};
// Header refuses any other number, so a changed layout needs a new one to keep older bytes from
// being misread.
constexpr uint8_t FORMAT = 1;
// A shared object: none, one not stored before (its type and fields follow),
// or one stored before (its number follows).
constexpr uint8_t SHARED_NULL = 0, SHARED_NEW = 1, SHARED_AGAIN = 2;

// Bytes of a value stored as its machine bytes; 0 for other kinds.
size_t FixedSize(ValueKind kind) {
    // Enum also gives 0, so callers look up its underlying kind first. The sizes double as the
    // stored layout: no length is written for these kinds.
    switch (kind) {
        case ValueKind::Bool:
        case ValueKind::Int8:
        case ValueKind::UInt8: return 1;
        case ValueKind::Int16:
        case ValueKind::UInt16: return 2;
        case ValueKind::Int32:
        case ValueKind::UInt32:
        case ValueKind::Float: return 4;
        case ValueKind::Int64:
        case ValueKind::UInt64:
        case ValueKind::Double: return 8;
        case ValueKind::Vector2: return sizeof(Vector2);
        case ValueKind::Vector3: return sizeof(Vector3);
        case ValueKind::Vector4: return sizeof(Vector4);
        case ValueKind::Quaternion: return sizeof(Quaternion);
        case ValueKind::Color: return sizeof(Color);
        case ValueKind::Color32: return sizeof(Color32);
        case ValueKind::Vector2Int: return sizeof(Vector2Int);
        case ValueKind::Vector3Int: return sizeof(Vector3Int);
        case ValueKind::Rect: return sizeof(Rect);
        case ValueKind::Bounds: return sizeof(Bounds);
        case ValueKind::Matrix4x4: return sizeof(Matrix4x4);
        default: return 0;
    }
}
// These types are copied as raw memory, so added padding or a changed member would alter the
// stored format. A mismatch stops the build instead.
static_assert(sizeof(Vector3) == 12 && sizeof(Quaternion) == 16 && sizeof(Color32) == 4 && sizeof(Matrix4x4) == 64);

// Writer and Reader both take their fields from here, so a field marked NonSerialized is neither
// written nor accepted when its name turns up in the bytes.
std::vector<const FieldInfo*> StoredFields(const Type& type) {
    std::vector<const FieldInfo*> out;
    for (const FieldInfo* f : type.AllFields())
        if (!f->HasAttribute<NonSerialized>()) out.push_back(f);
    return out;
}

// A field's address is worked out from the type that declares it, so the pointer is first moved to
// that base, which need not sit at the start of the object. The const_cast lets Writer and Reader
// share this; Writer only reads through the result.
void* FieldAddress(const Type& type, const FieldInfo& field, const void* self) {
    return field.address(type.Upcast(const_cast<void*>(self), field.declaringType));
}

// Applied to the outermost type and to each shared object's runtime type, in both directions.
// Reader calls it on a type named by the bytes before creating an instance.
void CheckStorable(const Type& type) {
    if (TypeOf<Object>().IsAssignableFrom(type) || type.IsAbstract() || type.IsEnum() || type.Kind() == TypeKind::Builtin)
        throw NotSupportedException("Only instances of registered plain types can be stored as object bytes, not " +
                                    type.FullName());
}

// Holds the output and the shared-object numbers of one stored object, so each object needs a
// fresh Writer. The "where" argument passed down is a path such as "Save.items[2]" and serves only
// error messages.
class Writer {
public:
    Writer() = default;

    // The order magic, format, type name, fields is the one Reader::Header and Reader::Fields
    // expect.
    std::vector<uint8_t> Object(const void* object, const Type& type) {
        CheckStorable(type);
        _w.Write(std::vector<uint8_t>(MAGIC, MAGIC + 4));
        _w.Write(FORMAT);
        Text(type.FullName());
        Fields(type, object, type.FullName());
        return _w.GetAllBytes();
    }

private:
    void Text(std::string_view text) {
        // The length counts bytes, not characters: "é" in UTF-8 is stored with length 2.
        _w.Write(static_cast<uint32_t>(text.size()));
        _w.Write(text, TextEncoding::UTF8);
    }

    void Fields(const Type& type, const void* self, const std::string& where) {
        const auto fields = StoredFields(type);
        // Names are stored with the values so that reading does not depend on the order of the
        // fields. Values carry no overall length, so a reader cannot skip one it does not know.
        _w.Write(static_cast<uint32_t>(fields.size()));
        for (const FieldInfo* f : fields) {
            Text(f->name);
            Value(*f->value, FieldAddress(type, *f, self), where + "." + f->name);
        }
    }

    void Value(const ValueDesc& d, const void* p, const std::string& where) {
        if (d.kind == ValueKind::Enum) {
            // Stored as the underlying integer: enumerators may be renamed, but giving one a new
            // number changes what older bytes mean.
            Raw(p, FixedSize(d.type->EnumUnderlying()));
            return;
        }
        if (const size_t size = FixedSize(d.kind)) {
            Raw(p, size);
            return;
        }
        switch (d.kind) {
            case ValueKind::String: Text(*static_cast<const std::string*>(p)); return;
            case ValueKind::Struct: Fields(*d.type, p, where); return;
            case ValueKind::List:
            case ValueKind::Queue: {
                void* list = const_cast<void*>(p);
                const size_t n = d.list->size(list);
                _w.Write(static_cast<uint32_t>(n));
                for (size_t i = 0; i < n; ++i) Value(*d.element, d.list->at(list, i), where + "[" + std::to_string(i) + "]");
                return;
            }
            case ValueKind::Array: {
                void* array = const_cast<void*>(p);
                size_t n = 1;
                // The number of dimensions is not stored, as both sides take it from the
                // description. A 2 by 3 array is written as 2, 3 and then its 6 elements by flat
                // index.
                for (int k = 0; k < d.array->rank; ++k) {
                    const int length = d.array->length(array, k);
                    _w.Write(static_cast<uint32_t>(length));
                    n *= static_cast<size_t>(length);
                }
                for (size_t i = 0; i < n; ++i) Value(*d.element, d.array->at(array, i), where + "[" + std::to_string(i) + "]");
                return;
            }
            case ValueKind::Dictionary: {
                _w.Write(static_cast<uint32_t>(d.dictionary->size(p)));
                struct Entry {
                    Writer* self;
                    const ValueDesc* desc;
                    const std::string* where;
                    size_t index;
                } entry{this, &d, &where, 0};
                // The callback is converted to a plain function pointer and so can capture
                // nothing; Entry carries the writer, the description and the running index through
                // the context pointer. A key and its value share one index in messages.
                d.dictionary->forEach(p, &entry, [](void* context, const void* key, const void* value) {
                    auto& e = *static_cast<Entry*>(context);
                    const std::string at = *e.where + "[" + std::to_string(e.index++) + "]";
                    e.self->Value(*e.desc->key, key, at);
                    e.self->Value(*e.desc->element, value, at);
                });
                return;
            }
            case ValueKind::Shared: Shared(d, p, where); return;
            default:
                throw NotSupportedException(where + " cannot be stored as object bytes (engine-object references "
                                                    "and curves are not)");
        }
    }

    // No size is written, since the reader knows it from the kind. The bytes keep the byte order
    // of the machine that wrote them.
    void Raw(const void* p, size_t size) {
        std::vector<uint8_t> bytes(size);
        std::memcpy(bytes.data(), p, size);
        _w.Write(bytes);
    }

    // An object the first time (numbered before its fields, so cycles end),
    // its number after that.
    void Shared(const ValueDesc& d, const void* p, const std::string& where) {
        // The runtime type is used rather than the declared one, so an object of a derived type
        // keeps its own fields. No type means a null pointer.
        const Type* type = d.shared->runtimeType(p);
        if (!type) {
            _w.Write(SHARED_NULL);
            return;
        }
        const void* identity = d.shared->identity(p);
        if (const auto it = _shared.find(identity); it != _shared.end()) {
            _w.Write(SHARED_AGAIN);
            _w.Write(it->second);
            return;
        }
        CheckStorable(*type);
        // The number is the table size before the insertion: 0, 1, 2 and so on. A list holding A,
        // B, A, without further shared objects inside, stores A as new (0), B as new (1) and then
        // only the number 0.
        _shared.emplace(identity, static_cast<uint32_t>(_shared.size()));
        _w.Write(SHARED_NEW);
        Text(type->FullName());
        Fields(*type, d.shared->object(p), where);
    }

    MemoryWriter _w;
    // Maps an object's identity to its number; Reader arrives at the same numbers by position in
    // its own list.
    std::unordered_map<const void*, uint32_t> _shared;
};

// Reads the layout Writer produces, in the order Header, Fields, End. Lengths are checked against
// the bytes left, so truncated input ends in InvalidDataException.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : _r(bytes) {}

    const Type& Header() {
        const auto magic = Take(4);
        if (std::memcmp(magic.data(), MAGIC, 4) != 0) throw InvalidDataException("The bytes hold no stored object");
        const uint8_t format = Take(1)[0];
        if (format != FORMAT) throw InvalidDataException("Stored object of unknown format " + std::to_string(format));
        const std::string name = Text();
        const Type* type = TypeRegistry::FindByFullName(name);
        if (!type) throw InvalidDataException("The stored object's type is not registered: " + name);
        CheckStorable(*type);
        return *type;
    }

    void Fields(const Type& type, void* self, const std::string& where) {
        const auto fields = StoredFields(type);
        const uint32_t count = Count();
        // Fields the bytes do not mention keep the value they already have, so a field added to
        // the type later does not make older bytes unreadable. An unknown name must be an error,
        // because its value has no stored length to skip by.
        for (uint32_t i = 0; i < count; ++i) {
            const std::string name = Text();
            const FieldInfo* field = nullptr;
            for (const FieldInfo* f : fields)
                if (f->name == name) field = f;
            if (!field) throw InvalidDataException("The stored " + where + " has a field " + type.FullName() +
                                                   " does not have: " + name);
            Value(*field->value, FieldAddress(type, *field, self), where + "." + name);
        }
    }

    void End() {
        // Run after the fields: leftover bytes mean the data and the type did not agree, even if
        // each single read succeeded.
        if (_r.Remaining() != 0) throw InvalidDataException("Unexpected bytes after the stored object");
    }

private:
    std::vector<uint8_t> Take(size_t count) {
        if (_r.Remaining() < count) throw InvalidDataException("The stored object's bytes are truncated");
        return _r.ReadBytes(count);
    }

    // Used for text lengths, field counts and element counts alike. The limit is applied before
    // anything is allocated: with 10 bytes left, a count of 11 is refused at once.
    uint32_t Count() {
        const auto b = Take(4);
        uint32_t n = 0;
        std::memcpy(&n, b.data(), 4);
        // Every stored item takes at least one byte.
        if (n > _r.Remaining()) throw InvalidDataException("The stored object's bytes are truncated");
        return n;
    }

    std::string Text() {
        const uint32_t n = Count();
        return _r.ReadString(n, TextEncoding::UTF8);
    }

    void Value(const ValueDesc& d, void* p, const std::string& where) {
        // The size is settled exactly as in Writer::Value, with an enum going through its
        // underlying kind; 0 leads on to the kinds of variable size.
        size_t size = d.kind == ValueKind::Enum ? FixedSize(d.type->EnumUnderlying()) : FixedSize(d.kind);
        if (size) {
            const auto bytes = Take(size);
            // A bool in memory may only hold 0 or 1, so the byte is compared instead of copied; a
            // stored 2 reads as true.
            if (d.kind == ValueKind::Bool) *static_cast<bool*>(p) = bytes[0] != 0;
            else std::memcpy(p, bytes.data(), size);
            return;
        }
        switch (d.kind) {
            case ValueKind::String: *static_cast<std::string*>(p) = Text(); return;
            case ValueKind::Struct: Fields(*d.type, p, where); return;
            case ValueKind::List:
            case ValueKind::Queue: {
                const uint32_t n = Count();
                // A fixedSize other than 0 marks a list whose length cannot change, so the stored
                // count has to match it exactly.
                if (d.list->fixedSize != 0 && n != d.list->fixedSize)
                    throw InvalidDataException("The stored " + where + " has " + std::to_string(n) + " elements, not " +
                                               std::to_string(d.list->fixedSize));
                // The elements must exist before the loop, which reads each one in place.
                d.list->resize(p, n);
                for (uint32_t i = 0; i < n; ++i) Value(*d.element, d.list->at(p, i), where + "[" + std::to_string(i) + "]");
                return;
            }
            case ValueKind::Array: {
                // Room for three lengths, so the rank must not exceed 3.
                int lengths[3] = {};
                size_t n = 1;
                for (int k = 0; k < d.array->rank; ++k) {
                    lengths[k] = static_cast<int>(Count());
                    n *= static_cast<size_t>(lengths[k]);
                    // Tested after every dimension, so the product stays within the bytes left
                    // before the next length is multiplied in. Lengths 2 and 3 need at least 6
                    // more bytes.
                    if (n > _r.Remaining()) throw InvalidDataException("The stored object's bytes are truncated");
                }
                d.array->allocate(p, lengths);
                for (size_t i = 0; i < n; ++i) Value(*d.element, d.array->at(p, i), where + "[" + std::to_string(i) + "]");
                return;
            }
            case ValueKind::Dictionary: {
                const uint32_t n = Count();
                // Entries from before the read are dropped, so the result holds only what was
                // stored.
                d.dictionary->clear(p);
                // One key and one value are created and reused for all entries. The deleters free
                // both, also when a read throws in the middle.
                std::unique_ptr<void, void (*)(void*)> key(d.dictionary->newKey(), d.dictionary->deleteKey);
                std::unique_ptr<void, void (*)(void*)> value(d.dictionary->newValue(), d.dictionary->deleteValue);
                for (uint32_t i = 0; i < n; ++i) {
                    const std::string at = where + "[" + std::to_string(i) + "]";
                    Value(*d.key, key.get(), at);
                    Value(*d.element, value.get(), at);
                    d.dictionary->set(p, key.get(), value.get());
                }
                return;
            }
            case ValueKind::Shared: Shared(d, p, where); return;
            default: throw InvalidDataException(where + " cannot be read from object bytes");
        }
    }

    // An object already created from the bytes: the owner keeps it alive, and the type is what
    // Assign needs to fit it to a field.
    struct SharedObject {
        std::shared_ptr<void> owner;
        void* object;
        const Type* type;
    };

    void Shared(const ValueDesc& d, void* p, const std::string& where) {
        const uint8_t tag = Take(1)[0];
        if (tag == SHARED_NULL) {
            // Clears the target, which may have pointed at an object before the read.
            d.shared->set(p, nullptr, nullptr, nullptr);
            return;
        }
        if (tag == SHARED_AGAIN) {
            const auto b = Take(4);
            uint32_t id = 0;
            std::memcpy(&id, b.data(), 4);
            // Numbers refer only backwards. With two objects read so far, 0 and 1 are valid and 2
            // is refused.
            if (id >= _shared.size()) throw InvalidDataException("The stored " + where + " names an object not stored before");
            Assign(d, p, _shared[id], where);
            return;
        }
        if (tag != SHARED_NEW) throw InvalidDataException("The stored " + where + " is no shared object");
        const std::string name = Text();
        const Type* type = TypeRegistry::FindByFullName(name);
        if (!type) throw InvalidDataException("The stored " + where + " has a type that is not registered: " + name);
        CheckStorable(*type);
        // Checked before creation, so no instance is made of a type the field cannot hold.
        if (!d.type->IsAssignableFrom(type))
            throw InvalidDataException("The stored " + where + " is a " + name + ", not a " + d.type->FullName());
        void* object = type->CreateRaw();
        if (!object) throw InvalidDataException("The stored object's type cannot be created: " + name);
        // The deleter remembers the runtime type, so the object is destroyed as what it was
        // created as, whatever type the last pointer to it has.
        SharedObject shared{std::shared_ptr<void>(object, [type](void* o) { type->DestroyRaw(o); }), object, type};
        // Added before its fields are read, matching the Writer's numbering. A field inside that
        // leads back to this object finds it in the list, though its own fields may not be filled
        // yet.
        _shared.push_back(shared);
        Assign(d, p, shared, where);
        Fields(*type, object, where);
    }

    void Assign(const ValueDesc& d, void* p, const SharedObject& shared, const std::string& where) {
        // This check matters most for a repeated object, whose type was tested only against the
        // first field that held it.
        if (!d.shared->set(p, shared.owner, shared.object, shared.type))
            throw InvalidDataException("The stored " + where + " is a " + shared.type->FullName() + ", not a " +
                                       d.type->FullName());
    }

    MemoryReader _r;
    // Position is the object's number. The list also shares ownership, so the objects live at
    // least as long as the Reader.
    std::vector<SharedObject> _shared;
};

}  // namespace

// Starts with all bits set and inverts the result, as CRC-32 does. The text "123456789" gives
// 0xCBF43926; a count of 0 gives 0 and leaves the pointer untouched.
uint32_t IOUtils::GetCRCChecksum(const uint8_t* bytes, size_t count) {
    const auto& table = CrcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

std::vector<uint8_t> IOUtils::GetCRCChecksumBytes(const std::vector<uint8_t>& bytes) {
    const uint32_t crc = GetCRCChecksum(bytes);
    // Low byte first whatever the machine's byte order: 0xCBF43926 becomes 26 39 F4 CB.
    return {static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc >> 16),
            static_cast<uint8_t>(crc >> 24)};
}

std::vector<uint8_t> IOUtils::ObjectToBytes(const void* object, const Type& type) {
    if (!object) throw ArgumentNullException("object");
    // The object must really be an instance of type, since its memory is read through that type's
    // fields. A new Writer per call starts the shared numbers at 0 again.
    return Writer().Object(object, type);
}

// The caller owns the returned object and has to destroy it through the type handed back, as it is
// an untyped pointer. On failure an exception leaves and type is not changed.
void* IOUtils::BytesToObject(const std::vector<uint8_t>& bytes, const Type*& type) {
    Reader reader(bytes);
    const Type& stored = reader.Header();
    void* object = stored.CreateRaw();
    if (!object) throw InvalidDataException("The stored object's type cannot be created: " + stored.FullName());
    try {
        reader.Fields(stored, object, stored.FullName());
        reader.End();
    } catch (...) {
        // The half-filled object has no other owner yet, so it is destroyed here before the same
        // exception goes on.
        stored.DestroyRaw(object);
        throw;
    }
    type = &stored;
    return object;
}

void IOUtils::ReadInto(const std::vector<uint8_t>& bytes, void* object, const Type& type) {
    Reader reader(bytes);
    const Type& stored = reader.Header();
    // Types are compared by address, so the match is exact and a derived type is refused as well.
    // Nothing has been written to the object at this point; a failure further down leaves the
    // fields read so far in place.
    if (&stored != &type)
        throw InvalidDataException("The stored object is a " + stored.FullName() + ", not a " + type.FullName());
    reader.Fields(type, object, type.FullName());
    reader.End();
}

void IOUtils::ObjectToFile(const void* object, const Type& type, const std::string& path) {
    // The bytes are complete before the file is opened, so an object that cannot be stored leaves
    // an existing file as it was.
    FileUtils::WriteBinaryFile(path, ObjectToBytes(object, type));
}

// Returns the raw bytes without looking at them; the header is checked only when they go to
// BytesToObject or ReadInto.
std::vector<uint8_t> IOUtils::ReadFile(const std::string& path) { return FileUtils::ReadBinaryFile(path); }

}  // namespace qm
