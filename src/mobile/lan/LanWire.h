#pragma once
// The one TCP connection between the two phones of a LAN co-op game. The
// host listens and keeps at most one partner; the joiner connects. After the
// handshake a receive task and a send task move length-prefixed messages
// between the socket and the main thread: snapshots and input through
// latest-only slots, everything else through bounded queues (the message
// table of LanProtocol.h says which), and the state of the connection as
// events. The main thread polls Events() and TryRead() once per frame.
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "mobile/lan/LanCodec.h"
#include "mobile/lan/LanConcurrent.h"
#include "mobile/lan/LanFraming.h"
#include "mobile/lan/LanProtocol.h"

namespace qm {

// What the main thread learns about the connection. `text` is the event as
// the user may see it: "CONNECTED", "DISCONNECTED:" with the failure kind,
// "加入失败：" with the reason, "连接请求未完成：" with the failure kind.
enum class LanConnectionState : uint8_t {
    Connected,
    Disconnected,
    JoinFailed,
    RequestFailed,  // host: a newcomer's handshake failed; the room stays open
};

struct LanEvent {
    LanConnectionState state = LanConnectionState::Connected;
    std::string failureKind;  // e.g. "TimeoutException"; empty for Connected
    std::string text;
};

// The protocol's names (LanWire::Port, LanWire::Frame, ...) and the framing
// (LanWire::WritePacket, ...) come with the wire.
class LanWire : public LanProtocol, public LanFraming {
public:
    // Ports, addresses and time-outs; the defaults are the protocol's.
    struct Options {
        uint16_t port = Port;                       // host listens, joiner connects
        std::string listenAddress = "0.0.0.0";      // host's listening address
        std::chrono::milliseconds handshakeTimeout{5000};  // host: whole Hello read
        std::chrono::milliseconds sendTimeout{5000};       // whole write of one message
        std::chrono::milliseconds connectTimeout{6000};
        std::chrono::milliseconds replyTimeout{6000};      // joiner: wait for Welcome
        std::chrono::milliseconds silenceTimeout{15000};   // drop after this long without a byte
        std::chrono::milliseconds heartbeatInterval{1000};
        std::chrono::milliseconds idleWait{20};
        size_t eventLimit = 256;                    // oldest events drop beyond this
    };

    LanWire(std::string build, std::string pin) : LanWire(std::move(build), std::move(pin), Options{}) {}
    LanWire(std::string build, std::string pin, Options options);
    ~LanWire();
    LanWire(const LanWire&) = delete;
    LanWire& operator=(const LanWire&) = delete;

    // Listens on every IPv4 address (Options::listenAddress), backlog 2, and
    // starts accepting. Throws SocketException when the port cannot be opened.
    void Host();
    // Throws ArgumentException "请输入房主显示的 IPv4 地址。" for anything but a
    // usable IPv4 unicast address; then connects in the background.
    void Join(std::string_view address);

    bool Connected() const;
    bool IsHost() const;
    double SilenceSeconds() const;
    // The host's listening port (useful when Options::port is 0).
    uint16_t LocalPort() const;

    // Main thread. Dropped unless connected; throws ArgumentException
    // "Invalid packet length" for an empty or oversized payload and
    // IOException "发送队列过载。" when QUEUE_LIMIT messages already wait.
    void Send(LanPacket payload);
    // Main thread: queued messages first, then on the host the newest Input,
    // on the joiner the newest Keyframe, then the newest Frame.
    bool TryRead(LanPacket& payload);
    ConcurrentQueue<LanEvent>& Events();
    ConcurrentQueue<LanPacket>& Incoming();

    uint64_t BytesSent() const;
    uint64_t BytesReceived() const;

    // A room code: six digits, leading zeros kept, from four secure random
    // bytes read as a little-endian number modulo 1,000,000.
    static std::string NewRoomCode();
    static std::string RoomCode(std::span<const uint8_t, 4> randomBytes);

    // Stops every task and closes the sockets; no event is raised afterwards.
    void Dispose();

private:
    struct Shared;
    struct Connection;

    static void Accept(const std::shared_ptr<Shared>& s);
    static void JoinTask(const std::shared_ptr<Shared>& s, std::array<uint8_t, 4> address);
    static void StartLoops(const std::shared_ptr<Shared>& s, const std::shared_ptr<Connection>& c);
    static void Receive(const std::shared_ptr<Shared>& s, const std::shared_ptr<Connection>& c);
    static void SendLoop(const std::shared_ptr<Shared>& s, const std::shared_ptr<Connection>& c);
    static void DisconnectPeer(Shared& s, const std::shared_ptr<Connection>& c, const std::string& failureKind,
                               bool announce = true);
    static void Handshake(const std::shared_ptr<Shared>& s, const std::shared_ptr<Connection>& c);

    std::shared_ptr<Shared> _s;
};

}  // namespace qm
