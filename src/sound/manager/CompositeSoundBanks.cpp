/*
 * Registers the three composite banks and their entry types, and builds playable instances from
 * the banks. A fetch keeps a fixed order: take an instance from the pool, copy the bank's settings
 * to it, add the non-empty entries, then set mixer and filters. Settings go first because children
 * copy them from the instance as they are added. Mixer and filters go last because the instance
 * forwards them to the children it already holds.
 */
#include "sound/manager/CompositeSoundBanks.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "sound/manager/CompositeSoundInstances.h"
#include "sound/manager/SoundManagerSettings.h"

namespace qm {

using Ambience = AmbienceSoundBank;
using Blend = BlendSoundBank;
using Sequence = SequenceSoundBank;

// A field added to the struct needs its own Field line here to be registered.
QM_REGISTER(AmbienceSoundBank::LoopData) {
    using D = Ambience::LoopData;
    t.Name("LoopData").Namespace("AmbienceSoundBank").ValueType().Field<&D::Sound>("Sound")
        .Field<&D::RolloffDistance>("RolloffDistance").Field<&D::VolumeVariationRange>("VolumeVariationRange")
        .Field<&D::VaritaionFrequency>("VaritaionFrequency").Field<&D::_initialized>("_initialized");
}
QM_REGISTER(AmbienceSoundBank::EffectData) {
    using D = Ambience::EffectData;
    t.Name("EffectData").Namespace("AmbienceSoundBank").ValueType().Field<&D::Sound>("Sound")
        .Field<&D::SpawnMode>("SpawnMode").Field<&D::SpawnDistance>("SpawnDistance")
        .Field<&D::Cooldown>("Cooldown").Field<&D::_initialized>("_initialized");
}
QM_REGISTER(AmbienceSoundBank) {
    t.Name("AmbienceSoundBank").Namespace("")
        .PrivateField<&Ambience::_outputMixer>("_outputMixer", SerializeField{})
        .PrivateField<&Ambience::_loops>("_loops", SerializeField{})
        .PrivateField<&Ambience::_effects>("_effects", SerializeField{});
}
QM_REGISTER(BlendSoundBank::LayerData) {
    using D = Blend::LayerData;
    t.Name("LayerData").Namespace("BlendSoundBank").ValueType().Field<&D::Sound>("Sound")
        .Field<&D::BlendCurve>("BlendCurve").Field<&D::RolloffDistance>("RolloffDistance").Field<&D::Loop>("Loop")
        .Field<&D::_initialized>("_initialized");
}
QM_REGISTER(BlendSoundBank) {
    t.Name("BlendSoundBank").Namespace("")
        .PrivateField<&Blend::_outputMixer>("_outputMixer", SerializeField{})
        .PrivateField<&Blend::_layers>("_layers", SerializeField{});
}
QM_REGISTER(SequenceSoundBank::SectionData) {
    using D = Sequence::SectionData;
    t.Name("SectionData").Namespace("SequenceSoundBank").ValueType().Field<&D::Sound>("Sound")
        .Field<&D::RolloffDistance>("RolloffDistance").Field<&D::Loop>("Loop")
        .Field<&D::Repititions>("Repititions").Field<&D::Delay>("Delay").Field<&D::_initialized>("_initialized");
}
QM_REGISTER(SequenceSoundBank) {
    t.Name("SequenceSoundBank").Namespace("")
        .PrivateField<&Sequence::_outputMixer>("_outputMixer", SerializeField{})
        .PrivateField<&Sequence::_sections>("_sections", SerializeField{});
}

namespace {

// False for an empty list and true as soon as one entry's sound has a value, so a bank with some
// blank entries still counts as playable.
template <class Entries>
bool AnyPlayable(const Entries& entries) {
    return std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.Sound.HasValue(); });
}

