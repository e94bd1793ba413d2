/*
 * Holds the data of the three banks and hands out instances through Fetch, which copies the usable
 * entries into the instance. Editing a bank's list therefore changes later fetches, not sounds
 * already handed out. The classes share one pattern: a list of entries, an optional mixer, and a
 * playable test that Fetch applies first.
 */
#pragma once
// The banks that play several sounds as one: an ambience (looping beds whose
// volumes drift with noise, and one-shots spawned around the sound), a blend
// (layers mixed by one parameter through their curves) and a sequence
// (sections one after another, repeated, looping or overlapping). Each entry
// names a clip or another bank.
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "sound/manager/SoundBank.h"

namespace qm {

class AmbienceSoundInstance;
class BlendSoundInstance;
class SequenceSoundInstance;

class AmbienceSoundBank final : public SoundBank {
    QM_OBJECT(AmbienceSoundBank, SoundBank)
public:
    struct LoopData {
        QM_TYPE(LoopData, ::qm::NoBase)
        ClipOrBank Sound{false};
        // Applied only when Sound is a clip; the child of a nested bank is not given it.
        FloatRange RolloffDistance{1.0f, 10.0f};
        // Noise picks the volume factor from this range. With both ends at 0.5 it has no width, so
        // the volume drifts only once it is widened.
        FloatRange VolumeVariationRange{0.5f, 0.5f};
        // How far the noise position moves per unit of time: at 0.1 it advances by 1 in 10.
        float VaritaionFrequency = 0.1f;
        bool _initialized = false;
    };
    struct EffectData {
        QM_TYPE(EffectData, ::qm::NoBase)
        using SpatialMode = ::qm::SpatialMode;
        ClipOrBank Sound{true};
        SpatialMode SpawnMode = SpatialMode::XZHemisphere;
        // Scales the random offset from the centre, and for a clip also serves as the rolloff
        // range.
        FloatRange SpawnDistance{5.0f, 10.0f};
        FloatRange Cooldown{1.0f, 5.0f};
        bool _initialized = false;
    };

    AudioMixerGroup* OutputMixer() const { return _outputMixer.Get(); }
    const std::vector<LoopData>& Loops() const { return _loops; }
    const std::vector<EffectData>& Effects() const { return _effects; }
    std::vector<LoopData>& EditLoops() { return _loops; }
    std::vector<EffectData>& EditEffects() { return _effects; }
    void SetOutputMixer(AudioMixerGroup* g) { _outputMixer = g; }

    bool IsPlayable() const;
    void ApplyDefaultValues() override;
    AmbienceSoundInstance* Fetch(ISoundPool* pool, int depth = 0);

private:
    Ref<AudioMixerGroup> _outputMixer;
    std::vector<LoopData> _loops;
    std::vector<EffectData> _effects;
};

class BlendSoundBank final : public SoundBank {
    QM_OBJECT(BlendSoundBank, SoundBank)
public:
    struct LayerData {
        QM_TYPE(LayerData, ::qm::NoBase)
        ClipOrBank Sound{true};
        // Maps the blend parameter to this layer's volume weight: by default 0 is silent and 0.25
        // gives 0.25.
        AnimationCurve BlendCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        FloatRange RolloffDistance{1.0f, 10.0f};
        bool Loop = false;
        bool _initialized = false;
    };

    AudioMixerGroup* OutputMixer() const { return _outputMixer.Get(); }
    const std::vector<LayerData>& Layers() const { return _layers; }
    std::vector<LayerData>& EditLayers() { return _layers; }
    void SetOutputMixer(AudioMixerGroup* g) { _outputMixer = g; }

    bool IsPlayable() const;
    void ApplyDefaultValues() override;
    BlendSoundInstance* Fetch(ISoundPool* pool, int depth = 0);

private:
    Ref<AudioMixerGroup> _outputMixer;
    std::vector<LayerData> _layers;
};

class SequenceSoundBank final : public SoundBank {
    QM_OBJECT(SequenceSoundBank, SoundBank)
public:
    struct SectionData {
        QM_TYPE(SectionData, ::qm::NoBase)
        ClipOrBank Sound{true};
        FloatRange RolloffDistance{1.0f, 10.0f};
        bool Loop = false;
        int32_t Repititions = 1;
        // Above zero it delays the section's start. Below zero it overlaps: -0.5 starts this
        // section when the previous clip has less than 0.5 left.
        float Delay = 0.0f;
        bool _initialized = false;
        // A looping section counts once whatever Repititions says. The result can be negative,
        // which the instance counts as 0.
        int32_t EffectiveRepititions() const { return Loop ? 1 : Repititions; }
    };

    AudioMixerGroup* OutputMixer() const { return _outputMixer.Get(); }
    const std::vector<SectionData>& Sections() const { return _sections; }
    std::vector<SectionData>& EditSections() { return _sections; }
    void SetOutputMixer(AudioMixerGroup* g) { _outputMixer = g; }

    bool IsPlayable() const;
    void ApplyDefaultValues() override;
    SequenceSoundInstance* Fetch(ISoundPool* pool, int depth = 0);

private:
    Ref<AudioMixerGroup> _outputMixer;
    std::vector<SectionData> _sections;
};

}  // namespace qm
