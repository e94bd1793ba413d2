/*
 * Packs values into a growing byte buffer and unpacks them from a borrowed one. No types are
 * recorded, so each read has to mirror the write that made its bytes. Writes other than text end
 * in Append, and composite values are split into their parts first. Reads other than single bytes
 * and text go through Take, which moves the position on and turns a shortage into zeros and a
 * lasting truncation flag.
 */
#include "framework/serialization/MemoryWriter.h"

#include <bit>
#include <cstring>

#include "engine/base/Exceptions.h"

namespace qm {

// Append and Take copy numbers as they lie in memory, so a big-endian machine would produce
// reversed bytes; this stops the build there instead.
static_assert(std::endian::native == std::endian::little, "the binary layout is written as the machine's bytes");

namespace {

const char* const DISPOSED = "Cannot access a disposed memory stream.";

}  // namespace

void MemoryWriter::CheckOpen() const {
    if (_disposed) throw InvalidOperationException(DISPOSED);
}

void MemoryWriter::Append(const void* bytes, size_t count) {
    CheckOpen();
    const auto* p = static_cast<const uint8_t*>(bytes);
    _memoryStream.insert(_memoryStream.end(), p, p + count);
}

void MemoryWriter::Write(const std::vector<uint8_t>& bytes) { Append(bytes.data(), bytes.size()); }
void MemoryWriter::Write(uint8_t value) { Append(&value, 1); }
// The cast picks the one-byte overload; a plain 1 or 0 is an int and would go out as four bytes.
void MemoryWriter::Write(bool value) { Write(static_cast<uint8_t>(value ? 1 : 0)); }
void MemoryWriter::Write(char16_t value) { Append(&value, 2); }
void MemoryWriter::Write(double value) { Append(&value, 8); }
void MemoryWriter::Write(int16_t value) { Append(&value, 2); }
void MemoryWriter::Write(int32_t value) { Append(&value, 4); }
void MemoryWriter::Write(int64_t value) { Append(&value, 8); }
void MemoryWriter::Write(float value) { Append(&value, 4); }
void MemoryWriter::Write(uint16_t value) { Append(&value, 2); }
void MemoryWriter::Write(uint32_t value) { Append(&value, 4); }
void MemoryWriter::Write(uint64_t value) { Append(&value, 8); }
void MemoryWriter::Write(std::string_view text) { Write(text, TextEncoding::Unicode); }

// Text goes straight to the buffer without passing through Append, so it needs its own disposed
// check. The caller has to carry the byte count to the reader: 6 for "abc" in UTF-16.
void MemoryWriter::Write(std::string_view text, TextEncoding encoding) {
    CheckOpen();
    TextEncodings::AppendBytes(_memoryStream, text, encoding);
}

void MemoryWriter::Write(const Vector3& value) {
    Write(value.x);
    Write(value.y);
    Write(value.z);
}

void MemoryWriter::Write(const Vector2& value) {
    Write(value.x);
    Write(value.y);
}

void MemoryWriter::Write(const Vector3Int& value) {
    Write(value.x);
    Write(value.y);
    Write(value.z);
}

void MemoryWriter::Write(const Vector2Int& value) {
    Write(value.x);
    Write(value.y);
}

void MemoryWriter::Write(const Quaternion& value) {
    Write(value.x);
    Write(value.y);
    Write(value.z);
    Write(value.w);
}

void MemoryWriter::Write(const DateTime& value) { Write(value.ToBinary()); }

std::vector<uint8_t> MemoryWriter::GetBytes(size_t offset, size_t length) const {
    CheckOpen();
    // Subtracting after the first test avoids offset + length, which could wrap round to a small
    // number. With 10 bytes written, offset 6 and length 5 fail because only 4 remain, while
    // offset 10 and length 0 give an empty result.
    if (offset > _memoryStream.size() || length > _memoryStream.size() - offset)
        throw ArgumentException("The range " + std::to_string(offset) + "+" + std::to_string(length) +
                                    " lies beyond the " + std::to_string(_memoryStream.size()) + " bytes written.",
                                "length");
    const auto first = _memoryStream.begin() + static_cast<std::ptrdiff_t>(offset);
    return {first, first + static_cast<std::ptrdiff_t>(length)};
}

std::vector<uint8_t> MemoryWriter::GetAllBytes() const {
    CheckOpen();
    return _memoryStream;
}

size_t MemoryWriter::Position() const {
    CheckOpen();
    return _memoryStream.size();
}

// The flag, not the emptied buffer, is what makes later calls throw; nothing resets it.
void MemoryWriter::Dispose() {
    _memoryStream = {};
    _disposed = true;
}

void MemoryReader::CheckOpen() const {
    if (_disposed) throw InvalidOperationException(DISPOSED);
}

void MemoryReader::Take(void* out, size_t count) {
    CheckOpen();
    const size_t available = std::min(count, Remaining());
    if (available > 0) std::memcpy(out, _data + _position, available);
    // With the bytes 01 02 03 left, a 4-byte read gives 0x00030201: the missing high byte is zero.
    // The position then stands at the end, so further calls yield only zeros.
    if (available < count) {
        std::memset(static_cast<uint8_t*>(out) + available, 0, count - available);
        _truncated = true;
    }
    _position += available;
}

template <class T>
T MemoryReader::ReadValue() {
    // Needs no initial value because Take fills every byte, from the data or with zeros. T has to
    // be a type that can be copied bytewise.
    T value;
    Take(&value, sizeof value);
    return value;
}

std::vector<uint8_t> MemoryReader::ReadBytes(size_t count) {
    CheckOpen();
    std::vector<uint8_t> out(std::min(count, Remaining()));
    Take(out.data(), out.size());
    // Take was asked only for bytes that exist, so it cannot notice the shortage; the flag is set
    // here.
    if (out.size() < count) {
        _truncated = true;
        out.resize(count, 0);
    }
    return out;
}

uint8_t MemoryReader::ReadByte() {
    CheckOpen();
    // Tested here because Take would give 0 instead of 255. As 255 is also a valid byte, only
    // Truncated tells the two cases apart.
    if (Remaining() == 0) {
        _truncated = true;
        return 255;
    }
    return _data[_position++];
}

// Goes through ReadValue rather than ReadByte so that a missing byte gives false; the 255 from
// ReadByte would count as true.
bool MemoryReader::ReadBool() { return ReadValue<uint8_t>() != 0; }
char16_t MemoryReader::ReadChar() { return ReadValue<char16_t>(); }
int16_t MemoryReader::ReadShort() { return ReadValue<int16_t>(); }
uint16_t MemoryReader::ReadUShort() { return ReadValue<uint16_t>(); }
int32_t MemoryReader::ReadInt() { return ReadValue<int32_t>(); }
uint32_t MemoryReader::ReadUInt() { return ReadValue<uint32_t>(); }
int64_t MemoryReader::ReadLong() { return ReadValue<int64_t>(); }
uint64_t MemoryReader::ReadULong() { return ReadValue<uint64_t>(); }
float MemoryReader::ReadFloat() { return ReadValue<float>(); }
double MemoryReader::ReadDouble() { return ReadValue<double>(); }

std::string MemoryReader::ReadString(size_t byteCount) { return ReadString(byteCount, TextEncoding::Unicode); }

std::string MemoryReader::ReadString(size_t byteCount, TextEncoding encoding) {
    CheckOpen();
    // A short text is not padded as ReadBytes pads: asked for 10 bytes with 6 left, it decodes
    // those 6.
    const size_t available = std::min(byteCount, Remaining());
    if (available < byteCount) _truncated = true;
    std::string text = TextEncodings::GetString(_data + _position, available, encoding);
    _position += available;
    return text;
}

Vector2 MemoryReader::ReadVector2() {
    const float x = ReadFloat();
    return {x, ReadFloat()};
}

Vector3 MemoryReader::ReadVector3() {
    const float x = ReadFloat();
    const float y = ReadFloat();
    return {x, y, ReadFloat()};
}

Vector2Int MemoryReader::ReadVector2Int() {
    const int32_t x = ReadInt();
    return {x, ReadInt()};
}

Vector3Int MemoryReader::ReadVector3Int() {
    const int32_t x = ReadInt();
    const int32_t y = ReadInt();
    return {x, y, ReadInt()};
}

Quaternion MemoryReader::ReadQuaternion() {
    const float x = ReadFloat();
    const float y = ReadFloat();
    const float z = ReadFloat();
    return {x, y, z, ReadFloat()};
}

DateTime MemoryReader::ReadDateTime() { return DateTime::FromBinary(ReadLong()); }

// Drops the view only; the bytes belong to the caller. Position and Remaining give 0 from here on,
// and Truncated keeps its last answer.
void MemoryReader::Dispose() {
    _data = nullptr;
    _size = 0;
    _position = 0;
    _disposed = true;
}

}  // namespace qm
