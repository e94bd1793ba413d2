/*
 * Implements the effects a bank can put on its sounds, in two groups. Component filters place an
 * audio filter component on the sound's GameObject and copy their authored values to it, once when
 * added and again on each Update. Envelope filters hold no component; they compute a volume or
 * pitch multiplier from the play time and the clip length. A filter object belongs to a bank and
 * serves many sounds at once, so a component filter keeps a list of the components it has switched
 * on. That list has to be brought up to date before the values are written.
 */
#include "sound/manager/SoundBankFilter.h"

#include <cmath>

#include "sound/manager/EffectSoundInstance.h"

namespace qm {

// ---- component filters --------------------------------------------------------------

template <class T>
void ComponentSoundBankFilter<T>::OnAdded(EffectSoundInstance* sound) {
    // Runs before the null test, so the list is tidied even when no sound is given.
    DropDestroyed();
    if (!sound) return;
    GameObject* go = sound->gameObject();
    // OnRemoved leaves the component on the GameObject, so a pooled object that comes back usually
    // has one already. Taking it again keeps a second component of the same type from piling up
    // with each play.
    T* component = go->GetComponent<T>();
    if (!component) component = go->AddComponent<T>();
    // The entry lets OnRemoved find the component again. Enabling is needed even for one found
    // above, since an earlier removal has switched it off.
    _filterComponents.emplace_back(component);
    component->SetEnabled(true);
}

// Undoes OnAdded by disabling the component and taking it off the list. The component is not
// destroyed, so the next OnAdded on the same GameObject can use it again.
template <class T>
void ComponentSoundBankFilter<T>::OnRemoved(EffectSoundInstance* sound) {
    DropDestroyed();
    if (!sound) return;
    T* component = sound->gameObject()->GetComponent<T>();
    // The sound has no such component, so there is nothing to switch off or to take off the list.
    if (!component) return;
    component->SetEnabled(false);
    // The list also holds components of other sounds, so the entry is found by pointer. One entry
    // is erased per call, matching the one that OnAdded appends.
    auto it = std::find_if(_filterComponents.begin(), _filterComponents.end(),
                           [component](const Ref<T>& c) { return c.Get() == component; });
    // Erasing end() would be undefined behaviour, and the component may be missing from the list.
    if (it != _filterComponents.end()) _filterComponents.erase(it);
}

// The template's members are defined in this source file, so other files can link only to the
// types instantiated here. A filter for a further component type needs its own line.
template class ComponentSoundBankFilter<AudioChorusFilter>;
template class ComponentSoundBankFilter<AudioDistortionFilter>;
template class ComponentSoundBankFilter<AudioEchoFilter>;
template class ComponentSoundBankFilter<AudioHighPassFilter>;
template class ComponentSoundBankFilter<AudioLowPassFilter>;
template class ComponentSoundBankFilter<AudioReverbFilter>;

// Generates the OnAdded and Update of one filter class. The base step has to come first: it puts
// the new component on the list, and Write then gives it its values. As Update writes again, a
// value changed on the bank's filter also reaches sounds that are already playing. The unqualified
// ComponentSoundBankFilter names each class's own base, so one text fits them all.
#define QM_COMPONENT_FILTER_STEPS(C)                                      \
    void C::OnAdded(EffectSoundInstance* sound) {                         \
        ComponentSoundBankFilter::OnAdded(sound);                         \
        Write();                                                          \
    }                                                                     \
    void C::Update(float deltaTime) {                                     \
        ComponentSoundBankFilter::Update(deltaTime);                      \
        Write();                                                          \
    }

// Each class named here must declare both methods and supply a Write of its own.
QM_COMPONENT_FILTER_STEPS(ChorusSoundBankFilter)
QM_COMPONENT_FILTER_STEPS(DistortionSoundBankFilter)
QM_COMPONENT_FILTER_STEPS(EchoSoundBankFilter)
QM_COMPONENT_FILTER_STEPS(HighPassSoundBankFilter)
QM_COMPONENT_FILTER_STEPS(LowPassSoundBankFilter)
QM_COMPONENT_FILTER_STEPS(ReverbSoundBankFilter)
#undef QM_COMPONENT_FILTER_STEPS

ChorusSoundBankFilter::ChorusSoundBankFilter(float dryMix_, float wetMix1_, float wetMix2_, float wetMix3_,
                                             float delay_, float rate_, float depth_) {
    // The constructors that take values share one pattern: defaults first, then the arguments,
    // then the filter is enabled.
    Reset();
    dryMix = dryMix_, wetMix1 = wetMix1_, wetMix2 = wetMix2_, wetMix3 = wetMix3_;
    delay = delay_, rate = rate_, depth = depth_;
    _isEnabled = true;
}
// Like the other Reset methods here, it leaves _isEnabled alone, so resetting a filter that is on
// does not switch it off.
void ChorusSoundBankFilter::Reset() {
    dryMix = 0.5f, wetMix1 = 0.5f, wetMix2 = 0.5f, wetMix3 = 0.5f;
    delay = 40.0f, rate = 0.8f, depth = 0.03f;
}
// Copies one way, from the bank's fields to the components. A value set directly on a component is
// overwritten at the next Update.
void ChorusSoundBankFilter::Write() {
    ForEachComponent([this](AudioChorusFilter& c) {
        c.SetDryMix(dryMix);
        c.SetWetMix1(wetMix1);
        c.SetWetMix2(wetMix2);
        c.SetWetMix3(wetMix3);
        c.SetDelay(delay);
        c.SetRate(rate);
        c.SetDepth(depth);
    });
}

DistortionSoundBankFilter::DistortionSoundBankFilter(float distortionLevel_) {
    Reset();
    distortionLevel = distortionLevel_;
    _isEnabled = true;
}
void DistortionSoundBankFilter::Reset() { distortionLevel = 0.5f; }
void DistortionSoundBankFilter::Write() {
    ForEachComponent([this](AudioDistortionFilter& c) { c.SetDistortionLevel(distortionLevel); });
}

EchoSoundBankFilter::EchoSoundBankFilter(int32_t delay_, float decayRatio_, float wetMix_, float dryMix_) {
    Reset();
    delay = delay_, decayRatio = decayRatio_, wetMix = wetMix_, dryMix = dryMix_;
    _isEnabled = true;
}
void EchoSoundBankFilter::Reset() { delay = 500, decayRatio = 0.5f, wetMix = 1.0f, dryMix = 1.0f; }
void EchoSoundBankFilter::Write() {
    ForEachComponent([this](AudioEchoFilter& c) {
        // The authored delay is a whole number while the component takes a float, so the default
        // 500 is sent as 500.0.
        c.SetDelay(static_cast<float>(delay));
        c.SetDecayRatio(decayRatio);
        c.SetWetMix(wetMix);
        c.SetDryMix(dryMix);
    });
}

HighPassSoundBankFilter::HighPassSoundBankFilter(int32_t cutoffFrequency_, float highpassResonanceQ_) {
    Reset();
    cutoffFrequency = cutoffFrequency_, highpassResonanceQ = highpassResonanceQ_;
    _isEnabled = true;
}
// The low-pass filter resets to the same cutoff. With both enabled at their defaults, one weakens
// what lies below 5000 and the other what lies above it.
void HighPassSoundBankFilter::Reset() { cutoffFrequency = 5000, highpassResonanceQ = 1.0f; }
void HighPassSoundBankFilter::Write() {
    ForEachComponent([this](AudioHighPassFilter& c) {
        c.SetCutoffFrequency(static_cast<float>(cutoffFrequency));
        c.SetHighpassResonanceQ(highpassResonanceQ);
    });
}

LowPassSoundBankFilter::LowPassSoundBankFilter(int32_t cutoffFrequency_, float lowpassResonanceQ_) {
    Reset();
    cutoffFrequency = cutoffFrequency_, lowpassResonanceQ = lowpassResonanceQ_;
    _isEnabled = true;
}
void LowPassSoundBankFilter::Reset() { cutoffFrequency = 5000, lowpassResonanceQ = 1.0f; }
void LowPassSoundBankFilter::Write() {
    ForEachComponent([this](AudioLowPassFilter& c) {
        c.SetCutoffFrequency(static_cast<float>(cutoffFrequency));
        c.SetLowpassResonanceQ(lowpassResonanceQ);
    });
}

// The remaining fields keep their Reset values. With a named preset Write does not send them, so
// they matter only if reverbPreset is later changed to User.
ReverbSoundBankFilter::ReverbSoundBankFilter(AudioReverbPreset reverbPreset_) {
    Reset();
    reverbPreset = reverbPreset_;
    _isEnabled = true;
}
ReverbSoundBankFilter::ReverbSoundBankFilter(int32_t dryLevel_, int32_t room_, int32_t roomHF_, int32_t roomLF_,
                                             float decayTime_, float decayHFRatio_, int32_t reflectionsLevel_,
                                             float reflectionsDelay_, int32_t reverbLevel_, float reverbDelay_,
                                             int32_t HFReference_, int32_t LFReference_, float diffusion_,
                                             float density_) {
    Reset();
    // Required for the arguments to have an effect, because Write sends the single values for User
    // alone.
    reverbPreset = AudioReverbPreset::User;
    dryLevel = dryLevel_, room = room_, roomHF = roomHF_, roomLF = roomLF_;
    decayTime = decayTime_, decayHFRatio = decayHFRatio_;
    reflectionsLevel = reflectionsLevel_, reflectionsDelay = reflectionsDelay_;
    reverbLevel = reverbLevel_, reverbDelay = reverbDelay_;
    HFReference = HFReference_, LFReference = LFReference_;
    diffusion = diffusion_, density = density_;
    _isEnabled = true;
}
// Choosing User means that a filter left at its defaults sends the values below and not those of a
// named preset.
void ReverbSoundBankFilter::Reset() {
    reverbPreset = AudioReverbPreset::User;
    dryLevel = 0, room = 0, roomHF = 0, roomLF = 0;
    decayTime = 1.0f, decayHFRatio = 0.5f;
    reflectionsLevel = -10000, reflectionsDelay = 0.0f;
    reverbLevel = 0, reverbDelay = 0.04f;
    HFReference = 5000, LFReference = 250;
    diffusion = 100.0f, density = 100.0f;
}
// Setting a room value turns a component to User, so a named preset is
// written alone and keeps its own values.
void ReverbSoundBankFilter::Write() {
    ForEachComponent([this](AudioReverbFilter& c) {
        // Write runs on each Update, so the preset is set only when it differs. It comes before
        // the single values, which are meant to stand on top of User.
        if (c.reverbPreset() != reverbPreset) c.SetReverbPreset(reverbPreset);
        // Leaves the lambda for this component only; the other components still get their turn.
        if (reverbPreset != AudioReverbPreset::User) return;
        c.SetDryLevel(static_cast<float>(dryLevel));
        c.SetRoom(static_cast<float>(room));
        c.SetRoomHF(static_cast<float>(roomHF));
        c.SetRoomLF(static_cast<float>(roomLF));
        c.SetDecayTime(decayTime);
        c.SetDecayHFRatio(decayHFRatio);
        c.SetReflectionsLevel(static_cast<float>(reflectionsLevel));
        c.SetReflectionsDelay(reflectionsDelay);
        c.SetReverbLevel(static_cast<float>(reverbLevel));
        c.SetReverbDelay(reverbDelay);
        c.SetHfReference(static_cast<float>(HFReference));
        c.SetLfReference(static_cast<float>(LFReference));
        c.SetDiffusion(diffusion);
        c.SetDensity(density);
    });
}

// ---- envelopes ----------------------------------------------------------------------

namespace {
// Gives back its input between 0 and 1, so a fade that uses it runs evenly.
AnimationCurve LinearZeroToOne() { return AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f); }
}  // namespace

