#pragma once
// The ten filters every bank carries, each off unless authored on. A filter
// object belongs to its bank and is shared by every instance played from it:
// the component filters put one audio-filter component of their kind on each
// instance's object and write their parameters to it every frame; the
// envelopes scale an instance's volume or pitch over the clip's play time
// (time and clipLength in real seconds at the current pitch).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioFilters.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/reflect/Type.h"

namespace qm {

class EffectSoundInstance;

class SoundBankFilter {
    QM_TYPE_POLY(SoundBankFilter, ::qm::NoBase)
public:
    virtual ~SoundBankFilter() = default;
    bool IsEnabled() const { return _isEnabled; }
    void SetEnabled(bool enabled) { _isEnabled = enabled; }

    virtual void OnAdded(EffectSoundInstance* sound) { (void)sound; }
    virtual void OnRemoved(EffectSoundInstance* sound) { (void)sound; }
    virtual void Update(float deltaTime) { (void)deltaTime; }
    virtual void Reset() {}
    virtual float GetVolumeMultiplier(float time, float clipLength) const {
        (void)time, (void)clipLength;
        return 1.0f;
    }
    virtual float GetPitchMultiplier(float time, float clipLength) const {
        (void)time, (void)clipLength;
        return 1.0f;
    }

protected:
    SoundBankFilter() = default;
    SoundBankFilter(const SoundBankFilter&) = default;
    SoundBankFilter& operator=(const SoundBankFilter&) = default;

    bool _isEnabled = false;
};

// Puts a T component on each instance it is added to; the components stay on
// the pooled objects, disabled, when the instance lets the filter go.
template <class T>
class ComponentSoundBankFilter : public SoundBankFilter {
public:
    void OnAdded(EffectSoundInstance* sound) override;
    void OnRemoved(EffectSoundInstance* sound) override;
    void Update(float deltaTime) override {
        (void)deltaTime;
        DropDestroyed();
    }
    // The components this filter has put on instances and not yet taken back.
    const std::vector<Ref<T>>& FilterComponents() const { return _filterComponents; }

protected:
    ComponentSoundBankFilter() = default;
    ComponentSoundBankFilter(const ComponentSoundBankFilter&) = default;
    ComponentSoundBankFilter& operator=(const ComponentSoundBankFilter&) = default;

    void DropDestroyed() {
        std::erase_if(_filterComponents, [](const Ref<T>& c) { return !c; });
    }
    template <class F>
    void ForEachComponent(F&& write) {
        for (const Ref<T>& c : _filterComponents)
            if (T* component = c.Get()) write(*component);
    }

    std::vector<Ref<T>> _filterComponents;
};

class ChorusSoundBankFilter final : public ComponentSoundBankFilter<AudioChorusFilter> {
    QM_TYPE_POLY(ChorusSoundBankFilter, SoundBankFilter)
public:
    ChorusSoundBankFilter() { Reset(); }
    ChorusSoundBankFilter(float dryMix, float wetMix1, float wetMix2, float wetMix3, float delay, float rate,
                          float depth);
    void OnAdded(EffectSoundInstance* sound) override;
    void Update(float deltaTime) override;
    void Reset() override;

    float dryMix = 0.5f;
    float wetMix1 = 0.5f;
    float wetMix2 = 0.5f;
    float wetMix3 = 0.5f;
    float delay = 40.0f;
    float rate = 0.8f;
    float depth = 0.03f;

private:
    void Write();
};

class DistortionSoundBankFilter final : public ComponentSoundBankFilter<AudioDistortionFilter> {
    QM_TYPE_POLY(DistortionSoundBankFilter, SoundBankFilter)
public:
    DistortionSoundBankFilter() { Reset(); }
    explicit DistortionSoundBankFilter(float distortionLevel);
    void OnAdded(EffectSoundInstance* sound) override;
    void Update(float deltaTime) override;
    void Reset() override;

    float distortionLevel = 0.5f;

private:
    void Write();
};

class EchoSoundBankFilter final : public ComponentSoundBankFilter<AudioEchoFilter> {
    QM_TYPE_POLY(EchoSoundBankFilter, SoundBankFilter)
public:
    EchoSoundBankFilter() { Reset(); }
    EchoSoundBankFilter(int32_t delay, float decayRatio, float wetMix, float dryMix);
    void OnAdded(EffectSoundInstance* sound) override;
    void Update(float deltaTime) override;
    void Reset() override;

    int32_t delay = 500;
    float decayRatio = 0.5f;
    float wetMix = 1.0f;
    float dryMix = 1.0f;

private:
    void Write();
};

class HighPassSoundBankFilter final : public ComponentSoundBankFilter<AudioHighPassFilter> {
    QM_TYPE_POLY(HighPassSoundBankFilter, SoundBankFilter)
public:
    HighPassSoundBankFilter() { Reset(); }
    HighPassSoundBankFilter(int32_t cutoffFrequency, float highpassResonanceQ);
    void OnAdded(EffectSoundInstance* sound) override;
    void Update(float deltaTime) override;
    void Reset() override;

