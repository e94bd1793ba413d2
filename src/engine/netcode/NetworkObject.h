#pragma once
// Networked objects and behaviours. A NetworkObject component makes its
// scene object networked: the server spawns it (the clients make their copy
// from the registered template of the same name), it has an id and an owner
// client, and its NetworkBehaviours, in component order, are addressed by
// their index. A behaviour registers its replicated variables by name in
// InitializeVariables and its remote calls with RegisterRpc.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ScriptBehaviour.h"
#include "engine/netcode/NetworkBuffer.h"
#include "engine/netcode/NetworkTypes.h"
#include "engine/netcode/NetworkVariable.h"

namespace qm {

class NetworkManager;

class NetworkObject : public ScriptBehaviour {
    QM_OBJECT(NetworkObject, ScriptBehaviour)
public:
    uint64_t NetworkObjectId() const { return _id; }
    uint64_t OwnerClientId() const { return _owner; }
    bool IsSpawned() const { return _spawned; }
    bool IsOwner() const;
    bool IsOwnedByServer() const { return _owner == 0; }
    // The template name the clients make their copy from (the object's name
    // when none was set).
    const std::string& TemplateName() const { return _templateName; }
    void SetTemplateName(std::string name) { _templateName = std::move(name); }

    // Server only.
    void Spawn() { SpawnWithOwnership(0); }
    void SpawnWithOwnership(uint64_t clientId);
    void Despawn(bool destroy = true);
    void ChangeOwnership(uint64_t clientId);

    // The object's networked behaviours in component order.
    const std::vector<NetworkBehaviour*>& ChildNetworkBehaviours();
    NetworkBehaviour* GetNetworkBehaviourAtOrderIndex(uint16_t index);

protected:
    void OnDestroy() override;

private:
    friend class NetworkManager;
    uint64_t _id = 0;
    uint64_t _owner = 0;
    bool _spawned = false;
    std::string _templateName;
    std::vector<NetworkBehaviour*> _behaviours;
    bool _behavioursFound = false;
};

class NetworkBehaviour : public ScriptBehaviour {
    QM_OBJECT(NetworkBehaviour, ScriptBehaviour)
public:
    using RpcHandler = std::function<void(BufferReader& payload, const RpcParams& params)>;

    NetworkObject* GetNetworkObject() const;
    NetworkManager* GetNetworkManager() const;
    uint16_t NetworkBehaviourId() const { return _index; }
    uint64_t NetworkObjectId() const;
    uint64_t OwnerClientId() const;
    bool IsSpawned() const;
    bool IsOwner() const;
    bool IsServer() const;
    bool IsClient() const;
    bool IsHost() const;
    bool IsOwnedByServer() const { return OwnerClientId() == 0; }

    virtual void OnNetworkSpawn() {}
    virtual void OnNetworkDespawn() {}
    virtual void OnGainedOwnership() {}
    virtual void OnLostOwnership() {}
    // At every network tick while spawned.
    virtual void OnNetworkTick() {}

    // Registers this class's variables; each class calls its base's first.
    virtual void InitializeVariables() {}
    // The class's own name, for logs.
    virtual const char* GetNetworkBehaviourTypeName() const { return "NetworkBehaviour"; }

    // Sends a remote call of a registered name with a payload written by `write`.
    void SendRpc(const std::string& name, const RpcParams& params, const std::function<void(BufferWriter&)>& write = {});

    const std::vector<NetworkVariableBase*>& Variables() const { return _variables; }

protected:
    // A missing variable is refused.
    void RegisterVariable(const std::string& name, NetworkVariableBase* variable);
    // `requireOwnership`: only the owner may call it from a client.
    void RegisterRpc(const std::string& name, RpcHandler handler, bool requireOwnership = false);
    void OnDestroy() override;

private:
    friend class NetworkManager;
    friend class NetworkObject;
    struct Rpc {
        RpcHandler handler;
        bool requireOwnership;
    };
    void EnsureInitialized();
    NetworkObject* _object = nullptr;
    uint16_t _index = 0;
    bool _initialized = false;
    std::vector<NetworkVariableBase*> _variables;
    std::map<std::string, Rpc> _rpcs;
};

}  // namespace qm
