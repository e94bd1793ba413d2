/*
 * Talks to the services server over one ENet connection and turns its JSON answers into sessions,
 * sign-in and relay allocations. Each request carries a number that its answer repeats, and
 * messages with an "event" field update tracked sessions instead. The connection must be opened by
 * InitializeAsync before any request, and signing in should precede creating or joining, because a
 * session finds its own player and its host by the signed-in id. Creating or joining a session may
 * also start the NetworkManager as host or client, directly or through a relay.
 */
#include "engine/netcode/OnlineServices.h"

#include <enet/enet.h>

#include <cstdlib>
#include <map>

#include "engine/base/Debug.h"
#include "engine/netcode/NetworkManager.h"
#include "engine/netcode/RelayProtocol.h"
#include "engine/netcode/ServiceProtocol.h"

namespace qm {

using nlohmann::json;
namespace SP = ServiceProtocol;

namespace {

class ServiceSession;

// The one connection to the services server.
class Connection {
public:
    static Connection& Get() {
        static Connection c;
        return c;
    }
    // _peer is set as soon as connecting begins, _open only when the server has accepted.
    bool IsOpen() const { return _peer && _open; }

    // Starts connecting and returns at once. The task completes in Poll when ENet reports the
    // connection, or fails through FailAll when the attempt ends or Close is called.
    Task<void> Open(const ServicesEndpoint& endpoint) {
        Close();
        EnsureEnetInitialized();
        ENetAddress a{};
        // Only a numeric IP is accepted, as this ENet call does no name lookup. Port 0 is refused
        // as well, which also catches an endpoint whose port text was not a number.
        if (enet_address_set_host_ip(&a, endpoint.address.c_str()) != 0 || endpoint.port == 0)
            return Task<void>::FromException(ServiceException("Invalid services address " + endpoint.address, SP::BAD_REQUEST));
        a.port = endpoint.port;
        // No bind address, one peer, two channels and no bandwidth limits.
        _host = enet_host_create(nullptr, 1, 2, 0, 0);
        if (!_host) return Task<void>::FromException(ServiceException("Cannot open a socket", SP::BAD_REQUEST));
        _peer = enet_host_connect(_host, &a, 2, 0);
        // The limit of 0 keeps ENet's default, and the equal minimum and maximum of 5000 ms drop a
        // silent server after about five seconds.
        enet_peer_timeout(_peer, 0, 5000, 5000);
        // A fresh source is needed each time, because Close above has already completed the
        // previous one with an error.
        _opening = TaskSource<void>();
        _poller = MainThread::AddPoller([this] { Poll(); });
        return _opening.GetTask();
    }

    // May be called in any state, also before the first Open. The immediate disconnect raises no
    // ENet event on this side, so the waiting tasks are failed here explicitly. That comes last,
    // when the handles are already cleared and IsOpen() is false.
    void Close() {
        if (_poller) MainThread::RemovePoller(_poller);
        _poller = 0;
        if (_host) {
            if (_peer) enet_peer_disconnect_now(_peer, CloseCode::LEAVE);
            enet_host_flush(_host);
            enet_host_destroy(_host);
        }
        _host = nullptr;
        _peer = nullptr;
        _open = false;
        FailAll("The services connection was closed.");
    }

    // Sends one request and returns a task for its answer. The task ends in one of three ways,
    // whichever comes first: OnMessage finds the answer's rid, the timer expires, or FailAll runs.
    // Each takes the entry out of _pending first, so a source is completed only once.
    Task<json> Request(json request) {
        TaskSource<json> source;
        if (!IsOpen()) {
            source.SetError(ServiceException("Multiplayer services are not initialized!", SP::NOT_SIGNED_IN));
            return source.GetTask();
        }
        int64_t rid = ++_nextRid;
        request["rid"] = rid;
        auto bytes = SP::Encode(request);
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        // ENet takes over the packet only when the send succeeds, so a refused one is destroyed
        // here. The request then stays pending until the timer or a disconnect fails it.
        if (enet_peer_send(_peer, 0, p) != 0) enet_packet_destroy(p);
        enet_host_flush(_host);
        _pending[rid] = source;
        // The timer is not cancelled when an answer arrives; it just finds no entry. Numbers are
        // not reused, even after reconnecting, so an old timer cannot hit a newer request.
        MainThread::After(OnlineServices::requestTimeout, [this, rid] {
            auto it = _pending.find(rid);
            if (it == _pending.end()) return;
            auto s = it->second;
            _pending.erase(it);
            s.SetError(TimeoutException("The services did not answer in time."));
        });
        return source.GetTask();
    }

