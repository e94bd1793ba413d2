#pragma once
// Composite instances: one child instance per entry of a composite bank. The
// composite starts its children, hands them volume and pitch every frame and
// stops them with itself; it has no audio source of its own. Children are
// held by handle: one that went back to the pool on its own (a scene unload,
// a lost follow target) is no longer reached.
#include <string>
#include <vector>

#include "sound/manager/CompositeSoundBanks.h"
#include "sound/manager/SoundInstance.h"

namespace qm {

class MultiSoundInstance : public SoundInstance {
    QM_OBJECT(MultiSoundInstance, SoundInstance)
public:
    std::vector<SoundInstance*> ChildSounds() const;

    void Reset() override;
    SoundInstance* Resume() override;
    SoundInstance* Rewind() override;
    SoundInstance* Pause() override;
    SoundInstance* SetPersistant(bool persistant) override;
    SoundInstance* SetMixerGroup(AudioMixerGroup* group) override;
    SoundInstance* SetDelay(float delayDuration) override;
    SoundInstance* AddFilter(SoundBankFilter* filter) override;
    SoundInstance* StopAndDestroy() override;

protected:
    void RegisterChildSound(SoundInstance* child);
    void DeregisterChildSound(SoundInstance* child);
    // The base step; false when it gave the composite back to the pool.
    bool BaseStep(float deltaTime);
    // Sets up a fetched child as an entry of this composite.
    void AdoptChild(SoundInstance* child, float delay, bool loop, const FloatRange* rolloff);
    void StartChild(SoundInstance* child);

    std::vector<SoundHandle<SoundInstance>> _childSounds;
};

class AmbienceSoundInstance final : public MultiSoundInstance {
    QM_OBJECT(AmbienceSoundInstance, MultiSoundInstance)
public:
    AmbienceSoundInstance* AddLoop(const AmbienceSoundBank::LoopData& loop, int depth = 0);
    AmbienceSoundInstance* AddEffect(const AmbienceSoundBank::EffectData& effect);
    Vector3 GetEffectPosition(const AmbienceSoundBank::EffectData& effect, const Vector3& centre) const;

    std::vector<SoundInstance*> LoopSounds() const;
    std::vector<SoundInstance*> EffectSounds() const;

    void Reset() override;
    void UpdateSound(float deltaTime) override;
    std::string GetEditorStatusString() const override;

private:
    void SpawnEffect(size_t index);

    std::vector<SoundHandle<SoundInstance>> _effectSounds;
    std::vector<SoundHandle<SoundInstance>> _loopSounds;
    std::vector<AmbienceSoundBank::EffectData> _effectData;
    std::vector<AmbienceSoundBank::LoopData> _loopData;
    std::vector<float> _loopSeeds;
    std::vector<float> _effectCooldowns;
};

class BlendSoundInstance final : public MultiSoundInstance {
    QM_OBJECT(BlendSoundInstance, MultiSoundInstance)
public:
    BlendSoundInstance* AddLayer(const BlendSoundBank::LayerData& layer, int depth = 0);
    float BlendParameter() const { return _blendParameter; }
    BlendSoundInstance* SetBlendParameter(float value);
    std::vector<SoundInstance*> Layers() const;
    const std::vector<BlendSoundBank::LayerData>& LayerData() const { return _layerData; }
    int NumLayers() const { return static_cast<int>(_layerSounds.size()); }

    void Reset() override;
    void UpdateSound(float deltaTime) override;
    std::string GetEditorStatusString() const override;

private:
    std::vector<SoundHandle<SoundInstance>> _layerSounds;
    std::vector<BlendSoundBank::LayerData> _layerData;
    float _blendParameter = 0.0f;
};

class SequenceSoundInstance final : public MultiSoundInstance {
    QM_OBJECT(SequenceSoundInstance, MultiSoundInstance)
public:
    SequenceSoundInstance* AddSection(const SequenceSoundBank::SectionData& section, int depth = 0);
    bool HasNextSection() const;
    bool HasPreviousSection() const;
    SequenceSoundInstance* PlayNextSection();
    SequenceSoundInstance* PlayPreviousSection();
    int EffectiveSectionIndex() const { return _effectiveSectionIndex; }

    void Reset() override;
    void UpdateSound(float deltaTime) override;
    std::string GetEditorStatusString() const override;

private:
    int GetEffectiveSectionCount() const;
    // The section (position in _sectionData) holding an effective index; -1 past the end.
    int SectionAt(int effectiveIndex) const;
    SoundInstance* GetCurrentSound() const;
    const SequenceSoundBank::SectionData* GetCurrentData() const;
    const SequenceSoundBank::SectionData* GetNextData() const;
    void StartCurrent();

    std::vector<SoundHandle<SoundInstance>> _sectionSounds;
    std::vector<SequenceSoundBank::SectionData> _sectionData;
    int _effectiveSectionIndex = 0;
};

}  // namespace qm
