/*
 * Checks the LAN protocol's bytes from the bottom up: single values, length-prefixed packets,
 * whole messages, then the rules for accepting them. LanWriter appends to a packet and LanReader
 * takes the values back in the same order, so the tests compare exact bytes or read back what was
 * written. Packets travel through in-memory streams, which can end anywhere and tell how far
 * reading got. In codec and framing, a value that breaks a limit raises InvalidDataException, and
 * data that stops too early raises EndOfStreamException.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "mobile/lan/LanCodec.h"
#include "mobile/lan/LanErrors.h"
#include "mobile/lan/LanHandshake.h"
#include "mobile/lan/LanStream.h"
#include "mobile/lan/LanWire.h"

namespace qm {
namespace {

// Only the four length bytes, so a test can announce any length, even a negative one, without
// supplying a body.
LanPacket Prefix(int32_t length) {
    LanPacket p;
    LanWriter(p).WriteInt32(length);
    return p;
}

TEST(LanCodec, SevenBitLengthsRoundTrip) {
    struct Case {
        uint32_t value;
        LanPacket bytes;
    };
    // Each byte carries seven bits, lowest group first, with the top bit set while more follow:
    // 128 is 0x80 0x01, or 0 + 1 * 128. The cases sit on both sides of the steps to two and three
    // bytes. The largest value needs five bytes, the last holding the 32 - 28 = 4 bits left over.
    const Case cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
        {0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const auto& c : cases) {
        LanPacket out;
        LanWriter(out).Write7BitEncodedInt(c.value);
        EXPECT_EQ(out, c.bytes) << c.value;
        LanReader r(c.bytes);
        EXPECT_EQ(r.Read7BitEncodedInt(), c.value);
        // A leftover byte would shift every value that follows in a packet.
        EXPECT_EQ(r.Remaining(), 0u);
    }
}

TEST(LanCodec, MalformedLengthPrefixesFail) {
    struct Case {
        const char* name;
        LanPacket bytes;
        bool invalid;  // else end of stream
    };
    // A fifth byte has room for four bits only, so 0x10 is invalid there, and so is a top bit that
    // asks for a sixth byte. Input that merely stops is an end of stream. The last case announces
    // 4294967295 bytes and has one, which must be reported as missing data and not as a failed
    // allocation.
    const Case cases[] = {
        {"five bytes, fifth too big", {0xFF, 0xFF, 0xFF, 0xFF, 0x10}, true},
        {"six bytes", {0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, true},
        {"unterminated", {0x80, 0x80}, false},
        {"empty", {}, false},
        {"string longer than the data", {0x05, 'a', 'b'}, false},
        {"string of 4 GiB", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'}, false},
    };
    for (const auto& c : cases) {
        LanReader r(c.bytes);
        if (c.invalid)
            EXPECT_THROW(r.ReadString(), InvalidDataException) << c.name;
        else
            EXPECT_THROW(r.ReadString(), EndOfStreamException) << c.name;
    }
}

TEST(LanCodec, ValuesAreLittleEndianAndStringsValidUtf8) {
    LanPacket out;
    LanWriter w(out);
    w.WriteInt32(-2);
    w.WriteUInt16(0x1234);
    w.WriteFloat(1.5f);
    w.WriteDouble(-0.25);
    w.WriteBool(true);
    w.WriteString("房间");
    // -2 is FE FF FF FF, 0x1234 is 34 12, and 1.5f is 0x3FC00000, stored as 00 00 C0 3F. Reading
    // back alone would not notice a wrong byte order shared by writer and reader.
    const LanPacket head{0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0x00, 0x00, 0xC0, 0x3F};
    // Must stop the test if it fails, because std::equal reads as many bytes from out as head has.
    ASSERT_GE(out.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), out.begin()));
    LanReader r(out);
    EXPECT_EQ(r.ReadInt32(), -2);
    EXPECT_EQ(r.ReadUInt16(), 0x1234);
    EXPECT_EQ(r.ReadFloat(), 1.5f);
    EXPECT_EQ(r.ReadDouble(), -0.25);
    EXPECT_TRUE(r.ReadBool());
    EXPECT_EQ(r.ReadString(), "房间");

    // Any nonzero byte is true; bad UTF-8 decodes to U+FFFD.
    const LanPacket odd{0x07, 0x03, 'a', 0xFF, 'b'};
    LanReader q(odd);
    EXPECT_TRUE(q.ReadBool());
    // The prefix 3 counts bytes, and the single 0xFF turns into three, so the result is longer
    // than the input. The literal is split because the hex escape would otherwise take in the b as
    // a digit.
    EXPECT_EQ(q.ReadString(), "a\xEF\xBF\xBD" "b");
}

TEST(LanFraming, LengthLimits) {
    struct Case {
        int32_t length;
        int32_t limit;
        bool ok;
    };
    // Both limits are tried at their last good value and one past it. Zero is refused as well, so
    // a packet has at least its type byte.
    const Case cases[] = {
        {0, 512, false},
        {-1, 512, false},
        {INT32_MIN, LanWire::MaxPacket, false},
        {1, 512, true},
        {512, 512, true},
        {513, 512, false},
        {LanWire::MaxPacket, LanWire::MaxPacket, true},
        {LanWire::MaxPacket + 1, LanWire::MaxPacket, false},
    };
    for (const auto& c : cases) {
        LanPacket input = Prefix(c.length);
        // Refused lengths get no body: they have to fail on the prefix, not on missing data.
        if (c.ok) input.resize(input.size() + static_cast<size_t>(c.length), 0x04);
        LanMemoryStream stream(std::move(input), 7000);
        if (c.ok) {
            LanPacket p = LanWire::ReadPacket(stream, c.limit);
            EXPECT_EQ(p.size(), static_cast<size_t>(c.length));
        } else {
            // Caught by hand because the message and the stream's position are checked too, not
            // just the type.
            try {
                LanWire::ReadPacket(stream, c.limit);
                ADD_FAILURE() << c.length;
            } catch (const InvalidDataException& e) {
                EXPECT_STREQ(e.what(), "Packet length outside limits");
                // Nothing past the prefix was read, nothing allocated for it.
                EXPECT_EQ(stream.Position(), 4u);
            }
        }
    }
}

TEST(LanFraming, WriteAndTruncatedRead) {
    LanMemoryStream sink;
    LanWire::WritePacket(sink, LanPacket{7});
    // The prefix counts the payload without its own four bytes.
    EXPECT_EQ(sink.Written(), (LanPacket{1, 0, 0, 0, 7}));
    // Writing keeps the range of 1 to MaxPacket bytes as reading does.
    EXPECT_THROW(LanWire::WritePacket(sink, LanPacket{}), InvalidDataException);
    EXPECT_THROW(LanWire::WritePacket(sink, LanPacket(LanWire::MaxPacket + 1, 4)), InvalidDataException);

    // Input that ends before the prefix, after two of its four bytes, and after two of the three
    // body bytes it announces.
    const LanPacket cut[] = {{}, {3, 0}, {3, 0, 0, 0, 5, 5}};
    for (const auto& bytes : cut) {
        LanMemoryStream stream(bytes, 1);
        EXPECT_THROW(LanWire::ReadPacket(stream, 512), EndOfStreamException) << bytes.size();
    }
}

TEST(LanMessages, ExactSizes) {
    auto input = LanWire::Message(LanWire::Input, [](LanWriter& w) {
        w.WriteFloat(0.5f);
        w.WriteFloat(-1);
        w.WriteBool(true);
        w.WriteUInt16(9);
    });
    // One type byte, two floats of 4, a bool and a 2-byte integer: 1 + 8 + 1 + 2 = 12.
    EXPECT_EQ(input.size(), LanMessage(LanWire::Input).size);
    EXPECT_EQ(input[0], 3);
    EXPECT_EQ(LanWire::Message(LanWire::Command, [](LanWriter& w) { w.WriteByte(1); }).size(), 2u);
    EXPECT_EQ(LanWire::Message(LanWire::Heartbeat), LanPacket{7});

    LanPacket hello = LanHandshake::HelloMessage("fp", "012345");
    // Type 1, then 15 as the length of the tag that follows. After it come version 3 in four bytes
    // and the two strings, each with its length in front.
    LanPacket expected{1, 15};
    expected.insert(expected.end(), LanWire::TAG.begin(), LanWire::TAG.end());
    expected.insert(expected.end(), {3, 0, 0, 0, 2, 'f', 'p', 6, '0', '1', '2', '3', '4', '5'});
    EXPECT_EQ(hello, expected);
    EXPECT_EQ(LanHandshake::WelcomeMessage("fp"), (LanPacket{2, 3, 0, 0, 0, 2, 'f', 'p'}));
}

TEST(LanHandshakeChecks, HelloRefusals) {
    // Builds a hello with free field values, so that a case can spoil just the field it is about.
    auto hello = [](std::string_view tag, int32_t version, std::string_view build, std::string_view pin) {
        return LanWire::Message(LanWire::Hello, [&](LanWriter& w) {
            w.WriteString(tag);
            w.WriteInt32(version);
            w.WriteString(build);
            w.WriteString(pin);
        });
    };
    struct Case {
        const char* name;
        LanPacket payload;
        std::optional<std::string_view> reason;
    };
    LanPacket wrongType = hello("QUENNEMARCH_LAN", 3, "fp", "123456");
    wrongType[0] = LanWire::Welcome;
    // The fingerprint case has a wrong code as well and must still report the build, which fixes
    // the order of the two checks. The code has to match in full: one trailing blank is enough for
    // a refusal.
    const Case cases[] = {
        {"accepted", hello("QUENNEMARCH_LAN", 3, "fp", "123456"), std::nullopt},
        {"type", wrongType, LanHandshake::PROTOCOL_MISMATCH},
        {"tag", hello("QUENNEMARCH_LAM", 3, "fp", "123456"), LanHandshake::PROTOCOL_MISMATCH},
        {"version", hello("QUENNEMARCH_LAN", 2, "fp", "123456"), LanHandshake::PROTOCOL_MISMATCH},
        {"fingerprint", hello("QUENNEMARCH_LAN", 3, "fq", "000000"), LanHandshake::BUILD_MISMATCH},
        {"code", hello("QUENNEMARCH_LAN", 3, "fp", "123457"), LanHandshake::WRONG_CODE},
        {"code with blank", hello("QUENNEMARCH_LAN", 3, "fp", "123456 "), LanHandshake::WRONG_CODE},
    };
    for (const auto& c : cases) {
        auto reason = LanHandshake::HelloRefusal(c.payload, "fp", "123456");
        EXPECT_EQ(reason.has_value(), c.reason.has_value()) << c.name;
        if (reason && c.reason) {
            EXPECT_EQ(*reason, *c.reason) << c.name;
        }
    }
    // Takes three digits off the code, the last field, while its length still says 6. Such a
    // message raises an exception instead of returning a reason.
    LanPacket cut = hello("QUENNEMARCH_LAN", 3, "fp", "123456");
    cut.resize(cut.size() - 3);
    EXPECT_THROW(LanHandshake::HelloRefusal(cut, "fp", "123456"), EndOfStreamException);
}

TEST(LanHandshakeChecks, JoinerReplies) {
    struct Case {
        const char* name;
        LanPacket payload;
        std::optional<std::string_view> failure;
    };
    LanPacket otherVersion{2, 4, 0, 0, 0, 2, 'f', 'p'};
    // A welcome that doesn't fit, one cut short, or a message of another type all end in the same
    // host mismatch. A reject is different: the reason the host sent comes through unchanged.
    const Case cases[] = {
        {"welcome", LanHandshake::WelcomeMessage("fp"), std::nullopt},
        {"welcome of another build", LanHandshake::WelcomeMessage("fq"), LanHandshake::HOST_MISMATCH},
        {"welcome of another version", otherVersion, LanHandshake::HOST_MISMATCH},
        {"truncated welcome", LanPacket{2, 3, 0}, LanHandshake::HOST_MISMATCH},
        {"reject", LanHandshake::RejectMessage(LanHandshake::ROOM_FULL), LanHandshake::ROOM_FULL},
        {"frame", LanPacket{4, 1, 2}, LanHandshake::HOST_MISMATCH},
    };
    for (const auto& c : cases) {
        // An exception that isn't an IOException gets past the handler below and fails the test.
        try {
            LanHandshake::CheckReply(c.payload, "fp");
            EXPECT_FALSE(c.failure) << c.name;
        } catch (const IOException& e) {
            ASSERT_TRUE(c.failure) << c.name;
            EXPECT_EQ(e.what(), *c.failure) << c.name;
        }
    }
}

TEST(LanHandshakeChecks, WhatEachSideAccepts) {
    struct Case {
        LanPacket payload;
        bool toHost, toJoiner;
    };
    // LanPacket(12, 3) is twelve bytes of value 3, while LanPacket{5, 1} is the two bytes 5 and 1.
    // Size is part of the rule: type 3 passes with 12 bytes but not with 11 or 13, and type 5 with
    // 2 but not 3. The hello and welcome types, 1 and 2, are refused in both directions.
    const Case cases[] = {
        {LanPacket(12, 3), true, false},  {LanPacket(11, 3), false, false}, {LanPacket(13, 3), false, false},
        {LanPacket{5, 1}, true, false},   {LanPacket{5, 1, 0}, false, false}, {LanPacket{7}, true, true},
        {LanPacket{7, 0}, false, false},  {LanPacket{4, 9, 9}, false, true}, {LanPacket{8, 9}, false, true},
        {LanPacket{1}, false, false},     {LanPacket{2}, false, false},      {LanPacket{6}, false, false},
        {LanPacket{0}, false, false},     {LanPacket{}, false, false},
    };
    for (const auto& c : cases) {
        // An empty payload has no first byte, so the failure message shows -1 for it.
        EXPECT_EQ(LanHandshake::PartnerMaySend(true, c.payload), c.toHost) << int(c.payload.empty() ? -1 : c.payload[0]);
        EXPECT_EQ(LanHandshake::PartnerMaySend(false, c.payload), c.toJoiner) << int(c.payload.empty() ? -1 : c.payload[0]);
    }
}

TEST(LanRoomCode, SixDigitsFromLittleEndianBytes) {
    struct Case {
        std::array<uint8_t, 4> bytes;
        const char* code;
    };
    // The number is taken modulo 1000000 and padded with zeros to six digits: 1000000 gives
    // 000000, 7 gives 000007, and 4294967295 keeps its last six digits, 967295.
    const Case cases[] = {
        {{0, 0, 0, 0}, "000000"},
        {{0x3F, 0x42, 0x0F, 0x00}, "999999"},   // 999999
        {{0x40, 0x42, 0x0F, 0x00}, "000000"},   // 1000000
        {{0x07, 0, 0, 0}, "000007"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, "967295"},   // 4294967295
    };
    for (const auto& c : cases) EXPECT_EQ(LanWire::RoomCode(c.bytes), c.code);
    // There is no input to compare with here, so only the form of the code is checked.
    std::string fresh = LanWire::NewRoomCode();
    ASSERT_EQ(fresh.size(), 6u);
    EXPECT_TRUE(std::all_of(fresh.begin(), fresh.end(), [](char ch) { return ch >= '0' && ch <= '9'; }));
}

TEST(LanErrors, KindNames) {
    EXPECT_EQ(FailureKind(EndOfStreamException()), "EndOfStreamException");
    EXPECT_EQ(FailureKind(SocketException(ECONNRESET)), "SocketException");
    EXPECT_EQ(FailureKind(TimeoutException()), "TimeoutException");
    EXPECT_EQ(FailureKind(InvalidDataException("x")), "InvalidDataException");
    EXPECT_EQ(FailureKind(IOException("x")), "IOException");
    // An exception outside the listed kinds falls back to the general name.
    EXPECT_EQ(FailureKind(std::runtime_error("x")), "Exception");
}

}  // namespace
}  // namespace qm
