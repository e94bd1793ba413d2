/*
 * Registers the synced values and remote calls of the behaviour that both ends of the loopback
 * tests run, and builds the object template that carries it. A received call does nothing but
 * append a line to calls, so a test can compare who called and in what order.
 */
#include "NetTestTypes.h"

#include "engine/anim/Animator.h"
#include "engine/netcode/NetworkAnimator.h"
#include "engine/core/ScriptableObject.h"

namespace qm {

QM_REGISTER(TestCounter) { t.Name("TestCounter"); }

void TestCounter::InitializeVariables() {
    NetworkBehaviour::InitializeVariables();
    RegisterVariable("value", &value);
    RegisterVariable("items", &items);
    RegisterVariable("ownerValue", &ownerValue);
    RegisterRpc("Call", [this](BufferReader& r, const RpcParams& p) {
        // The caller must have written one int32 as the payload; argument 5 from client 1 is
        // logged as "Call from 1 5".
        int32_t arg = r.ReadInt32();
        calls.push_back("Call from " + std::to_string(p.Receive.SenderClientId) + " " + std::to_string(arg));
    });
    RegisterRpc("OwnerOnly", [this](BufferReader&, const RpcParams& p) {
        // Reads no payload, so the entry stops after the sender id.
        calls.push_back("OwnerOnly from " + std::to_string(p.Receive.SenderClientId));
    }, true);
}

AnimatorController* MakeTestAnimatorController() {
    auto* c = ScriptableObject::CreateInstance<AnimatorController>();
    c->parameters = {{"Speed", AnimatorControllerParameterType::Float, 0, 0, false},
                     {"Steps", AnimatorControllerParameterType::Int, 0, 0, false},
                     {"Grounded", AnimatorControllerParameterType::Bool, 0, 0, false},
                     {"Wave", AnimatorControllerParameterType::Trigger, 0, 0, false}};
    return c;
}

GameObject* MakeCounterTemplate() {
    GameObject* t = GameObject::CreateTemplate("Counter");
    t->AddComponent<NetworkObject>();
    t->AddComponent<TestCounter>();
    t->AddComponent<Animator>()->SetRuntimeAnimatorController(MakeTestAnimatorController());
    t->AddComponent<NetworkAnimator>();
    return t;
}

}  // namespace qm
