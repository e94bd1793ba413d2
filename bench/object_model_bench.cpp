// The object model against a plain C++ floor doing the same work: objects
// owning three components with a virtual Update, destroyed one by one and
// updated once per frame. Each engine benchmark times the floor too and
// reports the ratio ("vs_floor") and the per-item costs as counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/ScriptBehaviour.h"

namespace qm::object_model_bench {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

class Ticking : public ScriptBehaviour {
    QM_OBJECT(Ticking, ScriptBehaviour)
    int ticks = 0;
    void Update() override { benchmark::DoNotOptimize(++ticks); }
};

// A behaviour with no frame callback of its own.
class Silent : public ScriptBehaviour {
    QM_OBJECT(Silent, ScriptBehaviour)
    float value = 1;
};

QM_REGISTER(Ticking) { t.Name("Ticking").Namespace("ObjectModelBench"); }
QM_REGISTER(Silent) { t.Name("Silent").Namespace("ObjectModelBench").Field<&Silent::value>("value"); }

// The floor: heap objects owning heap components, a parent/child hierarchy
// with local position, rotation and scale, a list of updatable components
// (unlinking by stored index), an enabled flag the frame checks and the
// disable and destroy callbacks a component model sends.
namespace floor_model {

struct Object;
struct Component {
    virtual ~Component() = default;
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    Object* owner = nullptr;
    size_t updateSlot = SIZE_MAX;
    bool enabled = true;
};
struct Ticking : Component {
    int ticks = 0;
    void Update() override { benchmark::DoNotOptimize(++ticks); }
};
struct Silent : Component {
    float value = 1;
};
struct Object {
    std::vector<std::unique_ptr<Component>> components;
    Object* parent = nullptr;
    std::vector<Object*> children;
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    float scale[3] = {1, 1, 1};
    size_t slot = 0;  // place among the roots
};

struct World {
    std::vector<std::unique_ptr<Object>> roots;
    std::vector<Component*> updating;

