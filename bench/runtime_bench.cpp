// Framework runtime: raising the hub's update list, and many running
// ForSeconds waits. Each beside a peer measured in the same run: a plain
// vector of std::function for the hub, routines waiting with the engine's
// own timed wait for ForSeconds.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/ScriptBehaviour.h"
#include "framework/runtime/ForSeconds.h"
#include "framework/runtime/Runtime.h"

namespace qm::runtime_bench {

class Host : public ScriptBehaviour {
    QM_OBJECT(Host, ScriptBehaviour)
};
QM_REGISTER(Host) { t.Name("Host").Namespace("RuntimeBench"); }

constexpr int SUBSCRIBERS = 1000;
constexpr int WAITS = 10000;

void Count(void* target) { ++*static_cast<int64_t*>(target); }

void BM_RuntimeUpdateRaise1000(benchmark::State& state) {
    std::vector<int64_t> counters(SUBSCRIBERS);
    for (auto& c : counters) Runtime::UpdateCallback.Subscribe(Callback<>(&Count, &c));
    bench::StartCountingAllocations();
    for (auto _ : state) Runtime::UpdateCallback.Raise();
    const size_t allocations = bench::StopCountingAllocations();
    for (auto& c : counters) Runtime::UpdateCallback.Unsubscribe(Callback<>(&Count, &c));
    benchmark::DoNotOptimize(counters.data());
    state.SetItemsProcessed(state.iterations() * SUBSCRIBERS);
    // A raise allocates nothing.
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_RuntimeUpdateRaise1000);

void BM_PeerStdFunctionRaise1000(benchmark::State& state) {
    std::vector<int64_t> counters(SUBSCRIBERS);
    std::vector<std::function<void()>> list;
    for (auto& c : counters) list.emplace_back([p = &c] { Count(p); });
    for (auto _ : state)
        for (const auto& f : list) f();
    benchmark::DoNotOptimize(counters.data());
    state.SetItemsProcessed(state.iterations() * SUBSCRIBERS);
}
BENCHMARK(BM_PeerStdFunctionRaise1000);

Routine WaitForSecondsLoop(int64_t* ticks) {
    for (;;) co_yield ForSeconds(1e9f, [ticks](float) { ++*ticks; });
}

Routine EngineWaitLoop(int64_t* ticks) {
    for (;;) {
        ++*ticks;
        co_yield WaitForSeconds{0.0f};
    }
}

// One frame with WAITS routines each waiting on its own ForSeconds.
void BM_ForSeconds10000(benchmark::State& state) {
    EngineTestHost host;
    int64_t ticks = 0;
    auto* h = GameObject::Create("Host")->AddComponent<Host>();
    for (int i = 0; i < WAITS; ++i) h->StartCoroutine(WaitForSecondsLoop(&ticks));
    for (auto _ : state) host.Step();
    benchmark::DoNotOptimize(ticks);
    state.SetItemsProcessed(state.iterations() * WAITS);
}
BENCHMARK(BM_ForSeconds10000)->Unit(benchmark::kMicrosecond);

// The same number of routines resumed every frame by the engine's timed wait.
void BM_PeerEngineWait10000(benchmark::State& state) {
    EngineTestHost host;
    int64_t ticks = 0;
    auto* h = GameObject::Create("Host")->AddComponent<Host>();
    for (int i = 0; i < WAITS; ++i) h->StartCoroutine(EngineWaitLoop(&ticks));
    for (auto _ : state) host.Step();
    benchmark::DoNotOptimize(ticks);
    state.SetItemsProcessed(state.iterations() * WAITS);
}
BENCHMARK(BM_PeerEngineWait10000)->Unit(benchmark::kMicrosecond);

}  // namespace qm::runtime_bench
