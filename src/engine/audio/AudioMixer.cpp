/*
 * Turns mixer groups' decibel volumes into linear gains and looks up groups by path and exposed
 * parameters by name. A parameter write goes from AudioMixer through Find to the group's override,
 * which takes precedence over the authored volume until cleared. Each actual change of either
 * raises the group's version, so a reader can compare versions instead of values. Live mixers are
 * kept in one shared list, filled in Awake and emptied in OnDestroy.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"

namespace qm {

QM_REGISTER(AudioMixerGroup) {
    t.Name("AudioMixerGroup")
        .Namespace("")
        .PrivateField<&AudioMixerGroup::_audioMixer>("audioMixer", SerializeField{})
        .PrivateField<&AudioMixerGroup::_parent>("parent", SerializeField{})
        .PrivateField<&AudioMixerGroup::_volume>("volume", SerializeField{});
}

QM_REGISTER(AudioMixerExposedParameter) {
    t.Name("AudioMixerExposedParameter")
        .Namespace("")
        .ValueType()
        .Field<&AudioMixerExposedParameter::name>("name")
        .Field<&AudioMixerExposedParameter::group>("group");
}

QM_REGISTER(AudioMixer) {
    t.Name("AudioMixer")
        .Namespace("")
        .PrivateField<&AudioMixer::_groups>("groups", SerializeField{})
        .PrivateField<&AudioMixer::_exposedParameters>("exposedParameters", SerializeField{});
}

namespace {

std::vector<Ref<AudioMixer>>& Loaded() {
    static std::vector<Ref<AudioMixer>> mixers;
    return mixers;
}

// Parents deeper than this are taken as a loop in authored data.
constexpr int MAX_DEPTH = 64;

}  // namespace

// Climbs from this group to the root, then joins the names in reverse. The depth cap ends the
// climb when authored parents form a loop.
std::string AudioMixerGroup::path() const {
    std::vector<const AudioMixerGroup*> chain;
    for (const AudioMixerGroup* g = this; g && chain.size() < MAX_DEPTH; g = g->parent()) chain.push_back(g);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += (*it)->name();
    }
    return out;
}

void AudioMixerGroup::SetAuthoredVolume(float dB) {
    if (!std::isfinite(dB)) {
        Debug::LogWarning("AudioMixerGroup volume is NaN or infinite; ignored", this);
        return;
    }
    // Writing the same value again leaves the version alone, so nothing downstream needs to react.
    if (_volume != dB) ++_version;
    _volume = dB;
}

void AudioMixerGroup::SetOverride(std::optional<float> dB) {
    // Compares the optionals: setting an override equal to the authored volume still counts as a
    // change, while clearing an absent one does not.
    if (_override != dB) ++_version;
    _override = dB;
}

float AudioMixerGroup::Gain() const { return AudioMixer::DecibelToGain(volume()); }

float AudioMixerGroup::EffectiveGain() const {
    float gain = 1.0f;
    int depth = 0;
    // Gains multiply as decibels add: a group at -6 dB under a root at -6 dB gives about 0.5 * 0.5
    // = 0.25, the same as -12 dB.
    for (const AudioMixerGroup* g = this; g && depth < MAX_DEPTH; g = g->parent(), ++depth) gain *= g->Gain();
    return gain;
}

float AudioMixer::DecibelToGain(float dB) {
    // Written as a negated comparison so that NaN also ends as silence. Above it, -20 dB gives
    // 0.1, 0 dB gives 1, and 40 dB is capped to 20 dB, which gives 10.
    if (!(dB > SILENCE_DB)) return 0.0f;
    return static_cast<float>(std::pow(10.0, std::min(dB, MAX_DB) / 20.0));
}

AudioMixer* AudioMixer::Create(const std::string& name) {
    auto* mixer = ScriptableObject::CreateInstance<AudioMixer>();
    mixer->SetName(name);
    mixer->AddGroup("Master");
    return mixer;
}

AudioMixerGroup* AudioMixer::AddGroup(const std::string& name, AudioMixerGroup* parent) {
    auto* g = ScriptableObject::CreateInstance<AudioMixerGroup>();
    g->SetName(name);
    g->_audioMixer = this;
    // Only the first group of an empty mixer stays without a parent and becomes the root; Create
    // relies on this for "Master".
    if (!parent && !_groups.empty()) parent = masterGroup();
    g->_parent = parent;
    _groups.emplace_back(g);
    return g;
}

bool AudioMixer::ExposeParameter(const std::string& name, AudioMixerGroup* group) {
    // Find skips entries whose group is gone, so such a name can be exposed again.
    if (!group || group->audioMixer() != this || Find(name)) return false;
    _exposedParameters.push_back({name, group});
    return true;
}

const AudioMixerExposedParameter* AudioMixer::Find(std::string_view name) const {
    for (const auto& p : _exposedParameters)
        if (p.name == name && p.group) return &p;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    const AudioMixerExposedParameter* p = Find(name);
    if (!p) return false;
    if (!std::isfinite(value)) {
        Debug::LogWarning("AudioMixer.SetFloat(" + std::string(name) + "): value is NaN or infinite; ignored", this);
        return false;
    }
    p->group->SetOverride(value);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const AudioMixerExposedParameter* p = Find(name);
    if (!p) return false;
    // The output is written only on success; a caller's default survives an unknown name.
    value = p->group->volume();
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    const AudioMixerExposedParameter* p = Find(name);
    if (!p) return false;
    p->group->SetOverride(std::nullopt);
    return true;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    // The slashes on both sides make only whole names match: "Music" becomes "/Music/", which is
    // in "/Master/Music/Ambience/" but not in "/Master/MusicBox/".
    const std::string needle = "/" + std::string(subPath) + "/";
    std::vector<AudioMixerGroup*> out;
    for (const auto& ref : _groups) {
        AudioMixerGroup* g = ref.Get();
        if (!g) continue;
        if (subPath.empty() || ("/" + g->path() + "/").find(needle) != std::string::npos) out.push_back(g);
    }
    return out;
}

AudioMixerGroup* AudioMixer::masterGroup() const {
    for (const auto& ref : _groups)
        if (ref && !ref->parent()) return ref.Get();
    return nullptr;
}

void AudioMixer::Awake() { Loaded().emplace_back(this); }

void AudioMixer::OnDestroy() {
    auto& all = Loaded();
    // Entries whose mixer is already gone are dropped in the same pass.
    all.erase(std::remove_if(all.begin(), all.end(), [this](const Ref<AudioMixer>& m) { return !m || m.Get() == this; }),
              all.end());
    for (auto& g : _groups)
        if (g) Destroy(g.Get());
}

std::vector<AudioMixer*> AudioMixer::LoadedMixers() {
    std::vector<AudioMixer*> out;
    for (const auto& m : Loaded())
        if (m) out.push_back(m.Get());
    return out;
}

}  // namespace qm
