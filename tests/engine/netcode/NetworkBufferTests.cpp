/*
 * Pins the wire format of the buffer writer and reader byte by byte, then checks when coroutine
 * tasks resume. Numbers travel little endian, strings as an int32 unit count followed by UTF-16
 * units, and malformed input must throw InvalidDataException. The task test sets the clock by hand
 * and calls MainThread::Pump to let awaiting coroutines continue.
 */
#include <gtest/gtest.h>

#include "engine/netcode/NetworkBuffer.h"
#include "engine/netcode/Task.h"

namespace qm {
namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
    std::vector<uint8_t> out;
    for (int b : v) out.push_back(static_cast<uint8_t>(b));
    return out;
}

TEST(NetworkBufferTest, ValuesRoundTripLittleEndian) {
    BufferWriter w;
    w.WriteInt32(-2);
    w.WriteUInt64(0x0102030405060708ull);
    w.WriteFloat(1.5f);
    w.WriteBool(true);
    w.WriteString("Ab");
    // -2 is FE FF FF FF in two's complement, and 1.5f is 0x3FC00000, hence the final C0 3F. The
    // string's prefix counts 2 units, not its 4 bytes.
    EXPECT_EQ(w.Bytes(), Bytes({0xFE, 0xFF, 0xFF, 0xFF, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0xC0, 0x3F, 1,
                                2, 0, 0, 0, 'A', 0, 'b', 0}));
    BufferReader r(w.Bytes());
    EXPECT_EQ(r.ReadInt32(), -2);
    EXPECT_EQ(r.ReadUInt64(), 0x0102030405060708ull);
    EXPECT_EQ(r.ReadFloat(), 1.5f);
    EXPECT_TRUE(r.ReadBool());
    EXPECT_EQ(r.ReadString(), "Ab");
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(NetworkBufferTest, StringsTravelAsUtf16Units) {
    // U+00E9 is one unit, U+1F600 a surrogate pair.
    BufferWriter w;
    w.WriteString("\xC3\xA9\xF0\x9F\x98\x80");
    // 0x1F600 - 0x10000 = 0xF600; its top ten bits give 0xD83D and its low ten 0xDE00, so the
    // count is 1 + 2 = 3.
    EXPECT_EQ(w.Bytes(), Bytes({3, 0, 0, 0, 0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE}));
    BufferReader r(w.Bytes());
    EXPECT_EQ(r.ReadString(), "\xC3\xA9\xF0\x9F\x98\x80");
    // An unpaired surrogate reads as U+FFFD.
    auto lone = Bytes({1, 0, 0, 0, 0x00, 0xD8});
    BufferReader r2(lone);
    EXPECT_EQ(r2.ReadString(), "\xEF\xBF\xBD");
}

TEST(NetworkBufferTest, HostileCountsFailBeforeAllocating) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::function<void(BufferReader&)> read;
    };
    // The huge counts are 0x7FFFFFFF; the short string claims two units, which is four bytes, and
    // has two.
    std::vector<Case> cases = {
        {"huge string", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}), [](BufferReader& r) { r.ReadString(); }},
        {"string one unit short", Bytes({2, 0, 0, 0, 'a', 0}), [](BufferReader& r) { r.ReadString(); }},
        {"huge array", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4}), [](BufferReader& r) { r.ReadArray<int32_t>(); }},
        {"negative array", Bytes({0xFF, 0xFF, 0xFF, 0xFF}), [](BufferReader& r) { r.ReadArray<int32_t>(); }},
        {"short int", Bytes({1, 2, 3}), [](BufferReader& r) { r.ReadInt32(); }},
        {"bool of 2", Bytes({2}), [](BufferReader& r) { r.ReadBool(); }},
    };
    for (auto& c : cases) {
        BufferReader r(c.bytes);
        EXPECT_THROW(c.read(r), InvalidDataException) << c.name;
    }
}

TEST(NetworkBufferTest, SerializerReadsAndWritesOneWay) {
    BufferWriter w;
    BufferSerializer ws(w);
    int32_t a = 7;
    std::string s = "x";
    // SerializeValue takes a reference, so the same call writes the variable here and fills it
    // below.
    ws.SerializeValue(a);
    ws.SerializeValue(s);
    EXPECT_TRUE(ws.IsWriter());
    EXPECT_THROW(ws.GetReader(), InvalidOperationException);
    BufferReader r(w.Bytes());
    BufferSerializer rs(r);
    int32_t b = 0;
    std::string t;
    rs.SerializeValue(b);
    rs.SerializeValue(t);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(t, "x");
}

// The task is taken by value so that the coroutine frame owns its copy across both suspensions.
Task<int> AddLater(Task<int> first, int more) {
    int v = co_await first;
    co_await Delay(100);
    co_return v + more;
}

Task<int> Throws(Task<int> first) {
    co_await first;
    throw ArgumentException("bad");
}

TEST(TaskTest, AwaitedTasksResumeOnlyInPumpAndDelaysFollowTheClock) {
    double now = 0;
    MainThread::SetClockForTesting([&] { return now; });
    TaskSource<int> source;
    Task<int> sum = AddLater(source.GetTask(), 2);
    Task<int> failing = Throws(source.GetTask());
    source.SetResult(40);
    EXPECT_FALSE(sum.IsCompleted());  // resumes on the main thread's pump
    MainThread::Pump();
    EXPECT_FALSE(sum.IsCompleted());  // waits 100 ms on the clock
    ASSERT_TRUE(failing.IsFaulted());
    EXPECT_THROW(failing.Result(), ArgumentException);
    // The clock counts seconds and Delay milliseconds: 0.099 is 1 ms too early.
    now = 0.099;
    MainThread::Pump();
    EXPECT_FALSE(sum.IsCompleted());
    now = 0.1;
    MainThread::Pump();
    ASSERT_TRUE(sum.IsCompleted());
    EXPECT_EQ(sum.Result(), 42);
    // The clock lambda refers to the local now, so it is removed before now goes away.
    MainThread::SetClockForTesting({});
}

}  // namespace
}  // namespace qm
