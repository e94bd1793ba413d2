// The LAN world mirror on "Demo Level": the host's capture with raw Deflate,
// the body write alone and the compression alone side by side, and the
// joiner's apply and interpolation, with the bytes on the wire as counters.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/RawDeflate.h"
#include "mobile/world/LanWorld.h"

namespace qm {
namespace {

// Members are created in declaration order and destroyed in reverse, so the engine host is there
// before the assets and the world and outlives the world.
struct DemoLevel {
    std::unique_ptr<EngineTestHost> host = std::make_unique<EngineTestHost>(EngineOptions{.runLoadPhases = true});
    LanAssets* assets = ScriptableObject::CreateInstance<LanAssets>();
    LanWorld world{assets};
    double clock = 1.0;
    std::vector<Transform*> moving;

    // Must succeed before the rest is used: it sets the world's clock and fills the list that Move
    // works on. On false the benchmarks skip themselves.
    bool Load() {
        if (!SceneManager::LoadSceneNow("Demo Level")) return false;
        // The lambda holds this, so the fixture has to stay where it was built while the world
        // uses the clock.
        world.SetClock([this] { return clock; });
        world.Begin(SceneManager::GetActiveScene(), false, 1);
        // Ids start at 1 and every tenth is taken: 1, 11, 21 and so on. Ids whose transform is
        // gone are left out.
        for (int32_t id = 1; id <= world.SceneCount(); id += 10)
            if (Transform* t = world.Find(id)->t.Get()) moving.push_back(t);
        return true;
    }
    // A tenth of the level moves a little each frame.
    void Move() {
        for (Transform* t : moving) t->SetLocalPosition(t->localPosition() + Vector3(0.01f, 0, 0));
        // Advances the world's clock by one frame at 30 Hz, so captures are spaced as in play
        // however fast the loop runs.
        clock += 1.0 / 30;
    }
};

std::vector<uint8_t> BodyOf(const LanPacket& p) {
    // The length byte follows the type byte and a four-byte field. The compressed body starts at
    // 18 + nameLength, so a ten-byte name puts it at offset 28. A change to the packet header has
    // to be repeated here.
    const size_t nameLength = p[5];  // names under 128 bytes: one length byte
    return RawDeflate::Decompress(std::span<const uint8_t>(p).subspan(1 + 4 + 1 + nameLength + 4 + 8),
                                  LanWorld::BODY_BUDGET);
}

void BM_LanCaptureDemoLevel(benchmark::State& state) {
    DemoLevel level;
    if (!level.Load()) return state.SkipWithError("Demo Level did not load");
    size_t bytes = 0, keyBytes = 0, frameBytes = 0, frames = 0, keys = 0, captures = 0;
    for (auto _ : state) {
        level.Move();
        LanPacket p = level.world.Capture(true, false, false, 0);
        bytes += p.size();
        // The first byte tells the packet kinds apart. Their sizes are summed separately so that
        // keyframes do not distort the mean of the ordinary frames.
        if (p[0] == LanWorld::KEYFRAME) {
            keyBytes += p.size();
            ++keys;
        } else {
            frameBytes += p.size();
            ++frames;
        }
        ++captures;
    }
    // The checks avoid dividing by zero when a short run produced no packet of that kind.
    state.counters["keyframe_bytes"] = keys ? double(keyBytes) / double(keys) : 0;
    state.counters["frame_bytes"] = frames ? double(frameBytes) / double(frames) : 0;
    // Mean bytes per capture, times 30 captures and 8 bits: 2,000 bytes gives 480 kbit/s.
    state.counters["kbit_per_s_at_30Hz"] = captures ? double(bytes) / double(captures) * 30 * 8 / 1000 : 0;
    state.counters["nodes"] = level.world.SceneCount();
}
BENCHMARK(BM_LanCaptureDemoLevel)->Unit(benchmark::kMicrosecond);

// The compression alone, of a keyframe's and a frame's body.
void BM_LanDeflateOnly(benchmark::State& state) {
    DemoLevel level;
    if (!level.Load()) return state.SkipWithError("Demo Level did not load");
    // The first capture of the fresh world supplies the keyframe body, and the one after a move
    // supplies the frame body.
    std::vector<uint8_t> key = BodyOf(level.world.Capture(true, false, false, 0));
    level.Move();
    std::vector<uint8_t> frame = BodyOf(level.world.Capture(true, false, false, 0));
    // Argument 1 picks the keyframe body, 0 the frame body.
    const std::vector<uint8_t>& body = state.range(0) ? key : frame;
    std::vector<uint8_t> out;
    for (auto _ : state) {
        // Clearing keeps the buffer's capacity, so later passes can reuse the memory of the first.
        out.clear();
        RawDeflate::Compress(body, out, 1);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["body_bytes"] = double(body.size());
    state.counters["packed_bytes"] = double(out.size());
}
BENCHMARK(BM_LanDeflateOnly)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_LanApplyAndRenderDemoLevel(benchmark::State& state) {
    DemoLevel level;
    if (!level.Load()) return state.SkipWithError("Demo Level did not load");
    std::vector<LanPacket> packets;  // ten seconds of the host's captures
    // 300 captures at 30 Hz make the ten seconds. They are recorded up front so that the host's
    // work stays out of the joiner's timing.
    for (int i = 0; i < 300; ++i) {
        level.Move();
        packets.push_back(level.world.Capture(true, false, false, 0));
    }
    LanWorld mirror(level.assets);
    double now = 100;
    mirror.SetClock([&] { return now; });
    size_t i = 0;
    for (auto _ : state) {
        // When the recording wraps round, the mirror begins again, so the first packet meets a
        // fresh mirror and not one that has already seen the last. The timer is paused because
        // Begin is not what is measured.
        if (i % packets.size() == 0) {
            state.PauseTiming();
            mirror.Begin(SceneManager::GetActiveScene(), true, 1);
            state.ResumeTiming();
        }
        mirror.Apply(packets[i % packets.size()], nullptr, now);
        // Renders 20 ms after the packet's arrival time, before the next one is due at 33 ms.
        mirror.Render(now + 0.02);
        now += 1.0 / 30;
        ++i;
    }
    state.counters["applied_nodes"] = mirror.AppliedNodes();
}
BENCHMARK(BM_LanApplyAndRenderDemoLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qm
