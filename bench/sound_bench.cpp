// Sound system: one-shots played from many banks at a steady rate (time per
// Play, allocations once the pool is warm), and a frame of live instances
// updating fades and 3D attenuation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "sound/manager/SoundBankExtensions.h"

namespace qm {
namespace {

std::vector<EffectSoundBank*> Banks(int count, float clipSeconds) {
    std::vector<EffectSoundBank*> banks;
    for (int i = 0; i < count; ++i) {
        auto* bank = ScriptableObject::CreateInstance<EffectSoundBank>();
        bank->SetClips({AudioClip::Create("clip", static_cast<int>(clipSeconds * 1000), 1, 1000)});
        bank->SetVolumeRange({0.4f, 0.6f});
        bank->SetPitchRange({0.9f, 1.1f});
        banks.push_back(bank);
    }
    return banks;
}

// 1,000 one-shots a second from 20 banks: 17 plays in each 60 Hz frame,
// each clip 0.3 s long. One iteration is one second of play.
void BM_SoundOneShots1000PerSecond(benchmark::State& state) {
    LogCapture quiet;
    EngineTestHost host;
    const std::vector<EffectSoundBank*> banks = Banks(20, 0.3f);
    size_t next = 0;
    auto second = [&] {
        for (int frame = 0; frame < 60; ++frame) {
            for (int k = 0; k < 17; ++k) benchmark::DoNotOptimize(EffectSoundBankExtenstions::Play(banks[next++ % 20]));
            host.Step(1, 1.0f / 60.0f);
        }
    };
    second();  // the pool grows to what a second needs
    bench::ReportAllocationsPerSecond(state, second);
    state.counters["plays_per_second"] = 1020;
}
BENCHMARK(BM_SoundOneShots1000PerSecond)->Unit(benchmark::kMillisecond);

// 64 positioned, looping instances fading in and out; one frame per iteration.
void BM_SoundFrame64LiveInstances(benchmark::State& state) {
    LogCapture quiet;
    EngineTestHost host;
    const std::vector<EffectSoundBank*> banks = Banks(8, 5.0f);
    std::vector<SoundHandle<EffectSoundInstance>> sounds;
    for (int i = 0; i < 64; ++i) {
        auto sound = EffectSoundBankExtenstions::Play(banks[static_cast<size_t>(i % 8)],
                                                      Vector3(static_cast<float>(i), 0.0f, 5.0f));
        sound->SetLooping(true);
        sound->SetOffscreenVolumeMultiplier(0.5f);
        sound->SetOutOfSightVolumeMultiplier(0.5f);
        sounds.push_back(sound);
    }
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 60 == 0)
            for (auto& s : sounds) s->FadeIn(0.5f, true);
        host.Step(1, 1.0f / 60.0f);
    }
}
BENCHMARK(BM_SoundFrame64LiveInstances)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qm
