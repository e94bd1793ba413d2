/*
 * Drives one audio source for one clip and notices when the clip has run out. The volume and pitch
 * setters store a factor and write the new product to the source at once; UpdateSound writes both
 * again in each playing frame, after the base step, the follow position, the delayed start and the
 * off-screen and sight levels. Reset has to run first, because it finds or adds the source. The
 * camera frustum and the listener are cached in statics that the instances share.
 */
#include "sound/manager/EffectSoundInstance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Format.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "framework/extensions/CameraExtensions.h"
#include "framework/math/MathUtils.h"
#include "framework/runtime/SceneUtils.h"
#include "sound/manager/SoundBankFilter.h"
#include "sound/manager/SoundManagerSettings.h"

namespace qm {

QM_REGISTER(EffectSoundInstance) {
    t.Name("EffectSoundInstance").Namespace("")
        .PrivateField<&EffectSoundInstance::_baseVolume>("_baseVolume")
        .PrivateField<&EffectSoundInstance::_basePitch>("_basePitch")
        .PrivateField<&EffectSoundInstance::_hasStartedPlaying>("_hasStartedPlaying")
        .PrivateField<&EffectSoundInstance::_firstUpdate>("_firstUpdate")
        .PrivateField<&EffectSoundInstance::_currentLOSVolume>("_currentLOSVolume")
        .PrivateField<&EffectSoundInstance::_currentOffscreenVolume>("_currentOffscreenVolume");
}
QM_REGISTER(ImpactSoundInstance) {
    t.Name("ImpactSoundInstance").Namespace("")
        .PrivateField<&ImpactSoundInstance::_impactVelocity>("_impactVelocity")
        .PrivateField<&ImpactSoundInstance::_velocityRange>("_velocityRange")
        .PrivateField<&ImpactSoundInstance::_pitchMode>("_pitchMode");
}

namespace {

// Relative tolerance, about 1e-6 near 1: 1.0000005 passes, 0.999 does not. The two level updates
// use it to skip frustum and sight work for a multiplier that changes nothing.
bool ApproximatelyOne(float m) {
    return std::fabs(m - 1.0f) <
           std::max(1e-6f * std::max(std::fabs(m), 1.0f), 8.0f * std::numeric_limits<float>::denorm_min());
}

// Moves level toward target by at most step.
float MoveToward(float level, float target, float step) {
    if (std::fabs(target - level) <= step) return target;
    return level + (target > level ? step : -step);
}

std::string TwoDecimals(float v) { return MathFormat::Fixed(v, 2); }

}  // namespace

// The time goes back to -1000 so that the next off-screen update, even at game time 0, calculates
// the frustum again.
void EffectSoundInstance::ResetSharedState() {
    _audioListener = nullptr;
    _mainCameraFrustum = Frustum{};
    _lastFrustumCalculationTime = -1000.0f;
}

AudioClip* EffectSoundInstance::Clip() const { return _audioSource ? _audioSource->clip() : nullptr; }

EffectSoundInstance* EffectSoundInstance::SetClip(AudioClip* clip) {
    if (_audioSource) _audioSource->SetClip(clip);
    return this;
}

bool EffectSoundInstance::IsLooping() const { return _audioSource && _audioSource->loop(); }

EffectSoundInstance* EffectSoundInstance::SetLooping(bool loop) {
    if (_audioSource) _audioSource->SetLoop(loop);
    return this;
}

EffectSoundInstance* EffectSoundInstance::SetBaseVolume(float volume) {
    _baseVolume = std::clamp(volume, 0.0f, 1.0f);
    WriteVolume();
    return this;
}

EffectSoundInstance* EffectSoundInstance::SetBasePitch(float pitch) {
    _basePitch = pitch;
    WritePitch();
    return this;
}

FloatRange EffectSoundInstance::RolloffDistance() const {
    return _audioSource ? FloatRange(_audioSource->minDistance(), _audioSource->maxDistance()) : FloatRange();
}

EffectSoundInstance* EffectSoundInstance::SetRolloffDistance(float minDistance, float maxDistance) {
    if (_audioSource) {
        _audioSource->SetMinDistance(std::max(minDistance, 0.0f));
        _audioSource->SetMaxDistance(std::max(maxDistance, 0.0f));
    }
    return this;
}

// The source counts clip seconds; dividing by the pitch gives real ones. At pitch 1.5, 3 s into
// the clip is 2 s of listening, and SetTime(2) multiplies back to 3.
float EffectSoundInstance::Time() const {
    return _audioSource ? _audioSource->time() / _audioSource->pitch() : 0.0f;
}

// The source clamps its time to the clip.
EffectSoundInstance* EffectSoundInstance::SetTime(float time, bool adjustByPitch) {
    if (!_audioSource) return this;
    float t = std::max(time, 0.0f);
    if (adjustByPitch) t *= _audioSource->pitch();
    _audioSource->SetTime(t);
    return this;
}

float EffectSoundInstance::Length() const {
    AudioClip* clip = Clip();
    return clip ? clip->length() / _audioSource->pitch() : 0.0f;
}

// A length of 0 or less (an infinite pitch) changes nothing.
EffectSoundInstance* EffectSoundInstance::SetLength(float length) {
    AudioClip* clip = Clip();
    // A 3 s clip asked to last 2 s gets base pitch 1.5. Length() then returns 2 only while the
    // other pitch factors multiply to 1.
    if (clip && length > 0.0f) SetBasePitch(clip->length() / length);
    return this;
}

float EffectSoundInstance::NormalizedTime() const {
    const float length = Length();
    return length > 0.0f ? Time() / length : 0.0f;
}

EffectSoundInstance* EffectSoundInstance::SetNormalizedTime(float time, bool adjustByPitch) {
    AudioClip* clip = Clip();
    if (!clip) return this;
    float t = std::clamp(time, 0.0f, 1.0f) * clip->length();
    if (adjustByPitch) t *= _audioSource->pitch();
    _audioSource->SetTime(t);
    return this;
}

// A 3 s clip at pitch 1.5 lasts 2 s, so 0.5 s remaining means 1.5 s played, or 2.25 s into the
// clip. More than the length lands on the start.
EffectSoundInstance* EffectSoundInstance::SetTimeRemaining(float time, bool adjustByPitch) {
    return SetTime(Length() - time, adjustByPitch);
}

void EffectSoundInstance::Reset() {
    SoundInstance::Reset();
    if (!_audioSource) {
        AudioSource* source = gameObject()->GetComponent<AudioSource>();
        _audioSource = source ? source : gameObject()->AddComponent<AudioSource>();
    }
    _hasStartedPlaying = false;
    _firstUpdate = true;
    _pitchMultiplier = 1.0f;
    _currentLOSVolume = 1.0f;
    _currentOffscreenVolume = 1.0f;
    _baseVolume = 0.5f;
    _basePitch = 1.0f;
    // Settings a borrower may have changed, also directly through audioSource(), go back to fixed
    // values; one missed here would outlast the reset.
    AudioSource& s = *_audioSource;
    s.Stop();
    s.SetClip(nullptr);
    s.SetPlayOnAwake(false);
    s.SetVolume(0.5f);
    s.SetPitch(1.0f);
    s.SetLoop(false);
    s.SetSpatialBlend(1.0f);
    s.SetPriority(128);
    s.SetPanStereo(0.0f);
    s.SetReverbZoneMix(1.0f);
    s.SetDopplerLevel(1.0f);
    s.SetSpread(0.0f);
    s.SetOutputAudioMixerGroup(nullptr);
    s.SetRolloffMode(AudioRolloffMode::Linear);
    s.SetMinDistance(1.0f);
    s.SetMaxDistance(500.0f);
    s.SetMute(false);
    s.SetBypassEffects(false);
    s.SetBypassListenerEffects(false);
    s.SetBypassReverbZones(false);
    s.SetIgnoreListenerPause(false);
    s.SetIgnoreListenerVolume(false);
}

SoundInstance* EffectSoundInstance::AddFilter(SoundBankFilter* filter) {
    SoundInstance::AddFilter(filter);
    if (filter && filter->IsEnabled()) filter->OnAdded(this);
    return this;
}

SoundInstance* EffectSoundInstance::RemoveFilters() {
    for (SoundBankFilter* filter : _filters) filter->OnRemoved(this);
    return SoundInstance::RemoveFilters();
}

// Only prepares a fresh start: UpdateSound plays the source again once the full delay has run
// down. _state is untouched, so a paused sound stays paused until Resume.
SoundInstance* EffectSoundInstance::Rewind() {
    _hasFinished = false;
    if (_audioSource) {
        _audioSource->Stop();
        _audioSource->SetTime(0.0f);
    }
    _hasStartedPlaying = false;
    _delayTimer = _delayDuration;
    return this;
}

void EffectSoundInstance::UpdateSound(float deltaTime) {
    // Identifies this loan. The base step can return the instance, and it may already be lent out
    // again when control comes back; IsPooled() alone would then be false and this step would act
    // on another borrower's sound.
    const uint32_t lending = Lending();
    SoundInstance::UpdateSound(deltaTime);
    if (IsPooled() || Lending() != lending) return;  // the fade gave it back

    if (_positionMode == PositionMode::FollowingTransform) {
        // A lost target ends the sound; the rest of the step must not touch a returned instance.
        if (!_followTransform) {
            StopAndDestroy();
            return;
        }
        transform()->SetPosition(_followTransform->position());
    }

    if (_state == State::Playing && _audioSource) {
        AudioSource& source = *_audioSource;
        // The delay is tested before it is counted down: 0.5 s at 0.25 s per frame counts in
        // frames one and two and plays in the third. Without a delay the first playing step starts
        // the source.
        if (_delayTimer <= 0.0f && !_hasStartedPlaying && source.clip()) {
            _delayTimer = 0.0f;
            source.Play();
            _hasStartedPlaying = true;
        }
        if (_delayTimer > 0.0f) _delayTimer -= deltaTime;

        UpdateOffscreenVolume(deltaTime);
        UpdateLOSVolume(deltaTime);
        source.SetSpatialBlend(_positionMode == PositionMode::TwoDimensional ? 0.0f : 1.0f);
        // Pitch goes before volume because the volume envelopes measure time and length at the
        // source's pitch.
        WritePitch();
        WriteVolume();

        // A sound without a clip ends in its first playing step. Otherwise a started, non-looping
        // source must have stopped, and a listener pause does not count as the end unless the
        // sound ignores the listener.
        if (!_hasFinished &&
            (!source.clip() || (_hasStartedPlaying && !source.isPlaying() && !source.loop() &&
                                (_ignoreListenerSettings || !AudioListener::pause()))))
            Finish();
    }

    // The loan is compared again, so an instance that changed hands during this step is not
    // stopped for its new borrower.
    if (_hasFinished && _autoDestroy && !IsPooled() && Lending() == lending) {
        StopAndDestroy();
        return;
    }
    _firstUpdate = false;
}

void EffectSoundInstance::UpdateOffscreenVolume(float deltaTime) {
    const float m = _offscreenVolumeMultiplier;
    if (_positionMode == PositionMode::TwoDimensional || ApproximatelyOne(m)) {
        _currentOffscreenVolume = 1.0f;
        return;
    }
    const float gameTime = Time::time();
    // One frustum serves the instances for a given game time. Without a camera the time is not
    // stamped: the last frustum stays in use and the next call looks for a camera again.
    if (gameTime > _lastFrustumCalculationTime) {
        // An orthographic camera's view is its box.
        if (Camera* camera = SceneUtils::MainCamera()) {
            _mainCameraFrustum = CameraExtensions::GetFrustum(camera);
            _lastFrustumCalculationTime = gameTime;
        }
    }
    const float target = _mainCameraFrustum.ContainsPoint(transform()->position(), 0.0f) ? 1.0f : m;
    const SoundManagerSettings* settings = SoundManagerSettings::Current();
    const float speed = settings ? settings->OffscreenVolumeTransitionSpeed() : 1.0f;
    // The first update jumps to the target, so a sound starting off screen is quiet from the
    // outset. Later, with multiplier 0.4, speed 1 and 0.25 s frames, the level falls 1, 0.75, 0.5,
    // 0.4.
    _currentOffscreenVolume = _firstUpdate ? target : MoveToward(_currentOffscreenVolume, target, speed * deltaTime);
}

void EffectSoundInstance::UpdateLOSVolume(float deltaTime) {
    const float o = _outOfSightVolumeMultiplier;
    if (_positionMode == PositionMode::TwoDimensional || ApproximatelyOne(o)) return;
    AudioListener* listener = _audioListener.Get();
    // The search through the scene's listeners runs only when the cached one is gone or inactive;
    // the first active one found is cached.
    if (!listener || !listener->isActiveAndEnabled()) {
        _audioListener = nullptr;
        listener = nullptr;
        for (AudioListener* candidate : Object::FindObjectsByType<AudioListener>(true)) {
            if (candidate->isActiveAndEnabled()) {
                _audioListener = candidate;
                listener = candidate;
                break;
            }
        }
    }
    if (!listener) {
        _currentLOSVolume = 1.0f;
        return;
    }
    const Vector3 from = transform()->position();
    const Vector3 to = listener->transform()->position();
    const float maxDistance = _audioSource ? _audioSource->maxDistance() : 0.0f;
    // At or beyond the maximum distance no ray is cast and the level drops to the multiplier at
    // once, without easing.
    if ((to - from).sqrMagnitude() < maxDistance * maxDistance) {
        const SoundManagerSettings* settings = SoundManagerSettings::Current();
        // -1 has all bits set, so without settings every layer can block.
        const int32_t mask = settings ? settings->LayersThatBlockSoundLOS().value : -1;
        // Triggers are volumes, not walls.
        const bool blocked = Physics::Linecast(from, to, mask, QueryTriggerInteraction::Ignore);
        const float target = blocked ? o : 1.0f;
        const float speed = settings ? settings->OutOfSightVolumeTransitionSpeed() : 1.0f;
        _currentLOSVolume = _firstUpdate ? target : MoveToward(_currentLOSVolume, target, speed * deltaTime);
    } else {
        _currentLOSVolume = o;
    }
}

// The product of the filters' envelopes of one kind at the play position, in
// real seconds at the current pitch; 1 without a clip.
float EffectSoundInstance::Envelope(float (SoundBankFilter::*envelope)(float, float) const) const {
    AudioClip* clip = Clip();
    if (!clip) return 1.0f;
    // Filters see real time: 3 s into a 6 s clip at pitch 1.5 reaches them as 2 of 4 s, so an
    // envelope given in seconds keeps its duration at another pitch.
    const float pitch = _audioSource->pitch();
    const float t = _audioSource->time() / pitch;
    const float length = clip->length() / pitch;
    float product = 1.0f;
    for (SoundBankFilter* filter : _filters) product *= (filter->*envelope)(t, length);
    return product;
}

// Only the product is clamped, so a factor above 1 can make up for a smaller one: 1.5 x 0.5 gives
// 0.75.
float EffectSoundInstance::GetCurrentVolume() const {
    const float v = Envelope(&SoundBankFilter::GetVolumeMultiplier) * _baseVolume * _volumeMultiplier * _fadeVolumeMulitplier * _currentLOSVolume *
                    _currentOffscreenVolume * _parentVolumeMultiplier;
    return std::clamp(v, 0.0f, 1.0f);
}

// The pitch envelopes work from the pitch written last, since Envelope reads it from the source.
// The result is not clamped.
float EffectSoundInstance::GetCurrentPitch() const {
    return Envelope(&SoundBankFilter::GetPitchMultiplier) * _basePitch * _pitchMultiplier * _parentPitchMultiplier;
}

void EffectSoundInstance::WriteVolume() {
    // The curve comes last, on the clamped product: a linear 0.5 reaches the source as about 0.25.
    if (_audioSource) _audioSource->SetVolume(MathUtils::GetLogarithmicVolume(GetCurrentVolume()));
}

void EffectSoundInstance::WritePitch() {
    if (_audioSource) _audioSource->SetPitch(GetCurrentPitch());
}

// The pause switch must agree with _ignoreListenerSettings, which the end test in UpdateSound
// reads: if they differed, a listener pause could pass for the end of the clip.
SoundInstance* EffectSoundInstance::SetIgnoreListenerSettings(bool ignore) {
    SoundInstance::SetIgnoreListenerSettings(ignore);
    if (_audioSource) {
        _audioSource->SetBypassListenerEffects(ignore);
        _audioSource->SetIgnoreListenerPause(ignore);
        _audioSource->SetIgnoreListenerVolume(ignore);
    }
    return this;
}

// UpdateSound does not rewrite doppler, spread or mixer group, so these three setters pass the
// value to the source themselves.
SoundInstance* EffectSoundInstance::SetDopplerLevel(float level) {
    SoundInstance::SetDopplerLevel(level);
    if (_audioSource) _audioSource->SetDopplerLevel(level);
    return this;
}

SoundInstance* EffectSoundInstance::SetSpread(float spread) {
    SoundInstance::SetSpread(spread);
    if (_audioSource) _audioSource->SetSpread(spread);
    return this;
}

SoundInstance* EffectSoundInstance::SetMixerGroup(AudioMixerGroup* group) {
    SoundInstance::SetMixerGroup(group);
    if (_audioSource) _audioSource->SetOutputAudioMixerGroup(group);
    return this;
}

SoundInstance* EffectSoundInstance::SetVolumeMultiplier(float multiplier) {
    SoundInstance::SetVolumeMultiplier(multiplier);
    WriteVolume();
    return this;
}

SoundInstance* EffectSoundInstance::SetPitchMultiplier(float multiplier) {
    SoundInstance::SetPitchMultiplier(multiplier);
    WritePitch();
    return this;
}

// On an instance already in the pool this does nothing and gives null. The source stops before the
// base step.
SoundInstance* EffectSoundInstance::StopAndDestroy() {
    if (IsPooled()) return nullptr;
    if (_audioSource) _audioSource->Stop();
    return SoundInstance::StopAndDestroy();
}

// Clearing _hasStartedPlaying makes the first playing step after Resume call Play again. The delay
// left over is kept.
SoundInstance* EffectSoundInstance::Pause() {
    if (_state != State::Playing) return this;
    _hasStartedPlaying = false;
    if (_audioSource) _audioSource->Pause();
    _state = State::Paused;
    return this;
}

// Flips the state only; the source starts in the next UpdateSound, once the delay allows.
SoundInstance* EffectSoundInstance::Resume() {
    if (_state != State::Paused) return this;
    _state = State::Playing;
    return this;
}

std::string EffectSoundInstance::ToString() const {
    AudioClip* clip = Clip();
    return SoundInstance::ToString() + "\nClip: " + (clip ? clip->name() : std::string("NONE")) +
           "\nVolume: " + TwoDecimals(_baseVolume) + "\nPitch: " + TwoDecimals(_basePitch);
}

std::string EffectSoundInstance::GetEditorStatusString() const {
    AudioClip* clip = Clip();
    if (!clip) return "No clip";
    return clip->name() + " (Volume: " + TwoDecimals(_baseVolume) + ", Pitch: " + TwoDecimals(_basePitch) + ")";
}

// Feeds the status texts; this class computes neither volume nor pitch from it. Negative speeds
// become 0.
ImpactSoundInstance* ImpactSoundInstance::SetImpactVelocity(float velocity) {
    _impactVelocity = std::max(velocity, 0.0f);
    return this;
}

ImpactSoundInstance* ImpactSoundInstance::SetVelocityRange(float minMagnitude, float maxMagnitude) {
    _velocityRange = FloatRange(std::max(minMagnitude, 0.0f), std::max(maxMagnitude, 0.0f));
    return this;
}

ImpactSoundInstance* ImpactSoundInstance::SetPitchMode(ImpactPitchMode mode) {
    _pitchMode = mode;
    return this;
}

std::string ImpactSoundInstance::VelocityPercent() const {
    return MathFormat::Fixed(_velocityRange.GetProportion(_impactVelocity) * 100.0f, 0) + "%";
}

std::string ImpactSoundInstance::ToString() const {
    return EffectSoundInstance::ToString() + "\nVelocity: " + VelocityPercent();
}

std::string ImpactSoundInstance::GetEditorStatusString() const {
    AudioClip* clip = Clip();
    if (!clip) return "No clip";
    return clip->name() + " (Velocity: " + VelocityPercent() + ", Volume: " + TwoDecimals(_baseVolume) +
           ", Pitch: " + TwoDecimals(_basePitch) + ")";
}

}  // namespace qm
