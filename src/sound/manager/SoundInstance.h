#pragma once
// One playing sound: a component on a pooled object of its own. The pool
// lends it to a bank's Play, it runs itself in the late frame (delay, fades,
// filters, end) and goes back to the pool when it is stopped or finished.
//
// Callers keep a SoundHandle, never the bare instance: the instance object is
// reused, and a handle taken before it went back to the pool no longer
// reaches it (Get() gives null; -> throws MissingReferenceException;
// StopAndDestroy does nothing).
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace qm {

class AudioMixerGroup;
class SoundBankFilter;
class SoundInstance;

// The instance's view of the pool that lent it out.
class ISoundPool {
public:
    virtual ~ISoundPool() = default;
    // A lent-out instance of exactly the given kind (a SoundInstance type).
    virtual SoundInstance* FetchFromPool(const Type& kind) = 0;
    virtual void ReturnToPool(SoundInstance* instance, const Type& kind) = 0;

    template <class T>
    T* FetchFromPool() {
        return static_cast<T*>(FetchFromPool(TypeOf<T>()));
    }
    template <class T>
    void ReturnToPool(T* instance) {
        ReturnToPool(instance, TypeOf<T>());
    }

protected:
    ISoundPool() = default;
};

// A reference to one lending of an instance.
template <class T>
class SoundHandle {
public:
    SoundHandle() = default;
    SoundHandle(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    explicit SoundHandle(T* instance) : _instance(instance), _lending(instance ? instance->Lending() : 0) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    SoundHandle(const SoundHandle<U>& other)  // NOLINT(google-explicit-constructor)
        : _instance(other.Unchecked()), _lending(other.LendingNumber()) {}

    // The instance while it is still lent out under this handle, else null.
    T* Get() const {
        T* p = _instance.Get();
        return p && p->Lending() == _lending && !p->IsPooled() ? p : nullptr;
    }
    T* operator->() const {
        T* p = Get();
        if (!p) throw MissingReferenceException("The sound instance has gone back to its pool.");
        return p;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const SoundHandle& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    // Gives the instance back to its pool when this handle still reaches it;
    // returns an empty handle to store over the caller's own.
    SoundHandle StopAndDestroy() const {
        if (T* p = Get()) p->StopAndDestroy();
        return {};
    }
    // The same lending seen as another kind (empty when it is not one).
    template <class U>
    SoundHandle<U> As() const {
        SoundHandle<U> h;
        if (U* p = dynamic_cast<U*>(Get())) h = SoundHandle<U>(p);
        return h;
    }

    T* Unchecked() const { return _instance.Unchecked() && _instance.Get() ? _instance.Get() : nullptr; }
    uint32_t LendingNumber() const { return _lending; }

private:
    Ref<T> _instance;
    uint32_t _lending = 0;
};

class SoundInstance : public ScriptBehaviour {
    QM_OBJECT(SoundInstance, ScriptBehaviour)
public:
    enum class State { Pooled = 0, Fetched = 1, Playing = 2, Paused = 3 };
    enum class PositionMode { TwoDimensional = 0, FixedPosition = 1, FollowingTransform = 2 };
    QM_DECLARE_NESTED_ENUM(State)
    QM_DECLARE_NESTED_ENUM(PositionMode)

    // Properties.
    float VolumeMultiplier() const { return _volumeMultiplier; }
    float PitchMultiplier() const { return _pitchMultiplier; }
    float DopplerLevel() const { return _dopplerLevel; }
    float Spread() const { return _spread; }
    bool IgnoreListenerSettings() const { return _ignoreListenerSettings; }
    float OutOfSightVolumeMultiplier() const { return _outOfSightVolumeMultiplier; }
    float OffscreenVolumeMultiplier() const { return _offscreenVolumeMultiplier; }
    bool IsPersistant() const { return _isPersistant; }
    AudioMixerGroup* MixerGroup() const { return _mixerGroup.Get(); }
    bool AutoDestroy() const { return _autoDestroy; }
    float CurrentDelay() const { return _delayTimer; }
    void SetCurrentDelay(float delay) { SetDelay(delay); }
    bool HasFinished() const { return _hasFinished; }
    bool IsFadingIn() const { return _fadeSpeed > 0.0f; }
    bool IsFadingOut() const { return _fadeSpeed < 0.0f; }
    bool IsDelayed() const { return _delayTimer > 0.0f; }
    bool IsPooled() const { return _state == State::Pooled; }
    bool IsPlaying() const { return _state == State::Playing; }
    bool IsPaused() const { return _state == State::Paused; }
    State GetState() const { return _state; }
    PositionMode GetPositionMode() const { return _positionMode; }
    Transform* FollowTransform() const { return _followTransform.Get(); }
    float FadeVolumeMultiplier() const { return _fadeVolumeMulitplier; }
    float FadeSpeed() const { return _fadeSpeed; }
    float ParentVolumeMultiplier() const { return _parentVolumeMultiplier; }
    float ParentPitchMultiplier() const { return _parentPitchMultiplier; }
    float DelayDuration() const { return _delayDuration; }
    const std::vector<SoundBankFilter*>& Filters() const { return _filters; }
    ISoundPool* SoundPool() const { return _soundPool; }
    // Counts the lendings of this object; a handle remembers the one it was made in.
    uint32_t Lending() const { return _lending; }

    // Virtual operations.
    virtual void Reset();
    virtual SoundInstance* AddFilter(SoundBankFilter* filter);
    virtual SoundInstance* RemoveFilters();
    virtual SoundInstance* Rewind();
    virtual void UpdateSound(float deltaTime);
    virtual SoundInstance* SetPositionModeFixed(const Vector3& position);
    virtual SoundInstance* SetPositionModeFollow(Transform* followTransform);
    virtual SoundInstance* SetPositionMode2D();
    virtual SoundInstance* SetPersistant(bool persistant);
    virtual SoundInstance* SetIgnoreListenerSettings(bool ignore);
    virtual SoundInstance* SetOutOfSightVolumeMultiplier(float multiplier);
    virtual SoundInstance* SetDopplerLevel(float level);
    virtual SoundInstance* SetSpread(float spread);
    virtual SoundInstance* SetMixerGroup(AudioMixerGroup* group);
    virtual SoundInstance* SetAutoDestroy(bool autoDestroy);
    virtual SoundInstance* FadeOut(float fadeDuration, bool startFromOne = true);
    virtual SoundInstance* FadeIn(float fadeDuration, bool startFromZero = true);
    virtual SoundInstance* FadeOutAndDestroy(float fadeDuration, bool startFromOne = true);
    virtual SoundInstance* FadeInAndDestroy(float fadeDuration, bool startFromZero = true);
    virtual SoundInstance* StopFading(bool resetFadeVolume);
    virtual SoundInstance* SetVolumeMultiplier(float multiplier);
    virtual SoundInstance* SetPitchMultiplier(float multiplier);
    virtual SoundInstance* SetOffscreenVolumeMultiplier(float multiplier);
    virtual SoundInstance* SetDelay(float delayDuration);
    virtual void OnFetchedFromPool(ISoundPool* soundPool);
    virtual void OnReturnedToPool();
    // Back to the pool; returns null for the caller to store over its reference.
    virtual SoundInstance* StopAndDestroy();
    virtual SoundInstance* Resume() = 0;
    virtual SoundInstance* Pause() = 0;
    virtual std::string GetEditorStatusString() const = 0;
    virtual std::string ToString() const;

    // Start forms.
    SoundInstance* Play2D();
    SoundInstance* Play3D(const Vector3& position);
    SoundInstance* Play3D(Transform* followTransform);
    SoundInstance* Play(PositionMode mode, Transform* followTransform, const Vector3& position);
    SoundInstance* SetParentMultipliers(float volumeMultiplier, float pitchMultiplier);
    SoundInstance* OnFinish(std::function<void()> callback);

protected:
    void LateUpdate() override;
    // Marks the sound finished and runs the finish callbacks, once.
    void Finish();
    void SetState(State state) { _state = state; }

    bool _ignoreListenerSettings = false;
    float _pitchMultiplier = 1.0f;
    float _volumeMultiplier = 1.0f;
    float _fadeVolumeMulitplier = 1.0f;
    float _parentPitchMultiplier = 1.0f;
    float _parentVolumeMultiplier = 1.0f;
    float _outOfSightVolumeMultiplier = 1.0f;
    float _offscreenVolumeMultiplier = 1.0f;
    float _fadeSpeed = 0.0f;
    float _dopplerLevel = 1.0f;
    float _spread = 0.0f;
    Ref<Transform> _followTransform;
    PositionMode _positionMode = PositionMode::TwoDimensional;
    bool _isPersistant = false;
    Ref<AudioMixerGroup> _mixerGroup;
    ISoundPool* _soundPool = nullptr;
    std::vector<std::function<void()>> _onFinish;
    State _state = State::Pooled;
    bool _autoDestroy = true;
    bool _destroyAtEndOfFade = false;
    std::vector<SoundBankFilter*> _filters;
    float _delayTimer = 0.0f;
    float _delayDuration = 0.0f;
    bool _hasFinished = false;

private:
    uint32_t _lending = 0;
};

}  // namespace qm
