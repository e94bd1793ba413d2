/*
 * Runs LanWire hosts and joiners against each other over loopback sockets, and against raw peers
 * and listeners that can send or withhold bytes a LanWire would not. The fixture starts one host
 * before a test body; a body that needs other host limits changes the options and restarts it.
 * Tests watch a connection through its queued event texts, its packet queue and its byte counters.
 * Waiting for an event takes it off the queue, so the order of the waits is part of what is
 * checked. Timing runs on real clocks with short limits, so changing a timeout can change which
 * limit fires first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "LanTestSupport.h"

namespace qm::test {
namespace {

// A joiner gets in when it presents the same build and code as the host. The reject tests change
// one of the two and keep the other.
constexpr const char* BUILD = "build-7";
constexpr const char* PIN = "042917";

// The body is 4 + 4 + 1 + 2 = 11 bytes, 12 with the type byte and 16 on the wire with the length
// prefix. Other tests count on these sizes.
LanPacket InputMessage(float x) {
    return LanWire::Message(LanWire::Input, [&](LanWriter& w) {
        w.WriteFloat(x);
        w.WriteFloat(0);
        w.WriteBool(false);
        w.WriteUInt16(1);
    });
}

// Two bytes, type and code, so six on the wire.
LanPacket CommandMessage(uint8_t code) {
    return LanWire::Message(LanWire::Command, [&](LanWriter& w) { w.WriteByte(code); });
}

// Filling the packet with the mark lets a plain comparison tell which snapshot arrived. The size
// must be at least 1, because the type overwrites the first byte.
LanPacket Snapshot(uint8_t type, uint8_t mark, size_t size = 16) {
    LanPacket p(size, mark);
    p[0] = type;
    return p;
}

// Joiners and raw peers are locals of the test bodies, so they are destroyed before the host,
// which lives in the fixture.
class LanWireTest : public ::testing::Test {
protected:
    void SetUp() override { Restart(); }

    // A fresh host with the current options.
    void Restart() {
        // The first call comes from SetUp, when there is no host yet. Later calls shut the old
        // host down before the next one starts.
        if (host) host->Dispose();
        host = std::make_unique<LanWire>(BUILD, PIN, options);
        host->Host();
        port = host->LocalPort();
        // In SetUp a zero port stops the test before its body runs. When a body calls Restart, the
        // failed ASSERT leaves only Restart.
        ASSERT_NE(port, 0);
    }

    // Takes the port from the running host, so it must be called after any Restart. The port goes
    // into a copy, which leaves the options for a later host untouched. Join works in the
    // background, and callers wait for the event.
    std::unique_ptr<LanWire> MakeJoiner(const std::string& pin = PIN, const std::string& build = BUILD) {
        auto o = options;
        o.port = port;
        auto j = std::make_unique<LanWire>(build, pin, o);
        j->Join("127.0.0.1");
        return j;
    }

    // A joiner connected to the host, with both "CONNECTED" events taken.
    std::unique_ptr<LanWire> Connect() {
        auto j = MakeJoiner();
        EXPECT_TRUE(WaitEvent(*j, "CONNECTED"));
        EXPECT_TRUE(WaitEvent(*host, "CONNECTED"));
        EXPECT_TRUE(j->Connected());
        // The host's flag is polled, while the joiner's is expected to be set once its event is
        // out.
        EXPECT_TRUE(Eventually([&] { return host->Connected(); }));
        return j;
    }

    LanWire::Options options = FastOptions();
    std::unique_ptr<LanWire> host;
    uint16_t port = 0;
};

TEST_F(LanWireTest, HandshakeAndTrafficBothWays) {
    auto joiner = Connect();
    EXPECT_TRUE(host->IsHost());
    EXPECT_FALSE(joiner->IsHost());

    joiner->Send(CommandMessage(1));
    joiner->Send(InputMessage(0.75f));
    auto first = WaitRead(*host);
    auto second = WaitRead(*host);
    ASSERT_TRUE(first && second);
    // Queued messages come before the latest input.
    EXPECT_EQ(*first, CommandMessage(1));
    EXPECT_EQ(*second, InputMessage(0.75f));

    host->Send(Snapshot(LanWire::Keyframe, 1, 20000));
    auto key = WaitRead(*joiner);
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, Snapshot(LanWire::Keyframe, 1, 20000));
    // 20000 packet bytes plus the four-byte length prefix. The check is "at least" because
    // heartbeats add to the same counters.
    EXPECT_GE(host->BytesSent(), 20004u);
    EXPECT_GE(joiner->BytesReceived(), 20004u);
}

TEST_F(LanWireTest, JoinerSeesEachRejectReason) {
    struct Case {
        const char* name;
        std::string build, pin;
        std::string_view reason;
    };
    const Case cases[] = {
        {"fingerprint", "build-8", PIN, LanHandshake::BUILD_MISMATCH},
        {"code", BUILD, "042918", LanHandshake::WRONG_CODE},
    };
    for (const auto& c : cases) {
        auto j = MakeJoiner(c.pin, c.build);
        auto e = WaitEvent(*j, "加入失败：");
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(*e, "加入失败：" + std::string(c.reason)) << c.name;
        EXPECT_FALSE(j->Connected());
    }
    EXPECT_FALSE(host->Connected());
    // A properly answered refusal leaves no trace on the host, neither a "CONNECTED" nor an
    // unfinished request.
    EXPECT_TRUE(DrainEvents(*host).empty());
}

TEST_F(LanWireTest, ProtocolMismatchesAreRejected) {
    // Writes the Hello field by field, since HelloMessage takes just the build and the code and
    // the tag and version have to vary here.
    auto hello = [](std::string_view tag, int32_t version) {
        return LanWire::Message(LanWire::Hello, [&](LanWriter& w) {
            w.WriteString(tag);
            w.WriteInt32(version);
            w.WriteString(BUILD);
            w.WriteString(PIN);
        });
    };
    // A different tag, a different version, and a message that is no Hello at all. They get the
    // same answer, and then the host closes the connection.
    for (const auto& payload : {hello("QUENNEMARCH", 3), hello("QUENNEMARCH_LAN", 4), LanPacket{LanWire::Input}}) {
        RawPeer peer(port);
        peer.Send(payload);
        LanPacket reply = peer.Read();
        EXPECT_EQ(reply, LanHandshake::RejectMessage(LanHandshake::PROTOCOL_MISMATCH));
        EXPECT_TRUE(peer.ClosedByPeer());
    }
}

TEST_F(LanWireTest, RoomFullOverridesWrongCode) {
    auto joiner = Connect();
    // The full room is reported for the right code and the wrong one alike, so the occupancy check
    // has to come before the code check.
    for (const char* pin : {PIN, "000000"}) {
        RawPeer second(port);
        second.Send(LanHandshake::HelloMessage(BUILD, pin));
        EXPECT_EQ(second.Read(), LanHandshake::RejectMessage(LanHandshake::ROOM_FULL)) << pin;
    }
    // The partner is untouched.
    EXPECT_TRUE(joiner->Connected());
    EXPECT_TRUE(host->Connected());
}

TEST_F(LanWireTest, OversizedHelloIsNotAnswered) {
    RawPeer peer(port);
    LanPacket prefix;
    // Nothing but the length is sent. The host must refuse 513 on sight instead of waiting for a
    // body, and it closes without a reject message.
    LanWriter(prefix).WriteInt32(513);
    peer.SendRaw(prefix);
    EXPECT_TRUE(peer.ClosedByPeer());
    EXPECT_EQ(WaitEvent(*host, "连接请求未完成："), "连接请求未完成：InvalidDataException");
    // The room still takes a partner.
    Connect();
}

TEST_F(LanWireTest, EventsAreBoundedKeepingTheNewest) {
    options.eventLimit = 2;
    Restart();
    // Three prefixes out of limits, then half a prefix and the end of the stream.
    const LanPacket sent[] = {{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF}, {0x01, 0x02, 0, 0}, {0x05, 0}};
    for (const auto& bytes : sent) {
        RawPeer peer(port);
        peer.SendRaw(bytes);
        ::shutdown(peer.Sock().Fd(), SHUT_WR);
        // Waiting for the close keeps the failures in the order they are sent.
        EXPECT_TRUE(peer.ClosedByPeer());
    }
    auto joiner = MakeJoiner();
    ASSERT_TRUE(WaitEvent(*joiner, "CONNECTED"));
    // A byte from the host's send task means "CONNECTED" was raised before it started.
    ASSERT_TRUE(Eventually([&] { return joiner->BytesReceived() > 0; }));
    // Four failed requests and one "CONNECTED" make five events. With room for two, the last
    // failure and the connection remain.
    EXPECT_EQ(DrainEvents(*host), (std::vector<std::string>{"连接请求未完成：EndOfStreamException", "CONNECTED"}));
}

TEST_F(LanWireTest, JoinerSendingHostMessagesIsDropped) {
    // A frame, which goes from host to joiner, an input one byte short of its 12, a command one
    // byte too long, a second Hello, and the unknown type 0.
    const LanPacket bad[] = {Snapshot(LanWire::Frame, 2), LanPacket(11, LanWire::Input), LanPacket{LanWire::Command, 1, 0},
                             LanHandshake::HelloMessage(BUILD, PIN), LanPacket{0}};
    for (const auto& payload : bad) {
        RawPeer peer(port);
        peer.Handshake(BUILD, PIN);
        ASSERT_TRUE(WaitEvent(*host, "CONNECTED"));
        peer.Send(payload);
        EXPECT_EQ(WaitEvent(*host, "DISCONNECTED:"), "DISCONNECTED:InvalidDataException") << int(payload[0]);
        EXPECT_FALSE(host->Connected());
        LanPacket p;
        // The message is checked before it is queued, so nothing of it can be read after the drop.
        EXPECT_FALSE(host->TryRead(p));
    }
}

TEST_F(LanWireTest, BadLengthPrefixEndsTheConnection) {
    // Just outside both ends of the valid range, which runs from 1 to MaxPacket. The same host
    // takes a new peer in each round, so a drop must also reopen the room.
    for (int32_t length : {0, -1, LanWire::MaxPacket + 1}) {
        RawPeer peer(port);
        peer.Handshake(BUILD, PIN);
        ASSERT_TRUE(WaitEvent(*host, "CONNECTED"));
        LanPacket prefix;
        LanWriter(prefix).WriteInt32(length);
        peer.SendRaw(prefix);
        EXPECT_EQ(WaitEvent(*host, "DISCONNECTED:"), "DISCONNECTED:InvalidDataException") << length;
    }
}

TEST_F(LanWireTest, JoinerKeepsOnlyTheNewestSnapshots) {
    // The fake listener plays the host here, so that the test decides exactly which packets
    // arrive.
    host->Dispose();
    RawListener fake;
    options.port = fake.Port();
    LanWire joiner(BUILD, PIN, options);
    joiner.Join("127.0.0.1");
    auto peer = fake.AcceptJoiner(BUILD, PIN);
    ASSERT_TRUE(WaitEvent(joiner, "CONNECTED"));

    const LanPacket sent[] = {Snapshot(LanWire::Frame, 1), Snapshot(LanWire::Frame, 2), Snapshot(LanWire::Keyframe, 3),
                              LanPacket{LanWire::Heartbeat}, Snapshot(LanWire::Frame, 4)};
    uint64_t total = 0;
    for (const auto& p : sent) {
        LanWire::WritePacket(peer->stream, p);
        // Four snapshots of 16 + 4 bytes and a heartbeat of 1 + 4 make 85 bytes. Reading before
        // they have arrived could take out a frame that a newer one should have replaced.
        total += p.size() + 4;
    }
    ASSERT_TRUE(Eventually([&] { return joiner.BytesReceived() >= total; }));
    LanPacket p;
    ASSERT_TRUE(joiner.TryRead(p));
    // Frames 1 and 2 are gone and the heartbeat is not handed out. The keyframe is read before the
    // newer frame, which may depend on it.
    EXPECT_EQ(p, Snapshot(LanWire::Keyframe, 3));
    ASSERT_TRUE(joiner.TryRead(p));
    EXPECT_EQ(p, Snapshot(LanWire::Frame, 4));
    EXPECT_FALSE(joiner.TryRead(p));
}

TEST_F(LanWireTest, HostSendsOnlyNewestSnapshotsKeyframeFirst) {
    // Draining 8 MiB through a tiny buffer takes time, and neither limit may end the connection
    // meanwhile.
    options.sendTimeout = 10000ms;
    options.silenceTimeout = 10000ms;
    Restart();
    // The peer reads nothing until the snapshots are stored: with its small
    // receive buffer, the two 4 MiB messages keep the send task busy meanwhile.
    RawPeer peer(port, 4096);
    peer.Handshake(BUILD, PIN);
    ASSERT_TRUE(WaitEvent(*host, "CONNECTED"));
    const LanPacket sent[] = {Snapshot(LanWire::Command, 1, LanWire::MaxPacket), Snapshot(LanWire::Command, 2, LanWire::MaxPacket),
                              Snapshot(LanWire::Frame, 3), Snapshot(LanWire::Frame, 4), Snapshot(LanWire::Keyframe, 5)};
    for (const auto& p : sent) host->Send(p);

    // The older frame never goes out; the keyframe goes before the frame.
    const LanPacket expected[] = {sent[0], sent[1], sent[4], sent[3], LanPacket{LanWire::Heartbeat}};
    for (const auto& want : expected) {
        LanPacket got;
        // Heartbeats may slip in between the messages and are skipped, except at the last step,
        // where a heartbeat is wanted and shows that no further snapshot follows.
        do {
            got = peer.Read();
        } while (got == LanPacket{LanWire::Heartbeat} && want != got);
        ASSERT_EQ(got.size(), want.size());
        EXPECT_TRUE(got == want) << "type " << int(want[0]);
    }
}

// Reads four messages that must all be one-byte heartbeats, answering each
// with one. A send task cannot build its n-th beat sooner than n periods
// after it started, which was after `start`.
void ExpectIdleBeats(LanStream& stream, std::chrono::steady_clock::time_point start, std::chrono::milliseconds period) {
    constexpr int COUNT = 4;
    for (int i = 0; i < COUNT; ++i) {
        ASSERT_EQ(LanWire::ReadPacket(stream, LanWire::MaxPacket), LanPacket{LanWire::Heartbeat}) << i;
        // The answer keeps the far side from dropping this end for silence.
        LanWire::WritePacket(stream, LanPacket{LanWire::Heartbeat});
    }
    // A lower bound only: a busy machine can delay beats, but cannot make them come early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, COUNT * period);
}

TEST_F(LanWireTest, IdleConnectionCarriesHeartbeatsBothWays) {
    auto start = std::chrono::steady_clock::now();
    RawPeer joinerSide(port);
    joinerSide.Handshake(BUILD, PIN);
    ASSERT_TRUE(WaitEvent(*host, "CONNECTED"));
    ExpectIdleBeats(joinerSide.Stream(), start, options.heartbeatInterval);
    EXPECT_TRUE(host->Connected());
    LanPacket p;
    EXPECT_FALSE(host->TryRead(p));  // beats are not handed out

    host->Dispose();
    RawListener fake;
    options.port = fake.Port();
    // Taken again before the joiner exists, because the bound needs a start that precedes its send
    // task.
    start = std::chrono::steady_clock::now();
    LanWire joiner(BUILD, PIN, options);
    joiner.Join("127.0.0.1");
    auto hostSide = fake.AcceptJoiner(BUILD, PIN);
    ExpectIdleBeats(hostSide->stream, start, options.heartbeatInterval);
    EXPECT_TRUE(joiner.Connected());
    EXPECT_FALSE(joiner.TryRead(p));
}

TEST_F(LanWireTest, SilentPartnerIsDroppedAndRoomReopens) {
    // The raw peer sends nothing after its handshake, so the silence limit is what ends this
    // connection.
    options.silenceTimeout = 300ms;
    Restart();

    RawPeer silent(port);
    silent.Handshake(BUILD, PIN);
    ASSERT_TRUE(WaitEvent(*host, "CONNECTED"));
    EXPECT_EQ(WaitEvent(*host, "DISCONNECTED:"), "DISCONNECTED:TimeoutException");
    EXPECT_FALSE(host->Connected());
    EXPECT_TRUE(DrainEvents(*host).empty());  // raised once

    auto joiner = Connect();
    joiner->Send(InputMessage(0.5f));
    EXPECT_EQ(WaitRead(*host), InputMessage(0.5f));
}

// The send limit covers the whole write of a message: a partner that drains
// a little now and then, so that every single send moves some bytes, is still
// dropped once one 20 KB frame takes longer than the limit.
TEST_F(LanWireTest, SlowDrainingPartnerIsDroppedAfterTheSendLimit) {
    options.sendTimeout = 300ms;
    Restart();
    RawPeer peer(port, 4096);
    peer.Handshake(BUILD, PIN);
    ASSERT_TRUE(WaitEvent(*host, "CONNECTED"));
    std::optional<std::string> dropped;
    std::vector<uint8_t> sink(4096);
    // Caps the loop, so that a connection which is not dropped fails the comparison below instead
    // of hanging the test.
    const auto end = std::chrono::steady_clock::now() + 6s;
    while (!dropped && std::chrono::steady_clock::now() < end) {
        // One round lasts about 100 ms and drains at most 4096 bytes. A frame of 20480 bytes
        // therefore needs five rounds, about 500 ms, against a limit of 300 ms.
        for (int i = 0; i < 10; ++i) {
            host->Send(Snapshot(LanWire::Frame, 7, 20 * 1024));
            std::this_thread::sleep_for(10ms);
        }
        // About 40 KB/s: every send waits far less than the limit, a frame far more.
        [[maybe_unused]] ssize_t n = ::recv(peer.Sock().Fd(), sink.data(), sink.size(), MSG_DONTWAIT);
        // Silence would end in the same TimeoutException, so the peer keeps talking to leave the
        // send limit as the cause.
        peer.Send(LanPacket{LanWire::Heartbeat});
        dropped = WaitEvent(*host, "DISCONNECTED:", 0ms);
    }
    EXPECT_EQ(dropped, "DISCONNECTED:TimeoutException");
}

TEST_F(LanWireTest, IncomingOverflowDropsPartner) {
    RawPeer peer(port);
    peer.Handshake(BUILD, PIN);
    ASSERT_TRUE(WaitEvent(*host, "CONNECTED"));
    for (int i = 0; i < 128; ++i) peer.Send(CommandMessage(2));
    // Commands are queued one by one, not replaced like snapshots. Waiting for a full queue makes
    // sure that it is the 129th that overflows it.
    ASSERT_TRUE(Eventually([&] { return host->Incoming().Count() == 128; }));
    EXPECT_TRUE(host->Connected());
    peer.Send(CommandMessage(2));
    EXPECT_EQ(WaitEvent(*host, "DISCONNECTED:"), "DISCONNECTED:IOException");
    // What was queued stays readable.
    EXPECT_EQ(host->Incoming().Count(), 128u);
}

TEST_F(LanWireTest, StaleTrafficDoesNotReachNextPartner) {
    {
        RawPeer first(port);
        first.Handshake(BUILD, PIN);
        ASSERT_TRUE(WaitEvent(*host, "CONNECTED"));
        first.Send(CommandMessage(1));
        first.Send(InputMessage(0.25f));
        // 6 bytes for the command and 16 for the input. Both must have reached the host before the
        // peer goes out of scope and closes, or there would be nothing stale to test.
        ASSERT_TRUE(Eventually([&] { return host->BytesReceived() >= 6u + 16u; }));
    }
    ASSERT_TRUE(WaitEvent(*host, "DISCONNECTED:"));
    auto joiner = Connect();
    LanPacket p;
    // The new handshake must have cleared what the first peer left unread.
    EXPECT_FALSE(host->TryRead(p));
    joiner->Send(CommandMessage(2));
    EXPECT_EQ(WaitRead(*host), CommandMessage(2));
}

TEST_F(LanWireTest, SendQueueOverflowThrows) {
    options.sendTimeout = 10000ms;  // the blocked write outlasts the loop below
    Restart();
    RawPeer peer(port, 4096);  // never reads after the handshake
    peer.Handshake(BUILD, PIN);
    ASSERT_TRUE(WaitEvent(*host, "CONNECTED"));
    int accepted = 0;
    std::string failure;
    // Large messages fill the socket buffers, then the queue.
    for (int i = 0; i < 600 && failure.empty(); ++i) {
        try {
            // The loop offers up to 600 × 64 KiB, 37.5 MiB, to a peer that does not read. Send
            // itself throws once the queue is full.
            host->Send(Snapshot(LanWire::Command, 9, 64 * 1024));
            ++accepted;
        } catch (const IOException& e) {
            failure = e.what();
        }
    }
    EXPECT_EQ(failure, "发送队列过载。");
    EXPECT_GE(accepted, 128);
}

TEST_F(LanWireTest, SendDropsWhenNotConnectedAndRefusesBadLengths) {
    LanWire idle(BUILD, PIN, options);
    EXPECT_NO_THROW(idle.Send(LanPacket{}));  // dropped before any check
    auto joiner = Connect();
    // With a partner the length is checked: the empty packet that was dropped above is now an
    // error, as is one byte over MaxPacket.
    EXPECT_THROW(joiner->Send(LanPacket{}), ArgumentException);
    EXPECT_THROW(joiner->Send(LanPacket(LanWire::MaxPacket + 1, LanWire::Command)), ArgumentException);
}

TEST_F(LanWireTest, JoinRefusesUnusableAddresses) {
    // Text that is no address, too few or too many parts, a trailing blank, the wildcard and
    // broadcast addresses, and two multicast ones. Join throws at once instead of raising an
    // event.
    for (const char* address : {"", "abc", "1.2.3", "0.0.0.0", "255.255.255.255", "224.0.0.1", "239.1.2.3",
                                "127.0.0.1 ", "1.2.3.4.5"}) {
        LanWire w(BUILD, PIN, options);
        try {
            w.Join(address);
            ADD_FAILURE() << address;
        } catch (const ArgumentException& e) {
            EXPECT_STREQ(e.what(), "请输入房主显示的 IPv4 地址。") << address;
        }
    }
}

TEST_F(LanWireTest, JoinFailsWhenNobodyListens) {
    uint16_t closed;
    {
        RawListener gone;
        // Borrowing the port of a listener that is then closed gives a port where a connection is
        // refused.
        closed = gone.Port();
    }
    options.port = closed;
    LanWire joiner(BUILD, PIN, options);
    joiner.Join("127.0.0.1");
    auto e = WaitEvent(joiner, LanConnectionState::JoinFailed);
    ASSERT_TRUE(e);
    // The expected text is built from the same error code, so it does not depend on the system's
    // wording.
    EXPECT_EQ(e->text, "加入失败：" + std::string(SocketException(ECONNREFUSED).what()));
    EXPECT_EQ(e->failureKind, "SocketException");
}

// A listener with backlog 0 and one connection waiting drops further SYNs,
// so a connect to it hangs.
struct HangingListener {
    Socket socket = Socket::Create(SOCK_STREAM);
    std::unique_ptr<RawPeer> first;
    HangingListener() {
        socket.Bind(MakeAddress({127, 0, 0, 1}, 0));
        if (::listen(socket.Fd(), 0) != 0) throw SocketException(errno);
        // Must come after listen, since connecting to a bound port that does not listen is
        // refused. This connection is left unaccepted and fills the queue.
        first = std::make_unique<RawPeer>(socket.LocalPort());
    }
};

TEST_F(LanWireTest, JoinTimesOutWhenConnectHangs) {
    HangingListener hanging;
    options.port = hanging.socket.LocalPort();
    options.connectTimeout = 200ms;
    LanWire joiner(BUILD, PIN, options);
    joiner.Join("127.0.0.1");
    EXPECT_EQ(WaitEvent(joiner, "加入失败："), "加入失败：连接超时，请检查两台设备是否在同一局域网。");
}

TEST_F(LanWireTest, DisposeDuringJoinRaisesNoEvent) {
    // Long limits, so that no timeout can raise an event of its own before Dispose.
    options.connectTimeout = 5000ms;
    options.replyTimeout = 5000ms;
    {
        HangingListener hanging;  // dispose while connecting
        options.port = hanging.socket.LocalPort();
        LanWire joiner(BUILD, PIN, options);
        joiner.Join("127.0.0.1");
        std::this_thread::sleep_for(50ms);
        joiner.Dispose();
        EXPECT_TRUE(DrainEvents(joiner).empty());
    }
    RawListener silent;  // dispose while waiting for the Welcome
    options.port = silent.Port();
    LanWire joiner(BUILD, PIN, options);
    joiner.Join("127.0.0.1");
    auto peer = silent.Accept();
    // Once the Hello has been read, the joiner is past connecting and waits for the answer.
    LanWire::ReadPacket(peer->stream, LanMessage(LanWire::Hello).limit);
    joiner.Dispose();
    EXPECT_TRUE(DrainEvents(joiner).empty());
    EXPECT_FALSE(joiner.Connected());
}

TEST_F(LanWireTest, TricklingPeerCannotBlockSecondJoiner) {
    // The limit must cover the handshake as a whole. Counted per read, it would start anew with
    // each byte, every 50 ms, and not run out.
    options.handshakeTimeout = 300ms;
    options.replyTimeout = 2500ms;
    Restart();

    std::atomic<bool> done{false};
    RawPeer trickler(port);
    std::thread drip([&] {
        LanPacket prefix;
        LanWriter(prefix).WriteInt32(500);
        try {
            trickler.SendRaw(prefix);
            // One byte per 50 ms would take 25 s to finish the Hello.
            while (!done) {
                trickler.SendRaw(LanPacket{0});
                std::this_thread::sleep_for(50ms);
            }
        } catch (const std::exception&) {
            // The host closed us.
        }
    });
    // Gives the trickling peer time to be accepted first, so that the joiner has to wait behind
    // it.
    std::this_thread::sleep_for(50ms);
    auto joiner = MakeJoiner();
    std::vector<std::string> before;
    // EXPECT rather than ASSERT: returning before the join below would destroy a running thread
    // and terminate the process.
    EXPECT_TRUE(WaitEvent(*joiner, "CONNECTED", 3000ms));
    EXPECT_TRUE(WaitEvent(*host, "CONNECTED", 3000ms, &before));
    EXPECT_EQ(before, std::vector<std::string>{"连接请求未完成：TimeoutException"});
    done = true;
    drip.join();
}

TEST_F(LanWireTest, FailedWelcomeLeavesRoomOpen) {
    // Long enough that the host does not cut the holder off before the next peer has come and
    // gone.
    options.handshakeTimeout = 5000ms;
    Restart();
    // A peer holding the accept task with half a length prefix lets the next
    // one send its Hello and reset before the host reads it: the Hello is
    // still readable, the Welcome write then fails.
    auto holder = std::make_unique<RawPeer>(port);
    holder->SendRaw(LanPacket{5, 0});
    {
        RawPeer rude(port);
        rude.Send(LanHandshake::HelloMessage(BUILD, PIN));
        // Lingering for zero seconds makes close reset the connection instead of ending it in
        // order.
        linger hard{1, 0};
        ASSERT_EQ(::setsockopt(rude.Sock().Fd(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard), 0);
    }
    // Closing the holder ends its half prefix, which gives the first of the two expected failures
    // and lets the host go on to the reset peer.
    holder.reset();
    auto joiner = MakeJoiner();
    EXPECT_TRUE(WaitEvent(*joiner, "CONNECTED"));
    std::vector<std::string> before;
    EXPECT_TRUE(WaitEvent(*host, "CONNECTED", 3000ms, &before));
    EXPECT_EQ(before, (std::vector<std::string>{"连接请求未完成：EndOfStreamException", "连接请求未完成：SocketException"}));
}

TEST_F(LanWireTest, HostDisposeDropsJoiner) {
    auto joiner = Connect();
    host->Dispose();
    // Closing one's own side raises no event, while the joiner below does see the disconnect.
    EXPECT_TRUE(DrainEvents(*host).empty());
    EXPECT_TRUE(WaitEvent(*joiner, "DISCONNECTED:"));
    EXPECT_FALSE(joiner->Connected());
    LanPacket p;
    joiner->Send(InputMessage(1));  // dropped silently
    EXPECT_FALSE(joiner->TryRead(p));
}

TEST(LanWireHost, PortInUseThrows) {
    auto o = FastOptions();
    LanWire first("b", "000000", o);
    first.Host();
    // Points the second host at the port the first one was given. The failure comes out of Host
    // itself, not as an event.
    o.port = first.LocalPort();
    LanWire second("b", "000000", o);
    // SO_REUSEADDR does not let two listeners share a port.
    EXPECT_THROW(second.Host(), SocketException);
}

}  // namespace
}  // namespace qm::test