// Volume of a fade that runs from time a to a + duration: startVolume before it, endVolume after
// it and a blend in between. With a = 2, duration = 4, volumes 0 to 1 and a linear curve, time 3
// gives t = 0.25 and a volume of 0.25, and any time from 6 on gives 1.
float FadeWindowVolume(float time, float a, float duration, float startVolume, float endVolume,
                       const AnimationCurve& curve) {
    const float b = a + duration;
    // A window of no length would divide by zero on the next line, so it gives startVolume at
    // every time. Rounding can also make a and b equal when duration is tiny beside a.
    if (a == b) return startVolume;
    const float t = (time - a) / (b - a);
    if (!(t > 0.0f)) return startVolume;  // also NaN
    if (t >= 1.0f) return endVolume;
    // An authored curve can swing below 0 or above 1 between its keys. The clamp keeps the result
    // between startVolume and endVolume.
    const float c = std::clamp(curve.Evaluate(t), 0.0f, 1.0f);
    // Works downwards as well: from 1 to 0 with c = 0.25 it gives 0.75.
    return startVolume + (endVolume - startVolume) * c;
}

StartFadeSoundBankFilter::StartFadeSoundBankFilter(float duration_, float delay_, float startVolume_,
                                                   float endVolume_)
    : StartFadeSoundBankFilter(duration_, delay_, startVolume_, endVolume_, LinearZeroToOne()) {}
