#pragma once
// The instance that plays one clip on one audio source. On top of the base
// step it starts the source after the delay, computes volume and pitch every
// frame from the multipliers, fades and filter envelopes, lowers the volume
// off screen and out of the listener's sight, and notices the clip's end.
//
// Volume: linear = clamp01(envelopes x base x multiplier x fade x sight x
// screen x parent); the source gets linear ^ 2.0170333. Pitch: envelopes x
// base x multiplier x parent.
#include <string>

#include "engine/audio/AudioSource.h"
#include "framework/math/FloatRange.h"
#include "framework/math/Frustum.h"
#include "sound/manager/SoundInstance.h"
#include "sound/manager/SoundTypes.h"

namespace qm {

class AudioListener;

class EffectSoundInstance : public SoundInstance {
    QM_OBJECT(EffectSoundInstance, SoundInstance)
public:
    AudioSource* audioSource() const { return _audioSource.Get(); }
    AudioClip* Clip() const;
    EffectSoundInstance* SetClip(AudioClip* clip);
    bool IsLooping() const;
    EffectSoundInstance* SetLooping(bool loop);
    float BaseVolume() const { return _baseVolume; }
    EffectSoundInstance* SetBaseVolume(float volume);
    float BasePitch() const { return _basePitch; }
    EffectSoundInstance* SetBasePitch(float pitch);
    FloatRange RolloffDistance() const;
    EffectSoundInstance* SetRolloffDistance(float minDistance, float maxDistance);
    EffectSoundInstance* SetRolloffDistance(const FloatRange& range) {
        return SetRolloffDistance(range.Min(), range.Max());
    }

    // Play position in real seconds at the current source pitch.
    float Time() const;
    EffectSoundInstance* SetTime(float time, bool adjustByPitch = true);
    float Length() const;
    EffectSoundInstance* SetLength(float length);
    float NormalizedTime() const;
    EffectSoundInstance* SetNormalizedTime(float time, bool adjustByPitch = true);
    float TimeRemaining() const { return Length() - Time(); }
    EffectSoundInstance* SetTimeRemaining(float time, bool adjustByPitch = true);

    float CurrentLOSVolume() const { return _currentLOSVolume; }
    float CurrentOffscreenVolume() const { return _currentOffscreenVolume; }
    bool HasStartedPlaying() const { return _hasStartedPlaying; }

    void Reset() override;
    SoundInstance* AddFilter(SoundBankFilter* filter) override;
    SoundInstance* RemoveFilters() override;
    SoundInstance* Rewind() override;
    void UpdateSound(float deltaTime) override;
    SoundInstance* SetIgnoreListenerSettings(bool ignore) override;
    SoundInstance* SetDopplerLevel(float level) override;
    SoundInstance* SetSpread(float spread) override;
    SoundInstance* SetMixerGroup(AudioMixerGroup* group) override;
    SoundInstance* SetVolumeMultiplier(float multiplier) override;
    SoundInstance* SetPitchMultiplier(float multiplier) override;
    SoundInstance* StopAndDestroy() override;
    SoundInstance* Resume() override;
    SoundInstance* Pause() override;
    std::string GetEditorStatusString() const override;
    std::string ToString() const override;
    virtual float GetCurrentPitch() const;
    virtual float GetCurrentVolume() const;

    // The shared caches (tests reset them between worlds).
    static void ResetSharedState();

protected:
    void WriteVolume();
    void WritePitch();

    Ref<AudioSource> _audioSource;
    float _baseVolume = 0.5f;
    float _basePitch = 1.0f;
    bool _hasStartedPlaying = false;
    bool _firstUpdate = true;
    float _currentLOSVolume = 1.0f;
    float _currentOffscreenVolume = 1.0f;

private:
    void UpdateOffscreenVolume(float deltaTime);
    void UpdateLOSVolume(float deltaTime);
    float Envelope(float (SoundBankFilter::*envelope)(float, float) const) const;

    static inline Ref<AudioListener> _audioListener;
    static inline Frustum _mainCameraFrustum{};
    static inline float _lastFrustumCalculationTime = -1000.0f;
};

class ImpactSoundInstance final : public EffectSoundInstance {
    QM_OBJECT(ImpactSoundInstance, EffectSoundInstance)
public:
    float ImpactVelocity() const { return _impactVelocity; }
    ImpactSoundInstance* SetImpactVelocity(float velocity);
    const FloatRange& VelocityRange() const { return _velocityRange; }
    ImpactSoundInstance* SetVelocityRange(float minMagnitude, float maxMagnitude);
    ImpactPitchMode PitchMode() const { return _pitchMode; }
    ImpactSoundInstance* SetPitchMode(ImpactPitchMode mode);

    std::string ToString() const override;
    std::string GetEditorStatusString() const override;

private:
    std::string VelocityPercent() const;

    float _impactVelocity = 0.0f;
    FloatRange _velocityRange;
    ImpactPitchMode _pitchMode = ImpactPitchMode::Random;
};

}  // namespace qm
