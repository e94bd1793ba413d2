/*
 * Turns ENet traffic into Connect, Data and Disconnect events, using one ENet peer per client or a
 * single peer to a relay that carries them all. After StartServer or StartClient has opened the
 * host, Poll drives the work: it runs ServiceHost, which hands packets to OnReceive, by way of
 * RelayReceive in relay mode. A Link becomes welcomed through the HELLO and WELCOME frames, and
 * payloads are sent only while it is welcomed and not closing. Events raised between polls wait in
 * _pending. Nothing guards the members, so calls on one object must not overlap.
 */
#include "engine/netcode/EngineTransport.h"

#include <enet/enet.h>

#include <mutex>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/netcode/NetworkBuffer.h"
#include "engine/netcode/RelayProtocol.h"

namespace qm {

namespace {

constexpr const char* PROTOCOL_TAG = "QMNET";
constexpr size_t CHANNELS = 2;

// The first byte of a frame, so both ends must agree on the numbers. CLOSE is used only through a
// relay; direct links carry their close code in ENet's own disconnect.
enum Frame : uint8_t { HELLO = 1, WELCOME = 2, DATA = 3, CLOSE = 4 };

// Translates the code that came with a disconnect. A code matching no case counts as silence: a
// timeout if the connection had been up, otherwise a failed attempt to connect.
DisconnectCause CauseOfCode(uint32_t code, bool connected) {
    switch (code) {
        case CloseCode::LEAVE: return DisconnectCause::Disconnected;
        case CloseCode::CLOSED: return DisconnectCause::ClosedByRemote;
        case CloseCode::AUTHENTICATION: return DisconnectCause::AuthenticationFailure;
        case CloseCode::PROTOCOL: return DisconnectCause::ProtocolError;
        default: return connected ? DisconnectCause::ProtocolTimeout : DisconnectCause::MaxConnectionAttempts;
    }
}

bool ParseAddress(const std::string& text, ENetAddress& address) {
    if (text.empty() || text == "0.0.0.0") {
        address.host = ENET_HOST_ANY;
        return true;
    }
    return enet_address_set_host_ip(&address, text.c_str()) == 0;
}

}  // namespace

void EnsureEnetInitialized() {
    static std::once_flag once;
    // If the lambda throws, call_once leaves the flag unset and the next transport constructed
    // tries again.
    std::call_once(once, [] {
        if (enet_initialize() != 0) throw InvalidOperationException("ENet could not be initialised.");
    });
}

const char* DisconnectCauseName(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::TransportShutdown: return "TransportShutdown";
        case DisconnectCause::Disconnected: return "Disconnected";
        case DisconnectCause::ProtocolTimeout: return "ProtocolTimeout";
        case DisconnectCause::MaxConnectionAttempts: return "MaxConnectionAttempts";
        case DisconnectCause::ClosedByRemote: return "ClosedByRemote";
        case DisconnectCause::ClosedRemoteConnection: return "ClosedRemoteConnection";
        case DisconnectCause::AuthenticationFailure: return "AuthenticationFailure";
        case DisconnectCause::ProtocolError: return "ProtocolError";
    }
    return "Unknown";
}

// One logical connection: an ENet peer (direct) or a relay connection id.
struct EngineTransport::Link {
    uint64_t clientId = 0;
    ENetPeer* peer = nullptr;   // direct links
    // Tells the relay which client a frame belongs to. On a client it stays 0, as there is only
    // the one link.
    uint32_t relayConnection = 0;
    bool welcomed = false;      // the handshake is done
    // Set by CloseLink. From then on incoming frames are ignored, sends are dropped, and the final
    // ENet disconnect raises no second event.
    bool closing = false;
    // Adds up over the life of the link; good messages in between do not reset it.
    int malformed = 0;
};

EngineTransport::EngineTransport() { EnsureEnetInitialized(); }

EngineTransport::~EngineTransport() { Shutdown(); }

void EngineTransport::SetConnectionData(const std::string& address, uint16_t port, const std::string& listenAddress) {
    ConnectionData.Address = address;
    ConnectionData.Port = port;
    ConnectionData.ServerListenAddress = listenAddress;
}

