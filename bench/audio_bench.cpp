// Audio: mixing many filtered sources offline, and starting and stopping
// sources at a steady rate without allocating.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/audio/AudioFilters.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace qm {
namespace {

AudioClip* Tone(float hz, float seconds) {
    const int rate = 48000, frames = static_cast<int>(seconds * rate);
    AudioClip* clip = AudioClip::Create("tone", frames, 1, rate);
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = 0.2f * std::sin(6.2831853f * hz * i / rate);
    clip->SetData(s.data(), s.size(), 0);
    return clip;
}

AudioSource* Source(AudioClip* clip, int i) {
    GameObject* go = GameObject::Create("Source");
    go->transform()->SetPosition({static_cast<float>(i % 8) - 4.0f, 0.0f, static_cast<float>(i / 8)});
    auto* s = go->AddComponent<AudioSource>();
    s->SetPlayOnAwake(false);
    s->SetClip(clip);
    s->SetSpatialBlend(1.0f);
    return s;
}

// One second of 48 kHz stereo from 64 looping sources, each with a low-pass
// and one of echo, chorus, distortion or reverb. The share is CPU time per
// second of sound (1 would take a whole core).
void BM_AudioMix64FilteredSources(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EngineTestHost host;
    if (!AudioSystem::StartOfflineRender(48000)) {
        state.SkipWithError("offline rendering unavailable");
        return;
    }
    GameObject::Create("Ears")->AddComponent<AudioListener>();
    AudioClip* clip = Tone(440, 2.0f);
    for (int i = 0; i < 64; ++i) {
        AudioSource* s = Source(clip, i);
        s->SetLoop(true);
        GameObject* go = s->gameObject();
        go->AddComponent<AudioLowPassFilter>()->SetCutoffFrequency(2000.0f + 50.0f * static_cast<float>(i));
        switch (i % 4) {
            case 0: go->AddComponent<AudioEchoFilter>()->SetDelay(250.0f); break;
            case 1: go->AddComponent<AudioChorusFilter>(); break;
            case 2: go->AddComponent<AudioDistortionFilter>(); break;
            default: go->AddComponent<AudioReverbFilter>()->SetReverbPreset(AudioReverbPreset::Room); break;
        }
        s->Play();
    }
    std::vector<float> out;
    AudioSystem::Render(0.1f, out);  // voices and chains made outside the timing
    for (auto _ : state) {
        AudioSystem::Render(1.0f, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["core_share_of_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AudioMix64FilteredSources)->Unit(benchmark::kMillisecond);

// One simulated second per iteration: 50 steps of 20 ms, each starting 20
// sources and stopping the 20 started a step earlier (1,000 a second), with
// the mix rendered. Reports the operator-new allocations per second after a
// warm-up second.
void BM_AudioStartStop1000PerSecond(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EngineTestHost host;
    if (!AudioSystem::StartOfflineRender(48000)) {
        state.SkipWithError("offline rendering unavailable");
        return;
    }
    GameObject::Create("Ears")->AddComponent<AudioListener>();
    AudioClip* clip = Tone(660, 0.5f);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 1000; ++i) sources.push_back(Source(clip, i));
    std::vector<float> out;
    size_t next = 0;
    auto second = [&] {
        for (int step = 0; step < 50; ++step) {
            for (int k = 0; k < 20; ++k) sources[(next + static_cast<size_t>(k)) % sources.size()]->Play();
            for (int k = 0; k < 20; ++k)
                sources[(next + sources.size() - 20 + static_cast<size_t>(k)) % sources.size()]->Stop();
            next = (next + 20) % sources.size();
            AudioSystem::Render(0.02f, out);
        }
    };
    second();
    second();
    bench::ReportAllocationsPerSecond(state, second);
}
BENCHMARK(BM_AudioStartStop1000PerSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qm
