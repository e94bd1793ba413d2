/*
 * Pins the byte format that MemoryWriter produces and checks that MemoryReader undoes it. Values
 * are appended little-endian with no lengths, type tags or padding, so the reader must make
 * matching calls in the same order and supply its own byte counts for arrays and strings. The
 * first test compares exact bytes, the next ones make round trips, and the last two cover short
 * buffers, slices and disposed objects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/base/Exceptions.h"
#include "framework/serialization/MemoryWriter.h"

namespace qm {

using Bytes = std::vector<uint8_t>;

TEST(MemoryWriterTest, ByteLayoutOfEachKind) {
    // Each case runs its writes on a fresh writer and lists the whole expected stream. For example
    // 1.0f is 0x3F800000, so it appears as 0, 0, 0x80, 0x3F. Text without an encoding argument
    // becomes little-endian UTF-16: U+1F600 is the surrogate pair D83D DE00, hence 3D D8 00 DE. A
    // DateTime is its ticks with the kind in the top two bits, so 5 ticks in UTC end with 0x40.
    const std::pair<std::function<void(MemoryWriter&)>, Bytes> cases[] = {
        {[](MemoryWriter& w) { w.Write(int32_t{1}); w.Write(true); w.Write("A"); }, {1, 0, 0, 0, 1, 0x41, 0}},
        {[](MemoryWriter& w) { w.Write(Vector3(1, 2, 3)); },
         {0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40}},
        {[](MemoryWriter& w) { w.Write(Bytes{9, 8}); w.Write(uint8_t{7}); w.Write(false); }, {9, 8, 7, 0}},
        {[](MemoryWriter& w) { w.Write(u'\u00e9'); w.Write(int16_t{-2}); w.Write(uint16_t{0xABCD}); },
         {0xE9, 0, 0xFE, 0xFF, 0xCD, 0xAB}},
        {[](MemoryWriter& w) { w.Write(uint32_t{0x01020304}); w.Write(int64_t{-1}); },
         {4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {[](MemoryWriter& w) { w.Write(uint64_t{0x0102030405060708}); }, {8, 7, 6, 5, 4, 3, 2, 1}},
        {[](MemoryWriter& w) { w.Write(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {[](MemoryWriter& w) { w.Write(Vector2Int(-1, 2)); w.Write(Vector2(0.5f, 0)); },
         {0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0, 0}},
        {[](MemoryWriter& w) { w.Write(Vector3Int(1, 2, 3)); }, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}},
        {[](MemoryWriter& w) { w.Write(Quaternion(0, 0, 0, 1)); }, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F}},
        // Text is its bytes only, in the given encoding, without preamble.
        {[](MemoryWriter& w) { w.Write("\xC3\xA9", TextEncoding::UTF8); w.Write("\xF0\x9F\x98\x80"); },
         {0xC3, 0xA9, 0x3D, 0xD8, 0x00, 0xDE}},
        {[](MemoryWriter& w) { w.Write("A\xC3\xA9", TextEncoding::BigEndianUnicode); w.Write("\xC3\xA9", TextEncoding::ASCII); },
         {0, 0x41, 0, 0xE9, '?'}},
        {[](MemoryWriter& w) { w.Write(DateTime{5, DateTimeKind::Utc}); }, {5, 0, 0, 0, 0, 0, 0, 0x40}},
        {[](MemoryWriter&) {}, {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        MemoryWriter w;
        cases[i].first(w);
        EXPECT_EQ(w.GetAllBytes(), cases[i].second) << "case " << i;
        // Position counts bytes, not writes, and is 0 for the writer that wrote nothing.
        EXPECT_EQ(w.Position(), cases[i].second.size());
    }
}

// The stream carries no structure, so the reads below must mirror these writes one for one. Adding
// a write without its read at the same place shifts every value after it.
TEST(MemoryWriterTest, ReaderReadsBackEverything) {
    MemoryWriter w;
    w.Write(Bytes{1, 2, 3});
    w.Write(uint8_t{200});
    w.Write(true);
    w.Write(u'x');
    w.Write(-3.5);
    w.Write(int16_t{-300});
    w.Write(std::numeric_limits<int32_t>::min());
    w.Write(std::numeric_limits<int64_t>::max());
    w.Write(1.25f);
    w.Write(uint16_t{65535});
    w.Write(uint32_t{4000000000u});
    // This value is above the int64 maximum of about 9.22e18, so it would come back changed if it
    // passed through a signed conversion that kept its sign.
    w.Write(uint64_t{18000000000000000000ull});
    w.Write("h\xC3\xA9llo");
    w.Write("\xE4\xB8\xAD", TextEncoding::UTF32);
    w.Write(Vector3(1, -2, 3));
    w.Write(Vector2(4, 5));
    w.Write(Vector3Int(-7, 8, 9));
    w.Write(Vector2Int(10, -11));
    w.Write(Quaternion(0.5f, 0.5f, 0.5f, 0.5f));
    const DateTime utc{637000000000000000, DateTimeKind::Utc};
    // One tick away from the UTC value, so reading the two in the wrong order fails even if
    // equality looks at ticks alone.
    const DateTime plain{637000000000000001, DateTimeKind::Unspecified};
    w.Write(utc);
    w.Write(plain);
    const Bytes bytes = w.GetAllBytes();

    MemoryReader r(bytes);
    EXPECT_EQ(r.ReadBytes(3), (Bytes{1, 2, 3}));
    EXPECT_EQ(r.ReadByte(), 200);
    EXPECT_TRUE(r.ReadBool());
    EXPECT_EQ(r.ReadChar(), u'x');
    EXPECT_EQ(r.ReadDouble(), -3.5);
    EXPECT_EQ(r.ReadShort(), -300);
    EXPECT_EQ(r.ReadInt(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(r.ReadLong(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(r.ReadFloat(), 1.25f);
    EXPECT_EQ(r.ReadUShort(), 65535);
    EXPECT_EQ(r.ReadUInt(), 4000000000u);
    EXPECT_EQ(r.ReadULong(), 18000000000000000000ull);
    // The count is in bytes, not characters: five characters at two bytes each make 10, although
    // the UTF-8 literal has 6 bytes.
    EXPECT_EQ(r.ReadString(10), "h\xC3\xA9llo");
    // One character in UTF-32 takes four bytes, and the result is UTF-8 again.
    EXPECT_EQ(r.ReadString(4, TextEncoding::UTF32), "\xE4\xB8\xAD");
    EXPECT_EQ(r.ReadVector3(), Vector3(1, -2, 3));
    EXPECT_EQ(r.ReadVector2(), Vector2(4, 5));
    EXPECT_EQ(r.ReadVector3Int(), Vector3Int(-7, 8, 9));
    EXPECT_EQ(r.ReadVector2Int(), Vector2Int(10, -11));
    const Quaternion q = r.ReadQuaternion();
    EXPECT_EQ(q.x, 0.5f);
    EXPECT_EQ(q.w, 0.5f);
    EXPECT_EQ(r.ReadDateTime(), utc);
    EXPECT_EQ(r.ReadDateTime(), plain);
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_FALSE(r.Truncated());
}

TEST(MemoryWriterTest, LocalTimesTravelAsUniversalTicks) {
    const DateTime local{637000000000000000, DateTimeKind::Local};
    MemoryWriter w;
    w.Write(local);
    const Bytes bytes = w.GetAllBytes();
    // Little-endian order makes index 7 the highest byte, and shifting by 6 leaves its top two
    // bits, here binary 10. The other bits are checked only through the round trip below.
    EXPECT_EQ(bytes[7] >> 6, 2);  // the local kind in the top two bits
    MemoryReader back(bytes);
    EXPECT_EQ(back.ReadDateTime(), local);
}

TEST(MemoryWriterTest, ReadsPastTheEndGiveZerosAndAreReported) {
    const Bytes bytes{1, 0, 0, 0, 1, 0x41, 0};
    MemoryReader r(bytes);
    EXPECT_EQ(r.ReadInt(), 1);
    EXPECT_TRUE(r.ReadBool());
    EXPECT_EQ(r.ReadString(2), "A");
    // The three reads take 4 + 1 + 2 = 7 bytes, the whole buffer. Ending exactly at the end does
    // not count as truncation; only the next read does.
    EXPECT_FALSE(r.Truncated());
    EXPECT_EQ(r.ReadInt(), 0);
    EXPECT_TRUE(r.Truncated());
    // ReadByte differs from the other reads here: at the end it gives 255, not 0.
    EXPECT_EQ(r.ReadByte(), 255);

    // Every case asks for more than these three bytes. ReadInt takes them as the low bytes and a
    // zero as the high one, giving 0x00030201, and ReadBytes pads with zeros, while ReadString
    // returns only the bytes that exist.
    const Bytes three{0x01, 0x02, 0x03};
    const std::pair<std::function<void(MemoryReader&)>, const char*> cases[] = {
        {[](MemoryReader& m) { EXPECT_EQ(m.ReadInt(), 0x030201); }, "int"},
        {[](MemoryReader& m) { EXPECT_EQ(m.ReadBytes(5), (Bytes{1, 2, 3, 0, 0})); }, "bytes"},
        {[](MemoryReader& m) { EXPECT_EQ(m.ReadString(4, TextEncoding::UTF8), "\x01\x02\x03"); }, "string"},
        {[](MemoryReader& m) { m.ReadBytes(3); EXPECT_EQ(m.ReadByte(), 255); }, "byte"},
        {[](MemoryReader& m) { EXPECT_EQ(m.ReadVector3(), Vector3(0, 0, 0)); }, "vector"},
    };
    for (const auto& [read, name] : cases) {
        MemoryReader m(three);
        read(m);
        EXPECT_TRUE(m.Truncated()) << name;
        // The position stops at the buffer length and does not advance by the size asked for.
        EXPECT_EQ(m.Position(), 3u) << name;
    }
    MemoryReader exact(three);
    exact.ReadBytes(3);
    EXPECT_FALSE(exact.Truncated());
}

TEST(MemoryWriterTest, GetBytesReturnsOnlyWrittenBytes) {
    MemoryWriter w;
    // The value at each index equals the index, so a slice shows where it was taken from.
    for (int i = 0; i < 100; ++i) w.Write(static_cast<uint8_t>(i));
    EXPECT_EQ(w.GetBytes(10, 3), (Bytes{10, 11, 12}));
    EXPECT_EQ(w.GetBytes(100, 0), Bytes{});
    // The offset is inside the data, but 98 + 3 = 101 passes the 100 bytes written. An empty slice
    // is allowed at offset 100 and refused at 101.
    EXPECT_THROW(w.GetBytes(98, 3), ArgumentException);
    EXPECT_THROW(w.GetBytes(101, 0), ArgumentException);
    EXPECT_EQ(MemoryWriter().GetAllBytes(), Bytes{});
    w.Dispose();
    EXPECT_THROW(w.GetAllBytes(), InvalidOperationException);
    EXPECT_THROW(w.Write(true), InvalidOperationException);
    // The one byte is still unread, so the exception must come from Dispose; merely running out of
    // data would give 255.
    MemoryReader r(Bytes{1});
    r.Dispose();
    EXPECT_THROW(r.ReadByte(), InvalidOperationException);
}

}  // namespace qm