// Fails while a host is already open, so Shutdown must come before a restart. Relay data, when
// set, takes precedence over ConnectionData.
bool EngineTransport::StartServer() {
    if (_host) return false;
    _isServer = true;
    _lastCause = DisconnectCause::TransportShutdown;
    if (_relayData) return StartRelay(true);
    ENetAddress address{};
    const std::string& listen =
        ConnectionData.ServerListenAddress.empty() ? ConnectionData.Address : ConnectionData.ServerListenAddress;
    if (!ParseAddress(listen, address)) {
        Debug::LogError("Invalid listen address: " + listen);
        return false;
    }
    address.port = ConnectionData.Port;
    _host = enet_host_create(&address, maxPeers, CHANNELS, 0, 0);
    if (!_host) {
        Debug::LogError("Cannot listen on " + listen + ":" + std::to_string(ConnectionData.Port));
        return false;
    }
    _boundPort = _host->address.port;
    return true;
}

// True means only that the attempt has begun. Success or failure shows up later in Poll as a
// Connect or Disconnect event for SERVER_CLIENT_ID.
bool EngineTransport::StartClient() {
    if (_host) return false;
    _isServer = false;
    _clientConnected = false;
    _lastCause = DisconnectCause::TransportShutdown;
    if (_relayData) return StartRelay(false);
    ENetAddress address{};
    if (!ParseAddress(ConnectionData.Address, address) || address.host == ENET_HOST_ANY) {
        Debug::LogError("Invalid server address: " + ConnectionData.Address);
        return false;
    }
    address.port = ConnectionData.Port;
    _host = enet_host_create(nullptr, 1, CHANNELS, 0, 0);
    if (!_host) return false;
    _serverPeer = enet_host_connect(_host, &address, CHANNELS, 0);
    if (!_serverPeer) {
        enet_host_destroy(_host);
        _host = nullptr;
        return false;
    }
    // One time limit stands in for the separate attempts: 1000 ms times 3 attempts gives 3000 ms.
    // Minimum and maximum are equal so that elapsed time decides. The lower bound of 1 matters
    // because ENet reads a timeout of 0 as its own default, and a negative count would turn into a
    // huge unsigned one.
    enet_peer_timeout(_serverPeer, 0, connectTimeoutMs * static_cast<uint32_t>(std::max(1, maxConnectAttempts)),
                      connectTimeoutMs * static_cast<uint32_t>(std::max(1, maxConnectAttempts)));
    // The link exists before the connection does, because ServiceHost sends the hello through it
    // and reports a failed attempt on it.
    auto link = std::make_unique<Link>();
    link->clientId = SERVER_CLIENT_ID;
    link->peer = _serverPeer;
    _links[SERVER_CLIENT_ID] = std::move(link);
    return true;
}

// Towards the relay both roles are ENet clients, so even the game's host opens one outgoing peer
// and no listening port.
bool EngineTransport::StartRelay(bool asServer) {
    const RelayServerData& relay = *_relayData;
    ENetAddress address{};
    if (!ParseAddress(relay.Host, address) || address.host == ENET_HOST_ANY) {
        Debug::LogError("Invalid relay address: " + relay.Host);
        return false;
    }
    address.port = relay.Port;
    _host = enet_host_create(nullptr, 1, CHANNELS, 0, 0);
    if (!_host) return false;
    _serverPeer = enet_host_connect(_host, &address, CHANNELS, 0);
    if (!_serverPeer) {
        enet_host_destroy(_host);
        _host = nullptr;
        return false;
    }
    enet_peer_timeout(_serverPeer, 0, timeoutMs, timeoutMs);
    _relay = true;
    _relayBound = false;
    // A client has its single link from the start; the host's links are made in RelayReceive as
    // the relay announces connections.
    if (!asServer) {
        auto link = std::make_unique<Link>();
        link->clientId = SERVER_CLIENT_ID;
        _links[SERVER_CLIENT_ID] = std::move(link);
    }
    return true;
}

