/*
 * Counts time down by the steps given to Update and stamps the frame in which the remaining time
 * crosses zero, which HasFinishedThisFrame compares with the current frame.
 */
#include "framework/runtime/Timer.h"

#include "engine/core/Time.h"
#include "engine/math/Format.h"

namespace qm {

QM_REGISTER(Timer) {
    t.Name("Timer").ValueType()
        .PrivateField<&Timer::_timeRemaining>("_timeRemaining", SerializeField{})
        .PrivateField<&Timer::_duration>("_duration", SerializeField{});
}

namespace {
// NaN counts as 0 as well.
float NonNegative(float v) { return v > 0.0f ? v : 0.0f; }
}  // namespace

Timer::Timer(float duration) : _timeRemaining(NonNegative(duration)), _duration(NonNegative(duration)) {}

bool Timer::HasFinishedThisFrame() const { return _frameFinished == Time::frameCount(); }

float Timer::ProportionElapsed() const { return _duration > 0.0f ? 1.0f - _timeRemaining / _duration : 1.0f; }

float Timer::ProportionRemaining() const { return _duration > 0.0f ? _timeRemaining / _duration : 0.0f; }

void Timer::Reset(float duration) { _timeRemaining = _duration = NonNegative(duration); }

bool Timer::Update() { return Update(Time::deltaTime()); }

bool Timer::Update(float elapsedTime) {
    // The test must come before the subtraction, so that just the step that crosses zero stamps
    // the frame. With 0.5 left, a step of 0.6 stamps it and leaves -0.1; the next step finds
    // nothing above zero and leaves the stamp alone.
    if (_timeRemaining > 0.0f && elapsedTime >= _timeRemaining) _frameFinished = Time::frameCount();
    _timeRemaining -= elapsedTime;
    return _timeRemaining <= 0.0f;
}

std::string Timer::ToString() const { return MathFormat::Shortest(_timeRemaining); }

}  // namespace qm