// The form above delegates to this one with a linear curve, so changes to the set-up are needed
// only here.
StartFadeSoundBankFilter::StartFadeSoundBankFilter(float duration_, float delay_, float startVolume_,
                                                   float endVolume_, const AnimationCurve& fadeCurve_) {
    Reset();
    duration = duration_, delay = delay_, startVolume = startVolume_, endVolume = endVolume_;
    fadeCurve = fadeCurve_;
    _isEnabled = true;
}
// The defaults rise from silence to full volume during the first second.
void StartFadeSoundBankFilter::Reset() {
    duration = 1.0f, delay = 0.0f, startVolume = 0.0f, endVolume = 1.0f;
    fadeCurve = LinearZeroToOne();
}
float StartFadeSoundBankFilter::GetVolumeMultiplier(float time, float clipLength) const {
    (void)clipLength;
    // The window is counted from the beginning of the sound, so the clip's length plays no part.
    return FadeWindowVolume(time, delay, duration, startVolume, endVolume, fadeCurve);
}

EndFadeSoundBankFilter::EndFadeSoundBankFilter(float duration_, float endDelay_, float startVolume_,
                                               float endVolume_)
    : EndFadeSoundBankFilter(LinearZeroToOne(), duration_, endDelay_, startVolume_, endVolume_) {}