// Events not yet polled are dropped and no Disconnect is raised for the links closed here. The
// relay data and _nextClientId survive, so a later run on the same object does not reuse client
// ids.
void EngineTransport::Shutdown() {
    if (!_host) return;
    // CloseLink marks links without erasing them, so the map does not change under this loop.
    for (auto& [id, link] : _links) {
        if (link->closing) continue;
        CloseLink(*link, _isServer ? CloseCode::CLOSED : CloseCode::LEAVE);
    }
    if (_serverPeer && _relay) enet_peer_disconnect_later(_serverPeer, CloseCode::LEAVE);
    enet_host_flush(_host);
    // Let the disconnects go out (at most a moment; the peers need no answer).
    ENetEvent e;
    // At most 20 rounds of 5 ms, so the caller is blocked for about 100 ms at worst. Received
    // packets belong to the caller and must be destroyed even though nobody reads them.
    for (int i = 0; i < 20 && enet_host_service(_host, &e, 5) >= 0; ++i) {
        if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
        bool anyConnected = false;
        for (size_t p = 0; p < _host->peerCount; ++p)
            if (_host->peers[p].state != ENET_PEER_STATE_DISCONNECTED) anyConnected = true;
        if (!anyConnected) break;
    }
    enet_host_destroy(_host);
    _host = nullptr;
    _serverPeer = nullptr;
    _links.clear();
    _pending.clear();
    _relay = false;
    _relayBound = false;
    _boundPort = 0;
    _clientConnected = false;
}

EngineTransport::Link* EngineTransport::FindLink(uint64_t clientId) {
    auto it = _links.find(clientId);
    return it == _links.end() ? nullptr : it->second.get();
}
const EngineTransport::Link* EngineTransport::FindLink(uint64_t clientId) const {
    auto it = _links.find(clientId);
    return it == _links.end() ? nullptr : it->second.get();
}

// A direct frame is the type byte and the body. Through a relay, the DATA op and the connection
// number come first, and the packet goes to the relay's peer.
void EngineTransport::SendFrame(Link& link, uint8_t type, std::span<const uint8_t> body, NetworkDelivery delivery) {
    if (!_host) return;
    BufferWriter w;
    if (_relay) {
        w.WriteByte(RelayOp::DATA);
        w.WriteUInt32(link.relayConnection);
    }
    w.WriteByte(type);
    w.WriteBytes(body);
    uint32_t flags = delivery == NetworkDelivery::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(w.Bytes().data(), w.Length(), flags);
    ENetPeer* peer = _relay ? _serverPeer : link.peer;
    // Reliable frames use channel 0 and unreliable ones channel 1, so a resend on one does not
    // hold up the other. ENet owns the packet only once the send succeeds; otherwise it must be
    // freed here.
    if (!peer || enet_peer_send(peer, delivery == NetworkDelivery::Reliable ? 0 : 1, packet) != 0)
        enet_packet_destroy(packet);
}

// Messages to an unknown, not yet welcomed or closing client are dropped silently.
void EngineTransport::Send(uint64_t clientId, std::span<const uint8_t> payload, NetworkDelivery delivery) {
    Link* link = FindLink(clientId);
    if (!link || !link->welcomed || link->closing) return;
    SendFrame(*link, DATA, payload, delivery);
}

// Tells the other side why and marks the link, but neither erases it nor raises an event; that is
// left to the caller.
void EngineTransport::CloseLink(Link& link, uint32_t code) {
    link.closing = true;
    if (_relay) {
        // The relay peer is shared by all clients, so it cannot be disconnected to drop one. The
        // host asks the relay to end that connection number, while a client sends a CLOSE frame
        // through it.
        if (_isServer) {
            BufferWriter w;
            w.WriteByte(RelayOp::DISCONNECT);
            w.WriteUInt32(link.relayConnection);
            w.WriteUInt32(code);
            ENetPacket* packet = enet_packet_create(w.Bytes().data(), w.Length(), ENET_PACKET_FLAG_RELIABLE);
            if (enet_peer_send(_serverPeer, 0, packet) != 0) enet_packet_destroy(packet);
        } else {
            BufferWriter body;
            body.WriteUInt32(code);
            SendFrame(link, CLOSE, body.Bytes(), NetworkDelivery::Reliable);
        }
    } else if (link.peer) {
        // The "later" variant lets packets already queued go out before the disconnect.
        enet_peer_disconnect_later(link.peer, code);
    }
}

