#pragma once
// Replicates an Animator's parameters and triggers. The authority (the
// server, or the owner when OnIsServerAuthoritative answers false) sends the
// parameters that changed at each network tick, all of them when a client
// joins, and each trigger as it is set; the others apply what the authority
// sends and refuse it from anyone else.
#include <map>

#include "engine/anim/Animator.h"
#include "engine/netcode/NetworkObject.h"

namespace qm {

class NetworkAnimator : public NetworkBehaviour {
    QM_OBJECT(NetworkAnimator, NetworkBehaviour)
public:
    Animator* GetAnimator() const;
    void SetAnimator(Animator* animator) { _animator = animator; }

    // On the authority: sets the trigger here and on every peer.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Whether the server drives the animation (else the owner does).
    virtual bool OnIsServerAuthoritative() { return true; }
    bool IsAuthority();

    const char* GetNetworkBehaviourTypeName() const override { return "NetworkAnimator"; }
    void InitializeVariables() override;
    void OnNetworkTick() override;

private:
    struct Sent {
        AnimatorControllerParameterType type;
        float value;
    };
    void SendParameters(bool all);
    void SendTrigger(int32_t hash, bool set);
    bool FromAuthority(const RpcParams& params);
    Ref<Animator> _animator;
    std::map<int32_t, Sent> _sent;
    size_t _knownClients = 0;
};

}  // namespace qm
