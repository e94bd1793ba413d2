/*
 * Enters the sound system's types in the registry and hooks its start-up functions to the engine's
 * load phases. RegisterLinkedModules() runs this entry, after which the types can be found without
 * any of them having been used first.
 */
#include "engine/core/Engine.h"
#include "engine/reflect/Module.h"
#include "sound/manager/CompositeSoundBanks.h"
#include "sound/manager/CompositeSoundInstances.h"
#include "sound/manager/EffectSoundInstance.h"
#include "sound/manager/PlaySoundOnStart.h"
#include "sound/manager/RuntimeSoundPool.h"
#include "sound/manager/SoundManagerSettings.h"

// A type with a QM_REGISTER block in this module also has to be listed here; RegistrationTests
// reports a plainly named one that is left out.
QM_MODULE(sound_manager) {
    RegisterTypes<ClipSelectionMode, ImpactPitchMode, SpatialMode, SoundInstance::State, SoundInstance::PositionMode,
                  PlaySoundOnStart::SoundPosition>();
    RegisterTypes<SoundBankFilter, ChorusSoundBankFilter, DistortionSoundBankFilter, EchoSoundBankFilter,
                  HighPassSoundBankFilter, LowPassSoundBankFilter, ReverbSoundBankFilter, StartFadeSoundBankFilter,
                  EndFadeSoundBankFilter, VolumeCurveSoundBankFilter, PitchCurveSoundBankFilter>();
    RegisterTypes<SoundInstance, EffectSoundInstance, ImpactSoundInstance, MultiSoundInstance, AmbienceSoundInstance,
                  BlendSoundInstance, SequenceSoundInstance>();
    // Nested types such as LoopData are listed one by one, since naming the outer bank does not
    // name them.
    RegisterTypes<SoundBank, SingleSoundBank, EffectSoundBank, ImpactSoundBank, ClipOrBank, AmbienceSoundBank,
                  AmbienceSoundBank::LoopData, AmbienceSoundBank::EffectData, BlendSoundBank, BlendSoundBank::LayerData,
                  SequenceSoundBank, SequenceSoundBank::SectionData>();
    RegisterTypes<SoundManagerSettings, SoundManagerSettings::EffectSoundBankData,
                  SoundManagerSettings::ImpactSoundBankData, SoundManagerSettings::AmbienceSoundBankData,
                  SoundManagerSettings::BlendSoundBankData, SoundManagerSettings::SequenceSoundBankData,
                  RuntimeSoundPool, PlaySoundOnStart>();
    using Phase = RuntimeInitializeLoadType;
    // Both SubsystemRegistration hooks belong to an earlier phase than BeforeSceneLoad, so logging
    // is reset and RuntimeSoundPool::Register has run by the time RuntimeSoundPool::Init is
    // called.
    LoadPhases::Add(Phase::SubsystemRegistration, &SoundManagerSettings::Init, "SoundManagerSettings::Init");
    LoadPhases::Add(Phase::SubsystemRegistration, &RuntimeSoundPool::Register, "RuntimeSoundPool::Register");
    LoadPhases::Add(Phase::BeforeSceneLoad, &RuntimeSoundPool::Init, "RuntimeSoundPool::Init");
}
