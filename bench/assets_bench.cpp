// Asset loading: building a 1,000-object scene from its file, and the same
// load (and its parse alone) beside nlohmann's parse of the same text (the
// peer) in the same run.
// (Copying a template is the core's BM_InstantiateTemplate30.)
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "AllocationCounter.h"
#include "engine/assets/AssetFile.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/BuildList.h"
#include "engine/core/Engine.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/ObjectModel.h"
#include "engine/core/SceneManager.h"
#include "engine/reflect/Module.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace qm::bench {

class Part : public ScriptBehaviour {
    QM_OBJECT(Part, ScriptBehaviour)
public:
    float mass = 1;
    Vector3 offset;
    std::string label;
    Ref<Part> next;
};
QM_REGISTER(Part) {
    t.Name("Part").Namespace("Bench").Field<&Part::mass>("mass").Field<&Part::offset>("offset")
        .Field<&Part::label>("label").Field<&Part::next>("next");
}

namespace {

// An object with a Part whose "next" points at the following object's Part.
json PartObject(int id, int count) {
    json fields = {{"mass", 1.5 + id}, {"offset", {id, 0.5, -id}}, {"label", "part " + std::to_string(id)}};
    if (id + 1 < count) fields["next"] = {{"ref", 2 * (id + 1) + 1}};
    return {{"id", 2 * id}, {"name", "Part " + std::to_string(id)},
            {"components", json::array({{{"type", "Bench.Part"}, {"id", 2 * id + 1}, {"fields", fields}}})}};
}

// A folder with a scene of 1,000 objects in 100 roots of ten.
class Fixture {
public:
    Fixture() : _root(fs::temp_directory_path() / ("qm-assets-bench-" + std::to_string(getpid()))) {
        fs::create_directories(_root / "Scenes");
        json roots = json::array();
        for (int r = 0; r < 100; ++r) {
            json root = PartObject(r * 10, 1000);
            for (int c = 1; c < 10; ++c) root["children"].push_back(PartObject(r * 10 + c, 1000));
            roots.push_back(root);
        }
        _sceneText = json{{"objects", roots}}.dump();
        std::ofstream(_root / "Scenes/Thousand.scene.json") << _sceneText;
        Write("build-list.json", json{{"scenes", {"Scenes/Thousand"}}});
        RegisterTypes<Part>();
        SetAssetRoot(_root.string());
        BuildList::Reload();
    }
    ~Fixture() {
        AssetLoader::UnloadAll();
        SetAssetRoot("");
        BuildList::Reload();
        fs::remove_all(_root);
    }

    const std::string& SceneText() const { return _sceneText; }

private:
    void Write(const std::string& rel, const json& doc) { std::ofstream(_root / rel) << doc.dump(); }
    fs::path _root;
    std::string _sceneText;
};

EngineOptions HostOptions() {
    EngineOptions o;
    o.runLoadPhases = false;
    return o;
}

void BM_LoadThousandObjectScene(benchmark::State& state) {
    Fixture fixture;
    EngineTestHost host{HostOptions()};
    AssetLoader::Install();
    int n = 0;
    for (auto _ : state) {
        if (!SceneManager::LoadSceneNow("Thousand")) {
            state.SkipWithError("scene did not load");
            return;
        }
        ++n;
    }
    state.SetItemsProcessed(static_cast<int64_t>(n) * 1000);
}
BENCHMARK(BM_LoadThousandObjectScene)->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Ours: reading, parsing and building the scene into a new additive scene
// (unloading it again is not timed). Peer: nlohmann's parse of the same
// text, the tree freed afterwards.
void BM_LoadThousandObjectSceneVsParse(benchmark::State& state) {
    Fixture fixture;
    EngineTestHost host{HostOptions()};
    AssetLoader::Install();
    double ours = 0.0, peer = 0.0;
    for (auto _ : state) {
        auto start = Clock::now();
        if (!SceneManager::LoadSceneNow("Thousand", LoadSceneMode::Additive)) {
            state.SkipWithError("scene did not load");
            return;
        }
        ours += Seconds(start);
        start = Clock::now();
        {
            json doc = json::parse(fixture.SceneText());
            benchmark::DoNotOptimize(doc);
        }
        peer += Seconds(start);
        state.PauseTiming();
        ObjectModel::Get().UnloadNow(SceneManager::GetSceneByName("Thousand").handle);
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours * 1e3 / runs;
    state.counters["parse_ms"] = peer * 1e3 / runs;
    state.counters["ratio"] = ours / peer;
}
BENCHMARK(BM_LoadThousandObjectSceneVsParse)->Unit(benchmark::kMillisecond);

// The text alone into checked entries (ParseAssetFile), beside nlohmann's
// parse into its tree, with the heap allocations each makes (freeing included).
void BM_ParseThousandObjectSceneVsParse(benchmark::State& state) {
    Fixture fixture;
    const std::string& text = fixture.SceneText();
    double ours = 0.0, peer = 0.0;
    size_t ourAllocations = 0, peerAllocations = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        StartCountingAllocations();
        {
            AssetFile parsed = ParseAssetFile(text, AssetKind::Scene, "Scenes/Thousand.scene.json");
            benchmark::DoNotOptimize(parsed);
        }
        ourAllocations += StopCountingAllocations();
        ours += Seconds(start);
        start = Clock::now();
        StartCountingAllocations();
        {
            json doc = json::parse(text);
            benchmark::DoNotOptimize(doc);
        }
        peerAllocations += StopCountingAllocations();
        peer += Seconds(start);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours * 1e3 / runs;
    state.counters["parse_ms"] = peer * 1e3 / runs;
    state.counters["ratio"] = ours / peer;
    state.counters["ours_allocations"] = static_cast<double>(ourAllocations) / runs;
    state.counters["parse_allocations"] = static_cast<double>(peerAllocations) / runs;
}
BENCHMARK(BM_ParseThousandObjectSceneVsParse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm::bench
