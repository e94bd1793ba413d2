/*
 * Turns authored banks into pooled sound instances that are set up and ready to start. A Fetch
 * takes an instance from the pool, gives it a clip, volume and pitch chosen from the bank, and
 * leaves the settings common to both single kinds to ConfigureFetched, which ends with the
 * filters. ClipOrBank does the same for an entry of a composite bank, passing the work to the
 * nested bank's own Fetch. Clip position, shuffle bag and last play time live in the bank, so
 * everyone who plays it shares them. Fetch neither starts the sound nor tests the cool-down; the
 * caller starts it and then calls OnPlayed.
 */
#include "sound/manager/SoundBank.h"

#include <algorithm>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/math/MathUtils.h"
#include "framework/math/RandomUtils.h"
#include "sound/manager/CompositeSoundBanks.h"
#include "sound/manager/CompositeSoundInstances.h"
#include "sound/manager/EffectSoundInstance.h"
#include "sound/manager/SoundManagerSettings.h"

namespace qm {

// Holds the authored fields alone. _lastPlayedSound and _lastPlayedTime are run-time state and
// stay out, so a new authored field needs its own entry here.
QM_REGISTER(SoundBank) {
    t.Name("SoundBank").Namespace("").Abstract()
        .PrivateField<&SoundBank::_ignoreListenerSettings>("_ignoreListenerSettings", SerializeField{})
        .PrivateField<&SoundBank::_outOfSightVolumeMultiplier>("_outOfSightVolumeMultiplier", SerializeField{})
        .PrivateField<&SoundBank::_offscreenVolumeMultiplier>("_offscreenVolumeMultiplier", SerializeField{})
        .PrivateField<&SoundBank::_dopplerLevel>("_dopplerLevel", SerializeField{})
        .PrivateField<&SoundBank::_defaultDelay>("_defaultDelay", SerializeField{})
        .PrivateField<&SoundBank::_distortionFilter>("_distortionFilter", SerializeField{})
        .PrivateField<&SoundBank::_lowPassFilter>("_lowPassFilter", SerializeField{})
        .PrivateField<&SoundBank::_highPassFilter>("_highPassFilter", SerializeField{})
        .PrivateField<&SoundBank::_chorusFilter>("_chorusFilter", SerializeField{})
        .PrivateField<&SoundBank::_echoFilter>("_echoFilter", SerializeField{})
        .PrivateField<&SoundBank::_reverbFilter>("_reverbFilter", SerializeField{})
        .PrivateField<&SoundBank::_startFadeFilter>("_startFadeFilter", SerializeField{})
        .PrivateField<&SoundBank::_endFadeFilter>("_endFadeFilter", SerializeField{})
        .PrivateField<&SoundBank::_volumeCurveFilter>("_volumeCurveFilter", SerializeField{})
        .PrivateField<&SoundBank::_pitchCurveFilter>("_pitchCurveFilter", SerializeField{});
}
// _shuffleBag and _clipIndex are left out: where a bank stands in its clips is run-time state.
QM_REGISTER(SingleSoundBank) {
    t.Name("SingleSoundBank").Namespace("").Abstract()
        .PrivateField<&SingleSoundBank::_volumeRange>("_volumeRange", SerializeField{})
        .PrivateField<&SingleSoundBank::_pitchRange>("_pitchRange", SerializeField{})
        .PrivateField<&SingleSoundBank::_rolloffDistance>("_rolloffDistance", SerializeField{})
        .PrivateField<&SingleSoundBank::_cooldown>("_cooldown", SerializeField{})
        .PrivateField<&SingleSoundBank::_outputMixer>("_outputMixer", SerializeField{})
        .PrivateField<&SingleSoundBank::_clipSelection>("_clipSelection", SerializeField{})
        .PrivateField<&SingleSoundBank::_audioClips>("_audioClips", SerializeField{});
}
QM_REGISTER(EffectSoundBank) { t.Name("EffectSoundBank").Namespace(""); }
QM_REGISTER(ImpactSoundBank) {
    t.Name("ImpactSoundBank").Namespace("")
        .PrivateField<&ImpactSoundBank::_velocityRange>("_velocityRange", SerializeField{})
        .PrivateField<&ImpactSoundBank::_pitchMode>("_pitchMode", SerializeField{});
}
// Both references are registered beside the flag, because SetClip and SetBank change one and leave
// the other as it was. _isBank alone decides which of them counts.
QM_REGISTER(ClipOrBank) {
    t.Name("ClipOrBank").Namespace("").ValueType()
        .PrivateField<&ClipOrBank::_isBank>("_isBank", SerializeField{})
        .PrivateField<&ClipOrBank::_audioClip>("_audioClip", SerializeField{})
        .PrivateField<&ClipOrBank::_soundBank>("_soundBank", SerializeField{});
}

// ---- SoundBank --------------------------------------------------------------------------

float SoundBank::GetCurrentTime() { return Time::unscaledTime(); }

// Before the first play _lastPlayedTime is minus infinity, so this gives plus infinity, longer
// than any finite cool-down.
float SoundBank::TimeSinceLastPlayed() const { return GetCurrentTime() - _lastPlayedTime; }

// Restarts the cool-down, so it belongs after a sound has really started. The clock is unscaled
// time, which goes on while the game's time scale is 0. With a null instance the time is still
// recorded and only the log entry is skipped.
void SoundBank::OnPlayed(SoundInstance* instance) {
    _lastPlayedSound = SoundHandle<SoundInstance>(instance);
    _lastPlayedTime = GetCurrentTime();
    if (SoundManagerSettings::LogSounds && instance)
        Debug::Log("[SOUND] " + name() + "\n" + instance->ToString(), instance);
}

// Hands over the addresses of the bank's own members, so the instances of a bank all refer to the
// same ten filter objects. Whether a filter is enabled is not tested here.
void SoundBank::AddFilters(SoundInstance* instance) {
    if (!instance) return;
    instance->AddFilter(&_distortionFilter);
    instance->AddFilter(&_lowPassFilter);
    instance->AddFilter(&_highPassFilter);
    instance->AddFilter(&_chorusFilter);
    instance->AddFilter(&_echoFilter);
    instance->AddFilter(&_reverbFilter);
    instance->AddFilter(&_startFadeFilter);
    instance->AddFilter(&_endFadeFilter);
    instance->AddFilter(&_volumeCurveFilter);
    instance->AddFilter(&_pitchCurveFilter);
}

// ---- SingleSoundBank --------------------------------------------------------------------

std::vector<AudioClip*> SingleSoundBank::Clips() const {
    // Empty entries come out as null instead of being dropped, so positions match those in
    // _audioClips.
    std::vector<AudioClip*> clips;
    clips.reserve(_audioClips.size());
    for (const Ref<AudioClip>& c : _audioClips) clips.push_back(c.Get());
    return clips;
}

// _clipIndex is kept: a clamped sequence that has used up three clips stands at 3, and after a
// change to five clips it goes on with entry 3, not entry 0.
void SingleSoundBank::SetClips(const std::vector<AudioClip*>& clips) {
    _audioClips.assign(clips.begin(), clips.end());
}

AudioClip* SingleSoundBank::GetNextClip() {
    const auto isSet = [](const Ref<AudioClip>& c) { return static_cast<bool>(c); };
    // Has to come before the draws: with no set entry the endless loop below could not finish in
    // Random mode. It also holds for an empty list, which gives null here.
    if (std::none_of(_audioClips.begin(), _audioClips.end(), isSet)) return nullptr;
    // Random draws and a shuffle bag holding a set clip give one sooner or later.
    // (A bag built before SetClips keeps its own clips, which may all be empty.)
    const bool drawsUntilSet =
        _clipSelection == ClipSelectionMode::Random ||
        (_clipSelection == ClipSelectionMode::Shuffle &&
         (!_shuffleBag || std::any_of(_shuffleBag->Choices().begin(), _shuffleBag->Choices().end(), isSet)));
    // No limit on the number of draws, so it relies on ChooseClip giving a set clip at some point.
    // ChooseClip is virtual, and an override has to keep to that in these two modes.
    if (drawsUntilSet)
        for (;;)
            if (AudioClip* clip = ChooseClip(_audioClips)) return clip;
    // A sequence meets every entry within one round; a clamped one resting on
    // an empty last entry gives none.
    for (size_t attempt = 0; attempt < _audioClips.size(); ++attempt)
        if (AudioClip* clip = ChooseClip(_audioClips)) return clip;
    // Also reached when the shuffle bag holds nothing but empty entries, after one try per entry
    // of _audioClips.
    return nullptr;
}

// Makes one choice and moves the bank's position on, even when the entry chosen is empty. The null
// then goes back to GetNextClip, which tries again.
AudioClip* SingleSoundBank::ChooseClip(const std::vector<Ref<AudioClip>>& clips) {
    const int count = static_cast<int>(clips.size());
    // Without this the clamped case would compute index -1 and the looping case would wrap by
    // zero.
    if (count == 0) return nullptr;
    switch (_clipSelection) {
        case ClipSelectionMode::Random: return RandomUtils::Choose(clips).Get();
        case ClipSelectionMode::Shuffle:
            // Built at the first shuffled draw, from the clips the bank has at that moment.
            if (!_shuffleBag) _shuffleBag = std::make_unique<ShuffleBag<Ref<AudioClip>>>(clips);
            return _shuffleBag->GetNext().Get();
        case ClipSelectionMode::ClampedSequence: {
            // With 3 clips the calls give 0, 1, 2, then 2 again each time, as _clipIndex stops at
            // 3 and min(3, 2) is 2. The min also covers a list that has become shorter since the
            // last call.
            const int i = std::min(_clipIndex, count - 1);
            if (_clipIndex < count) ++_clipIndex;  // rests on the last entry without overflowing
            return clips[static_cast<size_t>(i)].Get();
        }
        case ClipSelectionMode::LoopingSequence: {
            // The stored index may equal count and is wrapped on the next call: with 3 clips it
            // goes 0, 1, 2, then 3 wraps to 0. For the entries empty, A, empty and _clipIndex 2,
            // GetNextClip tries 2, 0 and 1 and finds A on its third and last try.
            const int i = MathUtils::WrapIndex(_clipIndex, count);
            _clipIndex = i + 1;  // wrapped, so it never overflows
            return clips[static_cast<size_t>(i)].Get();
        }
    }
    // Reached when _clipSelection matches none of the cases; GetNextClip then gives null too.
    return nullptr;
}

// Defined here and not in the header, so it can be used only by code in this source file, such as
// the two ApplyDefaultValues below. Clips and filters are left as authored.
template <class Data>
void SingleSoundBank::ApplySingleDefaults(const Data& data) {
    ApplySharedDefaults(data);
    _outputMixer = data.OutputMixer;
    _volumeRange = data.VolumeRange;
    _pitchRange = data.PitchRange;
    _rolloffDistance = data.RolloffDistance;
    _cooldown = data.Cooldown;
    _clipSelection = data.ClipSelection;
}

// Takes the base type, so an ImpactSoundInstance passes through it as well. A setting that both
// kinds need belongs here, otherwise it has to be repeated in each Fetch.
void SingleSoundBank::ConfigureFetched(EffectSoundInstance* instance) {
    instance->SetIgnoreListenerSettings(_ignoreListenerSettings);
    instance->SetDopplerLevel(_dopplerLevel);
    instance->SetOffscreenVolumeMultiplier(_offscreenVolumeMultiplier);
    instance->SetOutOfSightVolumeMultiplier(_outOfSightVolumeMultiplier);
    AddFilters(instance);
}

// ---- EffectSoundBank and ImpactSoundBank -------------------------------------------------

void EffectSoundBank::ApplyDefaultValues() { ApplySingleDefaults(SoundManagerSettings::Current()->EffectBank()); }

// Volume and pitch are drawn separately on each fetch, so two plays of the same clip can differ in
// both.
EffectSoundInstance* EffectSoundBank::Fetch(ISoundPool* pool) {
    if (!pool) return nullptr;
    auto* instance = pool->FetchFromPool<EffectSoundInstance>();
    instance->gameObject()->SetName(name());
    instance->SetDelay(_defaultDelay);
    instance->SetClip(GetNextClip());
    instance->SetRolloffDistance(_rolloffDistance.Min(), _rolloffDistance.Max());
    instance->SetMixerGroup(_outputMixer.Get());
    instance->SetBaseVolume(_volumeRange.ChooseRandom());
    instance->SetBasePitch(_pitchRange.ChooseRandom());
    ConfigureFetched(instance);
    return instance;
}

void ImpactSoundBank::ApplyDefaultValues() {
    const auto& data = SoundManagerSettings::Current()->ImpactBank();
    ApplySingleDefaults(data);
    _pitchMode = data.PitchMode;
    _velocityRange = data.VelocityRange;
}

// Unlike an effect, the volume is not random: it follows the impact's place in the velocity range.
// The velocity, its range and the pitch mode go to the instance too, besides being used here.
ImpactSoundInstance* ImpactSoundBank::Fetch(ISoundPool* pool, float impactVelocity) {
    if (!pool) return nullptr;
    auto* instance = pool->FetchFromPool<ImpactSoundInstance>();
    instance->gameObject()->SetName(name());
    instance->SetDelay(_defaultDelay);
    instance->SetClip(GetNextClip());
    instance->SetImpactVelocity(impactVelocity);
    instance->SetVelocityRange(_velocityRange.Min(), _velocityRange.Max());
    instance->SetPitchMode(_pitchMode);
    instance->SetRolloffDistance(_rolloffDistance.Min(), _rolloffDistance.Max());
    instance->SetMixerGroup(_outputMixer.Get());
    // One proportion drives volume and pitch. At p = 0.25 the volume is read at 0.25 of its range,
    // and the pitch at 0.25 for HigherPitchWithBiggerImpact or at 0.75 for
    // LowerPitchWithBiggerImpact.
    const float p = _velocityRange.GetProportion(impactVelocity);
    instance->SetBaseVolume(_volumeRange.GetValue(p));
    switch (_pitchMode) {
        case ImpactPitchMode::Random: instance->SetBasePitch(_pitchRange.ChooseRandom()); break;
        case ImpactPitchMode::LowerPitchWithBiggerImpact: instance->SetBasePitch(_pitchRange.GetValue(1.0f - p)); break;
        case ImpactPitchMode::HigherPitchWithBiggerImpact: instance->SetBasePitch(_pitchRange.GetValue(p)); break;
        default:
            // The instance is already out of the pool and the caller will not receive it, so it is
            // ended before the throw.
            instance->StopAndDestroy();
            throw ArgumentOutOfRangeException("_pitchMode");
    }
    ConfigureFetched(instance);
    return instance;
}

// ---- ClipOrBank --------------------------------------------------------------------------

std::string ClipOrBank::GetName() const {
    // HasValue tests the very reference that _isBank selects, so the one used on the next line is
    // set.
    if (!HasValue()) return "Empty";
    return _isBank ? _soundBank->name() : _audioClip->name();
}

SoundInstance* ClipOrBank::Fetch(ISoundPool* pool, int depth) const {
    if (IsEmpty() || !pool) return nullptr;
    if (!_isBank) {
        // A bare clip has no bank to take settings from: no volume, mixer group or filter is set
        // here.
        auto* instance = pool->FetchFromPool<EffectSoundInstance>();
        instance->SetClip(_audioClip.Get());
        return instance;
    }
    SoundBank* bank = _soundBank.Get();
    // Entries at depth 0 to 7 are fetched and depth 8 is refused. The test comes before the choice
    // of kind, so it stops effect and impact banks as well, but a plain clip has returned above
    // and has no limit.
    if (depth >= MAX_NESTING) {
        Debug::LogError("Sound bank " + bank->name() + " is nested more than " + std::to_string(MAX_NESTING) +
                            " deep (does it contain itself?); not played.",
                        bank);
        return nullptr;
    }
    // Compares the exact type, which makes the static_casts below valid. A new kind of bank needs
    // a line here and one in PlayAny of SoundBankExtensions.cpp; without it the throw at the end
    // is reached.
    const Type& kind = bank->GetType();
    // Only the composite kinds receive a depth, as they are the ones that hold further entries.
    if (&kind == &TypeOf<AmbienceSoundBank>()) return static_cast<AmbienceSoundBank*>(bank)->Fetch(pool, depth + 1);
    if (&kind == &TypeOf<BlendSoundBank>()) return static_cast<BlendSoundBank*>(bank)->Fetch(pool, depth + 1);
    if (&kind == &TypeOf<EffectSoundBank>()) return static_cast<EffectSoundBank*>(bank)->Fetch(pool);
    // No impact speed is known on this path, so the bank is fetched as for velocity 0.
    if (&kind == &TypeOf<ImpactSoundBank>()) return static_cast<ImpactSoundBank*>(bank)->Fetch(pool, 0.0f);
    if (&kind == &TypeOf<SequenceSoundBank>()) return static_cast<SequenceSoundBank*>(bank)->Fetch(pool, depth + 1);
    throw NotImplementedException("SoundBank type not implemented: " + kind.Name());
}

}  // namespace qm