void EngineTransport::DisconnectRemoteClient(uint64_t clientId) {
    Link* link = FindLink(clientId);
    if (!_isServer || !link || link->closing) return;
    CloseLink(*link, CloseCode::CLOSED);
    // The host's own event says ClosedRemoteConnection, while the client gets the CLOSED code,
    // which CauseOfCode reads as ClosedByRemote.
    _pending.push_back({TransportEvent::Kind::Disconnect, clientId, {}, DisconnectCause::ClosedRemoteConnection});
    // A direct link stays until ENet reports the disconnect and OnRemoteGone erases it. A relay
    // link goes at once, and later frames with its number match nothing.
    if (_relay) _links.erase(clientId);
}

// The first two calls for a link only count; the third reaches MAX_MALFORMED and closes it. Inside
// a poll the event goes straight to out; with a null out it waits in _pending. On a relay host the
// link is destroyed here, so callers must not touch it afterwards.
void EngineTransport::Malformed(Link& link, std::vector<TransportEvent>* out) {
    if (link.closing || ++link.malformed < MAX_MALFORMED) return;
    Debug::LogWarning("Closing connection " + std::to_string(link.clientId) + " after repeated malformed messages");
    CloseLink(link, CloseCode::PROTOCOL);
    if (_isServer) {
        TransportEvent e{TransportEvent::Kind::Disconnect, link.clientId, {}, DisconnectCause::ProtocolError};
        if (out) out->push_back(e);
        else _pending.push_back(e);
        if (_relay) _links.erase(link.clientId);
    } else {
        _lastCause = DisconnectCause::ProtocolError;
        TransportEvent e{TransportEvent::Kind::Disconnect, SERVER_CLIENT_ID, {}, DisconnectCause::ProtocolError};
        if (out) out->push_back(e);
        else _pending.push_back(e);
    }
}

void EngineTransport::ReportMalformed(uint64_t clientId) {
    if (Link* link = FindLink(clientId)) Malformed(*link, nullptr);
}

uint32_t EngineTransport::RoundTripTime(uint64_t clientId) const {
    // Through a relay this is only the trip to the relay itself, the same figure for every client
    // id.
    if (_relay) return _serverPeer ? _serverPeer->roundTripTime : 0;
    const Link* link = FindLink(clientId);
    return link && link->peer ? link->peer->roundTripTime : 0;
}

// What a frame may be depends on role and state: a host first needs HELLO, a client first needs
// WELCOME, and only then do DATA and CLOSE count. The link may be gone on return.
void EngineTransport::OnReceive(Link& link, std::span<const uint8_t> bytes, std::vector<TransportEvent>& out) {
    if (link.closing) return;
    try {
        BufferReader r(bytes);
        uint8_t type = r.ReadByte();
        if (_isServer && !link.welcomed) {
            // Only a well-formed hello may open a connection.
            if (type != HELLO || r.ReadString() != PROTOCOL_TAG || r.ReadUInt32() != PROTOCOL_VERSION ||
                r.Remaining() != 0) {
                // The client was never announced with a Connect event, so none is raised for its
                // end either.
                CloseLink(link, CloseCode::AUTHENTICATION);
                if (_relay) _links.erase(link.clientId);
                return;
            }
            link.welcomed = true;
            BufferWriter body;
            body.WriteUInt64(link.clientId);
            SendFrame(link, WELCOME, body.Bytes(), NetworkDelivery::Reliable);
            out.push_back({TransportEvent::Kind::Connect, link.clientId, {}, {}});
            return;
        }
        if (!_isServer && !link.welcomed) {
            if (type != WELCOME) throw InvalidDataException("Expected the host's welcome.");
            uint64_t myId = r.ReadUInt64();
            link.welcomed = true;
            _clientConnected = true;
            BufferWriter id;
            id.WriteUInt64(myId);
            // The event names the host as the peer, so the client's own id, assigned by the host,
            // travels in the payload.
            out.push_back({TransportEvent::Kind::Connect, SERVER_CLIENT_ID, id.TakeBytes(), {}});
            return;
        }
        if (type == DATA) {
            auto payload = r.ReadBytes(r.Remaining());
            out.push_back({TransportEvent::Kind::Data, link.clientId, {payload.begin(), payload.end()}, {}});
            return;
        }
        if (type == CLOSE && _relay) {
            uint32_t code = r.ReadUInt32();
            OnRemoteGone(link, CauseOfCode(code, true), out);
            return;
        }
        // A CLOSE frame on a direct link also ends up here and counts as malformed.
        throw InvalidDataException("Unknown transport frame " + std::to_string(type));
    } catch (const InvalidDataException&) {
        Malformed(link, &out);
    }
}

