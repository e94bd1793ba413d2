#pragma once
// Small value types of the networking layer: network time, references to
// networked objects and behaviours, replication permissions, remote-call
// targets and parameters.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/netcode/NetworkBuffer.h"

namespace qm {

class NetworkObject;
class NetworkBehaviour;

// A point in network time: seconds, seen in ticks of `tickRate` per second.
class NetworkTime {
public:
    NetworkTime() = default;
    NetworkTime(uint32_t tickRate, double timeSeconds) : _tickRate(tickRate ? tickRate : 1), _time(timeSeconds) {}
    NetworkTime(uint32_t tickRate, int tick, double tickOffset)
        : NetworkTime(tickRate, (tick + tickOffset) / (tickRate ? tickRate : 1)) {}

    uint32_t TickRate() const { return _tickRate; }
    double Time() const { return _time; }
    float TimeAsFloat() const { return static_cast<float>(_time); }
    // The whole ticks passed, and the ticks with the fraction of the current one.
    int Tick() const { return static_cast<int>(std::floor(TickWithPartial())); }
    double TickWithPartial() const { return _time * _tickRate; }
    // The time of the current tick's start.
    double FixedTime() const { return static_cast<double>(Tick()) / _tickRate; }
    NetworkTime TimeTicksAgo(int ticks) const { return NetworkTime(_tickRate, _time - static_cast<double>(ticks) / _tickRate); }

private:
    uint32_t _tickRate = 30;
    double _time = 0;
};

enum class NetworkVariableReadPermission : uint8_t { Everyone = 0, Owner = 1 };
enum class NetworkVariableWritePermission : uint8_t { Server = 0, Owner = 1 };

// A networked object by id; 0 is no object. Resolves against the running
// networking manager's spawned objects.
struct NetworkObjectReference {
    static constexpr size_t NETWORK_MIN_SIZE = 8;
    uint64_t NetworkObjectId = 0;

    NetworkObjectReference() = default;
    explicit NetworkObjectReference(const NetworkObject* obj);
    bool TryGet(NetworkObject*& out) const;
    bool operator==(const NetworkObjectReference&) const = default;

    void NetworkWrite(BufferWriter& w) const { w.WriteUInt64(NetworkObjectId); }
    static NetworkObjectReference NetworkRead(BufferReader& r) {
        NetworkObjectReference ref;
        ref.NetworkObjectId = r.ReadUInt64();
        return ref;
    }
};

// A networked behaviour: its object's id and its position among the
// object's networked behaviours. An empty reference has object id 0.
struct NetworkBehaviourReference {
    static constexpr size_t NETWORK_MIN_SIZE = 10;
    uint64_t NetworkObjectId = 0;
    uint16_t BehaviourId = 0;

    NetworkBehaviourReference() = default;
    explicit NetworkBehaviourReference(const NetworkBehaviour* behaviour);
    // False when this peer has no such object or behaviour.
    bool TryGet(NetworkBehaviour*& out) const;
    // Also false when the behaviour is not a T.
    template <class T>
    bool TryGet(T*& out) const {
        NetworkBehaviour* b = nullptr;
        out = TryGet(b) ? dynamic_cast<T*>(b) : nullptr;
        return out != nullptr;
    }
    bool operator==(const NetworkBehaviourReference&) const = default;

    void NetworkWrite(BufferWriter& w) const {
        w.WriteUInt64(NetworkObjectId);
        w.WriteUInt16(BehaviourId);
    }
    static NetworkBehaviourReference NetworkRead(BufferReader& r) {
        NetworkBehaviourReference ref;
        ref.NetworkObjectId = r.ReadUInt64();
        ref.BehaviourId = r.ReadUInt16();
        return ref;
    }
};

// Who a remote call goes to.
enum class SendTo : uint8_t {
    Owner, NotOwner, Server, NotServer, Me, NotMe, Everyone, ClientsAndHost, Authority, NotAuthority,
    Single, Group, Not,
};
// Temp targets are made for one send; persistent ones may be kept.
enum class RpcTargetUse : uint8_t { Temp = 0, Persistent = 1 };

class BaseRpcTarget {
public:
    BaseRpcTarget(SendTo kind, std::vector<uint64_t> ids = {}, RpcTargetUse use = RpcTargetUse::Persistent)
        : _kind(kind), _ids(std::move(ids)), _use(use) {}
    SendTo Kind() const { return _kind; }
    // The ids of Single, Group and Not targets.
    const std::vector<uint64_t>& Ids() const { return _ids; }
    RpcTargetUse Use() const { return _use; }

private:
    SendTo _kind;
    std::vector<uint64_t> _ids;
    RpcTargetUse _use;
};

// Default: a call that reaches this peer too runs at once; Defer: at the next tick.
enum class LocalDeferMode : uint8_t { Default = 0, Defer = 1, SendImmediate = 2 };

struct RpcSendParams {
    std::shared_ptr<BaseRpcTarget> Target;
    qm::LocalDeferMode DeferMode = qm::LocalDeferMode::Default;
};
struct RpcReceiveParams {
    uint64_t SenderClientId = 0;
};
struct RpcParams {
    RpcSendParams Send;
    RpcReceiveParams Receive;
    RpcParams() = default;
    RpcParams(std::shared_ptr<BaseRpcTarget> target) { Send.Target = std::move(target); }  // NOLINT
    RpcParams(RpcSendParams send) : Send(std::move(send)) {}                              // NOLINT
};

}  // namespace qm
