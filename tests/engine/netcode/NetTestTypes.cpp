#include "NetTestTypes.h"

namespace qm {

QM_REGISTER(TestCounter) { t.Name("TestCounter"); }

void TestCounter::InitializeVariables() {
    NetworkBehaviour::InitializeVariables();
    RegisterVariable("value", &value);
    RegisterVariable("items", &items);
    RegisterVariable("ownerValue", &ownerValue);
    RegisterRpc("Call", [this](BufferReader& r, const RpcParams& p) {
        int32_t arg = r.ReadInt32();
        calls.push_back("Call from " + std::to_string(p.Receive.SenderClientId) + " " + std::to_string(arg));
    });
    RegisterRpc("OwnerOnly", [this](BufferReader&, const RpcParams& p) {
        calls.push_back("OwnerOnly from " + std::to_string(p.Receive.SenderClientId));
    }, true);
}

GameObject* MakeCounterTemplate() {
    GameObject* t = GameObject::CreateTemplate("Counter");
    t->AddComponent<NetworkObject>();
    t->AddComponent<TestCounter>();
    return t;
}

}  // namespace qm
