#pragma once
// The byte buffers that network messages are written into and read from.
// Integers and floats are little-endian; a bool is one byte (0 or 1); a
// string is a uint32 count of UTF-16 code units, then two bytes per unit
// (text is UTF-8 in memory; bad UTF-8 and unpaired surrogates become U+FFFD).
// An array is an int32 element count, then the elements.
//
// Every read checks the bytes left first and throws InvalidDataException
// when they run short; a count from the buffer is checked against the bytes
// left before anything is allocated for it, so a hostile count costs nothing.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace qm {

class BufferWriter;
class BufferReader;

// How a value type travels. Specialise for a type of your own, or give the
// type `void NetworkWrite(BufferWriter&) const` and
// `static T NetworkRead(BufferReader&)` members.
// MIN_SIZE is the fewest bytes one value takes (for the count checks).
template <class T, class = void>
struct NetworkSerializer;

class BufferWriter {
public:
    BufferWriter() = default;

    void WriteByte(uint8_t v) { _bytes.push_back(v); }
    void WriteBool(bool v) { WriteByte(v ? 1 : 0); }
    void WriteInt32(int32_t v) { WriteRaw(static_cast<uint32_t>(v)); }
    void WriteUInt32(uint32_t v) { WriteRaw(v); }
    void WriteInt64(int64_t v) { WriteRaw(static_cast<uint64_t>(v)); }
    void WriteUInt64(uint64_t v) { WriteRaw(v); }
    void WriteUInt16(uint16_t v) { WriteRaw(v); }
    void WriteFloat(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        WriteRaw(u);
    }
    void WriteDouble(double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        WriteRaw(u);
    }
    void WriteBytes(std::span<const uint8_t> bytes) { _bytes.insert(_bytes.end(), bytes.begin(), bytes.end()); }
    void WriteString(std::string_view utf8);

    template <class T>
    void WriteValue(const T& v) {
        NetworkSerializer<T>::Write(*this, v);
    }
    template <class T>
    void WriteArray(const std::vector<T>& values) {
        WriteInt32(static_cast<int32_t>(values.size()));
        for (const auto& v : values) WriteValue(v);
    }

    const std::vector<uint8_t>& Bytes() const { return _bytes; }
    std::vector<uint8_t> TakeBytes() { return std::move(_bytes); }
    size_t Length() const { return _bytes.size(); }
    void Clear() { _bytes.clear(); }

private:
    template <class U>
    void WriteRaw(U v) {
        for (size_t i = 0; i < sizeof(U); ++i) _bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t> _bytes;
};

class BufferReader {
public:
    BufferReader() = default;
    explicit BufferReader(std::span<const uint8_t> bytes) : _bytes(bytes) {}

    size_t Position() const { return _position; }
    size_t Remaining() const { return _bytes.size() - _position; }
    size_t Length() const { return _bytes.size(); }