    // Only a weak reference is kept: the caller's pointer decides how long the session lives. A
    // second session with the same id replaces the first as the receiver of events.
    void Track(const std::string& id, const std::shared_ptr<ServiceSession>& s) { _sessions[id] = s; }

private:
    void FailAll(const std::string& why) {
        // Moved out first, so a request added while errors are being delivered does not disturb
        // the loop.
        auto pending = std::move(_pending);
        _pending.clear();
        for (auto& [rid, s] : pending) s.SetError(ServiceException(why, SP::BAD_REQUEST));
        if (!_opening.IsCompleted()) _opening.SetError(ServiceException(why, SP::BAD_REQUEST));
    }
    void Poll();
    void OnMessage(const json& m);

    ENetHost* _host = nullptr;
    ENetPeer* _peer = nullptr;
    bool _open = false;
    uint64_t _poller = 0;
    int64_t _nextRid = 0;
    TaskSource<void> _opening;
    std::map<int64_t, TaskSource<json>> _pending;
    std::map<std::string, std::weak_ptr<ServiceSession>> _sessions;
};

// Visibility and index travel as the integers of their enums, so those enum values are part of the
// message format.
json PropertiesJson(const SessionProperties& p) {
    json j = json::object();
    for (auto& [k, v] : p)
        j[k] = {{"value", v.Value}, {"visibility", static_cast<int>(v.Visibility)}, {"index", static_cast<int>(v.Index)}};
    return j;
}
json PropertiesJson(const PlayerProperties& p) {
    json j = json::object();
    for (auto& [k, v] : p) j[k] = {{"value", v.Value}, {"visibility", static_cast<int>(v.Visibility)}};
    return j;
}
// Anything but an object gives empty properties. A property without visibility or index gets 1 and
// 0.
SessionProperties SessionPropertiesOf(const json& j) {
    SessionProperties out;
    if (!j.is_object()) return out;
    for (auto& [k, v] : j.items())
        out.Add(k, {v.value("value", std::string()), static_cast<PropertyVisibility>(v.value("visibility", 1)),
                    static_cast<PropertyIndex>(v.value("index", 0))});
    return out;
}
PlayerProperties PlayerPropertiesOf(const json& j) {
    PlayerProperties out;
    if (!j.is_object()) return out;
    for (auto& [k, v] : j.items())
        out.Add(k, {v.value("value", std::string()), static_cast<PropertyVisibility>(v.value("visibility", 1))});
    return out;
}

// A player as the services describe it. SetProperty changes only this copy; for the current
// player, SaveCurrentPlayerDataAsync sends it.
class ServicePlayer : public IPlayer {
public:
    const std::string& Id() const override { return id; }
    const PlayerProperties& Properties() const override { return properties; }
    void SetProperty(const std::string& key, PlayerProperty p) override { properties.Set(key, std::move(p)); }
    std::string id;
    PlayerProperties properties;
};

// The local copy of a session, serving as both the member view and the host view. Apply overwrites
// it with what the server sends, while the async methods only send requests. The state changes
// through Apply and the server's events, so a completed LeaveAsync does not alter it by itself.
class ServiceSession : public ISession, public IHostSession {
public:
    // Used for the first answer and for each "changed" event. The id, name, player limit and host
    // keep their old value when absent, whereas network, properties and players are taken whole
    // and become empty when absent.
    void Apply(const json& s) {
        _id = s.value("id", _id);
        std::string code = s.value("code", std::string());
        // An answer without a code leaves the known one in place.
        if (!code.empty()) _code = code;
        _name = s.value("name", _name);
        _maxPlayers = s.value("maxPlayers", _maxPlayers);
        _hostId = s.value("hostId", _hostId);
        _network = s.value("network", json::object());
        _properties = SessionPropertiesOf(s.value("properties", json::object()));
        std::vector<std::unique_ptr<ServicePlayer>> players;
        for (const auto& p : s.value("players", json::array())) {
            auto player = std::make_unique<ServicePlayer>();
            player->id = p.value("id", std::string());
            player->properties = PlayerPropertiesOf(p.value("properties", json::object()));
            if (player->id == AuthenticationService::Instance().PlayerId()) {
                // _me is updated in place rather than replaced, so the pointer from
                // CurrentPlayer() stays valid across updates.
                _me.id = player->id;
                // This device's own entry keeps what it set and has not saved yet.
                for (auto& [k, v] : player->properties) _me.properties.Set(k, v);
            }
            players.push_back(std::move(player));
        }
        _players = std::move(players);
        _state = SessionState::Connected;
    }
    const json& Network() const { return _network; }

