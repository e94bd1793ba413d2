#pragma once
// Sound banks: data assets a sound designer authors once and the game plays
// wherever the sound is needed. Playing a bank fetches a pooled instance,
// sets it up from the bank, starts it and hands it to the caller (the Play
// operations in SoundBankExtensions.h), or gives nothing when the bank is
// missing or cooling down.
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Ref.h"
#include "engine/core/ScriptableObject.h"
#include "framework/math/FloatRange.h"
#include "framework/math/ShuffleBag.h"
#include "sound/manager/SoundBankFilter.h"
#include "sound/manager/SoundInstance.h"
#include "sound/manager/SoundTypes.h"

namespace qm {

class EffectSoundInstance;
class ImpactSoundInstance;

class SoundBank : public ScriptableObject {
    QM_OBJECT(SoundBank, ScriptableObject)
public:
    float LastPlayedTime() const { return _lastPlayedTime; }
    float TimeSinceLastPlayed() const;
    SoundHandle<SoundInstance> LastPlayedSound() const { return _lastPlayedSound; }
    bool IgnoreListenerSettings() const { return _ignoreListenerSettings; }
    float OutOfSightVolumeMultiplier() const { return _outOfSightVolumeMultiplier; }
    float OffscreenVolumeMultiplier() const { return _offscreenVolumeMultiplier; }
    float DopplerLevel() const { return _dopplerLevel; }
    float DefaultDelay() const { return _defaultDelay; }

    // Authoring: the defaults of the bank's kind from the settings asset.
    virtual void ApplyDefaultValues() = 0;

    // After a successful play: remembers it, and logs it when asked to.
    void OnPlayed(SoundInstance* instance);
    // The bank's enabled filters onto the instance, in their fixed order.
    void AddFilters(SoundInstance* instance);

    // Authored filter objects, shared by every instance of the bank.
    DistortionSoundBankFilter& DistortionFilter() { return _distortionFilter; }
    LowPassSoundBankFilter& LowPassFilter() { return _lowPassFilter; }
    HighPassSoundBankFilter& HighPassFilter() { return _highPassFilter; }
    ChorusSoundBankFilter& ChorusFilter() { return _chorusFilter; }
    EchoSoundBankFilter& EchoFilter() { return _echoFilter; }
    ReverbSoundBankFilter& ReverbFilter() { return _reverbFilter; }
    StartFadeSoundBankFilter& StartFadeFilter() { return _startFadeFilter; }
    EndFadeSoundBankFilter& EndFadeFilter() { return _endFadeFilter; }
    VolumeCurveSoundBankFilter& VolumeCurveFilter() { return _volumeCurveFilter; }
    PitchCurveSoundBankFilter& PitchCurveFilter() { return _pitchCurveFilter; }

    // Authoring and tests.
    void SetIgnoreListenerSettings(bool v) { _ignoreListenerSettings = v; }
    void SetOutOfSightVolumeMultiplier(float v) { _outOfSightVolumeMultiplier = v; }
    void SetOffscreenVolumeMultiplier(float v) { _offscreenVolumeMultiplier = v; }
    void SetDopplerLevel(float v) { _dopplerLevel = v; }
    void SetDefaultDelay(float v) { _defaultDelay = v; }

protected:
    static float GetCurrentTime();
    // Copies the block every kind shares from a settings record.
    template <class Data>
    void ApplySharedDefaults(const Data& data) {
        _ignoreListenerSettings = data.IgnoreListenerSettings;
        _outOfSightVolumeMultiplier = data.OutOfSightVolumeMultiplier;
        _offscreenVolumeMultiplier = data.OffScreenVolumeMultiplier;
        _dopplerLevel = data.DopplerLevel;
        _defaultDelay = data.DefaultDelay;
    }

    bool _ignoreListenerSettings = false;
    float _outOfSightVolumeMultiplier = 1.0f;
    float _offscreenVolumeMultiplier = 1.0f;
    float _dopplerLevel = 1.0f;
    float _defaultDelay = 0.0f;
    DistortionSoundBankFilter _distortionFilter;
    LowPassSoundBankFilter _lowPassFilter;
    HighPassSoundBankFilter _highPassFilter;
    ChorusSoundBankFilter _chorusFilter;
    EchoSoundBankFilter _echoFilter;
    ReverbSoundBankFilter _reverbFilter;
    StartFadeSoundBankFilter _startFadeFilter;
    EndFadeSoundBankFilter _endFadeFilter;
    VolumeCurveSoundBankFilter _volumeCurveFilter;
    PitchCurveSoundBankFilter _pitchCurveFilter;
    SoundHandle<SoundInstance> _lastPlayedSound;
    float _lastPlayedTime = -std::numeric_limits<float>::infinity();
};

// One clip per play.
class SingleSoundBank : public SoundBank {
    QM_OBJECT(SingleSoundBank, SoundBank)
public:
    using ClipSelectionMode = ::qm::ClipSelectionMode;

