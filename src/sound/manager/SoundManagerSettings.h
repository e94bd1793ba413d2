/*
 * Keeps one struct of starting values per bank kind, plus the visibility settings that are common
 * to all kinds, and gives them out through const getters. The member initializers matter at run
 * time: Current() builds its fallback object from them, so editing one changes how the game sounds
 * when no asset is loaded. A new field has to be declared here and also registered by name in
 * SoundManagerSettings.cpp. The two static references at the end are the only shared state.
 */
#pragma once
// The sound system's settings asset ("Sound Manager Project Settings" in the
// resources): line-of-sight and off-screen transitions that every instance
// reads, the pool sizes, and per bank kind the defaults a new bank starts from.
#include <cstdint>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/physics/LayerMask.h"
#include "framework/math/FloatRange.h"
#include "framework/runtime/Singletons.h"
#include "sound/manager/SoundTypes.h"

namespace qm {

class SoundManagerSettings final : public ProjectSettingsObject<SoundManagerSettings> {
    // The base named for reflection is ScriptableObject, not the ProjectSettingsObject template
    // that the class derives from in C++.
    QM_OBJECT(SoundManagerSettings, ScriptableObject)
public:
    // Plain value type without a reflected base, so the fields common to the bank kinds are
    // repeated in each struct.
    struct EffectSoundBankData {
        QM_TYPE(EffectSoundBankData, ::qm::NoBase)
        bool IgnoreListenerSettings = false;
        // As a factor, 1 changes nothing. SoundInstance starts its own multipliers and Doppler
        // level from the same value.
        float OutOfSightVolumeMultiplier = 1.0f;
        float OffScreenVolumeMultiplier = 1.0f;
        float DopplerLevel = 1.0f;
        float DefaultDelay = 0.0f;
        // Both ends are equal, so the default range holds the single value 0.5 and gives no
        // variation until it is widened.
        FloatRange VolumeRange{0.5f, 0.5f};
        FloatRange PitchRange{1.0f, 1.0f};
        FloatRange RolloffDistance{1.0f, 10.0f};
        float Cooldown = 0.0f;
        // Empty by default, so a reader has to be ready for a null mixer group.
        Ref<AudioMixerGroup> OutputMixer;
        ClipSelectionMode ClipSelection = ClipSelectionMode::Random;
        // Two sizes are kept, one for the editor and one for builds. Effects and impacts use 15
        // and 50, while the three composite kinds use 3 and 10.
        int32_t EditorPoolSize = 15;
        int32_t BuildPoolSize = 50;
    };
    // Repeats the effect defaults and adds the two settings that concern the strength of the
    // impact.
    struct ImpactSoundBankData {
        QM_TYPE(ImpactSoundBankData, ::qm::NoBase)
        bool IgnoreListenerSettings = false;
        float OutOfSightVolumeMultiplier = 1.0f;
        float OffScreenVolumeMultiplier = 1.0f;
        float DopplerLevel = 1.0f;
        float DefaultDelay = 0.0f;
        FloatRange VolumeRange{0.5f, 0.5f};
        FloatRange PitchRange{1.0f, 1.0f};
        FloatRange RolloffDistance{1.0f, 10.0f};
        FloatRange VelocityRange{2.0f, 5.0f};
        // With Random the pitch is not tied to the size of the impact; the other two modes make it
        // fall or rise as the impact gets bigger.
        ImpactPitchMode PitchMode = ImpactPitchMode::Random;
        float Cooldown = 0.0f;
        Ref<AudioMixerGroup> OutputMixer;
        ClipSelectionMode ClipSelection = ClipSelectionMode::Random;
        int32_t EditorPoolSize = 15;
        int32_t BuildPoolSize = 50;
    };
    // Has no general volume, pitch or cooldown setting: the Effect fields cover the one-shots and
    // the Loop fields the loops.
    struct AmbienceSoundBankData {
        QM_TYPE(AmbienceSoundBankData, ::qm::NoBase)
        bool IgnoreListenerSettings = false;
        float OutOfSightVolumeMultiplier = 1.0f;
        float OffScreenVolumeMultiplier = 1.0f;
        float DopplerLevel = 1.0f;
        float DefaultDelay = 0.0f;
        Ref<AudioMixerGroup> OutputMixer;
        SpatialMode EffectSpawnMode = SpatialMode::XZHemisphere;
        FloatRange EffectSpawnDistance{5.0f, 10.0f};
        FloatRange EffectCooldown{1.0f, 5.0f};
        FloatRange LoopRolloffDistance{1.0f, 10.0f};
        // A range of no width, so at the default there is no span for the loop volume to vary
        // over, whatever the frequency below says.
        FloatRange LoopVariationVolumeRange{0.5f, 0.5f};
        float LoopVaritaionFrequency = 0.1f;
        int32_t EditorPoolSize = 3;
        int32_t BuildPoolSize = 10;
    };
    struct BlendSoundBankData {
        QM_TYPE(BlendSoundBankData, ::qm::NoBase)
        bool IgnoreListenerSettings = false;
        float OutOfSightVolumeMultiplier = 1.0f;
        float OffScreenVolumeMultiplier = 1.0f;
        float DopplerLevel = 1.0f;
        float DefaultDelay = 0.0f;
        Ref<AudioMixerGroup> OutputMixer;
        FloatRange LayerRolloffDistance{1.0f, 10.0f};
        // A straight line from (0, 0) to (1, 1), so the blend comes out equal to its input: 0.25
        // gives 0.25.
        AnimationCurve LayerBlendCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        bool LayerLooping = false;
        int32_t EditorPoolSize = 3;
        int32_t BuildPoolSize = 10;
    };
    struct SequenceSoundBankData {
        QM_TYPE(SequenceSoundBankData, ::qm::NoBase)
        bool IgnoreListenerSettings = false;
        float OutOfSightVolumeMultiplier = 1.0f;
        float OffScreenVolumeMultiplier = 1.0f;
        float DopplerLevel = 1.0f;
        float DefaultDelay = 0.0f;
        Ref<AudioMixerGroup> OutputMixer;
        FloatRange SectionRolloffDistance{1.0f, 10.0f};
        bool SectionLooping = false;
        // Counts from one: by default a section is set to a single repetition and, with
        // SectionLooping false, does not loop.
        int32_t SectionRepititions = 1;
        float SectionDelay = 0.0f;
        int32_t EditorPoolSize = 3;
        int32_t BuildPoolSize = 10;
    };