    const std::string& Id() const override { return _id; }
    const std::string& Code() const override { return _code; }
    const std::string& Name() const override { return _name; }
    bool IsHost() const override { return _hostId == AuthenticationService::Instance().PlayerId(); }
    int MaxPlayers() const override { return _maxPlayers; }
    SessionState State() const override { return _state; }
    void SetState(SessionState s) { _state = s; }
    const SessionProperties& Properties() const override { return _properties; }
    // The own entry is swapped for _me, so local property changes show up in the list. The other
    // pointers last only until the next Apply, which replaces the player objects.
    std::vector<const IReadOnlyPlayer*> Players() const override {
        std::vector<const IReadOnlyPlayer*> out;
        for (auto& p : _players) out.push_back(p->id == _me.id ? static_cast<const IReadOnlyPlayer*>(&_me) : p.get());
        return out;
    }
    // Null until an applied player list has contained the signed-in id.
    IPlayer* CurrentPlayer() override { return _me.id.empty() ? nullptr : &_me; }
    IHostSession& AsHost() override {
        // Checked on each call, since the host id can change with any update.
        if (!IsHost()) throw InvalidOperationException("Only the host of a session has its host view.");
        return *this;
    }
    Task<void> LeaveAsync() override { return Void(Connection::Get().Request({{"op", "leave"}, {"id", _id}})); }
    Task<void> SaveCurrentPlayerDataAsync() override {
        return Void(Connection::Get().Request({{"op", "savePlayer"}, {"id", _id}, {"properties", PropertiesJson(_me.properties)}}));
    }
    ISession& Session() override { return *this; }
    void SetProperty(const std::string& key, SessionProperty p) override { _properties.Set(key, std::move(p)); }
    Task<void> SavePropertiesAsync() override {
        return Void(Connection::Get().Request({{"op", "saveProperties"}, {"id", _id}, {"properties", PropertiesJson(_properties)}}));
    }
    Task<void> DeleteAsync() override { return Void(Connection::Get().Request({{"op", "delete"}, {"id", _id}})); }
    Task<void> RemovePlayerAsync(const std::string& playerId) override {
        return Void(Connection::Get().Request({{"op", "removePlayer"}, {"id", _id}, {"playerId", playerId}}));
    }

private:
    // Drops the answer's content but still waits for it, so a refused request surfaces as an
    // exception to the caller.
    static Task<void> Void(Task<json> request) {
        co_await request;
    }
    std::string _id, _code, _name, _hostId;
    int _maxPlayers = 0;
    SessionState _state = SessionState::None;
    SessionProperties _properties;
    json _network = json::object();
    std::vector<std::unique_ptr<ServicePlayer>> _players;
    ServicePlayer _me;
};

// Handles all waiting network events without blocking, thanks to the timeout of 0. _host is tested
// on each round because a handler may call Close, which destroys it.
void Connection::Poll() {
    ENetEvent e;
    while (_host && enet_host_service(_host, &e, 0) > 0) {
        if (e.type == ENET_EVENT_TYPE_CONNECT) {
            _open = true;
            _opening.SetResult();
        } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
            auto m = SP::Decode({e.packet->data, e.packet->dataLength});
            // The decoded message is used from here on, so the packet is released before handlers
            // run and a throwing handler cannot leak it.
            enet_packet_destroy(e.packet);
            if (m) OnMessage(*m);
            else Debug::LogWarning("Dropped a malformed message from the services");
        } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
            // ENet reports a failed connection attempt this way too, so this also ends a wait in
            // Open. Clearing _peer keeps Close from disconnecting it again.
            _open = false;
            _peer = nullptr;
            FailAll("The services connection was lost.");
        }
    }
}

