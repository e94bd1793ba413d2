#pragma once
// Mixer assets: a tree of groups, each with a volume in decibels, and
// parameters exposed by name that set a group's volume from code
// ("MasterVolume", "MusicVolume", "SFXVolume"). Sources route their output to
// a group; a source without one bypasses the mixer. On the FAudio backend
// every group in use is a submix voice sending to its parent.
//
// Authored as data assets: one file per group and one for the mixer, e.g.
//   Audio/Master.asset.json {"type": "AudioMixerGroup", "fields":
//       {"audioMixer": {"asset": "Resources/Audio/Main"}, "parent": null, "volume": 0}}
//   Audio/Main.asset.json {"type": "AudioMixer", "fields": {
//       "groups": [{"asset": "Resources/Audio/Master"}, ...],
//       "exposedParameters": [{"name": "MasterVolume", "group": {"asset": "Resources/Audio/Master"}}]}}
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/ScriptableObject.h"

namespace qm {

class AudioMixer;

class AudioMixerGroup final : public ScriptableObject {
    QM_OBJECT(AudioMixerGroup, ScriptableObject)
public:
    AudioMixer* audioMixer() const { return _audioMixer.Get(); }
    AudioMixerGroup* parent() const { return _parent.Get(); }
    // "Master/Music/Ambience": the names from the root down.
    std::string path() const;
    // The volume in effect in dB: the exposed parameter's value while one is
    // set, else the authored volume.
    float volume() const { return _override ? *_override : _volume; }
    float authoredVolume() const { return _volume; }
    // NaN or infinite values are refused with a warning.
    void SetAuthoredVolume(float dB);
    // This group's own gain and the product along the path to the root.
    float Gain() const;
    float EffectiveGain() const;
    // Changes with every volume or routing change of this group.
    uint32_t version() const { return _version; }

private:
    friend class AudioMixer;
    void SetOverride(std::optional<float> dB);

    Ref<AudioMixer> _audioMixer;
    Ref<AudioMixerGroup> _parent;
    float _volume = 0.0f;
    std::optional<float> _override;
    uint32_t _version = 1;
};

struct AudioMixerExposedParameter {
    QM_TYPE(AudioMixerExposedParameter, NoBase)
    std::string name;
    Ref<AudioMixerGroup> group;  // the parameter is this group's volume in dB
};

class AudioMixer final : public ScriptableObject {
    QM_OBJECT(AudioMixer, ScriptableObject)
public:
    // Values at or below this are silence.
    static constexpr float SILENCE_DB = -80.0f;
    // Gains are capped here so huge values stay finite.
    static constexpr float MAX_DB = 20.0f;
    static float DecibelToGain(float dB);

    // A mixer made in code, with its root group "Master".
    static AudioMixer* Create(const std::string& name);
    // A child group (parent null: under the root).
    AudioMixerGroup* AddGroup(const std::string& name, AudioMixerGroup* parent = nullptr);
    // Exposes the group's volume under the name; false when the name is taken or the group is not this mixer's.
    bool ExposeParameter(const std::string& name, AudioMixerGroup* group);

    // Any finite dB value is accepted (-80 and -144 are silence). False for
    // a name that is not exposed, and for NaN or infinite values (warned).
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;
    // Back to the authored value.
    bool ClearFloat(std::string_view name);

    // Groups whose path holds the sub-path as whole names ("Music" finds
    // "Master/Music" and its children; "" finds every group), in tree order.
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;
    AudioMixerGroup* masterGroup() const;
    const std::vector<Ref<AudioMixerGroup>>& groups() const { return _groups; }
    const std::vector<AudioMixerExposedParameter>& exposedParameters() const { return _exposedParameters; }

    // Every live mixer, in load order.
    static std::vector<AudioMixer*> LoadedMixers();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    const AudioMixerExposedParameter* Find(std::string_view name) const;

    std::vector<Ref<AudioMixerGroup>> _groups;  // the root first
    std::vector<AudioMixerExposedParameter> _exposedParameters;
};

}  // namespace qm
