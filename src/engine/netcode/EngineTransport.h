#pragma once
// The networking manager's transport: reliable and unreliable channels over
// UDP (ENet), either direct (a host listens, clients connect to its address)
// or through a relay (both sides connect to the relay server named by the
// relay server data, which forwards between them).
//
// Every connection starts with a handshake: the client sends the protocol
// tag and version, the host answers with the client's id. A peer that sends
// anything else first, or a wrong tag, is disconnected as an authentication
// failure; a peer whose messages fail to parse three times is disconnected
// as a protocol error. Nothing is accepted from a peer the transport does
// not know. Disconnect causes are kept per connection and, for the last
// one that ended the client's or the host's run, in GetDisconnectCause.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace qm {

enum class DisconnectCause : int32_t {
    TransportShutdown = 0,
    Disconnected = 1,
    ProtocolTimeout = 2,
    MaxConnectionAttempts = 3,
    ClosedByRemote = 4,
    ClosedRemoteConnection = 5,
    AuthenticationFailure = 6,
    ProtocolError = 7,
};
const char* DisconnectCauseName(DisconnectCause cause);

struct ConnectionAddressData {
    std::string Address = "127.0.0.1";
    uint16_t Port = 7777;
    // Empty: the address itself (the host), or nothing (a client).
    std::string ServerListenAddress;
};

// What a relay allocation gives one side: where the relay is, which
// allocation to bind and the secret key that proves the right to bind it.
// The key is never logged.
struct RelayServerData {
    std::string Host;
    uint16_t Port = 0;
    std::string AllocationId;
    std::vector<uint8_t> Key;
    std::string ConnectionType;
    bool IsHost = false;
};

enum class NetworkDelivery : uint8_t { Reliable = 0, Unreliable = 1 };

struct TransportEvent {
    enum class Kind { Connect, Data, Disconnect } kind;
    uint64_t clientId = 0;
    std::vector<uint8_t> payload;
    DisconnectCause cause = DisconnectCause::Disconnected;
};

class EngineTransport {
public:
    static constexpr uint64_t SERVER_CLIENT_ID = 0;
    static constexpr uint32_t PROTOCOL_VERSION = 1;
    static constexpr int MAX_MALFORMED = 3;

    EngineTransport();
    virtual ~EngineTransport();
    EngineTransport(const EngineTransport&) = delete;
    EngineTransport& operator=(const EngineTransport&) = delete;

    // The class's own name, for logs.
    virtual const char* TypeName() const { return "EngineTransport"; }

    ConnectionAddressData ConnectionData;
    // Milliseconds without an answer before a connection times out, and
    // connection attempts (each of connectTimeoutMs) before a client gives up.
    uint32_t timeoutMs = 5000;
    uint32_t connectTimeoutMs = 1000;
    int maxConnectAttempts = 3;
    size_t maxPeers = 32;

    void SetConnectionData(const std::string& address, uint16_t port, const std::string& listenAddress = {});
    void SetRelayServerData(const RelayServerData& data) {
        _relayData = data;
        ++_relayDataVersion;
    }
    // Counts the relay server data settings (the session service waits for one).
    uint64_t RelayServerDataVersion() const { return _relayDataVersion; }
    void ClearRelayServerData() { _relayData.reset(); }
    const std::optional<RelayServerData>& GetRelayServerData() const { return _relayData; }
    uint16_t ConfiguredPort() const { return ConnectionData.Port; }
    // The port the host listens on (the configured one, or the one the
    // system chose for port 0); 0 when not listening directly.
    uint16_t BoundPort() const { return _boundPort; }
    DisconnectCause GetDisconnectCause() const { return _lastCause; }

    bool StartServer();
    bool StartClient();
    // Disconnects everyone (queued messages go out first), then closes.
    void Shutdown();
    bool IsRunning() const { return _host != nullptr; }
    bool IsServer() const { return _isServer; }

    void Send(uint64_t clientId, std::span<const uint8_t> payload, NetworkDelivery delivery);
    // The host ends a client's connection (it sees ClosedRemoteConnection).
    void DisconnectRemoteClient(uint64_t clientId);
    // A message from this client did not parse; enough of them end the
    // connection as a protocol error.
    void ReportMalformed(uint64_t clientId);
    // Round-trip time to the client (the host, on a client), milliseconds.
    uint32_t RoundTripTime(uint64_t clientId) const;

    // Sends what is queued now rather than at the next poll.
    void Flush();
    // Services the connection and returns what happened since the last poll.
    std::vector<TransportEvent> Poll();

private:
    struct Link;
    void ServiceHost(std::vector<TransportEvent>& out);
    void OnReceive(Link& link, std::span<const uint8_t> bytes, std::vector<TransportEvent>& out);
    void OnRemoteGone(Link& link, DisconnectCause cause, std::vector<TransportEvent>& out);
    void SendFrame(Link& link, uint8_t type, std::span<const uint8_t> body, NetworkDelivery delivery);
    void CloseLink(Link& link, uint32_t code);
    void Malformed(Link& link, std::vector<TransportEvent>* out);
    Link* FindLink(uint64_t clientId);
    const Link* FindLink(uint64_t clientId) const;
    bool StartRelay(bool asServer);
    void RelayReceive(std::span<const uint8_t> bytes, std::vector<TransportEvent>& out);

    std::optional<RelayServerData> _relayData;
    uint64_t _relayDataVersion = 0;
    ENetHost* _host = nullptr;
    ENetPeer* _serverPeer = nullptr;  // a client's (or a relay user's) one peer
    bool _isServer = false;
    bool _relay = false;
    bool _relayBound = false;
    uint16_t _boundPort = 0;
    uint64_t _nextClientId = 1;
    DisconnectCause _lastCause = DisconnectCause::TransportShutdown;
    std::map<uint64_t, std::unique_ptr<Link>> _links;  // by client id (the host, 0, on a client)
    std::deque<TransportEvent> _pending;
    bool _clientConnected = false;
};

}  // namespace qm
