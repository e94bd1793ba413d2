// Game: the phone input reads every pallbearer makes each frame and each
// physics step (allocations per read, none expected), and the ear clipping of
// an authored outline (a ground piece with a hundred points along its top).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "engine/math/Vector2.h"
#include "game/level/Triangulator.h"
#include "game/mobile/MobileInput.h"

namespace qm {
namespace {

// One second of reads at 60 frames and 50 physics steps: two pallbearers, each
// reading its stick, its jump and its jump edge at every frame and step.
void BM_MobileInputReadsPerSecond(benchmark::State& state) {
    MobileInput::Enabled = true;
    MobileInput::Move = {Vector2{0.7f, 0.2f}, Vector2{-0.4f, 0.9f}};
    MobileInput::Press(1);
    bench::ReportAllocationsPerSecond(state, [] {
        for (int read = 0; read < 110; ++read) {
            for (int player = 0; player < 2; ++player) {
                benchmark::DoNotOptimize(MobileInput::ReadMove(player));
                benchmark::DoNotOptimize(MobileInput::JumpHeld(player));
                benchmark::DoNotOptimize(MobileInput::JumpDown(player));
            }
        }
    });
    MobileInput::Enabled = false;
    MobileInput::Clear();
}
BENCHMARK(BM_MobileInputReadsPerSecond);

// A strip of ground 20 wide with a wavy top of `points` points over a flat base.
std::vector<Vector2> WavyGround(int points) {
    std::vector<Vector2> outline = {{-10, -2}, {10, -2}};
    for (int i = 0; i < points; ++i) {
        const float x = 10.0f - 20.0f * static_cast<float>(i) / static_cast<float>(points - 1);
        outline.push_back({x, 0.5f * std::sin(x * 1.3f)});
    }
    return outline;
}

void BM_TriangulateWavyGround(benchmark::State& state) {
    const std::vector<Vector2> outline = WavyGround(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Triangulator(outline).Triangulate());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(outline.size()));
}
BENCHMARK(BM_TriangulateWavyGround)->Arg(16)->Arg(100)->Arg(400);

}  // namespace
}  // namespace qm
