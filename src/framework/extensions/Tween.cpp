/*
 * Runs animations that last a set time. RunTween puts a tween into a shared list, whose reference
 * keeps it alive, and the per-frame Update advances it until its elapsed time reaches its
 * duration, it throws or it is stopped. Motions turn a start, a goal and a proportion t into a
 * value, with Damping as the fade-out for springs and shakes. The transform factories at the end
 * combine a motion with a getter and setter for one property.
 */
#include "framework/extensions/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "framework/math/Noise.h"
#include "framework/runtime/Runtime.h"

namespace qm {

// ---- motions --------------------------------------------------------------------

Vector3 TweenMotion::EvaluateVector3(Vector3 s, Vector3 g, float t) const {
    return Vector3(EvaluateFloat(s.x, g.x, t), EvaluateFloat(s.y, g.y, t), EvaluateFloat(s.z, g.z, t));
}

std::shared_ptr<TweenMotion> TweenMotion::Linear() { return std::make_shared<LinearTweenMotion>(); }
std::shared_ptr<TweenMotion> TweenMotion::Spring(float frequency, float dampingSteepness) {
    return std::make_shared<SpringTweenMotion>(frequency, dampingSteepness);
}
std::shared_ptr<TweenMotion> TweenMotion::Shake(float frequency, float dampingSteepness) {
    return std::make_shared<ShakeTweenMotion>(frequency, dampingSteepness);
}

// steepness is clamped to -1..1 and sets the exponent of t, for t from 0 to 1. 0.5 gives t^0.5 and
// fades early, with 0.5 left at t = 0.25; -0.5 gives t^2 and fades late, with 0.75 left at t =
// 0.5. At 1 the exponent is 0 and the result is 0 throughout; at -1 it is infinite and the result
// stays 1 until t reaches 1.
float TweenMotion::Damping(float t, float steepness) {
    if (steepness == 0.0f) return 1.0f - t;
    const float p = steepness > 0.0f ? 1.0f - std::min(steepness, 1.0f) : 1.0f / (std::max(steepness, -1.0f) + 1.0f);
    return 1.0f - std::pow(t, p);
}

float LinearTweenMotion::EvaluateFloat(float s, float g, float t) const { return s + (g - s) * t; }

// Swings around s with g - s as amplitude and ends back at s, as Damping is 0 at t = 1.
float SpringTweenMotion::EvaluateFloat(float s, float g, float t) const {
    return s + (g - s) * std::sin(_frequency * t) * Damping(t, _dampingSteepness);
}

ShakeTweenMotion::ShakeTweenMotion(float frequency, float dampingSteepness)
    : _frequency(frequency), _seed(Random::value() * 1000.0f), _dampingSteepness(dampingSteepness) {}

float ShakeTweenMotion::EvaluateFloat(float s, float g, float t) const {
    return s + g * Noise::GetPerlin(_seed + _frequency * t) * Damping(t, _dampingSteepness);
}

// g is an amplitude here, not an end point. The added constants sample the noise at a different
// place for each axis; the base version would give all three the same factor and shake along one
// line.
Vector3 ShakeTweenMotion::EvaluateVector3(Vector3 s, Vector3 g, float t) const {
    const float a = _seed + _frequency * t;
    const float d = Damping(t, _dampingSteepness);
    return Vector3(s.x + g.x * Noise::GetPerlin(a) * d, s.y + g.y * Noise::GetPerlin(a + 57387.0f) * d,
                   s.z + g.z * Noise::GetPerlin(a + 8364.0f) * d);
}

// ---- tween and manager ------------------------------------------------------------

float Tween::ProportionComplete() const {
    // A zero duration counts as complete (no 0/0).
    if (!(_duration > 0.0f)) return _elapsedTime >= _duration ? 1.0f : 0.0f;
    // An elapsed time of 1.5 in a duration of 2 gives 0.75; a last step that overshoots is held at
    // 1.
    return Mathf::Clamp01(_elapsedTime / _duration);
}

std::vector<std::shared_ptr<Tween>>& Tween::TweenManaager::RunningTweens() {
    static std::vector<std::shared_ptr<Tween>> runningTweens;
    return runningTweens;
}

void Tween::TweenManaager::RunTween(Tween* tween) {
    if (!tween) throw ArgumentNullException("tween");
    // A running tween is left alone, so a second call neither restarts it nor lists it twice.
    if (tween->_isRunning) return;
    tween->_elapsedTime = 0.0f;
    tween->_isRunning = true;
    // shared_from_this needs a tween that a shared_ptr already owns, so one on the stack cannot be
    // run.
    RunningTweens().push_back(tween->shared_from_this());
}

void Tween::TweenManaager::StopRunningTween(Tween* tween) {
    if (!tween) throw ArgumentNullException("tween");
    if (!tween->_isRunning) return;
    tween->_isRunning = false;
    auto& list = RunningTweens();
    auto it = std::find_if(list.begin(), list.end(), [tween](const auto& p) { return p.get() == tween; });
    if (it != list.end()) list.erase(it);
}

void Tween::TweenManaager::Init() {
    RunningTweens().clear();
    Runtime::UpdateCallback.EnsureSubscribed(&TweenManaager::Update);
}

void Tween::TweenManaager::Update() {
    auto& list = RunningTweens();
    // The size is read anew each time, so a tween started by another's update is appended and
    // advanced in this same pass.
    for (size_t i = 0; i < list.size(); ++i) {
        // Held here too: an update may stop the tween, which takes it out of the list.
        std::shared_ptr<Tween> tween = list[i];
        if (tween->_isPaused) continue;
        const float dt = tween->_useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
        bool failed = false;
        try {
            tween->Update(dt);
        } catch (const std::exception& e) {
            // Reported once; it would fail the same way every frame.
            Debug::LogException(e);
            failed = true;
        }
        // With A, B, C in the list and B stopping itself at i = 1, slot 1 now holds C; --i and the
        // loop's ++i lead back to it.
        if (i >= list.size() || list[i] != tween) {
            --i;  // stopped during its update: the next tween moved into this place
            continue;
        }
        // Checked after the update, so even a zero duration gets one update. Clearing the flag
        // lets a finished or failed tween be run again.
        if (failed || tween->_elapsedTime >= tween->_duration) {
            tween->_isRunning = false;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            // At i = 0 this wraps to the largest size_t, and the loop's ++i returns it to 0.
            --i;
        }
    }
}

// ---- transform tweens ---------------------------------------------------------------

namespace {
using TT = TweenExtensions::TransformTween;
// Built on first use and then shared; the accessors here capture nothing and receive the transform
// on each call.
const TT::Getter& PositionGetter() {
    static const TT::Getter get = [](const Ref<Transform>& t) { return t->position(); };
    return get;
}
const TT::Setter& PositionSetter() {
    static const TT::Setter set = [](const Ref<Transform>& t, const Vector3& v) { t->SetPosition(v); };
    return set;
}
const TT::Getter& ScaleGetter() {
    static const TT::Getter get = [](const Ref<Transform>& t) { return t->localScale(); };
    return get;
}
const TT::Setter& ScaleSetter() {
    static const TT::Setter set = [](const Ref<Transform>& t, const Vector3& v) { t->SetLocalScale(v); };
    return set;
}
}  // namespace

std::shared_ptr<TT> TweenExtensions::TweenPosition(Transform* transform, Vector3 target, float duration,
                                                   std::shared_ptr<TweenMotion> motion) {
    return TT::Create(Ref<Transform>(transform), target, duration, std::move(motion), PositionGetter(), PositionSetter());
}

std::shared_ptr<TT> TweenExtensions::TweenScale(Transform* transform, Vector3 target, float duration,
                                                std::shared_ptr<TweenMotion> motion) {
    return TT::Create(Ref<Transform>(transform), target, duration, std::move(motion), ScaleGetter(), ScaleSetter());
}

std::shared_ptr<TT> TweenExtensions::TweenScale(Transform* transform, float target, float duration,
                                                std::shared_ptr<TweenMotion> motion) {
    return TweenScale(transform, Vector3(target, target, target), duration, std::move(motion));
}

}  // namespace qm