// Fetch steps 2 and 3, common to the three kinds.
template <class Instance>
Instance* FetchComposite(SoundBank& bank, ISoundPool* pool) {
    auto* instance = pool->FetchFromPool<Instance>();
    instance->SetIgnoreListenerSettings(bank.IgnoreListenerSettings());
    instance->SetDopplerLevel(bank.DopplerLevel());
    instance->SetOutOfSightVolumeMultiplier(bank.OutOfSightVolumeMultiplier());
    instance->SetOffscreenVolumeMultiplier(bank.OffscreenVolumeMultiplier());
    // Set while the instance has no children: SetDelay overwrites the delay of each child it
    // holds, which would replace a sequence section's own delay.
    instance->SetDelay(bank.DefaultDelay());
    instance->gameObject()->SetName(bank.name());
    return instance;
}

// Fetch steps 5 and 6.
void FinishFetch(SoundBank& bank, SoundInstance* instance, AudioMixerGroup* mixer) {
    // Without a bank mixer the call is skipped, so the children are not handed a null group.
    if (mixer) instance->SetMixerGroup(mixer);
    bank.AddFilters(instance);
}

}  // namespace

bool AmbienceSoundBank::IsPlayable() const { return AnyPlayable(_effects) || AnyPlayable(_loops); }
bool BlendSoundBank::IsPlayable() const { return AnyPlayable(_layers); }
bool SequenceSoundBank::IsPlayable() const { return AnyPlayable(_sections); }

// Needs a current SoundManagerSettings, which is read through at once. Each kind of bank has its
// own defaults there, so their mixers can differ.
void AmbienceSoundBank::ApplyDefaultValues() {
    const auto& data = SoundManagerSettings::Current()->AmbienceBank();
    ApplySharedDefaults(data);
    _outputMixer = data.OutputMixer;
}
void BlendSoundBank::ApplyDefaultValues() {
    const auto& data = SoundManagerSettings::Current()->BlendBank();
    ApplySharedDefaults(data);
    _outputMixer = data.OutputMixer;
}
void SequenceSoundBank::ApplyDefaultValues() {
    const auto& data = SoundManagerSettings::Current()->SequenceBank();
    ApplySharedDefaults(data);
    _outputMixer = data.OutputMixer;
}

// Gives null before touching the pool when there is no pool or nothing to play, so no instance is
// taken and left unused. The depth goes to the loops only: AddEffect just stores its entry, and
// the effect's sound is fetched when it spawns.
AmbienceSoundInstance* AmbienceSoundBank::Fetch(ISoundPool* pool, int depth) {
    if (!pool || !IsPlayable()) return nullptr;
    auto* instance = FetchComposite<AmbienceSoundInstance>(*this, pool);
    for (const EffectData& e : _effects)
        if (!e.Sound.IsEmpty()) instance->AddEffect(e);
    for (const LoopData& l : _loops)
        if (!l.Sound.IsEmpty()) instance->AddLoop(l, depth);
    FinishFetch(*this, instance, _outputMixer.Get());
    return instance;
}

// The result can be non-null yet hold no layer, if each layer's own fetch gives null; such an
// instance finishes in its first playing step.
BlendSoundInstance* BlendSoundBank::Fetch(ISoundPool* pool, int depth) {
    if (!pool || !IsPlayable()) return nullptr;
    auto* instance = FetchComposite<BlendSoundInstance>(*this, pool);
    for (const LayerData& l : _layers)
        if (!l.Sound.IsEmpty()) instance->AddLayer(l, depth);
    FinishFetch(*this, instance, _outputMixer.Get());
    return instance;
}

// Sections are added in list order, which is the order they play in. Blank entries leave no gap:
// from A, blank, C the instance holds A at 0 and C at 1.
SequenceSoundInstance* SequenceSoundBank::Fetch(ISoundPool* pool, int depth) {
    if (!pool || !IsPlayable()) return nullptr;
    auto* instance = FetchComposite<SequenceSoundInstance>(*this, pool);
    for (const SectionData& s : _sections)
        if (!s.Sound.IsEmpty()) instance->AddSection(s, depth);
    FinishFetch(*this, instance, _outputMixer.Get());
    return instance;
}

}  // namespace qm
