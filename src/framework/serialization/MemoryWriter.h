#pragma once
// Bare binary packing: fixed-width little-endian values one after another,
// without tags, lengths, padding or alignment, so writer and reader must
// agree on the sequence of calls. Text is written as its encoded bytes only
// (UTF-16 little-endian unless an encoding is given); the reader is told the
// byte count. Booleans take one byte, chars one UTF-16 unit, date-times
// their 64-bit form (DateTime::ToBinary).
//
// Reading past the end gives zero values (ReadByte: 255) and sets
// Truncated(), which stays set; check it after a sequence of reads.
// After Dispose, any use throws InvalidOperationException.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "framework/math/ValuePairs.h"
#include "framework/serialization/TextEncoding.h"

namespace qm {

class MemoryWriter {
public:
    MemoryWriter() = default;

    void Write(const std::vector<uint8_t>& bytes);
    void Write(uint8_t value);
    void Write(bool value);
    void Write(char16_t value);
    void Write(double value);
    void Write(int16_t value);
    void Write(int32_t value);
    void Write(int64_t value);
    void Write(float value);
    void Write(uint16_t value);
    void Write(uint32_t value);
    void Write(uint64_t value);
    void Write(std::string_view text);
    void Write(const char* text) { Write(std::string_view(text)); }
    void Write(std::string_view text, TextEncoding encoding);
    void Write(const Vector3& value);
    void Write(const Vector2& value);
    void Write(const Vector3Int& value);
    void Write(const Vector2Int& value);
    void Write(const Quaternion& value);
    void Write(const DateTime& value);

    // length bytes from offset; ArgumentException for a range beyond what
    // was written.
    std::vector<uint8_t> GetBytes(size_t offset, size_t length) const;
    std::vector<uint8_t> GetAllBytes() const;
    size_t Position() const;
    void Dispose();

private:
    void Append(const void* bytes, size_t count);
    void CheckOpen() const;

    std::vector<uint8_t> _memoryStream;
    bool _disposed = false;
};

class MemoryReader {
public:
    // A view over the bytes, which must outlive the reader (not copied).
    explicit MemoryReader(const std::vector<uint8_t>& bytes) : _data(bytes.data()), _size(bytes.size()) {}
    MemoryReader(const uint8_t* bytes, size_t size) : _data(bytes), _size(size) {}

    // count bytes; missing ones are zero.
    std::vector<uint8_t> ReadBytes(size_t count);
    uint8_t ReadByte();
    bool ReadBool();
    char16_t ReadChar();
    int16_t ReadShort();
    uint16_t ReadUShort();
    int32_t ReadInt();
    uint32_t ReadUInt();
    int64_t ReadLong();
    uint64_t ReadULong();
    float ReadFloat();
    double ReadDouble();
    // Decodes byteCount bytes (a UTF-16 text of n characters takes 2·n); only
    // the bytes that are there when the data ends early.
    std::string ReadString(size_t byteCount);
    std::string ReadString(size_t byteCount, TextEncoding encoding);
    Vector2 ReadVector2();
    Vector3 ReadVector3();
    Vector2Int ReadVector2Int();
    Vector3Int ReadVector3Int();
    Quaternion ReadQuaternion();
    DateTime ReadDateTime();

    size_t Position() const { return _position; }
    size_t Remaining() const { return _size - _position; }
    // A read asked for more bytes than were left.
    bool Truncated() const { return _truncated; }
    void Dispose();

private:
    // Copies count bytes into out, zero-filling what is missing.
    void Take(void* out, size_t count);
    template <class T>
    T ReadValue();
    void CheckOpen() const;

    const uint8_t* _data;
    size_t _size;
    size_t _position = 0;
    bool _truncated = false;
    bool _disposed = false;
};

}  // namespace qm
