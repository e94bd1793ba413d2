#pragma once
// A playing point of sound on a scene object. Playback time advances with
// real time (not the game's scaled time, and not capped by the longest frame
// step) times the pitch on every backend, so isPlaying and time read the same
// with or without an audio device.
//
// - Pitch: any finite value; values below MIN_PITCH (zero and negative
//   included) are stored as MIN_PITCH, since voices cannot play backwards.
// - time is clamped to [0, length); NaN volume, pitch or time are refused
//   with a warning and change nothing.
// - isPlaying is true from Play until the clip ends or Stop, also while the
//   listener's global pause holds it; false while paused by Pause. One-shots
//   count as playing.
// - Play restarts a playing or paused source from the start; a stopped one
//   starts at the time set while it was stopped (0 after Stop or the clip's end).
// - Disabling the source or deactivating its object stops it.
// - Volume is 0..1, panStereo and spatialBlend as documented below; values
//   outside their ranges are clamped.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"

namespace qm {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };
QM_DECLARE_ENUM(AudioRolloffMode)

// One clip being played by a source (its clip, or a one-shot).
struct AudioPlayback {
    std::shared_ptr<const AudioClipData> data;
    double position = 0.0;  // seconds into the clip
    float delay = 0.0f;     // seconds until it starts
    float volumeScale = 1.0f;
    bool active = false;
    bool restart = false;   // the voice must start again at position
    void* voice = nullptr;  // the backend's voice while it has one

    float Length() const { return data && data->frequency > 0 ? static_cast<float>(double(data->frames) / data->frequency) : 0.0f; }
};

class AudioSource final : public Behaviour {
    QM_OBJECT(AudioSource, Behaviour)
public:
    // Voices cannot run backwards or stand still: the smallest pitch played.
    static constexpr float MIN_PITCH = 1.0f / 1024.0f;
    static constexpr float MAX_PITCH = 1024.0f;
    static constexpr int32_t MAX_ONE_SHOTS = 32;

    AudioClip* clip() const { return _clip.Get(); }
    // Stops a playing source when the clip changes.
    void SetClip(AudioClip* clip);
    AudioMixerGroup* outputAudioMixerGroup() const { return _outputAudioMixerGroup.Get(); }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group) { _outputAudioMixerGroup = group; }

    float volume() const { return _volume; }
    void SetVolume(float v);
    float pitch() const { return _pitch; }
    void SetPitch(float p);
    bool loop() const { return _loop; }
    void SetLoop(bool v) { _loop = v; }
    bool playOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool v) { _playOnAwake = v; }
    bool mute() const { return _mute; }
    void SetMute(bool v) { _mute = v; }
    // 0 (highest) .. 256: which sources keep their voices when more play than
    // there are voices (AudioSystem::SetMaxRealVoices).
    int32_t priority() const { return _priority; }
    void SetPriority(int32_t v);
    // -1 (left) .. 1 (right), applied to the 2D part.
    float panStereo() const { return _panStereo; }
    void SetPanStereo(float v);
    // 0: 2D (no position), 1: 3D; between, the 2D and 3D gains cross-fade.
    float spatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float v);
    // 0..1.1; there are no reverb zones, so it is kept for authored data.
    float reverbZoneMix() const { return _reverbZoneMix; }
    void SetReverbZoneMix(float v);
    // 0..5; 0 turns the doppler shift off.
    float dopplerLevel() const { return _dopplerLevel; }
    void SetDopplerLevel(float v);
    // Degrees 0..360: 0 pans a 3D source fully by direction, 180 keeps it
    // centred, 360 mirrors it.
    float spread() const { return _spread; }
    void SetSpread(float v);
    AudioRolloffMode rolloffMode() const { return _rolloffMode; }
    void SetRolloffMode(AudioRolloffMode m) { _rolloffMode = m; }
    float minDistance() const { return _minDistance; }
    void SetMinDistance(float v);
    float maxDistance() const { return _maxDistance; }
    void SetMaxDistance(float v);
    // Custom rolloff: gain over distance / maxDistance (0..1).
    const AnimationCurve& customRolloffCurve() const { return _customRolloffCurve; }
    void SetCustomRolloffCurve(const AnimationCurve& c) { _customRolloffCurve = c; }
    bool bypassEffects() const { return _bypassEffects; }
    void SetBypassEffects(bool v) { _bypassEffects = v; }
    // Skips the filters on the listener's object (a source routed to a mixer
    // group always goes through them, with its group).
    bool bypassListenerEffects() const { return _bypassListenerEffects; }
    void SetBypassListenerEffects(bool v) { _bypassListenerEffects = v; }
    // There are no reverb zones; the flag is kept for authored data.
    bool bypassReverbZones() const { return _bypassReverbZones; }
    void SetBypassReverbZones(bool v) { _bypassReverbZones = v; }
    bool ignoreListenerPause() const { return _ignoreListenerPause; }
    void SetIgnoreListenerPause(bool v) { _ignoreListenerPause = v; }
    bool ignoreListenerVolume() const { return _ignoreListenerVolume; }
    void SetIgnoreListenerVolume(bool v) { _ignoreListenerVolume = v; }

    // Seconds into the clip (0 without one).
    float time() const;
    void SetTime(float seconds);
    int32_t timeSamples() const;
    void SetTimeSamples(int32_t samples);
    bool isPlaying() const;
    bool isPaused() const { return _paused; }

    // Nothing happens (no error) without a clip or while inactive.
    void Play();
    void PlayDelayed(float delay);
    void Pause();
    void UnPause();
    void Stop();
    // Plays the clip once over whatever plays, at volume * volumeScale; a
    // null clip is warned about and plays nothing.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);

    // Internal: the system's view.
    AudioPlayback& mainPlayback() { return _main; }
    std::vector<AudioPlayback>& oneShots() { return _oneShots; }
    int32_t systemIndex = -1;  // position in the system's list
    Vector3 lastPosition;      // for the doppler velocity
    bool hasLastPosition = false;
    float doppler = 1.0f;      // the ratio last applied

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Authored values are brought into range as if set through the setters.
    void OnAfterDeserialize() override;

private:
    void Start(float delay);
    void Seek(double seconds);
    bool Accept(float v, const char* what) const;

    Ref<AudioClip> _clip;
    Ref<AudioMixerGroup> _outputAudioMixerGroup;
    bool _mute = false;
    bool _bypassEffects = false;
    bool _bypassListenerEffects = false;
    bool _bypassReverbZones = false;
    bool _playOnAwake = true;
    bool _loop = false;
    int32_t _priority = 128;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    float _panStereo = 0.0f;
    float _spatialBlend = 0.0f;
    float _reverbZoneMix = 1.0f;
    float _dopplerLevel = 1.0f;
    float _spread = 0.0f;
    AudioRolloffMode _rolloffMode = AudioRolloffMode::Logarithmic;
    float _minDistance = 1.0f;
    float _maxDistance = 500.0f;
    AnimationCurve _customRolloffCurve;
    bool _ignoreListenerPause = false;
    bool _ignoreListenerVolume = false;

    AudioPlayback _main;
    std::vector<AudioPlayback> _oneShots;
    bool _paused = false;
};

}  // namespace qm