    int32_t cutoffFrequency = 5000;
    float highpassResonanceQ = 1.0f;

private:
    void Write();
};

class LowPassSoundBankFilter final : public ComponentSoundBankFilter<AudioLowPassFilter> {
    QM_TYPE_POLY(LowPassSoundBankFilter, SoundBankFilter)
public:
    LowPassSoundBankFilter() { Reset(); }
    LowPassSoundBankFilter(int32_t cutoffFrequency, float lowpassResonanceQ);
    void OnAdded(EffectSoundInstance* sound) override;
    void Update(float deltaTime) override;
    void Reset() override;

    int32_t cutoffFrequency = 5000;
    float lowpassResonanceQ = 1.0f;

private:
    void Write();
};

// Levels in millibels. A preset other than User gives its own room values.
class ReverbSoundBankFilter final : public ComponentSoundBankFilter<AudioReverbFilter> {
    QM_TYPE_POLY(ReverbSoundBankFilter, SoundBankFilter)
public:
    ReverbSoundBankFilter() { Reset(); }
    explicit ReverbSoundBankFilter(AudioReverbPreset reverbPreset);
    ReverbSoundBankFilter(int32_t dryLevel, int32_t room, int32_t roomHF, int32_t roomLF, float decayTime,
                          float decayHFRatio, int32_t reflectionsLevel, float reflectionsDelay, int32_t reverbLevel,
                          float reverbDelay, int32_t HFReference, int32_t LFReference, float diffusion, float density);
    void OnAdded(EffectSoundInstance* sound) override;
    void Update(float deltaTime) override;
    void Reset() override;

    AudioReverbPreset reverbPreset = AudioReverbPreset::User;
    int32_t dryLevel = 0;
    int32_t room = 0;
    int32_t roomHF = 0;
    int32_t roomLF = 0;
    float decayTime = 1.0f;
    float decayHFRatio = 0.5f;
    int32_t reflectionsLevel = -10000;
    float reflectionsDelay = 0.0f;
    int32_t reverbLevel = 0;
    float reverbDelay = 0.04f;
    int32_t HFReference = 5000;
    int32_t LFReference = 250;
    float diffusion = 100.0f;
    float density = 100.0f;

private:
    void Write();
};

// Rises from startVolume to endVolume over `duration` seconds, `delay` after
// the clip starts. A zero duration gives startVolume throughout.
class StartFadeSoundBankFilter final : public SoundBankFilter {
    QM_TYPE_POLY(StartFadeSoundBankFilter, SoundBankFilter)
public:
    StartFadeSoundBankFilter() { Reset(); }
    StartFadeSoundBankFilter(float duration, float delay, float startVolume, float endVolume);
    StartFadeSoundBankFilter(float duration, float delay, float startVolume, float endVolume,
                             const AnimationCurve& fadeCurve);
    void Reset() override;
    float GetVolumeMultiplier(float time, float clipLength) const override;

    float duration = 1.0f;
    float delay = 0.0f;
    float startVolume = 0.0f;
    float endVolume = 1.0f;
    AnimationCurve fadeCurve;
};

// Falls from startVolume to endVolume over the last `duration` seconds of the
// clip, ending `endDelay` before its end.
class EndFadeSoundBankFilter final : public SoundBankFilter {
    QM_TYPE_POLY(EndFadeSoundBankFilter, SoundBankFilter)
public:
    EndFadeSoundBankFilter() { Reset(); }
    EndFadeSoundBankFilter(float duration, float endDelay, float startVolume, float endVolume);
    EndFadeSoundBankFilter(const AnimationCurve& fadeCurve, float duration, float endDelay, float startVolume,
                           float endVolume);
    void Reset() override;
    float GetVolumeMultiplier(float time, float clipLength) const override;

    float duration = 1.0f;
    float endDelay = 0.0f;
    float startVolume = 1.0f;
    float endVolume = 0.0f;
    AnimationCurve fadeCurve;
};

class VolumeCurveSoundBankFilter final : public SoundBankFilter {
    QM_TYPE_POLY(VolumeCurveSoundBankFilter, SoundBankFilter)
public:
    VolumeCurveSoundBankFilter() { Reset(); }
    explicit VolumeCurveSoundBankFilter(const AnimationCurve& volumeCurve);
    void Reset() override;
    float GetVolumeMultiplier(float time, float clipLength) const override;

    AnimationCurve volumeCurve;
};

class PitchCurveSoundBankFilter final : public SoundBankFilter {
    QM_TYPE_POLY(PitchCurveSoundBankFilter, SoundBankFilter)
public:
    PitchCurveSoundBankFilter() { Reset(); }
    explicit PitchCurveSoundBankFilter(const AnimationCurve& pitchCurve);
    void Reset() override;
    float GetPitchMultiplier(float time, float clipLength) const override;

    AnimationCurve pitchCurve;
};

// The fade window from a to a + duration.
float FadeWindowVolume(float time, float a, float duration, float startVolume, float endVolume,
                       const AnimationCurve& curve);

}  // namespace qm