    float Cooldown() const { return _cooldown; }
    std::vector<AudioClip*> Clips() const;
    const FloatRange& VolumeRange() const { return _volumeRange; }
    const FloatRange& PitchRange() const { return _pitchRange; }
    const FloatRange& RolloffDistance() const { return _rolloffDistance; }
    AudioMixerGroup* OutputMixer() const { return _outputMixer.Get(); }
    ClipSelectionMode ClipSelection() const { return _clipSelection; }
    // A shuffle bag already built keeps its clips; the sequence goes on.
    void SetClips(const std::vector<AudioClip*>& clips);

    // The next set clip, or null when the bank has none. Empty entries are
    // skipped: Random and Shuffle draw until a set clip comes; a sequence is
    // asked at most once per entry, so one that has come to rest on an empty
    // entry gives null.
    virtual AudioClip* GetNextClip();

    // Authoring and tests.
    void SetVolumeRange(FloatRange r) { _volumeRange = r; }
    void SetPitchRange(FloatRange r) { _pitchRange = r; }
    void SetRolloffDistance(FloatRange r) { _rolloffDistance = r; }
    void SetCooldown(float c) { _cooldown = c; }
    void SetOutputMixer(AudioMixerGroup* g) { _outputMixer = g; }
    void SetClipSelection(ClipSelectionMode m) { _clipSelection = m; }

protected:
    virtual AudioClip* ChooseClip(const std::vector<Ref<AudioClip>>& clips);
    template <class Data>
    void ApplySingleDefaults(const Data& data);
    // The steps both kinds' Fetch share after choosing the base volume and pitch.
    void ConfigureFetched(EffectSoundInstance* instance);

    FloatRange _volumeRange{0.5f, 0.5f};
    FloatRange _pitchRange{1.0f, 1.0f};
    FloatRange _rolloffDistance{1.0f, 100.0f};
    float _cooldown = 0.0f;
    Ref<AudioMixerGroup> _outputMixer;
    ClipSelectionMode _clipSelection = ClipSelectionMode::Random;
    std::vector<Ref<AudioClip>> _audioClips;
    std::unique_ptr<ShuffleBag<Ref<AudioClip>>> _shuffleBag;
    int _clipIndex = 0;
};

class EffectSoundBank final : public SingleSoundBank {
    QM_OBJECT(EffectSoundBank, SingleSoundBank)
public:
    void ApplyDefaultValues() override;
    EffectSoundInstance* Fetch(ISoundPool* pool);
};

class ImpactSoundBank final : public SingleSoundBank {
    QM_OBJECT(ImpactSoundBank, SingleSoundBank)
public:
    using ImpactPitchMode = ::qm::ImpactPitchMode;

    const FloatRange& VelocityRange() const { return _velocityRange; }
    ImpactPitchMode PitchMode() const { return _pitchMode; }
    void SetVelocityRange(FloatRange r) { _velocityRange = r; }
    void SetPitchMode(ImpactPitchMode m) { _pitchMode = m; }

    void ApplyDefaultValues() override;
    ImpactSoundInstance* Fetch(ISoundPool* pool, float impactVelocity);

private:
    FloatRange _velocityRange{2.0f, 5.0f};
    ImpactPitchMode _pitchMode = ImpactPitchMode::Random;
};

// An entry of a composite bank: a clip or another bank.
class ClipOrBank {
    QM_TYPE(ClipOrBank, ::qm::NoBase)
public:
    ClipOrBank() = default;
    explicit ClipOrBank(bool isBank) : _isBank(isBank) {}

    bool IsBank() const { return _isBank; }
    bool IsClip() const { return !_isBank; }
    AudioClip* Clip() const { return _audioClip.Get(); }
    SoundBank* Bank() const { return _soundBank.Get(); }
    bool HasValue() const { return _isBank ? static_cast<bool>(_soundBank) : static_cast<bool>(_audioClip); }
    bool IsEmpty() const { return !HasValue(); }
    std::string GetName() const;

    void SetClip(AudioClip* clip) { _isBank = false, _audioClip = clip; }
    void SetBank(SoundBank* bank) { _isBank = true, _soundBank = bank; }

    // A fetched instance for the entry (no cool-down, no OnPlayed), or null.
    // depth counts nested composite banks; past the limit the fetch is
    // refused with one logged error, so a bank that contains itself cannot
    // recurse without end.
    SoundInstance* Fetch(ISoundPool* pool, int depth = 0) const;

    static constexpr int MAX_NESTING = 8;

private:
    bool _isBank = false;
    Ref<AudioClip> _audioClip;
    Ref<SoundBank> _soundBank;
};

}  // namespace qm
