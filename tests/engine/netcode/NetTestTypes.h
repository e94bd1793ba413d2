#pragma once
// The networked behaviour both sides of the loopback tests share, and the
// template its objects are made from.
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/netcode/NetworkObject.h"

namespace qm {

class TestCounter : public NetworkBehaviour {
    QM_OBJECT(TestCounter, NetworkBehaviour)
public:
    NetworkVariable<int32_t> value{0};
    NetworkList<int32_t> items;
    NetworkVariable<int32_t> ownerValue{0, NetworkVariableReadPermission::Everyone, NetworkVariableWritePermission::Owner};
    // Remote calls received here: "<name> from <sender> <argument>".
    std::vector<std::string> calls;

    void InitializeVariables() override;
    const char* GetNetworkBehaviourTypeName() const override { return "TestCounter"; }
};

// Parameters Speed (float), Steps (int), Grounded (bool) and Wave (trigger).
AnimatorController* MakeTestAnimatorController();

// A template object "Counter" with a NetworkObject, a TestCounter, an
// Animator and a NetworkAnimator (server-driven).
GameObject* MakeCounterTemplate();

}  // namespace qm
