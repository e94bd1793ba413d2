// Engine core: copying templates, loading scenes, empty frames and routines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "PeerTiming.h"

#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/SceneManager.h"

namespace qm::core_bench {

// Holds one reference to another part and a list of transforms, so copying a template has
// references to redirect at the copies as well as a plain value to copy. It overrides no frame
// callback, which the empty-frame benchmark relies on for half of its objects.
class Part : public ScriptBehaviour {
    QM_OBJECT(Part, ScriptBehaviour)
    float mass = 1;
    Ref<Part> next;
    std::vector<Ref<Transform>> bones;
};

class Ticker : public ScriptBehaviour {
    QM_OBJECT(Ticker, ScriptBehaviour)
    int ticks = 0;
    // The body is a single increment, so a frame over many tickers measures the cost of reaching
    // Update rather than work done inside it.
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
        // Index (i - 1) / 3 gives each object up to three children: 1, 2 and 3 hang under the
        // root, 4 to 6 under object 1, and 29 under object 9. The parent's index is always below
        // i, so it is already in the list.
        g->transform()->SetParent(all[static_cast<size_t>((i - 1) / 3)]->transform());
        all.push_back(g);
    }
    Part* previous = nullptr;
    for (GameObject* g : all) {
        auto* p = g->AddComponent<Part>();
        // Each part refers to the root and to its own transform, so a copy has to redirect
        // references that point up the tree as well as at the same object. On the root both
        // entries are the same transform.
        p->bones = {root->transform(), g->transform()};
        // Links the parts in creation order, across branches of the tree. The last part's next
        // stays null, so copying meets the null case too.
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
        // The copy is destroyed and a frame stepped with the timer paused, so copies don't pile up
        // from one iteration to the next and only Instantiate is measured.
        state.PauseTiming();
        DestroyImmediate(copy);
        host.Step(1, 0.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTemplate30);

// The same template in a plain C++ object model: objects with a name, tag,
// layer, a transform in a tree and owned components; a copy makes every
// object, transform and component anew, copies the fields and points the
// copied references at the copies through a map from originals to copies.
namespace plain {
struct Transform;
// The common base lets one map hold objects, transforms and components under a single pointer
// type, and its virtual destructor lets owned components be deleted through Component.
struct Object {
    virtual ~Object() = default;
};
struct Component : Object {
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Second half of a copy: called once the map holds the whole tree, since Clone leaves
    // references pointing at the originals.
    virtual void Remap(const std::unordered_map<const Object*, Object*>& map) = 0;
};
struct GameObject : Object {
    std::string name, tag = "Untagged";
    int layer = 0;
    bool active = true;
    std::unique_ptr<Transform> transform;
    std::vector<std::unique_ptr<Component>> components;
};
// A transform owns its child objects, while each object owns its transform and components, so
// freeing the root frees the whole tree. The owner and parent pointers only look back up and own
// nothing.
struct Transform : Object {
    float position[3] = {}, rotation[4] = {0, 0, 0, 1}, scale[3] = {1, 1, 1};
    GameObject* owner = nullptr;
    Transform* parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> children;
};
struct Part : Component {
    float mass = 1;
    Part* next = nullptr;
    std::vector<Transform*> bones;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Part>(*this); }
    // A null next is kept. Any other reference must lead to something inside the copied tree,
    // because map.at throws std::out_of_range for a pointer that was not recorded; the bones must
    // not be null either.
    void Remap(const std::unordered_map<const Object*, Object*>& map) override {
        if (next) next = static_cast<Part*>(map.at(next));
        for (Transform*& t : bones) t = static_cast<Transform*>(map.at(t));
    }
};

// Sets only the upward link to the parent. The caller must store the result in the parent's
// children, which then own it.
std::unique_ptr<GameObject> NewObject(std::string name, Transform* parent) {
    auto g = std::make_unique<GameObject>();
    g->name = std::move(name);
    g->transform = std::make_unique<Transform>();
    g->transform->owner = g.get();
    g->transform->parent = parent;
    return g;
}

// Copies depth first and records each original with its copy, but redirects no references yet:
// Bone1's part points at Bone2's, which is copied only after Bone1's whole subtree. The components
// made are gathered in copies for the later pass.
std::unique_ptr<GameObject> CloneTree(const GameObject& from, Transform* parent, std::unordered_map<const Object*, Object*>& map,
                                      std::vector<Component*>& copies) {
    auto g = NewObject(from.name, parent);
    g->tag = from.tag;
    g->layer = from.layer;
    g->active = from.active;
    std::copy(std::begin(from.transform->position), std::end(from.transform->position), g->transform->position);
    std::copy(std::begin(from.transform->rotation), std::end(from.transform->rotation), g->transform->rotation);
    std::copy(std::begin(from.transform->scale), std::end(from.transform->scale), g->transform->scale);
    map[&from] = g.get();
    // Objects, transforms and components each get their own entry, as a reference may point at any
    // of them. For this template that makes 30 * 3 = 90 entries.
    map[from.transform.get()] = g->transform.get();
    for (const auto& c : from.components) {
        g->components.push_back(c->Clone());
        map[c.get()] = g->components.back().get();
        copies.push_back(g->components.back().get());
    }
    for (const auto& child : from.transform->children) g->transform->children.push_back(CloneTree(*child, g->transform.get(), map, copies));
    return g;
}

std::unique_ptr<GameObject> Instantiate(const GameObject& original) {
    std::unordered_map<const Object*, Object*> map;
    std::vector<Component*> copies;
    auto root = CloneTree(original, nullptr, map, copies);
    // Runs after CloneTree has returned for the root, when each reference within the tree has its
    // copy in the map. Doing it during the walk would fail on references to parts not copied yet.
    for (Component* c : copies) c->Remap(map);
    root->name += "(Clone)";
    return root;
}

// Builds the same shape as the engine's template, with the same parent rule, part chain and bones,
// so that both sides copy equal work.
std::unique_ptr<GameObject> MakeTemplate() {
    auto root = NewObject("Rig", nullptr);
    std::vector<GameObject*> all{root.get()};
    for (int i = 1; i < 30; ++i) {
        Transform* parent = all[static_cast<size_t>((i - 1) / 3)]->transform.get();
        parent->children.push_back(NewObject("Bone" + std::to_string(i), parent));
        // The raw pointer stays valid when children grows, because growth moves the unique_ptrs
        // and not the objects they own.
        all.push_back(parent->children.back().get());
    }
    Part* previous = nullptr;
    for (GameObject* g : all) {
        auto p = std::make_unique<Part>();
        p->bones = {root->transform.get(), g->transform.get()};
        if (previous) previous->next = p.get();
        previous = p.get();
        g->components.push_back(std::move(p));
    }
    return root;
}
}  // namespace plain

// Ours and the plain model in turn; the time shown is ours (destroying the
// copies is not timed for either).
void BM_InstantiateTemplate30VsPlain(benchmark::State& state) {
    EngineTestHost host;
    GameObject* tmpl = MakeTemplate();
    auto plainTemplate = plain::MakeTemplate();
    using Clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        GameObject* copy = nullptr;
        // Declared empty in each iteration, so the assignment inside the timed call has no earlier
        // copy to destroy.
        std::unique_ptr<plain::GameObject> plainCopy;
        const auto t0 = Clock::now();
        bench::Ours([&] { copy = Instantiate(tmpl); });
        const auto t1 = Clock::now();
        bench::Peer([&] { plainCopy = plain::Instantiate(*plainTemplate); });
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(copy);
        benchmark::DoNotOptimize(plainCopy.get());
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
        // Only the engine's share is reported as the iteration's time, which is why the benchmark
        // is registered with UseManualTime. The peer's time appears only through the counters.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        DestroyImmediate(copy);
        plainCopy.reset();
        host.Step(1, 0.0f);
    }
    const double n = static_cast<double>(state.iterations());
    // Total seconds become microseconds per copy: 0.002 s over 100 iterations gives 20. A ratio
    // below 1 means the engine's copy was the faster.
    state.counters["peerUs"] = theirs / n * 1e6;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_InstantiateTemplate30VsPlain)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LoadScene1000(benchmark::State& state) {
    EngineTestHost host;
    SceneManager::SetContentLoader({[] { return std::vector<std::string>{"Big"}; },
                                    [](const std::string&, Scene) {
                                        // 100 roots with nine children each make 100 * (1 + 9) =
                                        // 1,000 objects, each with a part.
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
    // The loader is set through a static call and not on this host, so it is replaced by an empty
    // one before the benchmark returns.
    SceneManager::SetContentLoader({});
}
BENCHMARK(BM_LoadScene1000);

void BM_EmptyFrame1000Components(benchmark::State& state) {
    EngineTestHost host;
    for (int i = 0; i < 1000; ++i) {
        GameObject* g = GameObject::Create("Obj");
        // Odd indices get a ticker and even ones a part, so 500 of the 1,000 components have an
        // Update to run.
        if (i % 2) g->AddComponent<Ticker>();
        else g->AddComponent<Part>();  // no frame callbacks of its own
    }
    // Two frames run before the timed loop, keeping work done only in the first frames after
    // creation out of the result.
    host.Step(2);
    for (auto _ : state) host.Step(1, 1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame1000Components);

// Never finishes, so the number of running routines stays at 10,000 however many iterations are
// timed.
Routine Forever() {
    while (true) co_yield nullptr;
}

void BM_Frame10000Routines(benchmark::State& state) {
    EngineTestHost host;
    std::vector<Part*> owners;
    for (int i = 0; i < 100; ++i) owners.push_back(GameObject::Create("Owner")->AddComponent<Part>());
    // Spreads the routines evenly, 100 to an owner: routines 0, 100, 200 and so on go to owner 0.
    for (int i = 0; i < 10000; ++i) owners[static_cast<size_t>(i % 100)]->StartCoroutine(Forever());
    for (auto _ : state) host.Step(1, 1.0f / 60.0f);
}
BENCHMARK(BM_Frame10000Routines);

}  // namespace qm::core_bench
