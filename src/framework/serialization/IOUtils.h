#pragma once
// CRC-32 checksums and whole objects stored as bytes.
//
// The object bytes are this framework's own format over registered types
// only: "QMOB", a format byte, the type's full name, then each registered
// field (except NonSerialized ones) by name and value; lists and queues by
// count and elements, arrays by lengths and elements, maps by count and
// pairs, structs field by field. Objects behind shared pointers are stored
// with their run-time type the first time and by number after that, so
// shared objects, derived objects and cycles come back as they were.
// Engine-object references and curves are refused. Reading refuses
// unregistered or mismatched types, unknown fields and truncated input with
// InvalidDataException.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/reflect/Type.h"

namespace qm {

class IOUtils {
public:
    // IEEE 802.3 CRC-32 (reflected 0xEDB88320, start 0xFFFFFFFF, complemented).
    static uint32_t GetCRCChecksum(const uint8_t* bytes, size_t count);
    static uint32_t GetCRCChecksum(const std::vector<uint8_t>& bytes) { return GetCRCChecksum(bytes.data(), bytes.size()); }
    // The checksum's four bytes, little-endian.
    static std::vector<uint8_t> GetCRCChecksumBytes(const std::vector<uint8_t>& bytes);

    // An instance of a registered type (type describes what object points to).
    static std::vector<uint8_t> ObjectToBytes(const void* object, const Type& type);
    template <class T>
    static std::vector<uint8_t> ObjectToBytes(const T& object) { return ObjectToBytes(&object, TypeOf<T>()); }
    // A new instance of the stored type, which is handed out in type; the
    // caller owns it (type->DestroyRaw).
    static void* BytesToObject(const std::vector<uint8_t>& bytes, const Type*& type);
    // The stored object, which must be of type T exactly.
    template <class T>
    static T BytesToObject(const std::vector<uint8_t>& bytes) {
        T object{};
        ReadInto(bytes, &object, TypeOf<T>());
        return object;
    }

    static void ObjectToFile(const void* object, const Type& type, const std::string& path);
    template <class T>
    static void ObjectToFile(const T& object, const std::string& path) { ObjectToFile(&object, TypeOf<T>(), path); }
    template <class T>
    static T FileToObject(const std::string& path) { return BytesToObject<T>(ReadFile(path)); }

private:
    static void ReadInto(const std::vector<uint8_t>& bytes, void* object, const Type& type);
    static std::vector<uint8_t> ReadFile(const std::string& path);
};

}  // namespace qm
