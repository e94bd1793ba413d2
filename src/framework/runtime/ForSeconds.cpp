/*
 * Decides, poll by poll, whether a timed wait goes on. ForTimeYieldInstruction sums frame steps
 * and reports progress through its action, while the two Or classes compare a clock with the time
 * of their construction and call back only to ask whether to break off.
 */
#include "framework/runtime/ForSeconds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace qm {

ForTimeYieldInstruction::ForTimeYieldInstruction(float duration, bool isRealTime, bool normalize, TimeAction timeAction,
                                                 Action action, Condition pauseCondition, Condition continueCondition)
    : _duration(duration),
      _isRealTime(isRealTime),
      _normalizeTimeParameter(normalize),
      _timeAction(std::move(timeAction)),
      _action(std::move(action)),
      _continueCondition(std::move(continueCondition)),
      _pauseCondition(std::move(pauseCondition)) {}

bool ForTimeYieldInstruction::keepWaiting() {
    if (!_firstUpdate && (!_pauseCondition || !_pauseCondition()))
        _elapsedTime += _isRealTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    _firstUpdate = false;
    // The action runs before the end test, so the last poll is reported too: with duration 0.5 and
    // steps of 0.2 the normalized values are 0, 0.4, 0.8 and 1, while the raw time ends at 0.6.
    if (_timeAction) {
        if (!_normalizeTimeParameter) _timeAction(_elapsedTime);
        else if (!(_duration > 0.0f)) _timeAction(1.0f);
        else _timeAction(std::clamp(_elapsedTime / _duration, 0.0f, 1.0f));
    } else if (_action) {
        _action();
    }
    // A NaN duration counts as none: the wait must not hang.
    if (!(_duration > 0.0f)) return false;
    // Asked after the action, so the action has run once even if this is false from the start.
    if (_continueCondition) return _continueCondition() && _elapsedTime < _duration;
    return _elapsedTime < _duration;
}

WaitForSecondsOr::WaitForSecondsOr(float duration, std::function<bool()> breakCondition)
    : _duration(duration), _startTime(Time::timeAsDouble()), _breakCondition(std::move(breakCondition)) {}

bool WaitForSecondsOr::keepWaiting() {
    // A NaN duration fails this comparison and ends the wait.
    if (_duration > Time::timeAsDouble() - _startTime) return !(_breakCondition && _breakCondition());
    return false;
}

WaitForSecondsRealtimeOr::WaitForSecondsRealtimeOr(float duration, std::function<bool()> breakCondition)
    : _duration(duration), _startTime(Time::realtimeSinceStartupAsDouble()), _breakCondition(std::move(breakCondition)) {}

bool WaitForSecondsRealtimeOr::keepWaiting() {
    if (_duration > Time::realtimeSinceStartupAsDouble() - _startTime) return !(_breakCondition && _breakCondition());
    return false;
}

}  // namespace qm
