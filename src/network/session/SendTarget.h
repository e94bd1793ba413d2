#pragma once
// One-line remote-call parameters: the networking manager's standard
// targets, read afresh each time, and temporary targets for given players.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/netcode/NetworkTypes.h"

namespace qm {

class SendTarget {
public:
    static RpcParams Owner();
    static RpcParams NotOwner();
    static RpcParams Server();
    static RpcParams NotServer();
    static RpcParams Me();
    static RpcParams NotMe();
    static RpcParams Everyone();
    static RpcParams ClientsAndHost();
    static RpcParams Authority();
    static RpcParams NotAuthority();
    static RpcParams LocalPlayer() { return Me(); }
    static RpcParams GetParams(std::shared_ptr<BaseRpcTarget> target) { return RpcParams(std::move(target)); }

    static RpcParams Player(const NetworkBehaviour& player);
    static RpcParams Player(uint64_t clientID);
    static RpcParams Players(std::span<NetworkBehaviour* const> players);
    static RpcParams Players(std::span<const uint64_t> playerIDs);
    static RpcParams EveryoneExcept(std::span<NetworkBehaviour* const> players);
    static RpcParams EveryoneExcept(std::span<const uint64_t> playerIDs);

    // The players' owner client ids in order, repeats kept.
    static std::vector<uint64_t> GetIDs(std::span<NetworkBehaviour* const> players);
};

}  // namespace qm
