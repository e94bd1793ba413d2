#pragma once
// Signals and measurements for the audio tests.
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace qm::test {

inline AudioClip* Tone(float hz, float seconds, float amplitude = 1.0f, int rate = 48000, const std::string& name = "tone") {
    const int frames = static_cast<int>(seconds * rate);
    AudioClip* clip = AudioClip::Create(name, frames, 1, rate);
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * i / rate));
    clip->SetData(s.data(), s.size(), 0);
    return clip;
}

// A single full-scale sample followed by silence.
inline AudioClip* Impulse(float seconds, int rate = 48000) {
    AudioClip* clip = AudioClip::Create("impulse", static_cast<int>(seconds * rate), 1, rate);
    float one = 1.0f;
    clip->SetData(&one, 1, 0);
    return clip;
}

// RMS of one channel (0 left, 1 right) of interleaved stereo, frames [from, to).
inline double Rms(const std::vector<float>& stereo, int channel, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, stereo.size() / 2);
    double e = 0.0;
    for (size_t i = from; i < to; ++i) e += double(stereo[i * 2 + channel]) * stereo[i * 2 + channel];
    return to > from ? std::sqrt(e / double(to - from)) : 0.0;
}

// The loudest left-channel sample of interleaved stereo from frame `from` on:
// its frame and its magnitude (the first frame of equal loudest).
struct LeftPeak {
    size_t frame = 0;
    float magnitude = 0.0f;
};
inline LeftPeak FindLeftPeak(const std::vector<float>& stereo, size_t from = 0) {
    LeftPeak peak;
    for (size_t i = from; i < stereo.size() / 2; ++i)
        if (std::fabs(stereo[i * 2]) > peak.magnitude) peak = {i, std::fabs(stereo[i * 2])};
    return peak;
}

// Amplitude of one frequency in one channel, frames [from, to) (Goertzel).
inline double Amplitude(const std::vector<float>& stereo, int channel, double hz, size_t from, size_t to, double rate = 48000) {
    const double w = 2.0 * M_PI * hz / rate, c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < to; ++i) {
        double s0 = stereo[i * 2 + channel] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / double(to - from);
}

inline double Db(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-12)); }

// A source on a new object, playing nothing yet.
inline AudioSource* MakeSource(AudioClip* clip, const std::string& name = "Source") {
    GameObject* go = GameObject::Create(name);
    auto* s = go->AddComponent<AudioSource>();
    s->SetPlayOnAwake(false);
    s->SetClip(clip);
    return s;
}

// An engine for the test's scope that mixes offline.
struct OfflineAudio {
    EngineTestHost host;
    bool ok = AudioSystem::StartOfflineRender(48000);
    std::vector<float> Render(float seconds) {
        std::vector<float> out;
        AudioSystem::Render(seconds, out);
        return out;
    }
};

}  // namespace qm::test
