/*
 * Holds the playback state of a source, which AudioSystem is told about but which is changed here
 * without touching a voice directly. One main playback (_main) serves Play, while PlayOneShot
 * fills slots of a bounded pool; both share a single pause flag. Starting sets a playback's data,
 * position and the active and restart flags, then calls AudioSystem::Add. Stopping clears the
 * active flags first and then asks for the voices to be released. Float setters pass through
 * Accept, and loaded fields are run through the same setters afterwards.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/base/Debug.h"
#include "engine/math/Mathf.h"

namespace qm {

QM_REGISTER_ENUM(AudioRolloffMode) {
    e.Name("AudioRolloffMode").Values(QM_ENUMERATORS(AudioRolloffMode, Logarithmic, Linear, Custom));
}

QM_REGISTER(AudioSource) {
    // Serialized fields are written straight into the members, so their ranges are enforced later
    // in OnAfterDeserialize. The time and timeSamples properties go through their setters instead
    // and therefore seek.
    t.Name("AudioSource")
        .Namespace("")
        .PrivateField<&AudioSource::_clip>("clip", SerializeField{})
        .PrivateField<&AudioSource::_outputAudioMixerGroup>("outputAudioMixerGroup", SerializeField{})
        .PrivateField<&AudioSource::_mute>("mute", SerializeField{})
        .PrivateField<&AudioSource::_bypassEffects>("bypassEffects", SerializeField{})
        .PrivateField<&AudioSource::_bypassListenerEffects>("bypassListenerEffects", SerializeField{})
        .PrivateField<&AudioSource::_bypassReverbZones>("bypassReverbZones", SerializeField{})
        .PrivateField<&AudioSource::_playOnAwake>("playOnAwake", SerializeField{})
        .PrivateField<&AudioSource::_loop>("loop", SerializeField{})
        .PrivateField<&AudioSource::_priority>("priority", SerializeField{})
        .PrivateField<&AudioSource::_volume>("volume", SerializeField{})
        .PrivateField<&AudioSource::_pitch>("pitch", SerializeField{})
        .PrivateField<&AudioSource::_panStereo>("panStereo", SerializeField{})
        .PrivateField<&AudioSource::_spatialBlend>("spatialBlend", SerializeField{})
        .PrivateField<&AudioSource::_reverbZoneMix>("reverbZoneMix", SerializeField{})
        .PrivateField<&AudioSource::_dopplerLevel>("dopplerLevel", SerializeField{})
        .PrivateField<&AudioSource::_spread>("spread", SerializeField{})
        .PrivateField<&AudioSource::_rolloffMode>("rolloffMode", SerializeField{})
        .PrivateField<&AudioSource::_minDistance>("minDistance", SerializeField{})
        .PrivateField<&AudioSource::_maxDistance>("maxDistance", SerializeField{})
        .PrivateField<&AudioSource::_customRolloffCurve>("customRolloffCurve", SerializeField{})
        .PrivateField<&AudioSource::_ignoreListenerPause>("ignoreListenerPause", SerializeField{})
        .PrivateField<&AudioSource::_ignoreListenerVolume>("ignoreListenerVolume", SerializeField{})
        .Property<bool>("isPlaying", [](const AudioSource& s) { return s.isPlaying(); })
        .Property<float>("time", [](const AudioSource& s) { return s.time(); },
                         [](AudioSource& s, float v) { s.SetTime(v); })
        .Property<int32_t>("timeSamples", [](const AudioSource& s) { return s.timeSamples(); },
                           [](AudioSource& s, int32_t v) { s.SetTimeSamples(v); })
        .Method("Play", static_cast<void (AudioSource::*)()>(&AudioSource::Play))
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method("Stop", &AudioSource::Stop);
}

bool AudioSource::Accept(float v, const char* what) const {
    if (std::isfinite(v)) return true;
    Debug::LogWarning(std::string("AudioSource.") + what + ": value is NaN or infinite; ignored", this);
    return false;
}

void AudioSource::SetClip(AudioClip* clip) {
    // Setting the same clip again does not interrupt it, provided its data is still what the main
    // playback holds. If the clip's data has been replaced, the main playback ends and its time
    // goes back to zero.
    if (clip == _clip.Get() && (!clip || _main.data == clip->Data())) {
        _clip = clip;
        return;
    }
    // Only the main playback ends here; one-shots hold their own data and stay active.
    if (_main.active) {
        _main.active = false;
        _paused = false;
    }
    _main.position = 0.0;
    _main.delay = 0.0f;
    _clip = clip;
}

void AudioSource::SetVolume(float v) {
    if (Accept(v, "volume")) _volume = std::clamp(v, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float p) {
    if (Accept(p, "pitch")) _pitch = std::clamp(p, MIN_PITCH, MAX_PITCH);
}

void AudioSource::SetPriority(int32_t v) { _priority = std::clamp(v, 0, 256); }

void AudioSource::SetPanStereo(float v) {
    if (Accept(v, "panStereo")) _panStereo = std::clamp(v, -1.0f, 1.0f);
}

void AudioSource::SetSpatialBlend(float v) {
    if (Accept(v, "spatialBlend")) _spatialBlend = std::clamp(v, 0.0f, 1.0f);
}

void AudioSource::SetReverbZoneMix(float v) {
    if (Accept(v, "reverbZoneMix")) _reverbZoneMix = std::clamp(v, 0.0f, 1.1f);
}

void AudioSource::SetDopplerLevel(float v) {
    if (Accept(v, "dopplerLevel")) _dopplerLevel = std::clamp(v, 0.0f, 5.0f);
}

void AudioSource::SetSpread(float v) {
    if (Accept(v, "spread")) _spread = std::clamp(v, 0.0f, 360.0f);
}

void AudioSource::SetMinDistance(float v) {
    if (Accept(v, "minDistance")) _minDistance = std::max(v, 0.0f);
}

void AudioSource::SetMaxDistance(float v) {
    if (Accept(v, "maxDistance")) _maxDistance = std::max(v, 0.0f);
}

float AudioSource::time() const {
    if (!_main.data && !_clip) return 0.0f;
    return static_cast<float>(_main.position);
}

void AudioSource::SetTime(float seconds) {
    if (!Accept(seconds, "time")) return;
    Seek(static_cast<double>(seconds));
}

// In double seconds, so that a sample position set through timeSamples reads
// back as the same sample (a float's rounding would give the one before).
void AudioSource::Seek(double seconds) {
    AudioClip* c = _clip.Get();
    // An active playback is measured against the data it started with, a stopped one against the
    // assigned clip.
    const AudioClipData* d = _main.active && _main.data ? _main.data.get() : (c && c->Data() ? c->Data().get() : nullptr);
    if (!d || d->frames <= 0) {
        _main.position = 0.0;
        return;
    }
    // The last sample's start is the latest time there is.
    const double last = static_cast<double>(d->frames - 1) / d->frequency;
    // For 48000 frames at 48000 Hz the limit is 47999 / 48000 s, so seeking to 5 s lands on the
    // last sample and not past it.
    _main.position = std::clamp(seconds, 0.0, last);
    // A stopped source needs no flag, as Start takes up the stored position.
    if (_main.active) _main.restart = true;
}

int32_t AudioSource::timeSamples() const {
    const AudioClip* c = _clip.Get();
    int32_t freq = _main.data ? _main.data->frequency : (c ? c->frequency() : 0);
    if (freq <= 0) return 0;
    // The small addition absorbs division error: a sample set as 7 may come back as 6.9999999999,
    // which floor alone would turn into 6.
    double s = std::floor(_main.position * freq + 1e-6);
    return std::max(0, Mathf::SaturateToInt(s));
}

void AudioSource::SetTimeSamples(int32_t samples) {
    const AudioClip* c = _clip.Get();
    int32_t freq = _main.active && _main.data ? _main.data->frequency : (c ? c->frequency() : 0);
    if (freq <= 0) return;
    Seek(static_cast<double>(std::max(samples, 0)) / freq);
}

bool AudioSource::isPlaying() const {
    // The pause covers one-shots too. A source waiting out its delay counts as playing, as Start
    // makes it active at once.
    if (_paused) return false;
    if (_main.active) return true;
    for (const AudioPlayback& p : _oneShots)
        if (p.active) return true;
    return false;
}

void AudioSource::Start(float delay) {
    AudioClip* c = _clip.Get();
    if (!c || !c->Data() || !isActiveAndEnabled()) return;
    // A playing or paused source starts over; a stopped one where its time was set.
    if (_main.active) _main.position = 0.0;
    // A position at or past the end would leave nothing to play, so it begins again from zero.
    if (_main.position >= c->length()) _main.position = 0.0;
    // The playback keeps its own handle to the data, which Seek and SetClip later compare with or
    // prefer over the clip's.
    _main.data = c->Data();
    _main.delay = delay;
    _main.volumeScale = 1.0f;
    _main.active = true;
    _main.restart = true;
    _paused = false;
    // Add is called on every start as well as in OnEnable, so it must cope with a source it
    // already holds.
    AudioSystem::Get().Add(this);
}

void AudioSource::Play() { Start(0.0f); }

void AudioSource::PlayDelayed(float delay) {
    if (!Accept(delay, "PlayDelayed")) return;
    Start(std::max(delay, 0.0f));
}

void AudioSource::Pause() {
    // Does nothing on an idle source, so no pause flag is left behind with nothing to hold.
    if (isPlaying()) _paused = true;
}

void AudioSource::UnPause() { _paused = false; }

void AudioSource::Stop() {
    // The flags are cleared before ReleaseVoices, so that by then no playback of this source is
    // marked as running. The position goes to zero, unlike with Pause, so the next Play begins at
    // the start.
    _main.active = false;
    _main.position = 0.0;
    _main.delay = 0.0f;
    for (AudioPlayback& p : _oneShots) p.active = false;
    _paused = false;
    AudioSystem::Get().ReleaseVoices(this);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!clip || !clip->Data()) {
        Debug::LogWarning("AudioSource.PlayOneShot was called without a clip", this);
        return;
    }
    if (!Accept(volumeScale, "PlayOneShot volumeScale") || !isActiveAndEnabled()) return;
    // Reserving the full pool once means emplace_back never reallocates, as the size stays within
    // MAX_ONE_SHOTS. Slot addresses therefore stay valid while sounds play.
    if (_oneShots.capacity() == 0) _oneShots.reserve(MAX_ONE_SHOTS);
    AudioPlayback* slot = nullptr;
    for (AudioPlayback& p : _oneShots)
        if (!p.active && !p.voice) slot = &p;
    // A slot is reused only when it is inactive and its voice is gone; an inactive one still
    // holding a voice is passed over and the pool grows instead, up to its limit.
    if (!slot && _oneShots.size() < static_cast<size_t>(MAX_ONE_SHOTS)) slot = &_oneShots.emplace_back();
    if (!slot) {
        // Full: the one that has played longest makes way.
        slot = &*std::max_element(_oneShots.begin(), _oneShots.end(),
                                  [](const AudioPlayback& a, const AudioPlayback& b) { return a.position < b.position; });
        // With positions 0.2, 1.5 and 0.7 s, the slot at 1.5 s is taken. It is made inactive
        // before the release, in the same order as in Stop.
        slot->active = false;
        AudioSystem::Get().ReleaseVoices(this);
    }
    slot->data = clip->Data();
    slot->position = 0.0;
    slot->delay = 0.0f;
    // Negative scales become silence, but there is no upper limit here, so a scale above 1 is
    // kept.
    slot->volumeScale = std::max(volumeScale, 0.0f);
    slot->active = true;
    slot->restart = true;
    // The flag belongs to the whole source, so a new one-shot also lets a paused main playback go
    // on.
    _paused = false;
    AudioSystem::Get().Add(this);
}

void AudioSource::OnEnable() {
    AudioSystem::Get().Add(this);
    // Runs on every enable, not just the first, so switching the component off and on plays the
    // clip again.
    if (_playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // Stop comes first, so voices are released while AudioSystem still has the source.
    Stop();
    AudioSystem::Get().Remove(this);
}

void AudioSource::OnAfterDeserialize() {
    // Passing each field through its own setter keeps the ranges in one place: an authored volume
    // of 1.7 becomes 1, and a priority of 300 becomes 256.
    SetVolume(_volume);
    SetPitch(_pitch);
    SetPriority(_priority);
    SetPanStereo(_panStereo);
    SetSpatialBlend(_spatialBlend);
    SetReverbZoneMix(_reverbZoneMix);
    SetDopplerLevel(_dopplerLevel);
    SetSpread(_spread);
    SetMinDistance(_minDistance);
    SetMaxDistance(_maxDistance);
}

// OnDisable may already have removed the source, so Remove has to accept one it no longer holds.
void AudioSource::OnDestroy() { AudioSystem::Get().Remove(this); }

}  // namespace qm
