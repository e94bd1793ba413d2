/*
 * Builds remote-call parameters from the networking manager's rpcTarget, looking the manager up
 * again on each call. Standard targets are returned as they stand there, while the player
 * overloads reduce behaviours to owner client ids and ask for a Temp target.
 */
#include "network/session/SendTarget.h"

#include "engine/base/Exceptions.h"
#include "engine/netcode/NetworkManager.h"
#include "engine/netcode/NetworkObject.h"

namespace qm {

namespace {
// Every target below goes through this check, so a call made before the manager exists throws
// instead of dereferencing null.
NetworkManager& Manager() {
    NetworkManager* nm = NetworkManager::Singleton();
    if (!nm) throw InvalidOperationException("NetworkManager does not exist!");
    return *nm;
}
}  // namespace

RpcParams SendTarget::Owner() { return Manager().rpcTarget.Owner; }
RpcParams SendTarget::NotOwner() { return Manager().rpcTarget.NotOwner; }
RpcParams SendTarget::Server() { return Manager().rpcTarget.Server; }
RpcParams SendTarget::NotServer() { return Manager().rpcTarget.NotServer; }
RpcParams SendTarget::Me() { return Manager().rpcTarget.Me; }
RpcParams SendTarget::NotMe() { return Manager().rpcTarget.NotMe; }
RpcParams SendTarget::Everyone() { return Manager().rpcTarget.Everyone; }
RpcParams SendTarget::ClientsAndHost() { return Manager().rpcTarget.ClientsAndHost; }
RpcParams SendTarget::Authority() { return Manager().rpcTarget.Authority; }
RpcParams SendTarget::NotAuthority() { return Manager().rpcTarget.NotAuthority; }

// Addresses the client that owns the object, so two objects with one owner give the same target.
RpcParams SendTarget::Player(const NetworkBehaviour& player) { return Player(player.OwnerClientId()); }
RpcParams SendTarget::Player(uint64_t clientID) { return Manager().rpcTarget.Single(clientID, RpcTargetUse::Temp); }

RpcParams SendTarget::Players(std::span<NetworkBehaviour* const> players) {
    return Manager().rpcTarget.Group(GetIDs(players), RpcTargetUse::Temp);
}
RpcParams SendTarget::Players(std::span<const uint64_t> playerIDs) {
    // The ids are copied into a fresh container for the call; the caller's span is only read here.
    return Manager().rpcTarget.Group({playerIDs.begin(), playerIDs.end()}, RpcTargetUse::Temp);
}
RpcParams SendTarget::EveryoneExcept(std::span<NetworkBehaviour* const> players) {
    return Manager().rpcTarget.Not(GetIDs(players), RpcTargetUse::Temp);
}
RpcParams SendTarget::EveryoneExcept(std::span<const uint64_t> playerIDs) {
    return Manager().rpcTarget.Not({playerIDs.begin(), playerIDs.end()}, RpcTargetUse::Temp);
}

std::vector<uint64_t> SendTarget::GetIDs(std::span<NetworkBehaviour* const> players) {
    std::vector<uint64_t> ids;
    ids.reserve(players.size());
    for (NetworkBehaviour* p : players) {
        // One null entry fails the whole call, so no target is built from part of the list.
        if (!p) throw ArgumentNullException("players");
        ids.push_back(p->OwnerClientId());
    }
    return ids;
}

}  // namespace qm