    Object* Create(bool ticking) {
        auto o = std::make_unique<Object>();
        o->slot = roots.size();
        auto add = [&o](std::unique_ptr<Component> c) {
            c->owner = o.get();
            o->components.push_back(std::move(c));
        };
        if (ticking) {
            auto t = std::make_unique<Ticking>();
            t->updateSlot = updating.size();
            updating.push_back(t.get());
            add(std::move(t));
        }
        add(std::make_unique<Silent>());
        add(std::make_unique<Silent>());
        roots.push_back(std::move(o));
        return roots.back().get();
    }
    void Destroy(Object* o) {
        while (!o->children.empty()) Destroy(o->children.back());
        for (auto& c : o->components) c->OnDisable();
        for (auto& c : o->components) c->OnDestroy();
        for (auto& c : o->components)
            if (c->updateSlot != SIZE_MAX) {
                Component* last = updating.back();
                updating[c->updateSlot] = last;
                last->updateSlot = c->updateSlot;
                updating.pop_back();
            }
        if (Object* p = o->parent) {
            std::erase(p->children, o);
            delete o;
            return;
        }
        const size_t slot = o->slot;
        roots[slot] = std::move(roots.back());
        roots[slot]->slot = slot;
        roots.pop_back();
    }
    void Frame() {
        for (Component* c : updating)
            if (c->enabled) c->Update();
    }
};

// Seconds to create n objects and destroy them one by one.
double DestroySeconds(int n) {
    World w;
    std::vector<Object*> made;
    for (int i = 0; i < n; ++i) made.push_back(w.Create(true));
    auto start = Clock::now();
    for (Object* o : made) w.Destroy(o);
    return Seconds(start);
}

// Seconds of one frame over n ticking objects.
double FrameSeconds(int n, int frames) {
    World w;
    for (int i = 0; i < n; ++i) w.Create(true);
    w.Frame();
    auto start = Clock::now();
    for (int f = 0; f < frames; ++f) w.Frame();
    return Seconds(start) / frames;
}

}  // namespace floor_model

GameObject* MakeObject(bool ticking) {
    GameObject* g = GameObject::Create("Obj");
    if (ticking) g->AddComponent<Ticking>();
    g->AddComponent<Silent>();
    g->AddComponent<Silent>();
    return g;
}

// Destroy of n objects with three components each, then the frame that ends
// them; with pendingInvokes, another object's delayed calls wait meanwhile.
void RunDestroy(benchmark::State& state, int pendingInvokes) {
    const int n = static_cast<int>(state.range(0));
    double engine = 0, floorSeconds = 0;
    for (auto _ : state) {
        EngineTestHost host;
        if (pendingInvokes > 0) {
            auto* caller = GameObject::Create("Caller")->AddComponent<Silent>();
            for (int i = 0; i < pendingInvokes; ++i) caller->Invoke([] {}, 1e6f);
        }
        std::vector<GameObject*> made;
        for (int i = 0; i < n; ++i) made.push_back(MakeObject(true));
        host.Step(1);
        auto start = Clock::now();
        for (GameObject* g : made) Destroy(g);
        host.Step(1, 0.0f);
        const double s = Seconds(start);
        state.SetIterationTime(s);
        engine += s;
        floorSeconds += floor_model::DestroySeconds(n);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ns_per_object"] = engine / iterations / n * 1e9;
    state.counters["floor_ns_per_object"] = floorSeconds / iterations / n * 1e9;
    state.counters["vs_floor"] = engine / floorSeconds;
}

void BM_DestroyObjects(benchmark::State& state) { RunDestroy(state, 0); }
BENCHMARK(BM_DestroyObjects)->Arg(1000)->Arg(10000)->Arg(30000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A destroyed behaviour without delayed calls of its own should not pay for
// the n calls another object has pending.
void BM_DestroyBesidePendingInvokes(benchmark::State& state) { RunDestroy(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_DestroyBesidePendingInvokes)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 30-object template copied into a scene of n roots.
void BM_InstantiateIntoScene(benchmark::State& state) {
    EngineTestHost host;
    for (int64_t i = 0; i < state.range(0); ++i) GameObject::Create("Root");
    GameObject* root = GameObject::CreateTemplate("Rig");
    std::vector<GameObject*> all{root};
    for (int i = 1; i < 30; ++i) {
        GameObject* g = GameObject::CreateTemplate("Bone");
        g->transform()->SetParent(all[static_cast<size_t>((i - 1) / 3)]->transform());
        g->AddComponent<Silent>();
        all.push_back(g);
    }
    for (auto _ : state) {
        GameObject* copy = Instantiate(root);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        DestroyImmediate(copy);
        host.Step(1, 0.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateIntoScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame over n objects, each with an updating behaviour and two silent ones.
void BM_FrameUpdateBehaviours(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    EngineTestHost host;
    for (int i = 0; i < n; ++i) MakeObject(true);
    host.Step(2);
    double engine = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        host.Step(1, 1.0f / 60.0f);
        const double s = Seconds(start);
        state.SetIterationTime(s);
        engine += s;
    }
    const double perBehaviour = engine / static_cast<double>(state.iterations()) / n;
    const double floorPerBehaviour = floor_model::FrameSeconds(n, 50) / n;
    state.counters["ns_per_behaviour"] = perBehaviour * 1e9;
    state.counters["floor_ns_per_behaviour"] = floorPerBehaviour * 1e9;
    state.counters["vs_floor"] = perBehaviour / floorPerBehaviour;
}
BENCHMARK(BM_FrameUpdateBehaviours)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 1,000 updating behaviours beside n behaviours without frame callbacks:
// the silent ones should add nothing.
void BM_FrameBesideSilentBehaviours(benchmark::State& state) {
    EngineTestHost host;
    for (int i = 0; i < 1000; ++i) MakeObject(true);
    for (int64_t i = 0; i < state.range(0); ++i) MakeObject(false);
    host.Step(2);
    for (auto _ : state) host.Step(1, 1.0f / 60.0f);
}
BENCHMARK(BM_FrameBesideSilentBehaviours)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace qm::object_model_bench
