#pragma once
// The networking manager: one per process (Singleton while it exists). It
// starts as host, server or client on its transport, pumps the transport
// and runs the fixed network tick from MainThread::Pump (the frame loop),
// keeps server time, the connected clients, the spawned objects and the
// templates they are made from, replicates variables and routes remote
// calls.
//
// Every message from a peer is checked before it acts: the sender must be a
// connected client (the host, on a client), objects, behaviours, variables
// and calls must exist, a client may write only variables with Owner write
// permission on objects it owns, and the message must be read to its last
// byte. A message that fails is dropped; repeated, the connection closes.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/netcode/EngineTransport.h"
#include "engine/netcode/NetworkBuffer.h"
#include "engine/netcode/NetworkTypes.h"

namespace qm {

class GameObject;
class NetworkObject;
class NetworkBehaviour;

enum class LogLevel : int32_t { Developer = 0, Normal = 1, Error = 2, Nothing = 3 };

struct NetworkClient {
    uint64_t ClientId = 0;
};

// The standard remote-call targets and the factories for the others.
class RpcTarget {
public:
    RpcTarget();
    std::shared_ptr<BaseRpcTarget> Owner, NotOwner, Server, NotServer, Me, NotMe, Everyone, ClientsAndHost,
        Authority, NotAuthority;
    std::shared_ptr<BaseRpcTarget> Single(uint64_t clientId, RpcTargetUse use) const;
    std::shared_ptr<BaseRpcTarget> Group(std::vector<uint64_t> clientIds, RpcTargetUse use) const;
    std::shared_ptr<BaseRpcTarget> Not(std::vector<uint64_t> excludedClientIds, RpcTargetUse use) const;
};

class NetworkManager {
public:
    static constexpr uint64_t ServerClientId = 0;

    NetworkManager();
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    // The live manager, or null.
    static NetworkManager* Singleton() { return _singleton; }

    qm::LogLevel logLevel = qm::LogLevel::Normal;
    uint32_t TickRate = 30;
    // Seconds between the server's time messages.
    double timeSyncInterval = 1.0;

    EngineTransport* Transport() const { return _transport.get(); }
    void SetTransport(std::unique_ptr<EngineTransport> transport);

    bool StartHost();
    bool StartServer();
    bool StartClient();
    // Raises OnPreShutdown, despawns everything, sends what is queued (unless
    // discarded) and closes the transport. Safe to call from its own notices.
    void Shutdown(bool discardMessageQueue = false);

    bool IsServer() const { return _isServer; }
    bool IsClient() const { return _isClient; }
    bool IsHost() const { return _isServer && _isClient; }
    bool IsListening() const { return _listening; }
    bool IsConnectedClient() const { return _isClient && _connected; }
    bool ShutdownInProgress() const { return _shuttingDown; }
    uint64_t LocalClientId() const { return _localClientId; }

    // Server only: ends a client's connection (it sees ClosedByRemote).
    void DisconnectClient(uint64_t clientId);
    // Server only: why a client's connection ended (Disconnected when it left).
    DisconnectCause ClientDisconnectCause(uint64_t clientId) const;

    // The server's clients by id (a client knows the ids the server told it).
    const std::map<uint64_t, NetworkClient>& ConnectedClients() const { return _clients; }
    std::vector<uint64_t> ConnectedClientsIds() const;

    NetworkTime LocalTime() const;
    NetworkTime ServerTime() const;
    // The server time the message being read was sent at.
    double CurrentMessageServerTime() const { return _messageServerTime; }

    qm::RpcTarget rpcTarget;

    EngineEvent<> OnPreShutdown;
    EngineEvent<> OnServerStarted;
    EngineEvent<uint64_t> OnClientConnectedCallback;
    EngineEvent<uint64_t> OnClientDisconnectCallback;
    EngineEvent<> OnTick;

    // Templates the clients make their copies from, by name.
    void AddNetworkPrefab(GameObject* templateObject);
    std::map<uint64_t, NetworkObject*>& SpawnedObjects() { return _spawned; }
    NetworkObject* FindSpawned(uint64_t id) const;

    // One pump: the transport's events, then the ticks that are due.
    void Update();

    // Seam for tests: the clock the network time runs on.
    std::function<double()> clock;

    // The ids a target resolves to, from `sender` about `behaviour`'s object.
    std::vector<uint64_t> ResolveTarget(const BaseRpcTarget& target, const NetworkBehaviour& behaviour) const;

private:
    friend class NetworkObject;
    friend class NetworkBehaviour;
    enum Msg : uint8_t {
        APPROVED = 1, CLIENT_LIST = 2, TIME_SYNC = 3, SPAWN = 4, DESPAWN = 5, OWNERSHIP = 6, DELTA = 7, RPC = 8,
    };

    bool Begin(bool server, bool client);
    double Clock() const;
    void HandleEvent(TransportEvent& e);
    void HandleMessage(uint64_t sender, BufferReader& r);
    void RunTick();
    void SendToClient(uint64_t clientId, const BufferWriter& w, NetworkDelivery delivery = NetworkDelivery::Reliable);
    void SendClientList();
    void WriteTimeSync(BufferWriter& w) const;
    void WriteSpawn(BufferWriter& w, NetworkObject& obj, uint64_t forClient);
    void ReadSpawn(BufferReader& r);
    void SpawnLocally(NetworkObject& obj, uint64_t id, uint64_t owner);
    void DespawnLocally(NetworkObject& obj, bool destroy);
    void ObjectDestroyed(NetworkObject& obj);
    void SendDeltas();
    void ReadDelta(uint64_t sender, BufferReader& r);
    void SendRpc(NetworkBehaviour& behaviour, const std::string& name, const RpcParams& params,
                 const std::vector<uint8_t>& payload);
    void InvokeRpc(NetworkBehaviour& behaviour, const std::string& name, uint64_t sender,
                   std::span<const uint8_t> payload, std::vector<uint64_t> targets);
    void ReadRpc(uint64_t sender, BufferReader& r);
    void DoSpawn(NetworkObject& obj, uint64_t owner);
    void DoDespawn(NetworkObject& obj, bool destroy);
    void DoChangeOwnership(NetworkObject& obj, uint64_t owner);
    void Cleanup();

    static inline NetworkManager* _singleton = nullptr;
    std::unique_ptr<EngineTransport> _transport;
    bool _isServer = false, _isClient = false, _listening = false, _connected = false, _shuttingDown = false;
    uint64_t _localClientId = 0;
    std::map<uint64_t, NetworkClient> _clients;
    std::map<uint64_t, DisconnectCause> _clientCauses;
    std::map<uint64_t, NetworkObject*> _spawned;
    std::map<std::string, GameObject*> _templates;
    uint64_t _nextObjectId = 1;
    double _startClock = 0;
    double _serverOffset = 0;  // server time - local time, on a client
    std::vector<double> _offsetSamples;
    double _messageServerTime = 0;
    int _lastTick = -1;
    double _lastTimeSync = -1e9;
    uint64_t _poller = 0;
    std::vector<std::function<void()>> _deferred;
};

}  // namespace qm
