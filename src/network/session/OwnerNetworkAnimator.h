#pragma once
// A networked animator driven by its owning client; the others follow.
#include "engine/netcode/NetworkAnimator.h"

namespace qm {

class OwnerNetworkAnimator : public NetworkAnimator {
    QM_OBJECT(OwnerNetworkAnimator, NetworkAnimator)
public:
    bool OnIsServerAuthoritative() override { return false; }
    const char* GetNetworkBehaviourTypeName() const override { return "OwnerNetworkAnimator"; }
};

}  // namespace qm
