#pragma once
// What the audio system asks of an output backend. The silent backend is no
// backend at all: playbacks then have no voices and only their clocks run.
#include <cstdint>

#include "engine/audio/AudioSource.h"

namespace qm {

class AudioFilter;

// Everything a voice should be doing, worked out once per push.
struct VoiceParams {
    static constexpr int MAX_FILTERS = 8;
    // Output left from input 0 and 1, output right from input 0 and 1.
    float matrix[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    float ratio = 1.0f;
    bool loop = false;
    bool running = true;  // false while paused
    bool bypassListenerEffects = false;
    AudioMixerGroup* group = nullptr;
    AudioFilter* filters[MAX_FILTERS] = {};
    int filterCount = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual int32_t SampleRate() const = 0;
    // A voice playing the playback from its position; null when it cannot.
    virtual void* CreateVoice(const AudioPlayback& play, const VoiceParams& params) = 0;
    virtual void ReleaseVoice(void* voice) = 0;
    // True when the voice cannot take the params in place (it is then made again).
    virtual bool NeedsRestart(void* voice, const VoiceParams& params) const = 0;
    // Sends what changed since the last call.
    virtual void Update(void* voice, const VoiceParams& params) = 0;
    // The filters on the listener's object, applied to every voice that does
    // not bypass them (sources with mixer groups always pass through them).
    virtual void SetListenerEffects(AudioFilter* const* filters, int count) { (void)filters; (void)count; }
    // Called around a push of all voices.
    virtual void BeginPush() {}
    virtual void EndPush() {}
    // Offline backends: mixes the next frames (interleaved stereo) into out.
    virtual bool Render(float* out, uint32_t frames) { (void)out; (void)frames; return false; }
    // Frames mixed in one step of the engine.
    virtual uint32_t Quantum() const { return 0; }
};

}  // namespace qm