    uint8_t ReadByte() {
        Need(1, "byte");
        return _bytes[_position++];
    }
    bool ReadBool();
    int32_t ReadInt32() { return static_cast<int32_t>(ReadRaw<uint32_t>("int32")); }
    uint32_t ReadUInt32() { return ReadRaw<uint32_t>("uint32"); }
    int64_t ReadInt64() { return static_cast<int64_t>(ReadRaw<uint64_t>("int64")); }
    uint64_t ReadUInt64() { return ReadRaw<uint64_t>("uint64"); }
    uint16_t ReadUInt16() { return ReadRaw<uint16_t>("uint16"); }
    float ReadFloat() {
        uint32_t u = ReadRaw<uint32_t>("float");
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    double ReadDouble() {
        uint64_t u = ReadRaw<uint64_t>("double");
        double d;
        std::memcpy(&d, &u, 8);
        return d;
    }
    std::span<const uint8_t> ReadBytes(size_t count) {
        Need(count, "bytes");
        auto s = _bytes.subspan(_position, count);
        _position += count;
        return s;
    }
    std::string ReadString();

    // An int32 count checked to be >= 0 and to fit the bytes left at
    // `minElementSize` bytes per element.
    int32_t ReadCount(size_t minElementSize, const char* what = "count");

    template <class T>
    T ReadValue() {
        return NetworkSerializer<T>::Read(*this);
    }
    template <class T>
    std::vector<T> ReadArray() {
        int32_t n = ReadCount(NetworkSerializer<T>::MIN_SIZE, "array length");
        std::vector<T> values;
        values.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) values.push_back(ReadValue<T>());
        return values;
    }

private:
    void Need(size_t n, const char* what) const {
        if (Remaining() < n) ThrowShort(n, what);
    }
    [[noreturn]] void ThrowShort(size_t n, const char* what) const;
    template <class U>
    U ReadRaw(const char* what) {
        Need(sizeof(U), what);
        U v = 0;
        for (size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(static_cast<U>(_bytes[_position + i]) << (8 * i));
        _position += sizeof(U);
        return v;
    }
    std::span<const uint8_t> _bytes;
    size_t _position = 0;
};

// Reads into, or writes from, the values it is given: one code path for both
// directions.
class BufferSerializer {
public:
    explicit BufferSerializer(BufferWriter& w) : _writer(&w) {}
    explicit BufferSerializer(BufferReader& r) : _reader(&r) {}
    bool IsReader() const { return _reader != nullptr; }
    bool IsWriter() const { return _writer != nullptr; }
    BufferReader& GetReader() const {
        if (!_reader) throw InvalidOperationException("Cannot retrieve a reader from a writing serializer.");
        return *_reader;
    }
    BufferWriter& GetWriter() const {
        if (!_writer) throw InvalidOperationException("Cannot retrieve a writer from a reading serializer.");
        return *_writer;
    }
    template <class T>
    void SerializeValue(T& value) {
        if (_reader) value = _reader->ReadValue<T>();
        else _writer->WriteValue(value);
    }

private:
    BufferWriter* _writer = nullptr;
    BufferReader* _reader = nullptr;
};

// UTF-8 <-> UTF-16 as the buffers use them.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

template <class T>
struct NetworkSerializer<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>>> {
    using Raw = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
    static constexpr size_t MIN_SIZE = std::is_same_v<Raw, bool> ? 1 : sizeof(Raw);
    static void Write(BufferWriter& w, T v) {
        auto r = static_cast<Raw>(v);
        if constexpr (std::is_same_v<Raw, bool>) w.WriteBool(r);
        else if constexpr (std::is_same_v<Raw, float>) w.WriteFloat(r);
        else if constexpr (std::is_same_v<Raw, double>) w.WriteDouble(r);
        else if constexpr (sizeof(Raw) == 1) w.WriteByte(static_cast<uint8_t>(r));
        else if constexpr (sizeof(Raw) == 2) w.WriteUInt16(static_cast<uint16_t>(r));
        else if constexpr (sizeof(Raw) == 4) w.WriteUInt32(static_cast<uint32_t>(r));
        else w.WriteUInt64(static_cast<uint64_t>(r));
    }
    static T Read(BufferReader& r) {
        if constexpr (std::is_same_v<Raw, bool>) return static_cast<T>(r.ReadBool());
        else if constexpr (std::is_same_v<Raw, float>) return static_cast<T>(r.ReadFloat());
        else if constexpr (std::is_same_v<Raw, double>) return static_cast<T>(r.ReadDouble());
        else if constexpr (sizeof(Raw) == 1) return static_cast<T>(static_cast<Raw>(r.ReadByte()));
        else if constexpr (sizeof(Raw) == 2) return static_cast<T>(static_cast<Raw>(r.ReadUInt16()));
        else if constexpr (sizeof(Raw) == 4) return static_cast<T>(static_cast<Raw>(r.ReadUInt32()));
        else return static_cast<T>(static_cast<Raw>(r.ReadUInt64()));
    }
};

template <>
struct NetworkSerializer<std::string> {
    static constexpr size_t MIN_SIZE = 4;
    static void Write(BufferWriter& w, const std::string& v) { w.WriteString(v); }
    static std::string Read(BufferReader& r) { return r.ReadString(); }
};

template <>
struct NetworkSerializer<Vector2> {
    static constexpr size_t MIN_SIZE = 8;
    static void Write(BufferWriter& w, const Vector2& v) {
        w.WriteFloat(v.x);
        w.WriteFloat(v.y);
    }
    static Vector2 Read(BufferReader& r) {
        float x = r.ReadFloat();
        return Vector2(x, r.ReadFloat());
    }
};

template <>
struct NetworkSerializer<Vector3> {
    static constexpr size_t MIN_SIZE = 12;
    static void Write(BufferWriter& w, const Vector3& v) {
        w.WriteFloat(v.x);
        w.WriteFloat(v.y);
        w.WriteFloat(v.z);
    }
    static Vector3 Read(BufferReader& r) {
        float x = r.ReadFloat();
        float y = r.ReadFloat();
        return Vector3(x, y, r.ReadFloat());
    }
};

template <>
struct NetworkSerializer<Quaternion> {
    static constexpr size_t MIN_SIZE = 16;
    static void Write(BufferWriter& w, const Quaternion& q) {
        w.WriteFloat(q.x);
        w.WriteFloat(q.y);
        w.WriteFloat(q.z);
        w.WriteFloat(q.w);
    }
    static Quaternion Read(BufferReader& r) {
        float x = r.ReadFloat();
        float y = r.ReadFloat();
        float z = r.ReadFloat();
        return Quaternion(x, y, z, r.ReadFloat());
    }
};

template <class T>
struct NetworkSerializer<T, std::void_t<decltype(T::NetworkRead(std::declval<BufferReader&>()))>> {
    static constexpr size_t MIN_SIZE = T::NETWORK_MIN_SIZE;
    static void Write(BufferWriter& w, const T& v) { v.NetworkWrite(w); }
    static T Read(BufferReader& r) { return T::NetworkRead(r); }
};

}  // namespace qm
