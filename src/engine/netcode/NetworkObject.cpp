/*
 * Spawn, despawn and ownership requests on an object are passed from here to the live
 * NetworkManager, which does the work and holds the table of spawned objects. Behaviours find
 * their object lazily, and their order index is given out when the object first lists them. Their
 * id, owner and spawned queries then read through that object, and variable permissions build on
 * the same owner id. References carry only ids and are looked up again at each TryGet. Setup runs
 * from object lookup through variable registration to variable initialization.
 */
#include "engine/netcode/NetworkObject.h"

#include "engine/core/GameObject.h"
#include "engine/netcode/NetworkManager.h"

namespace qm {

QM_REGISTER(NetworkObject) {
    t.Name("NetworkObject").PrivateField<&NetworkObject::_templateName>("templateName", SerializeField{});
}
QM_REGISTER(NetworkBehaviour) { t.Name("NetworkBehaviour"); }

bool NetworkObject::IsOwner() const {
    NetworkManager* nm = NetworkManager::Singleton();
    return nm && _owner == nm->LocalClientId();
}

void NetworkObject::SpawnWithOwnership(uint64_t clientId) {
    NetworkManager* nm = NetworkManager::Singleton();
    if (!nm) throw InvalidOperationException("No NetworkManager to spawn with.");
    nm->DoSpawn(*this, clientId);
}

void NetworkObject::Despawn(bool destroy) {
    NetworkManager* nm = NetworkManager::Singleton();
    if (!nm) throw InvalidOperationException("No NetworkManager to despawn with.");
    nm->DoDespawn(*this, destroy);
}

// Role and spawn state are checked here, before the manager is called; spawning and despawning
// check only that a manager exists.
void NetworkObject::ChangeOwnership(uint64_t clientId) {
    NetworkManager* nm = NetworkManager::Singleton();
    if (!nm || !nm->IsServer()) throw InvalidOperationException("Only the server can change ownership.");
    if (!_spawned) throw InvalidOperationException("The object is not spawned.");
    nm->DoChangeOwnership(*this, clientId);
}

const std::vector<NetworkBehaviour*>& NetworkObject::ChildNetworkBehaviours() {
    // The list is built once and then reused, so a behaviour added after the first call is not in
    // it and gets no index from here. The index is the position in GetComponents order: the third
    // behaviour gets 2.
    if (!_behavioursFound) {
        _behavioursFound = true;
        _behaviours = gameObject()->GetComponents<NetworkBehaviour>();
        for (size_t i = 0; i < _behaviours.size(); ++i) {
            _behaviours[i]->_object = this;
            _behaviours[i]->_index = static_cast<uint16_t>(i);
        }
    }
    return _behaviours;
}

NetworkBehaviour* NetworkObject::GetNetworkBehaviourAtOrderIndex(uint16_t index) {
    auto& list = ChildNetworkBehaviours();
    return index < list.size() ? list[index] : nullptr;
}

// The manager's table holds raw pointers, so it has to hear of every destruction, including one
// that did not begin with Despawn.
void NetworkObject::OnDestroy() {
    if (NetworkManager* nm = NetworkManager::Singleton()) nm->ObjectDestroyed(*this);
}

NetworkObject* NetworkBehaviour::GetNetworkObject() const {
    if (!_object) {
        auto* self = const_cast<NetworkBehaviour*>(this);
        if (NetworkObject* no = gameObject()->GetComponent<NetworkObject>()) {
            // Listing the behaviours also sets their _object and _index, so finding the object
            // through any one of them numbers them all. While no NetworkObject is found, _object
            // stays null and the next call searches again.
            no->ChildNetworkBehaviours();
            self->_object = no;
        }
    }
    return _object;
}

NetworkManager* NetworkBehaviour::GetNetworkManager() const { return NetworkManager::Singleton(); }

uint64_t NetworkBehaviour::NetworkObjectId() const {
    NetworkObject* no = GetNetworkObject();
    return no ? no->NetworkObjectId() : 0;
}
uint64_t NetworkBehaviour::OwnerClientId() const {
    NetworkObject* no = GetNetworkObject();
    // 0 is also ServerClientId, so this result alone does not tell a missing object from one the
    // server owns.
    return no ? no->OwnerClientId() : 0;
}
bool NetworkBehaviour::IsSpawned() const {
    NetworkObject* no = GetNetworkObject();
    return no && no->IsSpawned();
}
bool NetworkBehaviour::IsOwner() const {
    NetworkObject* no = GetNetworkObject();
    return no && no->IsOwner();
}
bool NetworkBehaviour::IsServer() const {
    NetworkManager* nm = NetworkManager::Singleton();
    return nm && nm->IsServer();
}
bool NetworkBehaviour::IsClient() const {
    NetworkManager* nm = NetworkManager::Singleton();
    return nm && nm->IsClient();
}
bool NetworkBehaviour::IsHost() const {
    NetworkManager* nm = NetworkManager::Singleton();
    return nm && nm->IsHost();
}

void NetworkBehaviour::RegisterVariable(const std::string& name, NetworkVariableBase* variable) {
    if (!variable) throw ArgumentNullException(name, "NetworkVariable is not initialized: " + name);
    variable->SetName(name);
    _variables.push_back(variable);
}

void NetworkBehaviour::RegisterRpc(const std::string& name, RpcHandler handler, bool requireOwnership) {
    // Registering a name again replaces the earlier handler and its ownership rule.
    _rpcs[name] = {std::move(handler), requireOwnership};
}

void NetworkBehaviour::EnsureInitialized() {
    if (_initialized) return;
    // Set before the work so that a nested call returns at once instead of registering the
    // variables twice.
    _initialized = true;
    GetNetworkObject();
    InitializeVariables();
    for (NetworkVariableBase* v : _variables) v->Initialize(this);
}

void NetworkBehaviour::SendRpc(const std::string& name, const RpcParams& params,
                               const std::function<void(BufferWriter&)>& write) {
    NetworkManager* nm = NetworkManager::Singleton();
    if (!nm || !nm->IsListening()) throw InvalidOperationException("Remote calls need a running NetworkManager.");
    BufferWriter payload;
    if (write) write(payload);
    nm->SendRpc(*this, name, params, payload.Bytes());
}

void NetworkBehaviour::OnDestroy() {
    for (NetworkVariableBase* v : _variables) v->Dispose();
}

bool NetworkVariableBase::CanClientRead(uint64_t clientId) const {
    if (ReadPerm == NetworkVariableReadPermission::Everyone) return true;
    // With owner 3, clients 0 and 3 may read and client 5 may not.
    return clientId == NetworkManager::ServerClientId || (_behaviour && clientId == _behaviour->OwnerClientId());
}

bool NetworkVariableBase::CanClientWrite(uint64_t clientId) const {
    if (WritePerm == NetworkVariableWritePermission::Server) return clientId == NetworkManager::ServerClientId;
    // Owner permission shuts out the server too unless it is the owner: with owner 3, client 0
    // gets false.
    return _behaviour && clientId == _behaviour->OwnerClientId();
}

bool NetworkVariableBase::CanWrite() const {
    NetworkManager* nm = NetworkManager::Singleton();
    // Until the session runs and the object is spawned, local code may write freely, whatever the
    // permission.
    if (!nm || !nm->IsListening() || !_behaviour || !_behaviour->IsSpawned()) return true;
    if (WritePerm == NetworkVariableWritePermission::Server) return nm->IsServer();
    return _behaviour->IsOwner();
}

NetworkObjectReference::NetworkObjectReference(const NetworkObject* obj) : NetworkObjectId(obj ? obj->NetworkObjectId() : 0) {}

bool NetworkObjectReference::TryGet(NetworkObject*& out) const {
    NetworkManager* nm = NetworkManager::Singleton();
    // Id 0 means no object, as spawned ids are counted from 1.
    out = nm && NetworkObjectId ? nm->FindSpawned(NetworkObjectId) : nullptr;
    return out != nullptr;
}

NetworkBehaviourReference::NetworkBehaviourReference(const NetworkBehaviour* b) {
    if (!b) return;
    NetworkObjectId = b->NetworkObjectId();
    BehaviourId = b->NetworkBehaviourId();
}

bool NetworkBehaviourReference::TryGet(NetworkBehaviour*& out) const {
    out = nullptr;
    NetworkObject* obj = nullptr;
    NetworkObjectReference o;
    o.NetworkObjectId = NetworkObjectId;
    if (!o.TryGet(obj)) return false;
    // An index past the end of the object's list gives null, so TryGet fails even though the
    // object was found.
    out = obj->GetNetworkBehaviourAtOrderIndex(BehaviourId);
    return out != nullptr;
}

}  // namespace qm