// Here the curve is the first argument, while the start fade takes it last.
EndFadeSoundBankFilter::EndFadeSoundBankFilter(const AnimationCurve& fadeCurve_, float duration_, float endDelay_,
                                               float startVolume_, float endVolume_) {
    Reset();
    fadeCurve = fadeCurve_;
    duration = duration_, endDelay = endDelay_, startVolume = startVolume_, endVolume = endVolume_;
    _isEnabled = true;
}
// The curve still rises from 0 to 1. The sound gets quieter because startVolume is 1 and endVolume
// is 0, so a falling curve would turn the fade round.
void EndFadeSoundBankFilter::Reset() {
    duration = 1.0f, endDelay = 0.0f, startVolume = 1.0f, endVolume = 0.0f;
    fadeCurve = LinearZeroToOne();
}
float EndFadeSoundBankFilter::GetVolumeMultiplier(float time, float clipLength) const {
    // The window is counted back from the clip's end. A clip of 10 with duration 2 and endDelay 1
    // fades from 7 to 9 and stays at endVolume until 10. If the clip is shorter than the fade, the
    // window begins before 0 and the sound starts partly faded: length 1 and duration 2 put the
    // start at -1, so time 0 is already halfway.
    return FadeWindowVolume(time, clipLength - duration - endDelay, duration, startVolume, endVolume, fadeCurve);
}