// Sorts a message into an event for a tracked session or the answer to a request. Events for
// unknown sessions and answers whose request has already timed out are dropped quietly.
void Connection::OnMessage(const json& m) {
    if (m.contains("event")) {
        const json& data = m.value("session", json::object());
        auto it = _sessions.find(data.value("id", std::string()));
        if (it == _sessions.end()) return;
        // The locked pointer keeps the session alive while its handlers run, even if one of them
        // releases the last outside reference.
        auto session = it->second.lock();
        if (!session) {
            _sessions.erase(it);
            return;
        }
        std::string event = m.value("event", std::string());
        if (event == "changed") {
            session->Apply(data);
            session->Changed.Invoke();
        } else if (event == "deleted") {
            session->SetState(SessionState::Deleted);
            // Erased before the event is raised, so a handler that tracks or drops sessions meets
            // a map that is already up to date.
            _sessions.erase(it);
            session->Deleted.Invoke();
        } else if (event == "removed") {
            session->SetState(SessionState::Disconnected);
            _sessions.erase(it);
            session->RemovedFromSession.Invoke();
        }
        return;
    }
    if (!m.contains("rid") || !m["rid"].is_number_integer()) return;
    auto it = _pending.find(m["rid"].get<int64_t>());
    if (it == _pending.end()) return;
    auto source = it->second;
    _pending.erase(it);
    // An answer counts as refused unless it has "ok" set to true. The caller gets the whole
    // message on success, and a ServiceException with the server's text and code otherwise.
    if (m.value("ok", false)) source.SetResult(m);
    else source.SetError(ServiceException(m.value("error", std::string("The services refused the request.")), m.value("code", 0)));
}

std::optional<ServicesEndpoint> g_endpoint;

// An endpoint set in code wins over the QM_SERVICES variable. The variable is split at its last
// colon: "host:7000" gives address "host" and port 7000. Without a colon it is ignored and the
// default endpoint is returned.
ServicesEndpoint Endpoint() {
    if (g_endpoint) return *g_endpoint;
    ServicesEndpoint e;
    if (const char* env = std::getenv("QM_SERVICES")) {
        std::string text = env;
        auto colon = text.rfind(':');
        if (colon != std::string::npos) {
            e.address = text.substr(0, colon);
            e.port = static_cast<uint16_t>(std::strtoul(text.substr(colon + 1).c_str(), nullptr, 10));
        }
    }
    return e;
}

// For paths that cannot go on without a NetworkManager. Joined looks it up itself instead, because
// joining without one is allowed.
NetworkManager& Manager() {
    NetworkManager* nm = NetworkManager::Singleton();
    if (!nm) throw InvalidOperationException("NetworkManager does not exist!");
    return *nm;
}

// The allocation id is stored twice, since the transport receives only the Server part. Missing
// fields become empty or zero rather than an error.
Allocation AllocationOf(const json& j) {
    Allocation a;
    a.AllocationId = j.value("allocationId", std::string());
    a.Server.AllocationId = a.AllocationId;
    a.Server.Host = j.value("host", std::string());
    a.Server.Port = static_cast<uint16_t>(j.value("port", 0));
    a.Server.Key = SP::BytesOfHex(j.value("key", std::string()));
    a.Server.IsHost = j.value("isHost", false);
    return a;
}

Task<json> RelayRequest(json request) {
    try {
        co_return co_await Connection::Get().Request(std::move(request));
    } catch (const ServiceException& e) {
        // Codes from 15000 up are passed on with an error body holding code and text: 15001 has
        // one, 14999 does not. Callers must therefore check for the body before reading a code
        // from it.
        if (e.Code() >= 15000) throw RelayServiceException(e.what(), RelayErrorBody{e.Code(), e.what()});
        throw RelayServiceException(e.what(), std::nullopt);
    }
}

// Apply has to come first, because the session is registered under the id it fills in.
std::shared_ptr<ISession> Track(const json& data) {
    auto s = std::make_shared<ServiceSession>();
    s->Apply(data);
    Connection::Get().Track(s->Id(), s);
    return s;
}

// A relay client starts once its transport has relay server data newer than the join.
void StartRelayClientWhenReady(std::weak_ptr<ISession> joined, uint64_t versionAtJoin, double deadline) {
    NetworkManager* nm = NetworkManager::Singleton();
    auto session = joined.lock();
    // Left meanwhile (a failed relay join leaves at once): nothing to start.
    if (!nm || nm->IsListening() || !session || session->State() != SessionState::Connected) return;
    if (nm->Transport()->RelayServerDataVersion() > versionAtJoin) {
        if (!nm->StartClient()) Debug::LogError("The networking could not start as a relay client.");
        return;
    }
    if (MainThread::Now() > deadline) {
        // The join has already returned its session by now, so the failure can only be logged.
        Debug::LogError("No relay server data was given after joining a relay session; the networking did not start.");
        return;
    }
    MainThread::After(0.01, [joined, versionAtJoin, deadline] { StartRelayClientWhenReady(joined, versionAtJoin, deadline); });
}

}  // namespace

