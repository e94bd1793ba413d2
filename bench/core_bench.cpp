// Engine core: copying templates, loading scenes, empty frames and routines.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/SceneManager.h"

namespace qm::core_bench {

class Part : public MonoBehaviour {
    QM_OBJECT(Part, MonoBehaviour)
    float mass = 1;
    Ref<Part> next;
    std::vector<Ref<Transform>> bones;
};

class Ticker : public MonoBehaviour {
    QM_OBJECT(Ticker, MonoBehaviour)
    int ticks = 0;
    void Update() override { ++ticks; }
};

QM_REGISTER(Part) { t.Name("Part").Namespace("CoreBench").Field<&Part::mass>("mass").Field<&Part::next>("next").Field<&Part::bones>("bones"); }
QM_REGISTER(Ticker) { t.Name("Ticker").Namespace("CoreBench"); }

// A template of 30 objects: a root with 29 descendants in chains, each with a
// part that points at its neighbour and lists a few transforms.
GameObject* MakeTemplate() {
    GameObject* root = GameObject::CreateTemplate("Rig");
    std::vector<GameObject*> all{root};
    for (int i = 1; i < 30; ++i) {
        GameObject* g = GameObject::CreateTemplate("Bone" + std::to_string(i));
        g->transform()->SetParent(all[static_cast<size_t>((i - 1) / 3)]->transform());
        all.push_back(g);
    }
    Part* previous = nullptr;
    for (GameObject* g : all) {
        auto* p = g->AddComponent<Part>();
        p->bones = {root->transform(), g->transform()};
        if (previous) previous->next = p;
        previous = p;
    }
    return root;
}

void BM_InstantiateTemplate30(benchmark::State& state) {
    EngineTestHost host;
    GameObject* tmpl = MakeTemplate();
    for (auto _ : state) {
        GameObject* copy = Instantiate(tmpl);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        DestroyImmediate(copy);
        host.Step(1, 0.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTemplate30);

void BM_LoadScene1000(benchmark::State& state) {
    EngineTestHost host;
    SceneManager::SetContentLoader({[] { return std::vector<std::string>{"Big"}; },
                                    [](const std::string&, Scene) {
                                        for (int i = 0; i < 100; ++i) {
                                            GameObject* root = GameObject::Create("Root");
                                            root->AddComponent<Part>();
                                            for (int j = 0; j < 9; ++j) {
                                                GameObject* g = GameObject::Create("Child");
                                                g->transform()->SetParent(root->transform(), false);
                                                g->AddComponent<Part>()->mass = static_cast<float>(j);
                                            }
                                        }
                                    }});
    for (auto _ : state) {
        bool ok = SceneManager::LoadSceneNow("Big", LoadSceneMode::Single);
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        host.Step(1, 0.0f);
        state.ResumeTiming();
    }
    SceneManager::SetContentLoader({});
}
BENCHMARK(BM_LoadScene1000);

void BM_EmptyFrame1000Components(benchmark::State& state) {
    EngineTestHost host;
    for (int i = 0; i < 1000; ++i) {
        GameObject* g = GameObject::Create("Obj");
        if (i % 2) g->AddComponent<Ticker>();
        else g->AddComponent<Part>();  // no frame callbacks of its own
    }
    host.Step(2);
    for (auto _ : state) host.Step(1, 1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame1000Components);

Routine Forever() {
    while (true) co_yield nullptr;
}

void BM_Frame10000Routines(benchmark::State& state) {
    EngineTestHost host;
    std::vector<Part*> owners;
    for (int i = 0; i < 100; ++i) owners.push_back(GameObject::Create("Owner")->AddComponent<Part>());
    for (int i = 0; i < 10000; ++i) owners[static_cast<size_t>(i % 100)]->StartCoroutine(Forever());
    for (auto _ : state) host.Step(1, 1.0f / 60.0f);
}
BENCHMARK(BM_Frame10000Routines);

}  // namespace qm::core_bench