VolumeCurveSoundBankFilter::VolumeCurveSoundBankFilter(const AnimationCurve& volumeCurve_) {
    Reset();
    volumeCurve = volumeCurve_;
    _isEnabled = true;
}
// The default curve climbs over the whole clip, so enabling this filter without editing the curve
// makes the sound swell from silence.
void VolumeCurveSoundBankFilter::Reset() { volumeCurve = LinearZeroToOne(); }
// A clip of no length counts as played through.
float VolumeCurveSoundBankFilter::GetVolumeMultiplier(float time, float clipLength) const {
    // The curve is read by share of the clip and not by seconds: time 3 of a clip of 12 reads it
    // at 0.25. Unlike the fades, the result is not clamped, so a curve may go above 1.
    return volumeCurve.Evaluate(clipLength > 0.0f ? time / clipLength : 1.0f);
}

PitchCurveSoundBankFilter::PitchCurveSoundBankFilter(const AnimationCurve& pitchCurve_) {
    Reset();
    pitchCurve = pitchCurve_;
    _isEnabled = true;
}
// A constant 1 as multiplier leaves the pitch unchanged until a curve is authored.
void PitchCurveSoundBankFilter::Reset() { pitchCurve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f); }
float PitchCurveSoundBankFilter::GetPitchMultiplier(float time, float clipLength) const {
    // Read by share of the clip like the volume curve, with the same guard against dividing by a
    // length of 0.
    return pitchCurve.Evaluate(clipLength > 0.0f ? time / clipLength : 1.0f);
}

// ---- descriptions --------------------------------------------------------------------