// Takes effect at the next connect; an open connection stays where it is.
void OnlineServices::SetEndpoint(ServicesEndpoint endpoint) { g_endpoint = std::move(endpoint); }

// Does nothing when already connected. A call made while an earlier one is still connecting starts
// over, and the earlier task fails because Open closes its attempt.
Task<void> OnlineServices::InitializeAsync() {
    if (Connection::Get().IsOpen()) co_return;
    co_await Connection::Get().Open(Endpoint());
}

bool OnlineServices::IsInitialized() { return Connection::Get().IsOpen(); }

// Clears the player id too, so signing in again is needed after the next InitializeAsync.
void OnlineServices::Shutdown() {
    Connection::Get().Close();
    AuthenticationService::Instance()._playerId.clear();
}

AuthenticationService& AuthenticationService::Instance() {
    static AuthenticationService a;
    return a;
}

namespace {
json SignInRequest() { return {{"op", "signIn"}}; }
std::string PlayerIdOf(const json& answer) { return answer.value("playerId", std::string()); }
}  // namespace

Task<void> AuthenticationService::SignInAnonymouslyAsync() {
    json answer = co_await Connection::Get().Request(SignInRequest());
    // Sessions compare this id with their host and player ids, so it must be set before they are
    // created or joined.
    _playerId = PlayerIdOf(answer);
}

MultiplayerService& MultiplayerService::Instance() {
    static MultiplayerService m;
    return m;
}

// Lists sessions without joining or tracking them, so the results are a snapshot that receives no
// events.
Task<std::vector<SessionInfo>> MultiplayerService::QuerySessionsAsync(QuerySessionsOptions options) {
    json request = {{"op", "query"}, {"count", options.Count}};
    json answer = co_await Connection::Get().Request(std::move(request));
    std::vector<SessionInfo> out;
    for (const auto& s : answer.value("sessions", json::array())) {
        SessionInfo info;
        info.Id = s.value("id", std::string());
        info.Name = s.value("name", std::string());
        info.MaxPlayers = s.value("maxPlayers", 0);
        info.AvailableSlots = s.value("available", 0);
        info.HasPassword = s.value("hasPassword", false);
        info.Properties = SessionPropertiesOf(s.value("properties", json::object()));
        out.push_back(std::move(info));
    }
    co_return out;
}

// Registers the session first and starts the networking second. With Network::None it stops after
// registering. The returned task completes only once the host is running and the published port is
// right.
Task<std::shared_ptr<ISession>> MultiplayerService::CreateSessionAsync(SessionOptions o) {
    json network = json::object();
    if (o.network == SessionOptions::Network::Relay) {
        // Checked before the request is sent, so a missing relay setup leaves no session behind on
        // the services.
        if (!Manager().Transport()->GetRelayServerData()) throw InvalidOperationException("The transport has no relay server data.");
        network = {{"kind", "relay"}};
    } else if (o.network == SessionOptions::Network::Direct) {
        network = {{"kind", "direct"}, {"address", o.publishAddress}, {"port", o.port}};
    }
    json request = {{"op", "create"},
                    {"name", o.Name},
                    {"maxPlayers", o.MaxPlayers},
                    {"password", o.Password},
                    {"isLocked", o.IsLocked},
                    {"isPrivate", o.IsPrivate},
                    {"playerProperties", PropertiesJson(o.PlayerProperties)},
                    {"sessionProperties", PropertiesJson(o.SessionProperties)},
                    {"network", network}};
    json answer = co_await Connection::Get().Request(std::move(request));
    auto session = Track(answer.value("session", json::object()));
    if (o.network == SessionOptions::Network::None) co_return session;
    NetworkManager& nm = Manager();
    EngineTransport* t = nm.Transport();
    if (o.network == SessionOptions::Network::Direct) {
        // Relay data left from an earlier session is dropped before the direct address is set.
        t->ClearRelayServerData();
        t->SetConnectionData(o.publishAddress, o.port, o.listenAddress);
    }
    if (!nm.StartHost()) {
        // Others may already see the session, so it is deleted before the error is reported.
        co_await session->AsHost().DeleteAsync();
        throw ServiceException("The networking could not start as host.", SP::BAD_REQUEST);
    }
    // The port was published before the transport had bound one. If o.port was 0 and the transport
    // bound 40000, joiners need the 40000, so the network entry is sent again.
    if (o.network == SessionOptions::Network::Direct && t->BoundPort() != o.port) {
        json published = {{"kind", "direct"}, {"address", o.publishAddress}, {"port", t->BoundPort()}};
        json request2 = {{"op", "setNetwork"}, {"id", session->Id()}, {"network", published}};
        co_await Connection::Get().Request(std::move(request2));
    }
    co_return session;
}

