/*
 * Mirrors an Animator across peers through two remote calls, one for parameter values and one for
 * triggers. InitializeVariables registers the handlers; after that the authority's network tick
 * compares the Animator with the values last sent and sends the differences, while triggers go out
 * at once from SetTrigger and ResetTrigger. Receivers parse a whole message, check who sent it,
 * then write to their own Animator. The handlers and the senders must keep the same field order.
 */
#include "engine/netcode/NetworkAnimator.h"

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/netcode/NetworkManager.h"

namespace qm {

QM_REGISTER(NetworkAnimator) { t.Name("NetworkAnimator"); }

namespace {
constexpr const char* PARAMETERS_RPC = "AnimatorParameters";
constexpr const char* TRIGGER_RPC = "AnimatorTrigger";

// Squeezes each parameter kind into one float so a single wire format serves them all: a Bool
// becomes 1 or 0, and an Int is converted, which is exact up to 2^24 in magnitude.
float ValueOf(const Animator& a, const AnimatorControllerParameter& p) {
    switch (p.type) {
        case AnimatorControllerParameterType::Int: return static_cast<float>(a.GetInteger(p.nameHash()));
        case AnimatorControllerParameterType::Bool: return a.GetBool(p.nameHash()) ? 1.0f : 0.0f;
        default: return a.GetFloat(p.nameHash());
    }
}
}  // namespace

// Looks the Animator up on first use and caches it, hence the const_cast. While none is found the
// result is null and the next call searches again, so callers check for null.
Animator* NetworkAnimator::GetAnimator() const {
    if (!_animator) const_cast<NetworkAnimator*>(this)->_animator = gameObject()->GetComponent<Animator>();
    return _animator.Get();
}

// False when there is no manager or the object is not spawned, so neither ticks nor incoming calls
// treat an offline object as the driver.
bool NetworkAnimator::IsAuthority() {
    NetworkManager* nm = NetworkManager::Singleton();
    if (!nm || !IsSpawned()) return false;
    return OnIsServerAuthoritative() ? nm->IsServer() : IsOwner();
}

// Compares the sender with the one peer allowed to drive this object, which depends on
// OnIsServerAuthoritative. A mismatch is logged and refused, not thrown, so the message does not
// count as malformed.
bool NetworkAnimator::FromAuthority(const RpcParams& params) {
    uint64_t authority = OnIsServerAuthoritative() ? NetworkManager::ServerClientId : OwnerClientId();
    if (params.Receive.SenderClientId == authority) return true;
    Debug::LogWarning("Animator state from client " + std::to_string(params.Receive.SenderClientId) +
                      ", which does not drive it, was refused");
    return false;
}

void NetworkAnimator::InitializeVariables() {
    NetworkBehaviour::InitializeVariables();
    RegisterRpc(PARAMETERS_RPC, [this](BufferReader& r, const RpcParams& params) {
        // Nine bytes per entry: a 4-byte hash, a 1-byte kind and a 4-byte float. A count of 3
        // therefore needs at least 27 bytes left.
        int32_t n = r.ReadCount(9, "parameter count");
        // Entries are collected first and applied later, so a message that runs short throws
        // before the Animator is touched.
        std::vector<std::tuple<int32_t, AnimatorControllerParameterType, float>> values;
        for (int32_t i = 0; i < n; ++i) {
            int32_t hash = r.ReadInt32();
            auto type = static_cast<AnimatorControllerParameterType>(r.ReadByte());
            values.emplace_back(hash, type, r.ReadFloat());
        }
        if (r.Remaining() != 0) throw InvalidDataException("Animator parameters longer than their content.");
        // The authority also ignores calls that pass the sender check, because its own Animator is
        // the source of the values.
        if (!FromAuthority(params) || IsAuthority()) return;
        Animator* a = GetAnimator();
        if (!a) return;
        for (auto& [hash, type, value] : values) {
            switch (type) {
                case AnimatorControllerParameterType::Int: a->SetInteger(hash, Mathf::SaturateToInt(value)); break;
                case AnimatorControllerParameterType::Bool: a->SetBool(hash, value != 0.0f); break;
                case AnimatorControllerParameterType::Float: a->SetFloat(hash, value); break;
                default: throw InvalidDataException("Unknown animator parameter kind.");
            }
        }
    });
    RegisterRpc(TRIGGER_RPC, [this](BufferReader& r, const RpcParams& params) {
        int32_t hash = r.ReadInt32();
        bool set = r.ReadBool();
        if (r.Remaining() != 0) throw InvalidDataException("Animator trigger longer than its content.");
        if (!FromAuthority(params) || IsAuthority()) return;
        if (Animator* a = GetAnimator()) {
            if (set) a->SetTrigger(hash);
            else a->ResetTrigger(hash);
        }
    });
}

void NetworkAnimator::SendParameters(bool all) {
    Animator* a = GetAnimator();
    if (!a) return;
    std::vector<std::tuple<int32_t, AnimatorControllerParameterType, float>> changed;
    for (const auto& p : a->parameters()) {
        // Triggers are momentary and travel by their own call, so they are not compared as values
        // here.
        if (p.type == AnimatorControllerParameterType::Trigger) continue;
        float value = ValueOf(*a, p);
        auto it = _sent.find(p.nameHash());
        // A parameter not yet in _sent is sent even when all is false, so the first tick sends the
        // complete set. Later, a float going from 0.5 to 0.5 is skipped and one going from 0.5 to
        // 0.6 is sent.
        if (!all && it != _sent.end() && it->second.value == value) continue;
        _sent[p.nameHash()] = {p.type, value};
        changed.emplace_back(p.nameHash(), p.type, value);
    }
    if (changed.empty()) return;
    SendRpc(PARAMETERS_RPC, GetNetworkManager()->rpcTarget.NotMe, [&](BufferWriter& w) {
        w.WriteInt32(static_cast<int32_t>(changed.size()));
        for (auto& [hash, type, value] : changed) {
            w.WriteInt32(hash);
            w.WriteByte(static_cast<uint8_t>(type));
            w.WriteFloat(value);
        }
    });
}

void NetworkAnimator::OnNetworkTick() {
    if (!IsAuthority()) return;
    size_t clients = GetNetworkManager()->ConnectedClients().size();
    // A higher client count than at the previous tick means someone joined and lacks the earlier
    // values, so everything is resent. _knownClients also follows the count down, so going 3, 2, 3
    // triggers a resend at the second 3.
    bool joined = clients > _knownClients;
    _knownClients = clients;
    SendParameters(joined);
}

void NetworkAnimator::SendTrigger(int32_t hash, bool set) {
    if (!IsAuthority()) throw InvalidOperationException("Only the animator's authority can set its triggers.");
    SendRpc(TRIGGER_RPC, GetNetworkManager()->rpcTarget.NotMe, [&](BufferWriter& w) {
        w.WriteInt32(hash);
        w.WriteBool(set);
    });
}

// Sets the trigger on the local Animator directly, because the remote call targets NotMe and does
// not come back here. Peers receive the hash of the name, not the text.
void NetworkAnimator::SetTrigger(std::string_view name) {
    if (Animator* a = GetAnimator()) a->SetTrigger(name);
    SendTrigger(Animator::StringToHash(name), true);
}

void NetworkAnimator::ResetTrigger(std::string_view name) {
    if (Animator* a = GetAnimator()) a->ResetTrigger(name);
    SendTrigger(Animator::StringToHash(name), false);
}

}  // namespace qm
