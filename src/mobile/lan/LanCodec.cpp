/*
 * Turns values into bytes and back for the LAN packets. The fixed-size writers go through
 * PutLittle and the readers through ReadLittle, so byte order is settled in one place and does not
 * depend on the machine. Nothing in the bytes names a type, so reads must follow the order of the
 * writes.
 */
#include "mobile/lan/LanCodec.h"

#include <bit>

#include "mobile/lan/LanErrors.h"
#include "mobile/lan/LanText.h"

namespace qm {

namespace {

// Emits the low byte first: 0x1234 in two bytes becomes 34 12.
void PutLittle(LanPacket& out, uint64_t v, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

void LanWriter::WriteUInt16(uint16_t v) { PutLittle(_out, v, 2); }
void LanWriter::WriteInt32(int32_t v) { PutLittle(_out, static_cast<uint32_t>(v), 4); }
void LanWriter::WriteUInt32(uint32_t v) { PutLittle(_out, v, 4); }
void LanWriter::WriteFloat(float v) { PutLittle(_out, std::bit_cast<uint32_t>(v), 4); }
void LanWriter::WriteDouble(double v) { PutLittle(_out, std::bit_cast<uint64_t>(v), 8); }

// Seven bits per byte, lowest first, with the top bit meaning more follows: 300 gives AC 02, and
// values below 128 take one byte.
void LanWriter::Write7BitEncodedInt(uint32_t v) {
    while (v >= 0x80) {
        _out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    _out.push_back(static_cast<uint8_t>(v));
}

void LanWriter::WriteString(std::string_view utf8) {
    Write7BitEncodedInt(static_cast<uint32_t>(utf8.size()));
    _out.insert(_out.end(), utf8.begin(), utf8.end());
}

// Writes no length, so the reader must know the count.
void LanWriter::WriteBytes(std::span<const uint8_t> bytes) { _out.insert(_out.end(), bytes.begin(), bytes.end()); }

uint64_t LanReader::ReadLittle(size_t bytes) {
    auto s = ReadBytes(bytes);
    uint64_t v = 0;
    // Widening before the shift matters: a byte promotes to int, which cannot be shifted by the 32
    // to 56 bits an eight-byte value needs.
    for (size_t i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(s[i]) << (8 * i);
    return v;
}

uint8_t LanReader::ReadByte() { return static_cast<uint8_t>(ReadLittle(1)); }
uint16_t LanReader::ReadUInt16() { return static_cast<uint16_t>(ReadLittle(2)); }
int32_t LanReader::ReadInt32() { return static_cast<int32_t>(static_cast<uint32_t>(ReadLittle(4))); }
uint32_t LanReader::ReadUInt32() { return static_cast<uint32_t>(ReadLittle(4)); }
float LanReader::ReadFloat() { return std::bit_cast<float>(static_cast<uint32_t>(ReadLittle(4))); }
double LanReader::ReadDouble() { return std::bit_cast<double>(ReadLittle(8)); }

uint32_t LanReader::Read7BitEncodedInt() {
    uint32_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        uint8_t b = ReadByte();
        // The fifth byte may only carry the top four bits.
        if (shift == 28 && b > 0x0F) throw InvalidDataException("Too many bytes in what should have been a 7-bit encoded integer.");
        // For AC 02 this adds 44, then 2 << 7 = 256, giving 300.
        value |= static_cast<uint32_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) return value;
    }
    throw InvalidDataException("Too many bytes in what should have been a 7-bit encoded integer.");
}

std::string LanReader::ReadString() {
    uint32_t length = Read7BitEncodedInt();
    if (length > Remaining()) throw EndOfStreamException();
    auto bytes = ReadBytes(length);
    return LanText::Sanitize(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The result is a view into the reader's data, not a copy, so it must not outlive those bytes. A
// failed read leaves the position unchanged.
std::span<const uint8_t> LanReader::ReadBytes(size_t count) {
    if (count > Remaining()) throw EndOfStreamException();
    auto s = _data.subspan(_pos, count);
    _pos += count;
    return s;
}

}  // namespace qm
