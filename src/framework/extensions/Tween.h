#pragma once
// Tweens: a value of a target object moved from its value at creation to a
// target value over a duration, along a motion curve, written back every
// frame by the tween manager (driven by the frame-loop hub). Create tweens
// with Create (they start at once); the manager keeps running ones alive.
// A tween whose update throws (its target destroyed, a failing setter) is
// logged once and dropped; the others run on. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace qm {

class TweenMotion {
public:
    virtual ~TweenMotion() = default;
    virtual float EvaluateFloat(float startValue, float targetValue, float t) const = 0;
    // Each component by EvaluateFloat unless a motion says otherwise.
    virtual Vector3 EvaluateVector3(Vector3 startValue, Vector3 targetValue, float t) const;

    static std::shared_ptr<TweenMotion> Linear();
    static std::shared_ptr<TweenMotion> Spring(float frequency = 10.0f, float dampingSteepness = 0.0f);
    static std::shared_ptr<TweenMotion> Shake(float frequency = 10.0f, float dampingSteepness = 0.0f);

    // 1 - t^p: p = 1 for steepness 0, 1 - min(steepness, 1) above, 1 / (max(steepness, -1) + 1) below.
    static float Damping(float t, float steepness);
};

class LinearTweenMotion final : public TweenMotion {
public:
    float EvaluateFloat(float startValue, float targetValue, float t) const override;
};

// Swings about the start with amplitude up to |target - start| and ends at the start.
class SpringTweenMotion final : public TweenMotion {
public:
    SpringTweenMotion(float frequency, float dampingSteepness)
        : _frequency(frequency), _dampingSteepness(dampingSteepness) {}
    float EvaluateFloat(float startValue, float targetValue, float t) const override;

private:
    float _frequency;
    float _dampingSteepness;
};

// Noise about the start with the target as amplitude; ends at the start. The
// seed is drawn once, so tweens sharing the motion shake alike.
class ShakeTweenMotion final : public TweenMotion {
public:
    ShakeTweenMotion(float frequency, float dampingSteepness);
    float EvaluateFloat(float startValue, float targetValue, float t) const override;
    Vector3 EvaluateVector3(Vector3 startValue, Vector3 targetValue, float t) const override;

private:
    float _frequency;
    float _seed;
    float _dampingSteepness;
};

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    bool IsComplete() const { return _elapsedTime >= _duration; }
    float ProportionComplete() const;
    float ElapsedTime() const { return _elapsedTime < _duration ? _elapsedTime : _duration; }
    float Duration() const { return _duration; }
    bool IsRunning() const { return _isRunning; }
    bool IsPaused() const { return _isPaused; }

    // Runs it again from the start when stopped or complete; a running tween is left as it is.
    void Start() { TweenManaager::RunTween(this); }
    void Stop() { TweenManaager::StopRunningTween(this); }
    void Pause() { _isPaused = true; }
    void Resume() { _isPaused = false; }
    Tween* SetPaused(bool pause) {
        _isPaused = pause;
        return this;
    }

    class TweenManaager {
    public:
        static void RunTween(Tween* tween);
        static void StopRunningTween(Tween* tween);
        // Registration-phase hook: a new empty list, the pass subscribed exactly once.
        static void Init();
        static size_t RunningCount() { return RunningTweens().size(); }

    private:
        friend class Tween;
        static void Update();
        static std::vector<std::shared_ptr<Tween>>& RunningTweens();
    };

protected:
    Tween(float duration, std::shared_ptr<TweenMotion> motion) : _duration(duration), _motion(std::move(motion)) {}
    virtual void Update(float deltaTime) = 0;
    void OnStarted() {
        _elapsedTime = 0.0f;
        _isRunning = true;
    }
    void OnStopped() { _isRunning = false; }
    void OnCompleted() { _isRunning = false; }

    float _elapsedTime = 0.0f;
    float _duration;
    std::shared_ptr<TweenMotion> _motion;
    bool _useUnscaledTime = false;
    bool _isRunning = false;
    bool _isPaused = false;
};

template <class TObject, class TValue>
class TweenOf : public Tween {
public:
    using Getter = std::function<TValue(const TObject&)>;
    using Setter = std::function<void(const TObject&, const TValue&)>;

protected:
    // Reads the start value once; the getter is not kept.
    TweenOf(TObject targetObject, TValue targetValue, float duration, std::shared_ptr<TweenMotion> motion,
            const Getter& getValueFunction, Setter setValueFunction)
        : Tween(duration, std::move(motion)),
          _targetObject(std::move(targetObject)),
          _startValue(getValueFunction(_targetObject)),
          _targetValue(std::move(targetValue)),
          _setValueFunction(std::move(setValueFunction)) {
        if (!_motion) throw ArgumentNullException("motion");
    }
    void Update(float deltaTime) override {
        _elapsedTime += deltaTime;
        const float t = ProportionComplete();
        _setValueFunction(_targetObject, Evaluate(_startValue, _targetValue, t, *_motion));
    }
    virtual TValue Evaluate(const TValue& startValue, const TValue& targetValue, float t,
                            const TweenMotion& motion) const = 0;

    TObject _targetObject;
    TValue _startValue;
    TValue _targetValue;
    Setter _setValueFunction;
};

template <class TObject>
class FloatTween final : public TweenOf<TObject, float> {
    using Base = TweenOf<TObject, float>;

public:
    // A new tween, already running.
    static std::shared_ptr<FloatTween> Create(TObject targetObject, float targetValue, float duration,
                                              std::shared_ptr<TweenMotion> motion, const typename Base::Getter& get,
                                              typename Base::Setter set) {
        std::shared_ptr<FloatTween> t(
            new FloatTween(std::move(targetObject), targetValue, duration, std::move(motion), get, std::move(set)));
        t->Start();
        return t;
    }

private:
    using Base::Base;
    float Evaluate(const float& s, const float& g, float t, const TweenMotion& motion) const override {
        return motion.EvaluateFloat(s, g, t);
    }
};

template <class TObject>
class Vector3Tween final : public TweenOf<TObject, Vector3> {
    using Base = TweenOf<TObject, Vector3>;

public:
    static std::shared_ptr<Vector3Tween> Create(TObject targetObject, Vector3 targetValue, float duration,
                                                std::shared_ptr<TweenMotion> motion,
                                                const typename Base::Getter& get, typename Base::Setter set) {
        std::shared_ptr<Vector3Tween> t(
            new Vector3Tween(std::move(targetObject), targetValue, duration, std::move(motion), get, std::move(set)));
        t->Start();
        return t;
    }

private:
    using Base::Base;
    Vector3 Evaluate(const Vector3& s, const Vector3& g, float t, const TweenMotion& motion) const override {
        return motion.EvaluateVector3(s, g, t);
    }
};

class TweenExtensions {
public:
    using TransformTween = Vector3Tween<Ref<Transform>>;
    // World position.
    static std::shared_ptr<TransformTween> TweenPosition(Transform* transform, Vector3 target, float duration,
                                                         std::shared_ptr<TweenMotion> motion);
    // Local scale.
    static std::shared_ptr<TransformTween> TweenScale(Transform* transform, Vector3 target, float duration,
                                                      std::shared_ptr<TweenMotion> motion);
    static std::shared_ptr<TransformTween> TweenScale(Transform* transform, float target, float duration,
                                                      std::shared_ptr<TweenMotion> motion);
};

}  // namespace qm
