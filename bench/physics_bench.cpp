// Physics: one fixed step of the carried-ragdoll scene, and overlap queries
// that fill a 256-entry buffer.
#include <benchmark/benchmark.h>

#include <array>

#include "../tests/engine/physics/RagdollScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace {

// Argument 0: kinematic hands (15 bodies); 1: carrier rigs (31 bodies).
void BM_PhysicsRagdollStep(benchmark::State& state) {
    qm::test::RagdollScene scene(state.range(0) != 0);
    for (int i = 0; i < 100; ++i) scene.Step();  // settled
    for (auto _ : state) scene.Step();
}
BENCHMARK(BM_PhysicsRagdollStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Argument: autoSyncTransforms (1: each query first checks 400 transforms).
void BM_PhysicsOverlapSphere256(benchmark::State& state) {
    qm::EngineOptions options;
    options.runLoadPhases = false;
    qm::EngineTestHost host(options);
    qm::Physics::SetAutoSyncTransforms(state.range(0) != 0);
    // 20 x 20 spheres, all inside the query.
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 20; ++z) {
            qm::GameObject* g = qm::GameObject::Create("s");
            g->transform()->SetPosition({x * 0.5f, 0, z * 0.5f});
            g->AddComponent<qm::SphereCollider>()->SetRadius(0.2f);
        }
    qm::Physics::SyncTransforms();
    std::array<qm::Collider*, 256> buffer{};
    int found = 0;
    for (auto _ : state) {
        found = qm::Physics::OverlapSphereNonAlloc({5, 0, 5}, 20, buffer);
        benchmark::DoNotOptimize(found);
    }
    state.counters["results"] = found;
    qm::Physics::SetAutoSyncTransforms(true);
}
BENCHMARK(BM_PhysicsOverlapSphere256)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