// A host announces only clients that had a Connect event, whereas a client always hears of the
// end, so that a failed attempt is seen too. Links closed from this side are not announced again.
void EngineTransport::OnRemoteGone(Link& link, DisconnectCause cause, std::vector<TransportEvent>& out) {
    // Copied first, because the erase below destroys the link on a host.
    uint64_t id = link.clientId;
    bool announce = _isServer ? link.welcomed : true;
    bool wasClosing = link.closing;
    if (!_isServer) _lastCause = cause;
    if (_isServer) _links.erase(id);
    if (announce && !wasClosing) out.push_back({TransportEvent::Kind::Disconnect, id, {}, cause});
}

void EngineTransport::RelayReceive(std::span<const uint8_t> bytes, std::vector<TransportEvent>& out) {
    BufferReader r(bytes);
    uint8_t op = r.ReadByte();
    if (op == RelayOp::BOUND) {
        _relayBound = true;
        if (!_isServer) {
            BufferWriter hello;
            hello.WriteString(PROTOCOL_TAG);
            hello.WriteUInt32(PROTOCOL_VERSION);
            // In relay mode the ENet connect reaches only the relay, so the client's hello has to
            // wait for the bind to be confirmed.
            SendFrame(*_links[SERVER_CLIENT_ID], HELLO, hello.Bytes(), NetworkDelivery::Reliable);
        }
        return;
    }
    if (!_relayBound) throw InvalidDataException("Relay data before the bind was confirmed.");
    if (op == RelayOp::CONNECT && _isServer) {
        uint32_t connection = r.ReadUInt32();
        auto link = std::make_unique<Link>();
        // The new link is not yet welcomed: the client behind it must still send its hello before
        // the host reports it.
        link->clientId = _nextClientId++;
        link->relayConnection = connection;
        _links[link->clientId] = std::move(link);
        return;
    }
    if (op == RelayOp::DATA) {
        uint32_t connection = r.ReadUInt32();
        auto rest = r.ReadBytes(r.Remaining());
        // A client takes its only link whatever the number says. OnReceive can erase the link, so
        // the loop must return at once and not step on from a destroyed entry.
        for (auto& [id, link] : _links)
            if (!_isServer || link->relayConnection == connection) {
                OnReceive(*link, rest, out);
                return;
            }
        return;  // a connection that has just gone
    }
    if (op == RelayOp::DISCONNECT && _isServer) {
        uint32_t connection = r.ReadUInt32();
        uint32_t code = r.ReadUInt32();
        for (auto& [id, link] : _links)
            if (link->relayConnection == connection) {
                // Erases the link on a host, hence the immediate return here as well.
                OnRemoteGone(*link, CauseOfCode(code, true), out);
                return;
            }
        return;
    }
    throw InvalidDataException("Unknown relay frame " + std::to_string(op));
}

