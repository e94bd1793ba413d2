// The other player of the two-process session tests.
//   session_peer <services port> <local|relay> <join code> <visit|stay>
// It joins the session by code and prints, one line each:
//   joined | value <v> | left <reason> | failed <operation>
// When it owns a spawned dancer it sets the dancer's Speed to 3 (its owner
// drives it) and prints "dancing".
// visit: when the counter reads 2 it leaves, joins the first listed session
// again by id, and then stays until it is made to leave.
// stay: stays until it is made to leave.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DancerTemplate.h"
#include "NetTestTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/netcode/NetworkManager.h"
#include "engine/netcode/OnlineServices.h"
#include "engine/netcode/Task.h"
#include "engine/reflect/Module.h"
#include "network/session/SessionManager.h"

using namespace qm;

namespace {
void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

struct Peer {
    EngineTestHost host;
    NetworkManager nm;
    SessionManager sm;
    int left = 0;
    Ref<TestCounter> counter;
    int lastValue = -1;
    bool danced = false;

    void Step() {
        host.Step(1, 0.005f);
        MainThread::Pump();
        if (!counter || !counter->IsSpawned()) {
            counter = nullptr;
            for (auto& [id, obj] : nm.SpawnedObjects()) counter = obj->GetComponent<TestCounter>();
            if (!counter) lastValue = -1;
        }
        if (!danced)
            for (auto& [id, obj] : nm.SpawnedObjects())
                if (obj->IsOwner() && obj->GetComponent<OwnerNetworkAnimator>()) {
                    obj->GetComponent<Animator>()->SetFloat("Speed", 3);
                    danced = true;
                    Say("dancing");
                }
        if (counter && counter->value.Value() != lastValue) {
            lastValue = counter->value.Value();
            Say("value " + std::to_string(lastValue));
        }
    }
    template <class T>
    bool Wait(const Task<T>& task) {
        double until = MainThread::Now() + 10;
        while (!task.IsCompleted() && MainThread::Now() < until) Step();
        return task.IsCompleted();
    }
};
}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    RegisterLinkedModules();
    RegisterTypes<TestCounter>();
    std::string mode = argv[4];
    Peer p;
    OnlineServices::SetEndpoint({"127.0.0.1", static_cast<uint16_t>(std::atoi(argv[1]))});
    SessionManager::probeAddress = "127.0.0.1";
    p.sm.listenAddress = "127.0.0.1";
    if (std::string(argv[2]) == "relay") p.nm.SetTransport(std::make_unique<RelayTransport>());
    else p.nm.SetTransport(std::make_unique<LocalNetworkTransport>());
    p.nm.Transport()->timeoutMs = 1500;
    p.nm.AddNetworkPrefab(MakeCounterTemplate());
    p.nm.AddNetworkPrefab(MakeDancerTemplate());
    p.sm.OnJoinedSession.Subscribe([] { Say("joined"); });
    p.sm.OnLeftSession.Subscribe([&](LeftSessionReason r) {
        ++p.left;
        Say(std::string("left ") + LeftSessionReasonName(r));
    });
    ValueDictionary player;
    player.Add("Name", "Peer");
    auto init = p.sm.Initialize();
    if (!p.Wait(init) || !init.Result()) {
        Say("failed initialize");
        return 1;
    }
    auto join = p.sm.JoinSession(std::string(argv[3]), &player);
    if (!p.Wait(join) || !join.Result()) {
        Say("failed join");
        return 1;
    }
    double until = MainThread::Now() + 30;
    bool visited = mode != "visit";
    while (MainThread::Now() < until) {
        p.Step();
        if (!visited && p.lastValue == 2) {
            visited = true;
            auto leave = p.sm.LeaveSession();
            if (!p.Wait(leave) || !leave.Result()) Say("failed leave");
            while (p.left == 0 && MainThread::Now() < until) p.Step();
            auto query = p.sm.QueryAvailableSessions();
            if (!p.Wait(query) || !query.Result() || p.sm.AvailableSessions()->empty()) {
                Say("failed query");
                return 1;
            }
            auto again = p.sm.JoinSession(&p.sm.AvailableSessions()->front(), &player);
            if (!p.Wait(again) || !again.Result()) Say("failed rejoin");
            continue;
        }
        if (visited && p.left > (mode == "visit" ? 1 : 0)) break;
    }
    for (int i = 0; i < 50; ++i) p.Step();  // the leave request goes out
    return 0;
}
