// Physics: one fixed step of the carried-ragdoll scene and of a standing
// stack of boxes, and overlap queries that fill a 256-entry buffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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

// Ten 1 m boxes on the ground, stepped through their first two seconds (they
// sleep after that), then set up again untimed.
void BM_PhysicsBoxStackStep(benchmark::State& state) {
    qm::PhysicsWorld world;
    qm::PhysCollider* ground = world.CreateCollider(nullptr);
    ground->size = {20, 1, 20};
    ground->live = true;
    ground->pose.setOrigin({0, -0.5f, 0});
    world.AttachCollider(ground, nullptr);
    std::vector<qm::PhysBody*> boxes;
    for (int i = 0; i < 10; ++i) {
        qm::PhysBody* b = world.CreateBody(nullptr);
        qm::PhysCollider* c = world.CreateCollider(nullptr);
        c->live = true;
        world.AttachCollider(c, b);
        world.SetBodyLive(b, true);
        boxes.push_back(b);
    }
    auto stack = [&] {
        for (size_t i = 0; i < boxes.size(); ++i) {
            world.SetBodyPose(boxes[i], btTransform(btQuaternion::getIdentity(), {0, 0.5f + static_cast<float>(i), 0}));
            world.SetVelocity(boxes[i], {0, 0, 0});
            world.SetAngularVelocity(boxes[i], {0, 0, 0});
        }
    };
    stack();
    float worst = 0;
    int steps = 0;
    for (auto _ : state) {
        world.Step(0.02f);
        if (++steps == 100) {
            state.PauseTiming();
            btVector3 top = boxes.back()->pose.getOrigin();
            worst = std::max(worst, std::sqrt(top.x() * top.x() + top.z() * top.z()));
            stack();
            steps = 0;
            state.ResumeTiming();
        }
    }
    state.counters["topOffset"] = worst;  // metres off the column after 2 s
}
BENCHMARK(BM_PhysicsBoxStackStep)->Unit(benchmark::kMicrosecond);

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
