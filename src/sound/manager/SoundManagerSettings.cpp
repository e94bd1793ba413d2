/*
 * Registers the settings asset and its five bank structs with the reflection system, then decides
 * which settings object the sound code reads. Each field is entered under a string key that
 * repeats its member name, and the module entry in SoundModule.cpp lists the same types. At run
 * time Load() fills one static reference and Current() reads it, falling back to a second object
 * made on demand. Current() does not call Load() itself, so the asset takes effect only once
 * Load() has run.
 */
#include "sound/manager/SoundManagerSettings.h"

namespace qm {

using SMS = SoundManagerSettings;

// Keys repeat the member names because lookups go by name, and RegistrationTests compares the two,
// ignoring case and dots. That test reads the sources as text and resolves the short alias D to
// this struct, so the alias line has to stay above the field list.
QM_REGISTER(SMS::EffectSoundBankData) {
    using D = SMS::EffectSoundBankData;
    t.Name("EffectSoundBankData").Namespace("SoundManagerSettings").ValueType()
        .Field<&D::IgnoreListenerSettings>("IgnoreListenerSettings")
        .Field<&D::OutOfSightVolumeMultiplier>("OutOfSightVolumeMultiplier")
        .Field<&D::OffScreenVolumeMultiplier>("OffScreenVolumeMultiplier").Field<&D::DopplerLevel>("DopplerLevel")
        .Field<&D::DefaultDelay>("DefaultDelay").Field<&D::VolumeRange>("VolumeRange")
        .Field<&D::PitchRange>("PitchRange").Field<&D::RolloffDistance>("RolloffDistance")
        .Field<&D::Cooldown>("Cooldown").Field<&D::OutputMixer>("OutputMixer")
        .Field<&D::ClipSelection>("ClipSelection").Field<&D::EditorPoolSize>("EditorPoolSize")
        .Field<&D::BuildPoolSize>("BuildPoolSize");
}
// Takes the same keys as the effect bank and adds VelocityRange and PitchMode. The structs share
// no base, so a setting common to several kinds has to be added to each struct and to each of
// these blocks.
QM_REGISTER(SMS::ImpactSoundBankData) {
    using D = SMS::ImpactSoundBankData;
    t.Name("ImpactSoundBankData").Namespace("SoundManagerSettings").ValueType()
        .Field<&D::IgnoreListenerSettings>("IgnoreListenerSettings")
        .Field<&D::OutOfSightVolumeMultiplier>("OutOfSightVolumeMultiplier")
        .Field<&D::OffScreenVolumeMultiplier>("OffScreenVolumeMultiplier").Field<&D::DopplerLevel>("DopplerLevel")
        .Field<&D::DefaultDelay>("DefaultDelay").Field<&D::VolumeRange>("VolumeRange")
        .Field<&D::PitchRange>("PitchRange").Field<&D::RolloffDistance>("RolloffDistance")
        .Field<&D::VelocityRange>("VelocityRange").Field<&D::PitchMode>("PitchMode")
        .Field<&D::Cooldown>("Cooldown").Field<&D::OutputMixer>("OutputMixer")
        .Field<&D::ClipSelection>("ClipSelection").Field<&D::EditorPoolSize>("EditorPoolSize")
        .Field<&D::BuildPoolSize>("BuildPoolSize");
}
// The Effect and Loop prefixes keep the two halves of an ambience apart in one flat key list.
// LoopVaritaionFrequency is spelled as the member is; renaming only one side makes the key test
// fail.
QM_REGISTER(SMS::AmbienceSoundBankData) {
    using D = SMS::AmbienceSoundBankData;
    t.Name("AmbienceSoundBankData").Namespace("SoundManagerSettings").ValueType()
        .Field<&D::IgnoreListenerSettings>("IgnoreListenerSettings")
        .Field<&D::OutOfSightVolumeMultiplier>("OutOfSightVolumeMultiplier")
        .Field<&D::OffScreenVolumeMultiplier>("OffScreenVolumeMultiplier").Field<&D::DopplerLevel>("DopplerLevel")
        .Field<&D::DefaultDelay>("DefaultDelay").Field<&D::OutputMixer>("OutputMixer")
        .Field<&D::EffectSpawnMode>("EffectSpawnMode").Field<&D::EffectSpawnDistance>("EffectSpawnDistance")
        .Field<&D::EffectCooldown>("EffectCooldown").Field<&D::LoopRolloffDistance>("LoopRolloffDistance")
        .Field<&D::LoopVariationVolumeRange>("LoopVariationVolumeRange")
        .Field<&D::LoopVaritaionFrequency>("LoopVaritaionFrequency").Field<&D::EditorPoolSize>("EditorPoolSize")
        .Field<&D::BuildPoolSize>("BuildPoolSize");
}
// LayerBlendCurve is registered like the plain numbers around it, although its value is a whole
// curve.
QM_REGISTER(SMS::BlendSoundBankData) {
    using D = SMS::BlendSoundBankData;
    t.Name("BlendSoundBankData").Namespace("SoundManagerSettings").ValueType()
        .Field<&D::IgnoreListenerSettings>("IgnoreListenerSettings")
        .Field<&D::OutOfSightVolumeMultiplier>("OutOfSightVolumeMultiplier")
        .Field<&D::OffScreenVolumeMultiplier>("OffScreenVolumeMultiplier").Field<&D::DopplerLevel>("DopplerLevel")
        .Field<&D::DefaultDelay>("DefaultDelay").Field<&D::OutputMixer>("OutputMixer")
        .Field<&D::LayerRolloffDistance>("LayerRolloffDistance").Field<&D::LayerBlendCurve>("LayerBlendCurve")
        .Field<&D::LayerLooping>("LayerLooping").Field<&D::EditorPoolSize>("EditorPoolSize")
        .Field<&D::BuildPoolSize>("BuildPoolSize");
}
// SectionRepititions, too, follows its member's spelling letter for letter.
QM_REGISTER(SMS::SequenceSoundBankData) {
    using D = SMS::SequenceSoundBankData;
    t.Name("SequenceSoundBankData").Namespace("SoundManagerSettings").ValueType()
        .Field<&D::IgnoreListenerSettings>("IgnoreListenerSettings")
        .Field<&D::OutOfSightVolumeMultiplier>("OutOfSightVolumeMultiplier")
        .Field<&D::OffScreenVolumeMultiplier>("OffScreenVolumeMultiplier").Field<&D::DopplerLevel>("DopplerLevel")
        .Field<&D::DefaultDelay>("DefaultDelay").Field<&D::OutputMixer>("OutputMixer")
        .Field<&D::SectionRolloffDistance>("SectionRolloffDistance").Field<&D::SectionLooping>("SectionLooping")
        .Field<&D::SectionRepititions>("SectionRepititions").Field<&D::SectionDelay>("SectionDelay")
        .Field<&D::EditorPoolSize>("EditorPoolSize").Field<&D::BuildPoolSize>("BuildPoolSize");
}
// These members are private, so they go through PrivateField and carry a SerializeField marker,
// which the public fields of the bank structs do without. The bank entries nest the structs
// registered above.
QM_REGISTER(SoundManagerSettings) {
    t.Name("SoundManagerSettings").Namespace("")
        .PrivateField<&SMS::_layersThatBlockSoundLOS>("_layersThatBlockSoundLOS", SerializeField{})
        .PrivateField<&SMS::_outOfSightVolumeTransitionSpeed>("_outOfSightVolumeTransitionSpeed", SerializeField{})
        .PrivateField<&SMS::_offscreenVolumeTransitionSpeed>("_offscreenVolumeTransitionSpeed", SerializeField{})
        .PrivateField<&SMS::_effectBank>("_effectBank", SerializeField{})
        .PrivateField<&SMS::_impactBank>("_impactBank", SerializeField{})
        .PrivateField<&SMS::_ambienceBank>("_ambienceBank", SerializeField{})
        .PrivateField<&SMS::_blendBank>("_blendBank", SerializeField{})
        .PrivateField<&SMS::_sequenceBank>("_sequenceBank", SerializeField{});
}

// Runs in the SubsystemRegistration phase, hooked up in SoundModule.cpp. LogSounds is static and
// outlives a single engine run, so without this reset a run that switched it on would leave it on
// for the next run in the same process. The loaded and default settings are left as they are.
void SoundManagerSettings::Init() { LogSounds = false; }

// Replaces the stored reference on each call, also with an empty one when Instance() finds
// nothing. The result can therefore be null, and a caller that needs usable settings should ask
// Current() instead.
SoundManagerSettings* SoundManagerSettings::Load() {
    _loaded = Instance();
    return _loaded.Get();
}

// Prefers the loaded asset and otherwise hands out the defaults. Called twice before Load(), it
// returns the same default object both times; after a successful Load() it returns the asset, so a
// pointer kept from earlier may refer to a different object than the current one.
SoundManagerSettings* SoundManagerSettings::Current() {
    if (SoundManagerSettings* loaded = _loaded.Get()) return loaded;
    // Made on first need and then kept, so repeated calls without an asset share one object. Its
    // values are the member initializers in the header, for example a BuildPoolSize of 50 for
    // effects and 10 for ambiences.
    if (!_defaults) _defaults = CreateInstance<SoundManagerSettings>();
    return _defaults.Get();
}

}  // namespace qm