namespace {
// Shared end of both ways to join: tracks the session and starts the client that its network kind
// calls for. Without a NetworkManager, or with another kind, the session is returned and no
// networking starts.
Task<std::shared_ptr<ISession>> Joined(json answer, double relayStartTimeout) {
    auto session = Track(answer.value("session", json::object()));
    NetworkManager* nm = NetworkManager::Singleton();
    // The cast holds because Track creates nothing but ServiceSession objects.
    const json& network = static_cast<ServiceSession&>(*session).Network();
    std::string kind = network.value("kind", std::string());
    if (nm && kind == "direct") {
        nm->Transport()->ClearRelayServerData();
        nm->Transport()->SetConnectionData(network.value("address", std::string()),
                                           static_cast<uint16_t>(network.value("port", 0)));
        if (!nm->StartClient()) {
            // Gives the place in the session back before reporting that the client could not
            // start.
            co_await session->LeaveAsync();
            throw ServiceException("The networking could not start as client.", SP::BAD_REQUEST);
        }
    } else if (nm && kind == "relay") {
        // Returns without waiting for the relay. The caller is expected to join the allocation and
        // hand its data to the transport afterwards, within relayStartTimeout seconds.
        StartRelayClientWhenReady(session, nm->Transport()->RelayServerDataVersion(), MainThread::Now() + relayStartTimeout);
    }
    co_return session;
}
}  // namespace

Task<std::shared_ptr<ISession>> MultiplayerService::JoinSessionByIdAsync(std::string sessionId, JoinSessionOptions o) {
    json request = {{"op", "joinById"}, {"id", sessionId}, {"password", o.Password},
                    {"playerProperties", PropertiesJson(o.PlayerProperties)}};
    json answer = co_await Connection::Get().Request(std::move(request));
    co_return co_await Joined(std::move(answer), relayStartTimeout);
}

Task<std::shared_ptr<ISession>> MultiplayerService::JoinSessionByCodeAsync(std::string code, JoinSessionOptions o) {
    json request = {{"op", "joinByCode"}, {"code", code}, {"password", o.Password},
                    {"playerProperties", PropertiesJson(o.PlayerProperties)}};
    json answer = co_await Connection::Get().Request(std::move(request));
    co_return co_await Joined(std::move(answer), relayStartTimeout);
}

// Returns a copy with the connection type filled in, leaving the allocation unchanged. Any type
// but "udp" throws.
RelayServerData Allocation::ToRelayServerData(const std::string& connectionType) const {
    if (connectionType != "udp") throw ArgumentException("Unsupported connection type " + connectionType, "connectionType");
    RelayServerData d = Server;
    d.ConnectionType = connectionType;
    return d;
}

RelayService& RelayService::Instance() {
    static RelayService r;
    return r;
}

Task<Allocation> RelayService::CreateAllocationAsync(int maxConnections, std::optional<std::string>) {
    json request = {{"op", "relayAllocate"}, {"maxConnections", maxConnections}};
    co_return AllocationOf(co_await RelayRequest(std::move(request)));
}

// Gives an empty string when the answer has no code.
Task<std::string> RelayService::GetJoinCodeAsync(std::string allocationId) {
    json request = {{"op", "relayJoinCode"}, {"allocationId", allocationId}};
    json answer = co_await RelayRequest(std::move(request));
    co_return answer.value("joinCode", std::string());
}

// Only fetches the allocation. The caller still has to convert it with ToRelayServerData and give
// it to the transport, which is what a waiting relay client start looks for.
Task<JoinAllocation> RelayService::JoinAllocationAsync(std::string joinCode) {
    json request = {{"op", "relayJoin"}, {"joinCode", joinCode}};
    co_return AllocationOf(co_await RelayRequest(std::move(request)));
}

}  // namespace qm
