// The framework's JSON text beside nlohmann's on the same 10 MB document
// (writing a tree to compact text, and parsing the text into a tree), CRC-32
// throughput, and a 1,000-object scene into its document and back.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <random>

#include "PeerTiming.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Transform.h"
#include "framework/serialization/IOUtils.h"
#include "framework/serialization/JSON.h"
#include "framework/serialization/JSONDeserializer.h"
#include "framework/serialization/JSONSerializer.h"

namespace qm::serialization_bench {

// The script each scene object carries. Its fields cover a float, an integer, a string, a vector,
// a list and an object reference, so one component takes the serializer through several kinds of
// value.
class Walker : public ScriptBehaviour {
    QM_OBJECT(Walker, ScriptBehaviour)
public:
    float speed = 1.5f;
    int32_t steps = 3;
    std::string label = "walker";
    Vector3 heading{0, 1, 0};
    std::vector<int32_t> path{1, 2, 3};
    Ref<GameObject> leader;
};

// Each field is named here one by one, so a new member of Walker joins the reflected set only with
// a Field call of its own.
QM_REGISTER(Walker) {
    t.Name("Walker").Namespace("SerializationBench").Field<&Walker::speed>("speed").Field<&Walker::steps>("steps")
        .Field<&Walker::label>("label").Field<&Walker::heading>("heading").Field<&Walker::path>("path")
        .Field<&Walker::leader>("leader");
}

// 1,000 objects under one root, each with a transform and a script that
// refers to the object before it.
GameObject* MakeScene() {
    GameObject* root = GameObject::Create("Root");
    // Starting at the root gives Object 0 a leader too. Object 1 then refers to Object 0, Object 2
    // to Object 1, and so on, so every reference points inside the hierarchy that is serialized.
    GameObject* previous = root;
    for (int i = 0; i < 1000; ++i) {
        GameObject* o = GameObject::Create("Object " + std::to_string(i));
        o->transform()->SetParent(root->transform());
        // Set after parenting, so the local position ends as these numbers whatever SetParent did
        // to it.
        o->transform()->SetLocalPosition({static_cast<float>(i), 0.5f, 0});
        o->AddComponent<Walker>()->leader = previous;
        previous = o;
    }
    return root;
}

void BM_SerializeScene1000Objects(benchmark::State& state) {
    // Declared first, so the engine host exists before any object is created and is destroyed
    // after the serializer.
    EngineTestHost host;
    GameObject* root = MakeScene();
    JSONSerializer serializer;
    size_t bytes = 0;
    for (auto _ : state) {
        serializer.BeginSerialization();
        auto doc = serializer.SerializeGameObject(root, true);
        serializer.EndSerialization();
        // Writing the text happens inside the loop, so the reported time covers both building the
        // document and turning it into a string.
        bytes = doc->GetJSONString().size();
        benchmark::DoNotOptimize(doc);
    }
    state.counters["document_KB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_SerializeScene1000Objects)->Unit(benchmark::kMillisecond);

// The document of that scene applied back to it, references resolved at the end.
void BM_DeserializeScene1000Objects(benchmark::State& state) {
    EngineTestHost host;
    GameObject* root = MakeScene();
    JSONSerializer serializer;
    // The document is made once before the loop, which leaves only the loading to be timed.
    serializer.BeginSerialization();
    const auto doc = serializer.SerializeGameObject(root, true);
    serializer.EndSerialization();
    JSONDeserializer reader;
    for (auto _ : state) {
        reader.BeginDeserialization();
        // The target is the same live scene the document was taken from, so each pass writes
        // values the scene already holds. The load has to sit between the Begin and End calls,
        // since references are resolved at the end.
        reader.LoadGameObjectDataFromJSON(root, *doc, false);
        reader.EndDeserialization();
    }
    state.counters["document_KB"] = static_cast<double>(doc->GetJSONString().size()) / 1024;
}
BENCHMARK(BM_DeserializeScene1000Objects)->Unit(benchmark::kMillisecond);

}  // namespace qm::serialization_bench

namespace {

using qm::bench::TimeBeside;

// Scene-like records: names, numbers, vectors as strings, nested lists.
std::shared_ptr<qm::JSONObject> MakeDocument(size_t targetBytes) {
    // A fixed seed gives the same document on every run, so timings can be compared.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-100.0f, 100.0f);
    qm::JSONElements objects;
    size_t bytes = 0;
    // The loop ends on the first object that brings the running size up to the target, so the
    // object count follows from the text size and the result can overshoot by up to one object.
    for (int i = 0; bytes < targetBytes; ++i) {
        qm::JSONElements children;
        // Four numbers per object without overlap: object 2 gets 8, 9, 10 and 11.
        for (int c = 0; c < 4; ++c) children.push_back(std::make_shared<qm::JSONIntValue>(i * 4 + c));
        // The braces evaluate their entries left to right, so the random draws fall in a fixed
        // order: mass first, then the three position values. The quotes inside the name make the
        // writers escape and the parsers unescape.
        auto object = std::make_shared<qm::JSONObject>(qm::JSONFields{
            qm::JSONField("name", "Object " + std::to_string(i) + " \"quoted\""),
            qm::JSONField("id", i),
            qm::JSONField("active", i % 3 != 0),
            qm::JSONField("mass", unit(random)),
            qm::JSONField("position", qm::JSONElements{std::make_shared<qm::JSONFloatValue>(unit(random)),
                                                       std::make_shared<qm::JSONFloatValue>(unit(random)),
                                                       std::make_shared<qm::JSONFloatValue>(unit(random))}),
            qm::JSONField("children", std::move(children)),
            qm::JSONField("parent"),
        });
        // The extra byte stands for the comma between array elements. Rendering each object just
        // to measure it costs time, but only while the document is being set up.
        bytes += object->GetJSONString().size() + 1;
        objects.push_back(std::move(object));
    }
    return std::make_shared<qm::JSONObject>(qm::JSONFields{qm::JSONField("objects", std::move(objects))});
}

const std::string& DocumentText() {
    // Built on the first call and shared by the JSON benchmarks after that. The target is 10 *
    // 1,048,576 = 10,485,760 bytes. The first caller pays for the construction, so the benchmarks
    // fetch the text before their timed loops.
    static const std::string text = MakeDocument(10u << 20)->GetJSONString();
    return text;
}

void BM_JSONWrite10MBVsNlohmann(benchmark::State& state) {
    // Both trees are parsed from the same text, so the two writers start from the same data.
    const auto ours = qm::JSONObject::Parse(DocumentText());
    const nlohmann::json peer = nlohmann::json::parse(DocumentText());
    double oursSeconds = 0.0, peerSeconds = 0.0;
    for (auto _ : state) {
        TimeBeside(
            oursSeconds, peerSeconds, [&] { benchmark::DoNotOptimize(ours->GetJSONString()); },
            [&] { benchmark::DoNotOptimize(peer.dump()); });
    }
    const double runs = static_cast<double>(state.iterations());
    // Mean milliseconds per run: 0.12 s summed over 3 runs gives 40 ms.
    state.counters["ours_ms"] = oursSeconds / runs * 1e3;
    state.counters["nlohmann_ms"] = peerSeconds / runs * 1e3;
    state.counters["ratio"] = oursSeconds / peerSeconds;
    state.counters["MB"] = static_cast<double>(DocumentText().size()) / (1 << 20);
}
BENCHMARK(BM_JSONWrite10MBVsNlohmann)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_JSONParse10MBVsNlohmann(benchmark::State& state) {
    const std::string& text = DocumentText();
    double oursSeconds = 0.0, peerSeconds = 0.0;
    for (auto _ : state) {
        // The parsed tree is a temporary that dies at the end of the statement, so releasing the
        // result falls inside the callable on both sides.
        TimeBeside(
            oursSeconds, peerSeconds, [&] { benchmark::DoNotOptimize(qm::JSONObject::Parse(text)); },
            [&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); });
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursSeconds / runs * 1e3;
    state.counters["nlohmann_ms"] = peerSeconds / runs * 1e3;
    state.counters["ratio"] = oursSeconds / peerSeconds;
}
BENCHMARK(BM_JSONParse10MBVsNlohmann)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_JSONFormat10MB(benchmark::State& state) {
    const std::string& text = DocumentText();
    for (auto _ : state) benchmark::DoNotOptimize(qm::JSONObject::FormatJSONString(text));
    // The rate counts the compact input bytes, not the formatted output.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JSONFormat10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CRC32(benchmark::State& state) {
    std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0)));
    std::mt19937 random(9);
    // The generator yields 32 bits and the cast keeps the lowest 8, one draw per byte. The buffer
    // is filled before the loop, so this is not timed.
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    for (auto _ : state) benchmark::DoNotOptimize(qm::IOUtils::GetCRCChecksum(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CRC32)->Arg(1 << 20);

}  // namespace