QM_REGISTER(SoundBankFilter) {
    // The enabled flag is registered once, with the base; the entries below list just the fields
    // each filter adds.
    t.Name("SoundBankFilter").Namespace("").ValueType().Abstract().PrivateField<&SoundBankFilter::_isEnabled>("_isEnabled",
                                                                                                 SerializeField{});
}
// The list of live components does not appear in this or the other component filters' entries, as
// it is run-time state and not authored.
QM_REGISTER(ChorusSoundBankFilter) {
    t.Name("ChorusSoundBankFilter").Namespace("").ValueType()
        .Field<&ChorusSoundBankFilter::dryMix>("dryMix").Field<&ChorusSoundBankFilter::wetMix1>("wetMix1")
        .Field<&ChorusSoundBankFilter::wetMix2>("wetMix2").Field<&ChorusSoundBankFilter::wetMix3>("wetMix3")
        .Field<&ChorusSoundBankFilter::delay>("delay").Field<&ChorusSoundBankFilter::rate>("rate")
        .Field<&ChorusSoundBankFilter::depth>("depth");
}
QM_REGISTER(DistortionSoundBankFilter) {
    t.Name("DistortionSoundBankFilter").Namespace("").ValueType()
        .Field<&DistortionSoundBankFilter::distortionLevel>("distortionLevel");
}
QM_REGISTER(EchoSoundBankFilter) {
    t.Name("EchoSoundBankFilter").Namespace("").ValueType()
        .Field<&EchoSoundBankFilter::delay>("delay").Field<&EchoSoundBankFilter::decayRatio>("decayRatio")
        .Field<&EchoSoundBankFilter::wetMix>("wetMix").Field<&EchoSoundBankFilter::dryMix>("dryMix");
}
QM_REGISTER(HighPassSoundBankFilter) {
    t.Name("HighPassSoundBankFilter").Namespace("").ValueType()
        .Field<&HighPassSoundBankFilter::cutoffFrequency>("cutoffFrequency")
        .Field<&HighPassSoundBankFilter::highpassResonanceQ>("highpassResonanceQ");
}
QM_REGISTER(LowPassSoundBankFilter) {
    t.Name("LowPassSoundBankFilter").Namespace("").ValueType()
        .Field<&LowPassSoundBankFilter::cutoffFrequency>("cutoffFrequency")
        .Field<&LowPassSoundBankFilter::lowpassResonanceQ>("lowpassResonanceQ");
}
// Lists the preset and each value that Write sends. A further reverb value has to be added in
// Reset, in Write and here.
QM_REGISTER(ReverbSoundBankFilter) {
    t.Name("ReverbSoundBankFilter").Namespace("").ValueType()
        .Field<&ReverbSoundBankFilter::reverbPreset>("reverbPreset")
        .Field<&ReverbSoundBankFilter::dryLevel>("dryLevel").Field<&ReverbSoundBankFilter::room>("room")
        .Field<&ReverbSoundBankFilter::roomHF>("roomHF").Field<&ReverbSoundBankFilter::roomLF>("roomLF")
        .Field<&ReverbSoundBankFilter::decayTime>("decayTime")
        .Field<&ReverbSoundBankFilter::decayHFRatio>("decayHFRatio")
        .Field<&ReverbSoundBankFilter::reflectionsLevel>("reflectionsLevel")
        .Field<&ReverbSoundBankFilter::reflectionsDelay>("reflectionsDelay")
        .Field<&ReverbSoundBankFilter::reverbLevel>("reverbLevel")
        .Field<&ReverbSoundBankFilter::reverbDelay>("reverbDelay")
        .Field<&ReverbSoundBankFilter::HFReference>("HFReference")
        .Field<&ReverbSoundBankFilter::LFReference>("LFReference")
        .Field<&ReverbSoundBankFilter::diffusion>("diffusion").Field<&ReverbSoundBankFilter::density>("density");
}
// The curve is registered with the numbers, so a fade's shape is authored data just like its
// length.
QM_REGISTER(StartFadeSoundBankFilter) {
    t.Name("StartFadeSoundBankFilter").Namespace("").ValueType()
        .Field<&StartFadeSoundBankFilter::duration>("duration").Field<&StartFadeSoundBankFilter::delay>("delay")
        .Field<&StartFadeSoundBankFilter::startVolume>("startVolume")
        .Field<&StartFadeSoundBankFilter::endVolume>("endVolume")
        .Field<&StartFadeSoundBankFilter::fadeCurve>("fadeCurve");
}
// endDelay counts back from the clip's end, unlike the start fade's delay, so the two are not
// interchangeable in authored data.
QM_REGISTER(EndFadeSoundBankFilter) {
    t.Name("EndFadeSoundBankFilter").Namespace("").ValueType()
        .Field<&EndFadeSoundBankFilter::duration>("duration").Field<&EndFadeSoundBankFilter::endDelay>("endDelay")
        .Field<&EndFadeSoundBankFilter::startVolume>("startVolume")
        .Field<&EndFadeSoundBankFilter::endVolume>("endVolume")
        .Field<&EndFadeSoundBankFilter::fadeCurve>("fadeCurve");
}
QM_REGISTER(VolumeCurveSoundBankFilter) {
    t.Name("VolumeCurveSoundBankFilter").Namespace("").ValueType()
        .Field<&VolumeCurveSoundBankFilter::volumeCurve>("volumeCurve");
}
QM_REGISTER(PitchCurveSoundBankFilter) {
    t.Name("PitchCurveSoundBankFilter").Namespace("").ValueType()
        .Field<&PitchCurveSoundBankFilter::pitchCurve>("pitchCurve");
}

}  // namespace qm
