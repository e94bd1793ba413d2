/*
 * Keeps the playback settings of a pooled sound and advances its fade once per frame. A pool's
 * fetch resets the object, chained setters and a Play call then configure it, and LateUpdate
 * passes a bounded time step to UpdateSound, which moves the fade level, updates the attached
 * filters and may hand the object back. Reset runs at both ends of a lending, so settings, filters
 * and callbacks must be applied after the fetch and do not survive the return. The code here
 * stores volume, pitch and position values without driving an audio source itself.
 */
#include "sound/manager/SoundInstance.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "sound/manager/SoundBankFilter.h"

namespace qm {

QM_REGISTER_ENUM(SoundInstance::State) {
    e.Name("State").Namespace("SoundInstance")
        .Values(QM_ENUMERATORS(SoundInstance::State, Pooled, Fetched, Playing, Paused));
}
QM_REGISTER_ENUM(SoundInstance::PositionMode) {
    e.Name("PositionMode").Namespace("SoundInstance")
        .Values(QM_ENUMERATORS(SoundInstance::PositionMode, TwoDimensional, FixedPosition, FollowingTransform));
}
// The follow target, mixer group, filters, callbacks, pool pointer and lending count are not
// registered.
QM_REGISTER(SoundInstance) {
    t.Name("SoundInstance").Namespace("").Abstract()
        .PrivateField<&SoundInstance::_ignoreListenerSettings>("_ignoreListenerSettings")
        .PrivateField<&SoundInstance::_pitchMultiplier>("_pitchMultiplier")
        .PrivateField<&SoundInstance::_volumeMultiplier>("_volumeMultiplier")
        .PrivateField<&SoundInstance::_fadeVolumeMulitplier>("_fadeVolumeMulitplier")
        .PrivateField<&SoundInstance::_parentPitchMultiplier>("_parentPitchMultiplier")
        .PrivateField<&SoundInstance::_parentVolumeMultiplier>("_parentVolumeMultiplier")
        .PrivateField<&SoundInstance::_outOfSightVolumeMultiplier>("_outOfSightVolumeMultiplier")
        .PrivateField<&SoundInstance::_offscreenVolumeMultiplier>("_offscreenVolumeMultiplier")
        .PrivateField<&SoundInstance::_fadeSpeed>("_fadeSpeed")
        .PrivateField<&SoundInstance::_dopplerLevel>("_dopplerLevel")
        .PrivateField<&SoundInstance::_spread>("_spread")
        .PrivateField<&SoundInstance::_positionMode>("_positionMode")
        .PrivateField<&SoundInstance::_isPersistant>("_isPersistant")
        .PrivateField<&SoundInstance::_state>("_state")
        .PrivateField<&SoundInstance::_autoDestroy>("_autoDestroy")
        .PrivateField<&SoundInstance::_destroyAtEndOfFade>("_destroyAtEndOfFade")
        .PrivateField<&SoundInstance::_delayTimer>("_delayTimer")
        .PrivateField<&SoundInstance::_delayDuration>("_delayDuration")
        .PrivateField<&SoundInstance::_hasFinished>("_hasFinished");
}

namespace {
// NaN compares false and so passes through unchanged.
float NotNegative(float v) { return v < 0.0f ? 0.0f : v; }
}  // namespace

// Leaves _state, _soundPool and _lending alone; the two pool hooks set those around this call.
void SoundInstance::Reset() {
    _ignoreListenerSettings = false;
    _pitchMultiplier = 1.0f;
    _volumeMultiplier = 1.0f;
    _fadeVolumeMulitplier = 1.0f;
    _parentPitchMultiplier = 1.0f;
    _parentVolumeMultiplier = 1.0f;
    _outOfSightVolumeMultiplier = 1.0f;
    _offscreenVolumeMultiplier = 1.0f;
    _fadeSpeed = 0.0f;
    _dopplerLevel = 1.0f;
    _spread = 0.0f;
    _followTransform = nullptr;
    _positionMode = PositionMode::TwoDimensional;
    _isPersistant = false;
    _mixerGroup = nullptr;
    _onFinish.clear();
    _autoDestroy = true;
    _destroyAtEndOfFade = false;
    _delayTimer = 0.0f;
    _delayDuration = 0.0f;
    _hasFinished = false;
    transform()->SetPosition(Vector3::zero);
    RemoveFilters();
}

// The enabled flag is tested when the filter is added, and UpdateSound does not test it again, so
// disabling a filter later does not take it off this list. Adding the same filter twice gives it
// two updates per frame.
SoundInstance* SoundInstance::AddFilter(SoundBankFilter* filter) {
    if (filter && filter->IsEnabled()) _filters.push_back(filter);
    return this;
}

SoundInstance* SoundInstance::RemoveFilters() {
    _filters.clear();
    return this;
}

// Lets Finish run again; the registered callbacks are kept.
SoundInstance* SoundInstance::Rewind() {
    _hasFinished = false;
    return this;
}

void SoundInstance::LateUpdate() {
    // Unscaled time keeps fades moving when the time scale is 0. The cap stops one long frame from
    // skipping a fade: with a maximum of 0.1, a 2 second stall advances it by 0.1.
    float delta = std::min(Time::unscaledDeltaTime(), Time::maximumDeltaTime());
    // A paused listener freezes the fade, yet filters still get their update, with a step of 0.
    if (!_ignoreListenerSettings && AudioListener::pause()) delta = 0.0f;
    UpdateSound(delta);
}

void SoundInstance::UpdateSound(float deltaTime) {
    // The comparisons are strict, so reaching the limit exactly does not end the sound; the
    // following step does. With speed -2 and steps of 0.25 the level goes 1, 0.5, 0, and the third
    // step computes -0.5 and stops it. The return matters because going back to the pool resets
    // the fields used below.
    if (_fadeSpeed != 0.0f && _destroyAtEndOfFade) {
        const float next = _fadeVolumeMulitplier + _fadeSpeed * deltaTime;
        if (next > 1.0f || next < 0.0f) {
            StopAndDestroy();
            return;
        }
    }
    for (SoundBankFilter* filter : _filters) filter->Update(deltaTime);
    // The speed is not cleared at the end of a fade; the clamp is what holds the level at 0 or 1.
    _fadeVolumeMulitplier = std::clamp(_fadeVolumeMulitplier + _fadeSpeed * deltaTime, 0.0f, 1.0f);
}

SoundInstance* SoundInstance::SetPositionModeFixed(const Vector3& position) {
    _positionMode = PositionMode::FixedPosition;
    transform()->SetPosition(position);
    return this;
}

// Only stores the target; the object's own position is not moved here.
SoundInstance* SoundInstance::SetPositionModeFollow(Transform* followTransform) {
    _positionMode = PositionMode::FollowingTransform;
    _followTransform = followTransform;
    return this;
}

SoundInstance* SoundInstance::SetPositionMode2D() {
    _positionMode = PositionMode::TwoDimensional;
    return this;
}

SoundInstance* SoundInstance::SetPersistant(bool persistant) {
    _isPersistant = persistant;
    return this;
}
SoundInstance* SoundInstance::SetIgnoreListenerSettings(bool ignore) {
    _ignoreListenerSettings = ignore;
    return this;
}
SoundInstance* SoundInstance::SetOutOfSightVolumeMultiplier(float multiplier) {
    _outOfSightVolumeMultiplier = NotNegative(multiplier);
    return this;
}
SoundInstance* SoundInstance::SetDopplerLevel(float level) {
    _dopplerLevel = level;
    return this;
}
SoundInstance* SoundInstance::SetSpread(float spread) {
    _spread = spread;
    return this;
}
SoundInstance* SoundInstance::SetMixerGroup(AudioMixerGroup* group) {
    _mixerGroup = group;
    return this;
}
SoundInstance* SoundInstance::SetAutoDestroy(bool autoDestroy) {
    _autoDestroy = autoDestroy;
    return this;
}

// A duration of 0 or less sets the level at once and stops any fade, so a
// speed left from an earlier fade cannot bring the sound back.
SoundInstance* SoundInstance::FadeOut(float fadeDuration, bool startFromOne) {
    // Written as a negated test so that a NaN duration also lands here instead of producing a NaN
    // speed.
    if (!(fadeDuration > 0.0f)) {
        _fadeVolumeMulitplier = 0.0f;
        _fadeSpeed = 0.0f;
        return this;
    }
    if (startFromOne) _fadeVolumeMulitplier = 1.0f;
    // The duration covers the full range from 1 to 0. Starting at 0.25 with a duration of 2, the
    // speed is -0.5 and silence comes after 0.5 seconds.
    _fadeSpeed = -1.0f / fadeDuration;
    return this;
}

SoundInstance* SoundInstance::FadeIn(float fadeDuration, bool startFromZero) {
    if (!(fadeDuration > 0.0f)) {
        _fadeVolumeMulitplier = 1.0f;
        _fadeSpeed = 0.0f;
        return this;
    }
    if (startFromZero) _fadeVolumeMulitplier = 0.0f;
    _fadeSpeed = 1.0f / fadeDuration;
    return this;
}

// Returns null when the duration is not positive, because the sound is stopped at once; do not
// chain on the result without checking it.
SoundInstance* SoundInstance::FadeOutAndDestroy(float fadeDuration, bool startFromOne) {
    if (!(fadeDuration > 0.0f)) {
        _fadeVolumeMulitplier = 0.0f;
        _fadeSpeed = 0.0f;
        return StopAndDestroy();
    }
    // The flag stays set until StopFading or Reset, so a plain FadeIn or FadeOut begun meanwhile
    // also ends by stopping the sound.
    _destroyAtEndOfFade = true;
    return FadeOut(fadeDuration, startFromOne);
}

SoundInstance* SoundInstance::FadeInAndDestroy(float fadeDuration, bool startFromZero) {
    if (!(fadeDuration > 0.0f)) {
        _fadeVolumeMulitplier = 1.0f;
        _fadeSpeed = 0.0f;
        return StopAndDestroy();
    }
    _destroyAtEndOfFade = true;
    return FadeIn(fadeDuration, startFromZero);
}

// Without resetFadeVolume the level stays wherever the fade had got to.
SoundInstance* SoundInstance::StopFading(bool resetFadeVolume) {
    _destroyAtEndOfFade = false;
    _fadeSpeed = 0.0f;
    if (resetFadeVolume) _fadeVolumeMulitplier = 1.0f;
    return this;
}

SoundInstance* SoundInstance::SetVolumeMultiplier(float multiplier) {
    _volumeMultiplier = NotNegative(multiplier);
    return this;
}
SoundInstance* SoundInstance::SetPitchMultiplier(float multiplier) {
    _pitchMultiplier = NotNegative(multiplier);
    return this;
}
SoundInstance* SoundInstance::SetOffscreenVolumeMultiplier(float multiplier) {
    _offscreenVolumeMultiplier = NotNegative(multiplier);
    return this;
}

// Timer and duration start equal; a negative delay becomes 0.
SoundInstance* SoundInstance::SetDelay(float delayDuration) {
    const float d = NotNegative(delayDuration);
    _delayTimer = d;
    _delayDuration = d;
    return this;
}

void SoundInstance::OnFetchedFromPool(ISoundPool* soundPool) {
    Reset();
    _soundPool = soundPool;
    // Reset never clears this count, so a value noted during one lending no longer matches after
    // the next fetch.
    ++_lending;
    _state = State::Fetched;
}

void SoundInstance::OnReturnedToPool() {
    Reset();
    _soundPool = nullptr;
    // Set after Reset; this state is what makes a later StopAndDestroy do nothing.
    _state = State::Pooled;
}

// A pooled instance (a second stop, or a stop through a stale pointer) is
// not filed again.
SoundInstance* SoundInstance::StopAndDestroy() {
    // The type passed is SoundInstance whatever the object's derived type. Null is returned even
    // when nothing was handed back, so a caller can overwrite its pointer with the result.
    if (_state != State::Pooled && _soundPool) _soundPool->ReturnToPool(this, TypeOf<SoundInstance>());
    return nullptr;
}

std::string SoundInstance::ToString() const {
    switch (_positionMode) {
        case PositionMode::TwoDimensional: return "Position: 2D";
        case PositionMode::FixedPosition: return "Position: " + transform()->position().ToString();
        case PositionMode::FollowingTransform:
            return "Following: " + (_followTransform ? _followTransform->gameObject()->name() : std::string("null"));
    }
    throw ArgumentOutOfRangeException("_positionMode");
}

// The Play functions here do not clear _hasFinished, so replaying a finished sound needs Rewind
// before Finish will call back again.
SoundInstance* SoundInstance::Play2D() {
    _positionMode = PositionMode::TwoDimensional;
    _state = State::Playing;
    return this;
}

SoundInstance* SoundInstance::Play3D(const Vector3& position) {
    transform()->SetPosition(position);
    _positionMode = PositionMode::FixedPosition;
    _state = State::Playing;
    return this;
}

SoundInstance* SoundInstance::Play3D(Transform* followTransform) {
    _followTransform = followTransform;
    _positionMode = PositionMode::FollowingTransform;
    _state = State::Playing;
    return this;
}

// Arguments the mode does not need are ignored. A value outside the enum changes nothing, whereas
// ToString throws on one.
SoundInstance* SoundInstance::Play(PositionMode mode, Transform* followTransform, const Vector3& position) {
    switch (mode) {
        case PositionMode::FollowingTransform: return Play3D(followTransform);
        case PositionMode::FixedPosition: return Play3D(position);
        case PositionMode::TwoDimensional: return Play2D();
    }
    return this;
}

// Stored as given, without the clamp to 0 that the instance's own multipliers get.
SoundInstance* SoundInstance::SetParentMultipliers(float volumeMultiplier, float pitchMultiplier) {
    _parentVolumeMultiplier = volumeMultiplier;
    _parentPitchMultiplier = pitchMultiplier;
    return this;
}

// Adds to the list rather than replacing it; callbacks run in the order they were added.
SoundInstance* SoundInstance::OnFinish(std::function<void()> callback) {
    _onFinish.push_back(std::move(callback));
    return this;
}

void SoundInstance::Finish() {
    if (_hasFinished) return;
    // Set before the callbacks run, so one that calls Finish again returns at once instead of
    // recursing.
    _hasFinished = true;
    // A callback may stop the instance (which clears the list): run a copy.
    const auto callbacks = _onFinish;
    // A callback registered during this loop goes into _onFinish, not the copy, and is not called
    // in this pass.
    for (const auto& callback : callbacks)
        if (callback) callback();
}

}  // namespace qm
