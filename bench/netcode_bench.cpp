// A host replicating 100 float variables that all change every network tick
// to 3 clients on loopback: CPU time of the host's tick and the bytes the
// clients receive per second at 30 ticks a second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/netcode/NetworkManager.h"
#include "engine/netcode/NetworkObject.h"
#include "engine/netcode/Task.h"

namespace qm {

// Times the update of a host whose one spawned object carries an array of NetworkVariables, while
// bare EngineTransport clients poll and count payload bytes. The clients have to be connected
// before the object is spawned. Then each iteration changes the values, moves a hand-driven clock
// on by one tick and updates the host. The clients are drained with the timer paused, so their
// work stays out of the measured time but still feeds the byte counters.
class BenchReplicated : public NetworkBehaviour {
    QM_OBJECT(BenchReplicated, NetworkBehaviour)
public:
    static constexpr int COUNT = 100;
    NetworkVariable<float> values[COUNT];
    void InitializeVariables() override {
        NetworkBehaviour::InitializeVariables();
        for (int i = 0; i < COUNT; ++i) RegisterVariable("v" + std::to_string(i), &values[i]);
    }
};
QM_REGISTER(BenchReplicated) { t.Name("BenchReplicated"); }

namespace {

void BM_HostReplicates100VariablesTo3Clients(benchmark::State& state) {
    EngineTestHost engine;
    double now = 0;
    NetworkManager host;
    // The host reads this variable instead of real time, so a tick falls due when the loop below
    // adds to it, however fast the machine is.
    host.clock = [&] { return now; };
    // Port 0 lets the system pick a free port. The clients ask BoundPort for the real one.
    host.Transport()->SetConnectionData("127.0.0.1", 0);
    if (!host.StartHost()) throw std::runtime_error("host did not start");
    std::vector<std::unique_ptr<EngineTransport>> clients;
    for (int i = 0; i < 3; ++i) {
        auto c = std::make_unique<EngineTransport>();
        c->SetConnectionData("127.0.0.1", host.Transport()->BoundPort());
        c->StartClient();
        clients.push_back(std::move(c));
    }
    size_t received = 0;
    auto drain = [&] {
        for (auto& c : clients)
            for (auto& e : c->Poll()) received += e.payload.size();
    };
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Four, because the host counts as a client beside the three transports.
    while (host.ConnectedClients().size() < 4) {
        if (std::chrono::steady_clock::now() > until) throw std::runtime_error("clients did not connect");
        host.Update();
        drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    GameObject* g = GameObject::Create("Replicated");
    g->AddComponent<NetworkObject>();
    auto* b = g->AddComponent<BenchReplicated>();
    g->GetComponent<NetworkObject>()->Spawn();
    drain();
    // Drops the bytes of connecting and spawning, so that the counters cover the value updates.
    received = 0;
    float x = 0;
    for (auto _ : state) {
        x += 1;
        for (auto& v : b->values) v.SetValue(x);
        now += 1.0 / host.TickRate;
        host.Update();  // one tick: every variable's delta to every client
        state.PauseTiming();
        drain();
        state.ResumeTiming();
    }
    // What is still in flight arrives.
    for (int i = 0; i < 50; ++i) {
        drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Simulated time, not elapsed time: 300 iterations at 30 ticks a second count as 10 seconds.
    double seconds = static_cast<double>(state.iterations()) / host.TickRate;
    state.counters["bytes_per_second_all_clients"] = static_cast<double>(received) / seconds;
    state.counters["bytes_per_second_per_client"] = static_cast<double>(received) / seconds / 3;
    for (auto& c : clients) c->Shutdown();
    host.Shutdown(true);
}
BENCHMARK(BM_HostReplicates100VariablesTo3Clients)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qm
