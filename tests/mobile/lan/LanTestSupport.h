#pragma once
// Loopback helpers for the wire tests: fast time-outs, event waits and a raw
// TCP peer that speaks the framing by hand.
#include <arpa/inet.h>
#include <sys/socket.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "mobile/lan/LanErrors.h"
#include "mobile/lan/LanHandshake.h"
#include "mobile/lan/LanSocket.h"
#include "mobile/lan/LanWire.h"

namespace qm::test {

using namespace std::chrono_literals;

inline LanWire::Options FastOptions() {
    LanWire::Options o;
    o.port = 0;
    o.listenAddress = "127.0.0.1";
    o.handshakeTimeout = 1000ms;
    o.sendTimeout = 1000ms;
    o.connectTimeout = 1000ms;
    o.replyTimeout = 1000ms;
    o.silenceTimeout = 2000ms;
    o.heartbeatInterval = 100ms;
    o.idleWait = 5ms;
    return o;
}

// Polls until cond holds or the time is up.
template <typename F>
bool Eventually(F cond, std::chrono::milliseconds timeout = 3000ms) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(2ms);
    }
    return cond();
}

// Every event's state and failure kind agree with its text.
inline void ExpectConsistent(const LanEvent& e) {
    auto starts = [&](std::string_view prefix) { return e.text.rfind(prefix, 0) == 0; };
    switch (e.state) {
        case LanConnectionState::Connected:
            EXPECT_EQ(e.text, "CONNECTED");
            EXPECT_TRUE(e.failureKind.empty()) << e.failureKind;
            break;
        case LanConnectionState::Disconnected: EXPECT_EQ(e.text, "DISCONNECTED:" + e.failureKind); break;
        case LanConnectionState::RequestFailed: EXPECT_EQ(e.text, "连接请求未完成：" + e.failureKind); break;
        case LanConnectionState::JoinFailed: EXPECT_TRUE(starts("加入失败：")) << e.text; break;
    }
    if (e.state != LanConnectionState::Connected) {
        EXPECT_FALSE(e.failureKind.empty()) << e.text;
    }
}

// The first event matching; the texts of the events before it go to `skipped`.
template <typename Match>
std::optional<LanEvent> WaitEventWhere(LanWire& wire, Match match, std::chrono::milliseconds timeout,
                                       std::vector<std::string>* skipped) {
    std::optional<LanEvent> found;
    Eventually(
        [&] {
            LanEvent e;
            while (wire.Events().TryDequeue(e)) {
                ExpectConsistent(e);
                if (match(e)) {
                    found = std::move(e);
                    return true;
                }
                if (skipped) skipped->push_back(e.text);
            }
            return false;
        },
        timeout);
    return found;
}

// The text of the first event starting with prefix.
inline std::optional<std::string> WaitEvent(LanWire& wire, std::string_view prefix,
                                            std::chrono::milliseconds timeout = 3000ms,
                                            std::vector<std::string>* skipped = nullptr) {
    auto e = WaitEventWhere(wire, [&](const LanEvent& x) { return x.text.rfind(prefix, 0) == 0; }, timeout, skipped);
    if (!e) return std::nullopt;
    return e->text;
}

// The first event of the state.
inline std::optional<LanEvent> WaitEvent(LanWire& wire, LanConnectionState state,
                                         std::chrono::milliseconds timeout = 3000ms) {
    return WaitEventWhere(wire, [&](const LanEvent& x) { return x.state == state; }, timeout, nullptr);
}

inline std::vector<std::string> DrainEvents(LanWire& wire) {
    std::vector<std::string> list;
    LanEvent e;
    while (wire.Events().TryDequeue(e)) {
        ExpectConsistent(e);
        list.push_back(e.text);
    }
    return list;
}

inline std::optional<LanPacket> WaitRead(LanWire& wire, std::chrono::milliseconds timeout = 3000ms) {
    LanPacket p;
    if (Eventually([&] { return wire.TryRead(p); }, timeout)) return p;
    return std::nullopt;
}

// A TCP peer on loopback that writes and reads frames directly.
class RawPeer {
public:
    // A receive buffer (bytes) set before connecting bounds what the host can push unread.
    explicit RawPeer(uint16_t port, int receiveBuffer = 0) : _socket(Socket::Create(SOCK_STREAM)), _stream(_socket, _stop) {
        if (receiveBuffer > 0 &&
            ::setsockopt(_socket.Fd(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer) != 0)
            throw SocketException(errno);
        sockaddr_in a = MakeAddress({127, 0, 0, 1}, port);
        if (::connect(_socket.Fd(), reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) throw SocketException(errno);
        _stream.SetReceiveTimeout(3000ms);
    }
    void Send(const LanPacket& payload) { LanWire::WritePacket(_stream, payload); }
    void SendRaw(const LanPacket& bytes) { _stream.Write(bytes); }
    LanPacket Read(int32_t limit = LanWire::MaxPacket) { return LanWire::ReadPacket(_stream, limit); }
    void SetReceiveTimeout(std::chrono::milliseconds t) { _stream.SetReceiveTimeout(t); }
    // True once the host closed its end (a read sees the end or a reset).
    bool ClosedByPeer() {
        try {
            for (;;) Read();
        } catch (const EndOfStreamException&) {
            return true;
        } catch (const SocketException&) {
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    // Hello, then the host's Welcome.
    void Handshake(std::string_view build, std::string_view pin) {
        Send(LanHandshake::HelloMessage(build, pin));
        LanHandshake::CheckReply(Read(LanMessage(LanWire::Welcome).limit), build);
    }
    Socket& Sock() { return _socket; }
    LanStream& Stream() { return _stream; }

private:
    StopSignal _stop;
    Socket _socket;
    SocketStream _stream;
};

// A listener on loopback standing in for a host.
class RawListener {
public:
    RawListener() : _socket(Socket::Create(SOCK_STREAM)) {
        _socket.Bind(MakeAddress({127, 0, 0, 1}, 0));
        if (::listen(_socket.Fd(), 4) != 0) throw SocketException(errno);
    }
    uint16_t Port() const { return _socket.LocalPort(); }
    // The next connection, as a stream owner.
    struct Peer {
        StopSignal stop;
        Socket socket;
        SocketStream stream{socket, stop};
        explicit Peer(int fd) : socket(fd) { stream.SetReceiveTimeout(3000ms); }
    };
    std::unique_ptr<Peer> Accept() {
        int fd = ::accept(_socket.Fd(), nullptr, nullptr);
        if (fd < 0) throw SocketException(errno);
        return std::make_unique<Peer>(fd);
    }
    // The next connection, after checking its Hello and answering with a Welcome.
    std::unique_ptr<Peer> AcceptJoiner(std::string_view build, std::string_view pin) {
        auto peer = Accept();
        auto refusal = LanHandshake::HelloRefusal(LanWire::ReadPacket(peer->stream, LanMessage(LanWire::Hello).limit), build, pin);
        if (refusal) throw InvalidDataException("Hello refused: " + *refusal);
        LanWire::WritePacket(peer->stream, LanHandshake::WelcomeMessage(build));
        return peer;
    }

private:
    Socket _socket;
};

}  // namespace qm::test