    // Log every bank play ("[SOUND] ...").
    static inline bool LogSounds = false;
    // Registration phase: logging off.
    static void Init();

    // The loaded asset, or an asset of constructor defaults while none is
    // found: the sound system keeps working without the file. Load() asks
    // the resources (logging when the asset is missing).
    static SoundManagerSettings* Current();
    static SoundManagerSettings* Load();

    // The bank getters return references into this object and copy nothing, so a reference must
    // not be kept longer than the settings object it came from.
    const EffectSoundBankData& EffectBank() const { return _effectBank; }
    const ImpactSoundBankData& ImpactBank() const { return _impactBank; }
    const AmbienceSoundBankData& AmbienceBank() const { return _ambienceBank; }
    const BlendSoundBankData& BlendBank() const { return _blendBank; }
    const SequenceSoundBankData& SequenceBank() const { return _sequenceBank; }
    LayerMask LayersThatBlockSoundLOS() const { return _layersThatBlockSoundLOS; }
    float OffscreenVolumeTransitionSpeed() const { return _offscreenVolumeTransitionSpeed; }
    float OutOfSightVolumeTransitionSpeed() const { return _outOfSightVolumeTransitionSpeed; }

private:
    // In two's complement -1 has all bits set, so every layer is in the mask and can block the
    // line of sight until the asset narrows it.
    LayerMask _layersThatBlockSoundLOS{-1};
    float _outOfSightVolumeTransitionSpeed = 1.0f;
    float _offscreenVolumeTransitionSpeed = 1.0f;
    EffectSoundBankData _effectBank;
    ImpactSoundBankData _impactBank;
    AmbienceSoundBankData _ambienceBank;
    BlendSoundBankData _blendBank;
    SequenceSoundBankData _sequenceBank;

    // Set by Load() and empty until then. Being inline, it is a single object for all files that
    // include this header.
    static inline Ref<SoundManagerSettings> _loaded;
    // Filled by Current() the first time it finds no loaded asset, and kept even if one is loaded
    // later.
    static inline Ref<SoundManagerSettings> _defaults;
};

}  // namespace qm
