#pragma once
// The audio system: keeps the enabled sources, advances their clocks (by
// real time at each frame start, or by the rendered time offline), works
// out their gains, pan and pitch from the listener and the mixer, and keeps
// the backend's voices in line with them.
//
// Backends, chosen at first use:
// - Device: FAudio with SDL2 output, when a device opens.
// - Silent: no device, headless runs (SetHeadless, SDL_AUDIODRIVER=dummy),
//   CI (the CI variable set), or any FAudio failure. Nothing is heard;
//   playback clocks run exactly as on a device.
// - Offline (StartOfflineRender): FAudio mixing into memory only when
//   Render asks; the clocks then follow the rendered time instead of frames.
// Voices exist only while a source plays; released voices without effects
// are kept for reuse, so starting and stopping sources allocates nothing
// once warm.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace qm {

enum class AudioOutput { Silent, Device, Offline };

class AudioSystem {
public:
    static AudioSystem& Get();
    // Joins the frame (idempotent; the module entry calls it): clocks at the
    // frame start, voices at the end of the frame, once something uses audio.
    static void Install();

    // Headless runs never open a device (set before the first source plays).
    static void SetHeadless(bool headless);
    static AudioOutput Output();
    // Switches to offline rendering at the sample rate (stereo output);
    // false (and silent) when FAudio cannot start.
    static bool StartOfflineRender(int32_t sampleRate = 48000);
    static constexpr float MAX_RENDER_SECONDS = 3600.0f;
    // Mixes the given seconds, rounded up to whole 10 ms engine steps, into
    // out (interleaved stereo, resized); false when the output is not
    // offline, or the time is not in (0, MAX_RENDER_SECONDS].
    static bool Render(float seconds, std::vector<float>& out);
    // Frames per second of the output (48000 when silent).
    static int32_t OutputSampleRate();
    // Releases every voice and the backend; the next use chooses again.
    static void Shutdown();
    // At most this many playbacks have voices at once (64 unless set); the
    // others, lowest priority (highest number) and quietest first, play on
    // silently with their clocks running.
    static void SetMaxRealVoices(size_t count);
    static size_t MaxRealVoices();

    // Source hooks.
    void Add(AudioSource* source);
    void Remove(AudioSource* source);
    void ReleaseVoices(AudioSource* source);
    size_t SourceCount() const { return _sources.size(); }
    size_t VoiceCount() const { return _voices; }

    // Moves every clock on by dt seconds of real time.
    void Advance(double dt);
    // Brings voices in line with their sources; dt: real time since the last push (for doppler).
    void Push(float dt);

private:
    AudioSystem();
    void EnsureBackend();
    void DropAllVoices();
    void Sync(AudioPlayback& play, const VoiceParams& params);
    static void OnFrameStart();
    static void OnEndOfFrame();
    static void OnShutdown();

    struct Wanted {
        AudioPlayback* play;
        VoiceParams params;
        int32_t priority;
        float audibility;
        size_t order;
    };

    std::vector<AudioSource*> _sources;
    std::vector<Wanted> _wanted;  // this push's playbacks that want voices
    size_t _maxRealVoices = 64;
    std::unique_ptr<AudioBackend> _backend;
    AudioOutput _output = AudioOutput::Silent;
    bool _chosen = false;
    bool _headless = false;
    size_t _voices = 0;
    double _lastRealtime = -1.0;  // at the last frame start
};

}  // namespace qm
