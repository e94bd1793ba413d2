// The other process of the loopback tests: a client of the test's host.
//   network_peer <port> [forge|leave]
// It prints what it sees, one line each, and acts on what it sees:
//   connected <id> | spawn <object> owner <owner> | value <v> | list <kind> <index> <value>
//   call <text> | time <server time estimate> <clock> | shutdown <cause>
//   anim speed <v> | anim steps <n> | anim wave
// When it owns a spawned counter it writes ownerValue = 7 and calls "Call"
// on several targets; with "forge", once the animator's speed arrived, it
// sends animator parameters itself (the host drives the animator and must
// refuse them); with "forge", once the host's last call (argument 26)
// arrived, it sends a delta for the host-only variable (which the host must
// refuse) and then three malformed messages; with "leave" it shuts its
// networking down as soon as it is connected.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "NetTestTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/netcode/NetworkAnimator.h"
#include "engine/netcode/NetworkManager.h"
#include "engine/netcode/Task.h"
#include "engine/reflect/Module.h"

using namespace qm;

namespace {
void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    RegisterLinkedModules();
    RegisterTypes<TestCounter>();
    bool forge = argc > 2 && std::string(argv[2]) == "forge";
    bool leave = argc > 2 && std::string(argv[2]) == "leave";
    EngineTestHost host;
    NetworkManager nm;
    nm.Transport()->SetConnectionData("127.0.0.1", static_cast<uint16_t>(std::atoi(argv[1])));
    nm.Transport()->timeoutMs = 1500;
    nm.AddNetworkPrefab(MakeCounterTemplate());
    bool done = false;
    nm.OnClientConnectedCallback.Subscribe([&](uint64_t id) { Say("connected " + std::to_string(id)); });
    nm.OnPreShutdown.Subscribe([&] {
        Say(std::string("shutdown ") + DisconnectCauseName(nm.Transport()->GetDisconnectCause()));
        done = true;
    });
    if (!nm.StartClient()) return 3;
    TestCounter* counter = nullptr;
    float lastSpeed = 0;
    int lastSteps = 0;
    bool waved = false, forgedAnimator = false;
    double lastTime = 0;
    double until = MainThread::Now() + 20;
    while (!done && MainThread::Now() < until) {
        host.Step(1, 0.005f);
        MainThread::Pump();
        if (leave && nm.IsConnectedClient()) nm.Shutdown();
        if (!counter) {
            for (auto& [id, obj] : nm.SpawnedObjects()) {
                counter = obj->GetComponent<TestCounter>();
                Say("spawn " + std::to_string(id) + " owner " + std::to_string(obj->OwnerClientId()));
                Say("value " + std::to_string(counter->value.Value()));
                counter->value.OnValueChanged.Subscribe([](int32_t, int32_t v) { Say("value " + std::to_string(v)); });
                counter->items.OnListChanged.Subscribe([](const NetworkListEvent<int32_t>& e) {
                    Say("list " + std::to_string(static_cast<int>(e.Type)) + " " + std::to_string(e.Index) + " " +
                        std::to_string(e.Value));
                });
                if (obj->IsOwner()) {
                    counter->ownerValue.SetValue(7);
                    auto call = [&](std::shared_ptr<BaseRpcTarget> target, int32_t arg) {
                        counter->SendRpc("Call", RpcParams(std::move(target)), [arg](BufferWriter& w) { w.WriteInt32(arg); });
                    };
                    call(nm.rpcTarget.Server, 1);
                    call(nm.rpcTarget.Everyone, 2);
                    call(nm.rpcTarget.NotMe, 3);
                    call(nm.rpcTarget.Me, 4);
                    call(nm.rpcTarget.Owner, 5);
                    call(nm.rpcTarget.NotServer, 6);
                    counter->SendRpc("OwnerOnly", RpcParams(nm.rpcTarget.Server));
                }
                break;
            }
        } else {
            Animator* a = counter->gameObject()->GetComponent<Animator>();
            if (a->GetFloat("Speed") != lastSpeed) {
                lastSpeed = a->GetFloat("Speed");
                char line[64];
                std::snprintf(line, sizeof line, "anim speed %g", lastSpeed);
                Say(line);
            }
            if (a->GetInteger("Steps") != lastSteps) {
                lastSteps = a->GetInteger("Steps");
                Say("anim steps " + std::to_string(lastSteps));
            }
            if (!waved && a->GetBool("Wave")) {
                waved = true;
                Say("anim wave");
            }
            if (forge && !forgedAnimator && lastSpeed != 0) {
                forgedAnimator = true;
                auto* na = counter->gameObject()->GetComponent<NetworkAnimator>();
                na->SendRpc("AnimatorParameters", RpcParams(nm.rpcTarget.NotMe), [](BufferWriter& w) {
                    w.WriteInt32(1);
                    w.WriteInt32(Animator::StringToHash("Speed"));
                    w.WriteByte(static_cast<uint8_t>(AnimatorControllerParameterType::Float));
                    w.WriteFloat(9);
                });
            }
            bool last = false;
            for (size_t i = 0; i < counter->calls.size(); ++i) {
                Say("call " + counter->calls[i]);
                last = last || counter->calls[i] == "Call from 0 26";
            }
            counter->calls.clear();
            if (last && forge) {
                BufferWriter w;  // a delta for the host-only "value"
                w.WriteByte(7);
                w.WriteDouble(0);
                w.WriteInt32(1);
                w.WriteUInt64(counter->NetworkObjectId());
                w.WriteUInt16(0);
                w.WriteUInt16(0);
                w.WriteUInt32(4);
                w.WriteInt32(666);
                nm.Transport()->Send(0, w.Bytes(), NetworkDelivery::Reliable);
                uint8_t junk[] = {7, 1, 2};
                for (int i = 0; i < 3; ++i) nm.Transport()->Send(0, junk, NetworkDelivery::Reliable);
            }
        }
        if (nm.IsConnectedClient() && MainThread::Now() - lastTime > 0.25) {
            lastTime = MainThread::Now();
            char line[96];
            std::snprintf(line, sizeof line, "time %.6f %.6f", nm.ServerTime().Time(), MainThread::Now());
            Say(line);
        }
    }
    return 0;
}