void EngineTransport::ServiceHost(std::vector<TransportEvent>& out) {
    ENetEvent e;
    // The zero timeout makes this take what is ready without waiting, until ENet has no further
    // event or reports an error.
    while (_host && enet_host_service(_host, &e, 0) > 0) {
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (_relay) {
                    const RelayServerData& relay = *_relayData;
                    BufferWriter w;
                    w.WriteByte(RelayOp::BIND);
                    w.WriteString(relay.AllocationId);
                    w.WriteArray(relay.Key);
                    // Tells the relay which side of the allocation is binding.
                    w.WriteBool(_isServer);
                    ENetPacket* packet = enet_packet_create(w.Bytes().data(), w.Length(), ENET_PACKET_FLAG_RELIABLE);
                    if (enet_peer_send(e.peer, 0, packet) != 0) enet_packet_destroy(packet);
                } else if (_isServer) {
                    auto link = std::make_unique<Link>();
                    link->clientId = _nextClientId++;
                    link->peer = e.peer;
                    // The peer carries the client id, so later events find their link without a
                    // search. They also compare the peer pointer, as ENet reuses peer slots.
                    e.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(link->clientId));
                    enet_peer_timeout(e.peer, 0, timeoutMs, timeoutMs);
                    _links[link->clientId] = std::move(link);
                } else {
                    // Replaces the limit set for connecting with the one for a running connection:
                    // with the defaults, 3000 ms becomes 5000 ms.
                    enet_peer_timeout(e.peer, 0, timeoutMs, timeoutMs);
                    BufferWriter hello;
                    hello.WriteString(PROTOCOL_TAG);
                    hello.WriteUInt32(PROTOCOL_VERSION);
                    SendFrame(*_links[SERVER_CLIENT_ID], HELLO, hello.Bytes(), NetworkDelivery::Reliable);
                }
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                // Only a view into the packet, which is destroyed below; whatever outlives this
                // case must be copied, as the Data event's payload is.
                std::span<const uint8_t> bytes(e.packet->data, e.packet->dataLength);
                if (_relay) {
                    try {
                        RelayReceive(bytes, out);
                    } catch (const InvalidDataException&) {
                        // No link is blamed: a bad relay message does not count towards any
                        // client's malformed limit.
                        Debug::LogWarning("Malformed message from the relay dropped");
                    }
                } else if (_isServer) {
                    auto id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(e.peer->data));
                    if (Link* link = FindLink(id); link && link->peer == e.peer) OnReceive(*link, bytes, out);
                } else if (Link* link = FindLink(SERVER_CLIENT_ID)) {
                    OnReceive(*link, bytes, out);
                }
                enet_packet_destroy(e.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                if (_relay) {
                    // The relay itself went away: every connection through it ends.
                    DisconnectCause cause = CauseOfCode(e.data, _relayBound);
                    // ENet may reuse the peer after this event. With the pointer cleared,
                    // SendFrame drops its packets and RoundTripTime gives 0.
                    _serverPeer = nullptr;
                    _lastCause = cause;
                    if (_isServer) {
                        for (auto& [id, link] : _links)
                            if (link->welcomed && !link->closing)
                                out.push_back({TransportEvent::Kind::Disconnect, id, {}, cause});
                        _links.clear();
                        // After the clients' events, one for SERVER_CLIENT_ID tells the host that
                        // its own session has ended.
                        out.push_back({TransportEvent::Kind::Disconnect, SERVER_CLIENT_ID, {}, cause});
                    } else if (Link* link = FindLink(SERVER_CLIENT_ID)) {
                        OnRemoteGone(*link, cause, out);
                    }
                    break;
                }
                if (_isServer) {
                    auto id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(e.peer->data));
                    if (Link* link = FindLink(id); link && link->peer == e.peer)
                        OnRemoteGone(*link, CauseOfCode(e.data, true), out);
                } else if (Link* link = FindLink(SERVER_CLIENT_ID)) {
                    DisconnectCause cause = CauseOfCode(e.data, _serverPeer && _clientConnected);
                    // _clientConnected is set by the welcome, not by ENet's connect, so a
                    // connection lost before the handshake finished counts as a failed attempt.
                    if (!_clientConnected && e.data == 0) cause = DisconnectCause::MaxConnectionAttempts;
                    _serverPeer = nullptr;
                    OnRemoteGone(*link, cause, out);
                }
                break;
            }
            default: break;
        }
    }
}

void EngineTransport::Flush() {
    if (_host) enet_host_flush(_host);
}

// Events queued since the last poll come first, ahead of anything read from the network now.
std::vector<TransportEvent> EngineTransport::Poll() {
    std::vector<TransportEvent> out(std::make_move_iterator(_pending.begin()), std::make_move_iterator(_pending.end()));
    _pending.clear();
    if (_host) ServiceHost(out);
    return out;
}

}  // namespace qm
