#pragma once
// Value encodings of the LAN protocol and the world packet: little-endian
// integers and floats, one-byte bools, strings as a 7-bit variable-length
// UTF-8 byte count followed by the bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

using LanPacket = std::vector<uint8_t>;

class LanWriter {
public:
    explicit LanWriter(LanPacket& out) : _out(out) {}

    void WriteByte(uint8_t v) { _out.push_back(v); }
    void WriteBool(bool v) { _out.push_back(v ? 1 : 0); }
    void WriteUInt16(uint16_t v);
    void WriteInt32(int32_t v);
    void WriteUInt32(uint32_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    void Write7BitEncodedInt(uint32_t v);
    void WriteString(std::string_view utf8);
    void WriteBytes(std::span<const uint8_t> bytes);

private:
    LanPacket& _out;
};

// Reads values from a byte span. Reading past the end raises
// EndOfStreamException; a malformed length raises InvalidDataException.
class LanReader {
public:
    explicit LanReader(std::span<const uint8_t> data) : _data(data) {}

    uint8_t ReadByte();
    bool ReadBool() { return ReadByte() != 0; }
    uint16_t ReadUInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    float ReadFloat();
    double ReadDouble();
    // At most five bytes, and a value that fits 32 bits.
    uint32_t Read7BitEncodedInt();
    // Invalid UTF-8 in the bytes decodes to U+FFFD.
    std::string ReadString();
    std::span<const uint8_t> ReadBytes(size_t count);

    size_t Position() const { return _pos; }
    size_t Remaining() const { return _data.size() - _pos; }

private:
    uint64_t ReadLittle(size_t bytes);

    std::span<const uint8_t> _data;
    size_t _pos = 0;
};

}  // namespace qm
