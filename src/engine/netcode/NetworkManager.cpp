/*
 * Runs a networking session as server, host or client on top of a transport. Begin starts the
 * transport and adds a poller; each Update handles the waiting events, then runs the ticks that
 * are due. The server creates, removes and reassigns objects and tells the clients, while variable
 * changes and remote calls also travel from client to server, which forwards calls to other
 * clients. Each message starts with a kind byte and a server time, which HandleMessage reads
 * before choosing a branch. _spawned links object ids on the wire to local objects and is shared
 * by nearly all these paths.
 */
#include "engine/netcode/NetworkManager.h"

#include <algorithm>
#include <set>

#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/netcode/NetworkObject.h"
#include "engine/netcode/Task.h"

namespace qm {

namespace {
// Limits catching up after a stall. If 30 ticks came due at once, 8 run and the other 22 are
// skipped, because Update moves _lastTick to the current tick regardless.
constexpr int MAX_TICKS_PER_UPDATE = 8;

// Keeps the first occurrence of each id and the order, so a peer named twice in a target list gets
// a call once. The search is quadratic, which suits short lists.
std::vector<uint64_t> Unique(std::vector<uint64_t> ids) {
    std::vector<uint64_t> out;
    for (uint64_t id : ids)
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    return out;
}
}  // namespace

// These targets hold a kind and no ids. ResolveTarget works out the peers at each send, so one
// shared object per kind serves all behaviours even as owners and clients change.
RpcTarget::RpcTarget()
    : Owner(std::make_shared<BaseRpcTarget>(SendTo::Owner)),
      NotOwner(std::make_shared<BaseRpcTarget>(SendTo::NotOwner)),
      Server(std::make_shared<BaseRpcTarget>(SendTo::Server)),
      NotServer(std::make_shared<BaseRpcTarget>(SendTo::NotServer)),
      Me(std::make_shared<BaseRpcTarget>(SendTo::Me)),
      NotMe(std::make_shared<BaseRpcTarget>(SendTo::NotMe)),
      Everyone(std::make_shared<BaseRpcTarget>(SendTo::Everyone)),
      ClientsAndHost(std::make_shared<BaseRpcTarget>(SendTo::ClientsAndHost)),
      Authority(std::make_shared<BaseRpcTarget>(SendTo::Authority)),
      NotAuthority(std::make_shared<BaseRpcTarget>(SendTo::NotAuthority)) {}

std::shared_ptr<BaseRpcTarget> RpcTarget::Single(uint64_t clientId, RpcTargetUse use) const {
    return std::make_shared<BaseRpcTarget>(SendTo::Single, std::vector<uint64_t>{clientId}, use);
}
// The ids are stored as given; SendRpc removes duplicates, and the server drops those that are not
// connected.
std::shared_ptr<BaseRpcTarget> RpcTarget::Group(std::vector<uint64_t> clientIds, RpcTargetUse use) const {
    return std::make_shared<BaseRpcTarget>(SendTo::Group, std::move(clientIds), use);
}
std::shared_ptr<BaseRpcTarget> RpcTarget::Not(std::vector<uint64_t> excludedClientIds, RpcTargetUse use) const {
    return std::make_shared<BaseRpcTarget>(SendTo::Not, std::move(excludedClientIds), use);
}

// The first manager becomes the singleton; one built while another holds that place leaves it
// alone.
NetworkManager::NetworkManager() : _transport(std::make_unique<EngineTransport>()) {
    if (!_singleton) _singleton = this;
}

// Discards pending variable changes but still runs the shutdown event and the despawn hooks,
// during which the singleton can still be this object. Destroying a second manager does not clear
// the first one's registration.
NetworkManager::~NetworkManager() {
    Shutdown(true);
    if (_singleton == this) _singleton = nullptr;
}

// Refused while running, because the open session lives in the current transport. Null is accepted
// here, but Begin then throws.
void NetworkManager::SetTransport(std::unique_ptr<EngineTransport> transport) {
    if (_listening) throw InvalidOperationException("The transport cannot change while the networking runs.");
    _transport = std::move(transport);
}

// A clock set by the user replaces the main thread's time, and all tick and offset calculations
// follow it.
double NetworkManager::Clock() const { return clock ? clock() : MainThread::Now(); }

// Seconds since Begin, or zero when nothing runs.
NetworkTime NetworkManager::LocalTime() const {
    return NetworkTime(TickRate, _listening ? Clock() - _startClock : 0.0);
}

// The server's own clock is the reference. A client adds the offset that HandleMessage estimates,
// so this time can step backwards when the estimate drops.
NetworkTime NetworkManager::ServerTime() const {
    NetworkTime local = LocalTime();
    return _isServer ? local : NetworkTime(TickRate, local.Time() + _serverOffset);
}

std::vector<uint64_t> NetworkManager::ConnectedClientsIds() const {
    std::vector<uint64_t> ids;
    for (const auto& [id, c] : _clients) ids.push_back(id);
    return ids;
}

// Just asks the transport to close the connection. Removing the client, returning its objects and
// calling the callback happen when HandleEvent receives the Disconnect event.
void NetworkManager::DisconnectClient(uint64_t clientId) {
    if (!_isServer) throw InvalidOperationException("Only the server can disconnect clients.");
    if (clientId == ServerClientId) throw ArgumentException("The host cannot disconnect itself.", "clientId");
    _transport->DisconnectRemoteClient(clientId);
}

// Causes are recorded on the server and outlive a shutdown; the next successful Begin clears them.
DisconnectCause NetworkManager::ClientDisconnectCause(uint64_t clientId) const {
    auto it = _clientCauses.find(clientId);
    if (it == _clientCauses.end()) throw KeyNotFoundException("No client " + std::to_string(clientId) + " has disconnected.");
    return it->second;
}

// Null for an unknown id. Message handlers treat that as normal, since an object may have gone
// while a message was under way.
NetworkObject* NetworkManager::FindSpawned(uint64_t id) const {
    auto it = _spawned.find(id);
    return it == _spawned.end() ? nullptr : it->second;
}

// Templates are looked up by name when a spawn arrives, so server and clients must register them
// under the same names. An empty template name is filled from the object's name, and a second
// template with the same name replaces the first.
void NetworkManager::AddNetworkPrefab(GameObject* templateObject) {
    if (!templateObject || !templateObject->GetComponent<NetworkObject>())
        throw ArgumentException("A network template needs a NetworkObject.", "templateObject");
    NetworkObject* no = templateObject->GetComponent<NetworkObject>();
    if (no->TemplateName().empty()) no->SetTemplateName(templateObject->name());
    _templates[no->TemplateName()] = templateObject;
}

bool NetworkManager::Begin(bool server, bool client) {
    if (_listening) {
        Debug::LogWarning("The networking is already running.");
        return false;
    }
    if (!_transport) throw InvalidOperationException("No transport is configured.");
    // The transport starts before any session state is touched, so a failed start leaves nothing
    // to undo but the transport itself.
    bool ok = server ? _transport->StartServer() : _transport->StartClient();
    if (!ok) {
        _transport->Shutdown();
        return false;
    }
    _isServer = server;
    _isClient = client;
    _listening = true;
    // A server is ready at once; a client stays unconnected until the APPROVED message arrives,
    // and runs no ticks before that.
    _connected = server;
    _shuttingDown = false;
    _startClock = Clock();
    _serverOffset = 0;
    _offsetSamples.clear();
    // A negative value tells Update that no tick has run yet.
    _lastTick = -1;
    // Far enough in the past that a server sends a time sync in its first tick.
    _lastTimeSync = -1e9;
    _localClientId = 0;
    _clients.clear();
    _clientCauses.clear();
    // A host counts as one of its own clients. A server without a local client has no entry for
    // itself, which ResolveTarget has to allow for.
    if (server && client) _clients[ServerClientId] = {ServerClientId};
    _poller = MainThread::AddPoller([this] { Update(); });
    // The callbacks come last, when the state is complete, so a handler can already spawn objects;
    // DoSpawn needs both _isServer and _listening.
    if (server) OnServerStarted.Invoke();
    if (server && client) OnClientConnectedCallback.Invoke(ServerClientId);
    return true;
}

bool NetworkManager::StartHost() { return Begin(true, true); }
bool NetworkManager::StartServer() { return Begin(true, false); }
bool NetworkManager::StartClient() { return Begin(false, true); }

void NetworkManager::Shutdown(bool discardMessageQueue) {
    if (!_listening || _shuttingDown) return;
    // Set before any callback runs, so a handler or despawn hook that calls Shutdown again returns
    // at once.
    _shuttingDown = true;
    OnPreShutdown.Invoke();
    // Must run before the objects despawn, because SendDeltas walks _spawned to find the last
    // changes.
    if (!discardMessageQueue) SendDeltas();
    // DespawnLocally erases from _spawned, so the loop needs its own list. No DESPAWN messages are
    // sent on this path.
    std::vector<NetworkObject*> objects;
    for (auto& [id, obj] : _spawned) objects.push_back(obj);
    for (NetworkObject* obj : objects) DespawnLocally(*obj, true);
    Cleanup();
}

// Returns the manager to a state from which Begin can run again. The registered templates stay, so
// a new session does not have to add them again.
void NetworkManager::Cleanup() {
    if (_transport) _transport->Shutdown();
    MainThread::RemovePoller(_poller);
    _poller = 0;
    _spawned.clear();
    _clients.clear();
    _deferred.clear();
    _listening = _isServer = _isClient = _connected = false;
    _shuttingDown = false;
}

void NetworkManager::Update() {
    if (!_listening || !_transport) return;
    auto events = _transport->Poll();
    for (auto& e : events) {
        // Handling an event can end the session, for example when a client loses its host; the
        // rest of the batch then belongs to a closed session and is dropped.
        if (!_listening) return;
        HandleEvent(e);
    }
    // A client waits for approval here, because its tick rate and server time are not settled
    // before that.
    if (!_listening || (!_isServer && !_connected)) return;
    int tick = ServerTime().Tick();
    // On the first run, or when the estimated time stepped back, this restarts the count so that
    // exactly one tick runs. At tick 100 with _lastTick at -1, _lastTick becomes 99 and the
    // difference is 1.
    if (_lastTick < 0 || tick < _lastTick) _lastTick = tick - 1;
    int ticks = std::min(tick - _lastTick, MAX_TICKS_PER_UPDATE);
    _lastTick = tick;
    // _listening is tested before each tick because a hook or handler in the previous one may have
    // shut the session down.
    for (int i = 0; i < ticks && _listening; ++i) RunTick();
}

// Skips the host's own entry, so callers can loop over _clients without a special case and the
// host does not receive its own messages.
void NetworkManager::SendToClient(uint64_t clientId, const BufferWriter& w, NetworkDelivery delivery) {
    if (_isServer && clientId == ServerClientId) return;
    _transport->Send(clientId, w.Bytes(), delivery);
}

// Must directly follow the kind byte in each message, since HandleMessage reads it before it looks
// at the kind. Without it, the following fields would be read eight bytes off.
void NetworkManager::WriteTimeSync(BufferWriter& w) const { w.WriteDouble(ServerTime().Time()); }

// Sends the complete list, not a change, so a receiver simply replaces what it had.
void NetworkManager::SendClientList() {
    BufferWriter w;
    w.WriteByte(CLIENT_LIST);
    WriteTimeSync(w);
    w.WriteArray(ConnectedClientsIds());
    for (auto& [id, c] : _clients) SendToClient(id, w);
}

void NetworkManager::HandleEvent(TransportEvent& e) {
    switch (e.kind) {
        case TransportEvent::Kind::Connect:
            if (_isServer) {
                // Added before the approval is written, so the newcomer finds its own id in the
                // list.
                _clients[e.clientId] = {e.clientId};
                BufferWriter w;
                w.WriteByte(APPROVED);
                WriteTimeSync(w);
                w.WriteUInt32(TickRate);
                w.WriteArray(ConnectedClientsIds());
                SendToClient(e.clientId, w);
                // Existing objects follow the approval, one message each and built for this
                // client, because read permissions can differ between clients.
                for (auto& [id, obj] : _spawned) {
                    BufferWriter s;
                    WriteSpawn(s, *obj, e.clientId);
                    SendToClient(e.clientId, s);
                }
                SendClientList();
                // Runs after the existing objects were sent. An object spawned by the handler
                // therefore reaches the newcomer once, through DoSpawn; a second spawn with the
                // same id would be rejected as invalid.
                OnClientConnectedCallback.Invoke(e.clientId);
            } else {
                BufferReader r(e.payload);
                // The connect payload carries the id this client goes by. The client does not
                // count as connected until APPROVED arrives.
                _localClientId = r.ReadUInt64();
            }
            break;
        case TransportEvent::Kind::Disconnect:
            if (_isServer && e.clientId != ServerClientId) {
                // A client that is not listed is ignored, so a repeated event does not call the
                // callback twice. Erasing it first also keeps the ownership messages below from
                // going to a peer that has left.
                if (!_clients.erase(e.clientId)) break;
                _clientCauses[e.clientId] = e.cause;
                // The leaver's objects pass to the server instead of being removed. The loop runs
                // over a copy because ownership hooks may spawn or despawn objects.
                for (auto& [id, obj] : std::map<uint64_t, NetworkObject*>(_spawned))
                    if (obj->OwnerClientId() == e.clientId) DoChangeOwnership(*obj, ServerClientId);
                SendClientList();
                OnClientDisconnectCallback.Invoke(e.clientId);
            } else {
                // The client lost its host, or the host its relay.
                if (!_isServer && _connected) OnClientDisconnectCallback.Invoke(_localClientId);
                Shutdown();
            }
            break;
        case TransportEvent::Kind::Data: {
            // Drops data from a peer that is not, or no longer, in the client list.
            if (_isServer && !_clients.count(e.clientId)) break;
            BufferReader r(e.payload);
            try {
                HandleMessage(e.clientId, r);
            } catch (const InvalidDataException& ex) {
                // The log level governs just the warning; the transport is told about the
                // malformed message either way.
                if (logLevel <= qm::LogLevel::Normal)
                    Debug::LogWarning(std::string("Dropped a malformed message from client ") +
                                      std::to_string(e.clientId) + ": " + ex.what());
                if (_transport) _transport->ReportMalformed(e.clientId);
            }
            break;
        }
    }
}

// Reads the header, updates a client's clock estimate, then handles the message by kind.
// InvalidDataException thrown from here is caught in HandleEvent, which drops the message and
// reports its sender.
void NetworkManager::HandleMessage(uint64_t sender, BufferReader& r) {
    uint8_t type = r.ReadByte();
    double time = r.ReadDouble();
    if (!_isServer) {
        // The server reads the time too, to step past it, but does not use it.
        _messageServerTime = time;
        if (type == APPROVED || type == TIME_SYNC) {
            // A late message only makes the estimate too low: the largest of
            // the last few is the best.
            double rtt = _transport->RoundTripTime(ServerClientId) / 1000.0;
            // With server time 12.00, a round trip of 0.10 s and local time 10.00, the sample is
            // 12.00 + 0.05 - 10.00 = 2.05. The same message arriving 0.03 s late gives 2.02, so
            // the larger one wins.
            _offsetSamples.push_back(time + rtt / 2 - LocalTime().Time());
            // Keeps the last eight samples, so an old high value expires and the estimate can also
            // fall.
            if (_offsetSamples.size() > 8) _offsetSamples.erase(_offsetSamples.begin());
            _serverOffset = *std::max_element(_offsetSamples.begin(), _offsetSamples.end());
        }
    }
    // Called before a branch changes any state, so a message with extra bytes has no effect on the
    // client list or the objects.
    auto expectEnd = [&] {
        if (r.Remaining() != 0) throw InvalidDataException("Message longer than its content.");
    };
    // A client accepts only the server's messages, the server only these two.
    if (_isServer && type != DELTA && type != RPC) throw InvalidDataException("Message kind not accepted from a client.");
    switch (type) {
        case APPROVED: {
            uint32_t rate = r.ReadUInt32();
            auto ids = r.ReadArray<uint64_t>();
            expectEnd();
            // A second approval is checked for form and then ignored, so the connected callback
            // does not run again.
            if (_connected) return;
            // A rate of zero keeps the local TickRate.
            TickRate = rate ? rate : TickRate;
            _clients.clear();
            for (uint64_t id : ids) _clients[id] = {id};
            _connected = true;
            OnClientConnectedCallback.Invoke(_localClientId);
            return;
        }
        case CLIENT_LIST: {
            auto ids = r.ReadArray<uint64_t>();
            expectEnd();
            _clients.clear();
            for (uint64_t id : ids) _clients[id] = {id};
            return;
        }
        // The clock was already updated above the switch; what remains is to check that nothing
        // follows the time.
        case TIME_SYNC: expectEnd(); return;
        case SPAWN: ReadSpawn(r); return;
        case DESPAWN: {
            uint64_t id = r.ReadUInt64();
            expectEnd();
            // The id can be unknown here, for example when ReadSpawn dropped the object for lack
            // of a template.
            if (NetworkObject* obj = FindSpawned(id)) DespawnLocally(*obj, true);
            return;
        }
        case OWNERSHIP: {
            uint64_t id = r.ReadUInt64();
            uint64_t owner = r.ReadUInt64();
            expectEnd();
            if (NetworkObject* obj = FindSpawned(id)) DoChangeOwnership(*obj, owner);
            return;
        }
        case DELTA: ReadDelta(sender, r); return;
        case RPC: ReadRpc(sender, r); return;
        default: throw InvalidDataException("Unknown message kind " + std::to_string(type));
    }
}

// The order matters: deferred calls and tick hooks run before SendDeltas, so variables they change
// go out in the same tick, and the flush comes after OnTick so its messages leave too.
void NetworkManager::RunTick() {
    // The list is moved out first. A deferred call that defers another adds it to the emptied
    // _deferred, where it waits for the next tick instead of growing the list being walked.
    auto deferred = std::move(_deferred);
    _deferred.clear();
    for (auto& d : deferred) d();
    // Walks a copy, since a tick hook may spawn or despawn objects and change _spawned.
    for (auto& [id, obj] : std::map<uint64_t, NetworkObject*>(_spawned))
        for (NetworkBehaviour* b : obj->ChildNetworkBehaviours())
            FrameLoop::Guard(b, [&] { b->OnNetworkTick(); });
    SendDeltas();
    // Sent unreliably because a lost sync is made good by the next one, while resending an old one
    // would bring a stale time.
    if (_isServer && ServerTime().Time() - _lastTimeSync >= timeSyncInterval) {
        _lastTimeSync = ServerTime().Time();
        BufferWriter w;
        w.WriteByte(TIME_SYNC);
        WriteTimeSync(w);
        for (auto& [id, c] : _clients) SendToClient(id, w, NetworkDelivery::Unreliable);
    }
    OnTick.Invoke();
    _transport->Flush();
}

// Writes an object's full state as one client may see it. The order of behaviours and variables is
// the only link to the receiver's copy, so ReadSpawn has to walk them in the same order.
void NetworkManager::WriteSpawn(BufferWriter& w, NetworkObject& obj, uint64_t forClient) {
    w.WriteByte(SPAWN);
    WriteTimeSync(w);
    w.WriteUInt64(obj._id);
    w.WriteString(obj.TemplateName());
    w.WriteUInt64(obj._owner);
    auto& behaviours = obj.ChildNetworkBehaviours();
    w.WriteInt32(static_cast<int32_t>(behaviours.size()));
    for (NetworkBehaviour* b : behaviours) {
        w.WriteInt32(static_cast<int32_t>(b->_variables.size()));
        for (NetworkVariableBase* v : b->_variables) {
            bool readable = v->CanClientRead(forClient);
            // A hidden variable still takes its flag byte, which keeps the positions aligned. A
            // readable one with a 4-byte value takes 9 bytes: flag, length and value.
            w.WriteBool(readable);
            if (!readable) continue;
            BufferWriter field;
            v->WriteField(field);
            w.WriteUInt32(static_cast<uint32_t>(field.Length()));
            w.WriteBytes(field.Bytes());
        }
    }
}

void NetworkManager::ReadSpawn(BufferReader& r) {
    uint64_t id = r.ReadUInt64();
    std::string name = r.ReadString();
    uint64_t owner = r.ReadUInt64();
    // Each behaviour takes at least the 4 bytes of its variable count, so 5 behaviours need at
    // least 20 bytes left.
    int32_t behaviourCount = r.ReadCount(4, "behaviour count");
    if (FindSpawned(id)) throw InvalidDataException("Spawn of an object that exists.");
    auto it = _templates.find(name);
    // A missing template is a local setup matter, so it is logged and does not count as a
    // malformed message.
    if (it == _templates.end()) {
        Debug::LogError("No network template named " + name + "; its spawn was dropped.");
        return;
    }
    GameObject* copy = Instantiate(it->second);
    NetworkObject* obj = copy->GetComponent<NetworkObject>();
    obj->SetTemplateName(name);
    // From here a copy exists in the scene. If any later check throws, the catch destroys it so no
    // half-filled object remains, then passes the exception on to HandleEvent.
    try {
        auto& behaviours = obj->ChildNetworkBehaviours();
        // Values are matched by position, so the template here must have as many behaviours as the
        // server's object.
        if (static_cast<size_t>(behaviourCount) != behaviours.size())
            throw InvalidDataException("Spawn with " + std::to_string(behaviourCount) + " behaviours for a template of " +
                                       std::to_string(behaviours.size()));
        for (NetworkBehaviour* b : behaviours) {
            // Must come before _variables is counted, and before values are read into it.
            b->EnsureInitialized();
            // One byte is the least a variable takes, namely the flag of a hidden one.
            int32_t varCount = r.ReadCount(1, "variable count");
            if (static_cast<size_t>(varCount) != b->_variables.size())
                throw InvalidDataException("Spawn with a different variable count.");
            for (NetworkVariableBase* v : b->_variables) {
                // A variable this client may not read keeps the value it has in the template.
                if (!r.ReadBool()) continue;
                uint32_t len = r.ReadUInt32();
                // The field gets its own reader over just its bytes, so a variable cannot read
                // into the next one, and leftover bytes show a mismatch.
                BufferReader field(r.ReadBytes(len));
                v->ReadField(field);
                if (field.Remaining() != 0) throw InvalidDataException("Variable field longer than its value.");
            }
        }
        if (r.Remaining() != 0) throw InvalidDataException("Spawn message longer than its content.");
    } catch (...) {
        Object::DestroyImmediate(copy);
        throw;
    }
    // Registered after all values are in, so OnNetworkSpawn sees the server's state.
    SpawnLocally(*obj, id, owner);
}

// Shared by server and client. Id, owner and the _spawned entry are set before any hook runs, so
// the hooks can already use the object as a spawned one.
void NetworkManager::SpawnLocally(NetworkObject& obj, uint64_t id, uint64_t owner) {
    obj._id = id;
    obj._owner = owner;
    obj._spawned = true;
    _spawned[id] = &obj;
    for (NetworkBehaviour* b : obj.ChildNetworkBehaviours()) {
        b->EnsureInitialized();
        // Clears the flags before the hooks in the second loop, so what OnNetworkSpawn changes is
        // still marked as dirty for the next delta.
        for (NetworkVariableBase* v : b->_variables) v->ResetDirty();
    }
    for (NetworkBehaviour* b : obj.ChildNetworkBehaviours()) FrameLoop::Guard(b, [&] { b->OnNetworkSpawn(); });
}

// The hooks run while the object still counts as spawned. The flag is cleared before Destroy, so a
// following ObjectDestroyed returns early and sends no second DESPAWN.
void NetworkManager::DespawnLocally(NetworkObject& obj, bool destroy) {
    if (!obj._spawned) return;
    for (NetworkBehaviour* b : obj.ChildNetworkBehaviours()) FrameLoop::Guard(b, [&] { b->OnNetworkDespawn(); });
    obj._spawned = false;
    _spawned.erase(obj._id);
    if (destroy) Object::Destroy(obj.gameObject());
}

// Covers an object that is destroyed without being despawned first. The server tells the clients,
// and false is passed because the object is already being destroyed.
void NetworkManager::ObjectDestroyed(NetworkObject& obj) {
    if (!obj._spawned) return;
    if (_isServer) {
        BufferWriter w;
        w.WriteByte(DESPAWN);
        WriteTimeSync(w);
        w.WriteUInt64(obj._id);
        for (auto& [id, c] : _clients) SendToClient(id, w);
    }
    DespawnLocally(obj, false);
}

void NetworkManager::DoSpawn(NetworkObject& obj, uint64_t owner) {
    if (!_isServer || !_listening) throw InvalidOperationException("Only the server can spawn objects.");
    if (obj._spawned) throw InvalidOperationException("The object is already spawned.");
    if (obj.TemplateName().empty()) obj.SetTemplateName(obj.gameObject()->name());
    // Just a warning, because the server already has the object; a client without the template
    // logs an error and drops the spawn.
    if (!_templates.count(obj.TemplateName()))
        Debug::LogWarning("Spawning " + obj.TemplateName() + ", which is no registered network template");
    // Comes before the messages because it assigns the id they carry, and because values set in
    // OnNetworkSpawn are then part of them.
    SpawnLocally(obj, _nextObjectId++, owner);
    for (auto& [id, c] : _clients) {
        if (id == ServerClientId) continue;
        BufferWriter w;
        WriteSpawn(w, obj, id);
        SendToClient(id, w);
    }
}

// The destroy flag concerns the server's own object; clients destroy their copies in either case.
// An object that is not spawned is left alone without an error.
void NetworkManager::DoDespawn(NetworkObject& obj, bool destroy) {
    if (!_isServer) throw InvalidOperationException("Only the server can despawn objects.");
    if (!obj._spawned) return;
    BufferWriter w;
    w.WriteByte(DESPAWN);
    WriteTimeSync(w);
    w.WriteUInt64(obj._id);
    for (auto& [id, c] : _clients) SendToClient(id, w);
    DespawnLocally(obj, destroy);
}

// Runs on the server to make and announce a change, and on clients to apply an announced one.
// Setting the same owner again does nothing, so the hooks fire on real changes.
void NetworkManager::DoChangeOwnership(NetworkObject& obj, uint64_t owner) {
    uint64_t previous = obj._owner;
    if (previous == owner) return;
    if (_isServer) {
        BufferWriter w;
        w.WriteByte(OWNERSHIP);
        WriteTimeSync(w);
        w.WriteUInt64(obj._id);
        w.WriteUInt64(owner);
        for (auto& [id, c] : _clients) SendToClient(id, w);
    }
    // Set before the hooks, so both of them see the new owner. As previous and owner differ, at
    // most one of the two hooks runs on a given peer.
    obj._owner = owner;
    for (NetworkBehaviour* b : obj.ChildNetworkBehaviours()) {
        if (previous == _localClientId) FrameLoop::Guard(b, [&] { b->OnLostOwnership(); });
        if (owner == _localClientId) FrameLoop::Guard(b, [&] { b->OnGainedOwnership(); });
    }
}

void NetworkManager::SendDeltas() {
    if (!_listening) return;
    // One message per peer and tick, holding every changed variable it may read.
    struct Batch {
        BufferWriter entries;
        int32_t count = 0;
    };
    std::map<uint64_t, Batch> batches;
    for (auto& [objectId, obj] : _spawned) {
        for (NetworkBehaviour* b : obj->ChildNetworkBehaviours()) {
            for (size_t vi = 0; vi < b->_variables.size(); ++vi) {
                NetworkVariableBase* v = b->_variables[vi];
                // A change below the threshold stays dirty and is looked at again next tick, so
                // small changes can add up until they are sent.
                if (!v->IsDirty() || !v->ExceedsDirtinessThreshold()) continue;
                // A client may send just owner-written variables of objects it owns; the server
                // sends all dirty ones that the receiver can read.
                bool mine = !_isServer && v->WritePerm == NetworkVariableWritePermission::Owner &&
                            obj->OwnerClientId() == _localClientId;
                if (!_isServer && !mine) {
                    // A local change the client has no right to send is unmarked, otherwise it
                    // would be examined again each tick.
                    v->ResetDirty();
                    continue;
                }
                // Encoded once and then copied into the batch of each receiver.
                BufferWriter delta;
                v->WriteDelta(delta);
                auto append = [&](Batch& batch) {
                    // This entry header is 8 + 2 + 2 + 4 = 16 bytes, the minimum size that
                    // ReadDelta checks its count against.
                    batch.entries.WriteUInt64(objectId);
                    batch.entries.WriteUInt16(b->_index);
                    batch.entries.WriteUInt16(static_cast<uint16_t>(vi));
                    batch.entries.WriteUInt32(static_cast<uint32_t>(delta.Length()));
                    batch.entries.WriteBytes(delta.Bytes());
                    ++batch.count;
                };
                if (_isServer) {
                    for (auto& [id, c] : _clients) {
                        if (id == ServerClientId || !v->CanClientRead(id)) continue;
                        // The owner wrote an owner-written value itself.
                        if (v->WritePerm == NetworkVariableWritePermission::Owner && id == obj->OwnerClientId()) continue;
                        // The map creates a batch on first use, so a peer with no changes to read
                        // gets no message.
                        append(batches[id]);
                    }
                } else {
                    append(batches[ServerClientId]);
                }
                // Cleared even if no client could read the value. A client that joins later gets
                // the full value from WriteSpawn.
                v->ResetDirty();
            }
        }
    }
    // The count precedes the entries on the wire but is known only now, which is why the entries
    // were gathered in a separate buffer.
    for (auto& [id, batch] : batches) {
        BufferWriter w;
        w.WriteByte(DELTA);
        WriteTimeSync(w);
        w.WriteInt32(batch.count);
        w.WriteBytes(batch.entries.Bytes());
        _transport->Send(id, w.Bytes(), NetworkDelivery::Reliable);
    }
}

void NetworkManager::ReadDelta(uint64_t sender, BufferReader& r) {
    // Each entry: object id, behaviour index, variable index, length, bytes.
    int32_t count = r.ReadCount(16, "delta count");
    for (int32_t i = 0; i < count; ++i) {
        uint64_t objectId = r.ReadUInt64();
        uint16_t behaviourIndex = r.ReadUInt16();
        uint16_t varIndex = r.ReadUInt16();
        uint32_t len = r.ReadUInt32();
        // The bytes are taken before the object is looked up, so skipping an entry leaves the
        // reader at the start of the next one.
        auto bytes = r.ReadBytes(len);
        NetworkObject* obj = FindSpawned(objectId);
        if (!obj) continue;  // despawned meanwhile
        NetworkBehaviour* b = obj->GetNetworkBehaviourAtOrderIndex(behaviourIndex);
        if (!b || varIndex >= b->_variables.size()) throw InvalidDataException("Delta for an unknown variable.");
        NetworkVariableBase* v = b->_variables[varIndex];
        // Clients apply what the server sends without this test. On the server a refused entry is
        // skipped and the rest of the message still counts.
        if (_isServer && !v->CanClientWrite(sender)) {
            Debug::LogWarning("Client " + std::to_string(sender) + " may not write " + v->Name() + "; its change was refused");
            continue;
        }
        BufferReader delta(bytes);
        v->ReadDelta(delta, _isServer);
        if (delta.Remaining() != 0) throw InvalidDataException("Variable delta longer than its value.");
    }
    if (r.Remaining() != 0) throw InvalidDataException("Delta message longer than its content.");
}

// Turns a target into peer ids at the moment of sending. With a server that is not a host and
// clients 1 and 2, Everyone gives the server, 1 and 2; ClientsAndHost gives 1 and 2; NotMe called
// on client 1 gives the server and 2.
std::vector<uint64_t> NetworkManager::ResolveTarget(const BaseRpcTarget& target, const NetworkBehaviour& behaviour) const {
    std::vector<uint64_t> clients = ConnectedClientsIds();
    std::vector<uint64_t> withServer = clients;
    // A host is already in the client list, while a server without a local client is not and has
    // to be added.
    if (std::find(withServer.begin(), withServer.end(), ServerClientId) == withServer.end())
        withServer.insert(withServer.begin(), ServerClientId);
    auto except = [](std::vector<uint64_t> ids, const std::vector<uint64_t>& out) {
        std::erase_if(ids, [&](uint64_t id) { return std::find(out.begin(), out.end(), id) != out.end(); });
        return ids;
    };
    uint64_t owner = behaviour.OwnerClientId();
    switch (target.Kind()) {
        case SendTo::Owner: return {owner};
        case SendTo::NotOwner: return except(withServer, {owner});
        case SendTo::Server:
        case SendTo::Authority: return {ServerClientId};
        case SendTo::NotServer:
        case SendTo::NotAuthority: return except(clients, {ServerClientId});
        case SendTo::Me: return {_localClientId};
        case SendTo::NotMe: return except(withServer, {_localClientId});
        case SendTo::Everyone: return withServer;
        case SendTo::ClientsAndHost: return clients;
        case SendTo::Single:
        // Ids named by the caller are not checked here; the server drops unknown ones when it
        // sends or forwards.
        case SendTo::Group: return target.Ids();
        case SendTo::Not: return except(withServer, target.Ids());
    }
    return {};
}

// Splits the targets into this peer and the others. The server sends to each remote target itself;
// a client sends one message to the server with the target list, and ReadRpc there passes it on.
// The local call runs last. A call without a target goes to Everyone.
void NetworkManager::SendRpc(NetworkBehaviour& behaviour, const std::string& name, const RpcParams& params,
                             const std::vector<uint8_t>& payload) {
    if (!behaviour.IsSpawned()) throw InvalidOperationException("Remote calls need a spawned object.");
    if (!behaviour._rpcs.count(name)) throw ArgumentException("No remote call named " + name, "name");
    const BaseRpcTarget& target = params.Send.Target ? *params.Send.Target : *rpcTarget.Everyone;
    std::vector<uint64_t> targets = Unique(ResolveTarget(target, behaviour));
    // Removes this peer from the list, so its call runs directly instead of over the network.
    bool local = std::erase(targets, _localClientId) > 0;
    if (!targets.empty()) {
        BufferWriter w;
        w.WriteByte(RPC);
        WriteTimeSync(w);
        w.WriteUInt64(behaviour.NetworkObjectId());
        w.WriteUInt16(behaviour._index);
        w.WriteString(name);
        w.WriteUInt64(_localClientId);
        if (_isServer) {
            // Clients do not use the target list, but the field must be present because ReadRpc
            // reads the same layout on both sides.
            w.WriteArray(std::vector<uint64_t>{});
            w.WriteUInt32(static_cast<uint32_t>(payload.size()));
            w.WriteBytes(payload);
            for (uint64_t id : targets)
                if (_clients.count(id)) SendToClient(id, w);
        } else {
            w.WriteArray(targets);
            w.WriteUInt32(static_cast<uint32_t>(payload.size()));
            w.WriteBytes(payload);
            _transport->Send(ServerClientId, w.Bytes(), NetworkDelivery::Reliable);
        }
    }
    if (local) {
        if (params.Send.DeferMode == LocalDeferMode::Defer) {
            // The call runs in a later tick, so it holds a Ref, tested before use, and its own
            // copies of name and payload.
            Ref<NetworkBehaviour> ref(&behaviour);
            uint64_t me = _localClientId;
            _deferred.push_back([this, ref, name, payload, me] {
                if (ref) InvokeRpc(*ref.Get(), name, me, payload, {});
            });
        } else {
            InvokeRpc(behaviour, name, _localClientId, payload, {});
        }
    }
}

// Runs the handler on a reader limited to the payload. An exception other than
// InvalidDataException is logged against the behaviour and goes no further, so one failing handler
// does not stop the message loop.
void NetworkManager::InvokeRpc(NetworkBehaviour& behaviour, const std::string& name, uint64_t sender,
                               std::span<const uint8_t> payload, std::vector<uint64_t>) {
    auto it = behaviour._rpcs.find(name);
    if (it == behaviour._rpcs.end()) return;
    BufferReader r(payload);
    RpcParams params;
    params.Receive.SenderClientId = sender;
    try {
        it->second.handler(r, params);
    } catch (const InvalidDataException&) {
        throw;  // a bad payload counts against its sender
    } catch (const std::exception& e) {
        Debug::LogException(e, &behaviour);
    }
}

// Reads the whole message before acting on it. A missing object is ignored, as it may just have
// despawned, while an unknown behaviour or call name counts as malformed.
void NetworkManager::ReadRpc(uint64_t sender, BufferReader& r) {
    uint64_t objectId = r.ReadUInt64();
    uint16_t behaviourIndex = r.ReadUInt16();
    std::string name = r.ReadString();
    uint64_t claimedSender = r.ReadUInt64();
    auto targets = r.ReadArray<uint64_t>();
    uint32_t len = r.ReadUInt32();
    auto payload = r.ReadBytes(len);
    if (r.Remaining() != 0) throw InvalidDataException("Remote call longer than its content.");
    NetworkObject* obj = FindSpawned(objectId);
    if (!obj) return;
    NetworkBehaviour* b = obj->GetNetworkBehaviourAtOrderIndex(behaviourIndex);
    if (!b) throw InvalidDataException("Remote call for an unknown behaviour.");
    auto rpc = b->_rpcs.find(name);
    if (rpc == b->_rpcs.end()) throw InvalidDataException("Unknown remote call " + name);
    if (!_isServer) {
        // The server names the original sender.
        InvokeRpc(*b, name, claimedSender, payload, {});
        return;
    }
    // Checked on the server alone, which client calls to other peers pass through, so a refused
    // call is neither forwarded nor run.
    if (rpc->second.requireOwnership && sender != obj->OwnerClientId()) {
        Debug::LogWarning("Client " + std::to_string(sender) + " called " + name + " on an object it does not own; refused");
        return;
    }
    std::vector<uint64_t> forward;
    bool local = false;
    // Sorts the targets into the server itself and connected clients; ids that match neither are
    // dropped.
    for (uint64_t id : Unique(targets)) {
        if (id == ServerClientId) local = true;
        else if (_clients.count(id)) forward.push_back(id);
    }
    if (!forward.empty()) {
        BufferWriter w;
        w.WriteByte(RPC);
        WriteTimeSync(w);
        w.WriteUInt64(objectId);
        w.WriteUInt16(behaviourIndex);
        w.WriteString(name);
        // Uses the id the transport gave for the sender, not the one claimed in the message, so
        // receivers see who really called.
        w.WriteUInt64(sender);
        w.WriteArray(std::vector<uint64_t>{});
        w.WriteUInt32(len);
        w.WriteBytes(payload);
        for (uint64_t id : forward) SendToClient(id, w);
    }
    // Runs after forwarding, so a handler that rejects the payload here does not keep the call
    // from the other targets.
    if (local) InvokeRpc(*b, name, sender, payload, {});
}

}  // namespace qm
