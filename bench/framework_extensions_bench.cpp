// Framework extensions: the combined bounds of a 100-object hierarchy, and a
// frame with 1,000 running tweens next to the same frame without them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "framework/extensions/GameObjectExtensions.h"
#include "framework/extensions/Tween.h"

namespace {

qm::EngineOptions WithLoadPhases() {
    qm::EngineOptions o;
    o.runLoadPhases = true;
    return o;
}

// A root with ten branches of ten boxes each (one a trigger).
qm::GameObject* Hierarchy() {
    qm::GameObject* root = qm::GameObject::Create("root");
    for (int b = 0; b < 10; ++b) {
        qm::GameObject* branch = qm::GameObject::Create("branch");
        branch->transform()->SetParent(root->transform(), false);
        branch->transform()->SetLocalPosition(qm::Vector3(static_cast<float>(b) * 2.0f, 0, 0));
        for (int i = 0; i < 9; ++i) {
            qm::GameObject* leaf = qm::GameObject::Create("leaf");
            leaf->transform()->SetParent(branch->transform(), false);
            leaf->transform()->SetLocalPosition(qm::Vector3(0, static_cast<float>(i), 0));
            leaf->AddComponent<qm::BoxCollider>()->SetIsTrigger(i == 0);
        }
    }
    return root;
}

// Arguments: the bounds mode, and 1 to switch the physics queries' automatic
// transform sync off (each collider's engine bounds otherwise checks every
// collider's transform first).
void BM_GetBoundsHierarchy100(benchmark::State& state) {
    qm::EngineTestHost host;
    qm::GameObject* root = Hierarchy();
    const auto mode = static_cast<qm::GetBoundsMode>(state.range(0));
    qm::Physics::SyncTransforms();
    qm::Physics::SetAutoSyncTransforms(state.range(1) == 0);
    for (auto _ : state) benchmark::DoNotOptimize(qm::GameObjectExtensions::GetBounds(root, mode));
    qm::Physics::SetAutoSyncTransforms(true);
}
BENCHMARK(BM_GetBoundsHierarchy100)
    ->Args({static_cast<int>(qm::GetBoundsMode::CollidersOnly), 0})
    ->Args({static_cast<int>(qm::GetBoundsMode::CollidersTriggerAndRenderers), 0})
    ->Args({static_cast<int>(qm::GetBoundsMode::CollidersOnly), 1})
    ->Unit(benchmark::kMicrosecond);

// Argument: the number of running tweens (0 is the frame on its own).
void BM_FrameWithRunningTweens(benchmark::State& state) {
    qm::EngineTestHost host(WithLoadPhases());
    std::vector<qm::Transform*> targets;
    for (int i = 0; i < state.range(0); ++i) targets.push_back(qm::GameObject::Create("t")->transform());
    auto motion = qm::TweenMotion::Linear();
    std::vector<std::shared_ptr<qm::TweenExtensions::TransformTween>> tweens;
    for (qm::Transform* t : targets)
        tweens.push_back(qm::TweenExtensions::TweenPosition(t, qm::Vector3(1, 2, 3), 1e9f, motion));
    for (auto _ : state) host.Step(1, 1.0f / 60.0f);
    state.counters["tweens"] = static_cast<double>(qm::Tween::TweenManaager::RunningCount());
}
BENCHMARK(BM_FrameWithRunningTweens)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
