/*
 * Offers one timed wait in many variants that differ only in what they pass to the constructor of
 * ForTimeYieldInstruction: two flags for clock and normalizing, one of two action types, and
 * optional pause and continue conditions. The scheduler's polls all land in the base class's
 * keepWaiting(), which holds the timing state, so a change there reaches every ForSeconds kind.
 * The two Or classes at the end stand apart: they keep a start time instead of a running sum and
 * have no per-frame action.
 */
#pragma once
// Wait instructions for routines that animate over a duration. Each poll
// (at the yield, then once per frame) adds the frame's time step (scaled, or
// unscaled for the RealTime kinds), except at the first poll and while a
// pause condition holds, then calls the action with the elapsed seconds (or
// elapsed / duration clamped to 0..1 for the Normalized kinds; 1 for a
// duration of 0 or less). The wait ends in the poll at which the elapsed time
// reaches the duration, at once for a duration of 0 or less, and early when a
// continue condition (the While kinds) returns false.
//
//   co_yield ForSecondsNormalized(0.5f, [t = Ref(target)](float k) { ... });
#include <functional>

#include "engine/core/Routine.h"

namespace qm {

// Holds the progress of one wait. Nothing here sets the elapsed time back, so build a new instance
// for each wait: a finished one that is yielded again adds another step, calls its action once
// more and ends.
class ForTimeYieldInstruction : public CustomYieldInstruction {
public:
    using TimeAction = std::function<void(float)>;
    using Action = std::function<void()>;
    using Condition = std::function<bool()>;

    // Not a plain query: each call may advance the time and runs the action, so an extra call
    // outside the scheduler would speed the wait up.
    bool keepWaiting() override;
    // May end above Duration(), as the last step is added whole: three steps of 0.2 give 0.6 for a
    // duration of 0.5.
    float ElapsedTime() const { return _elapsedTime; }
    float Duration() const { return _duration; }

protected:
    // The pause condition comes before the continue condition. Both have the same type, so
    // swapping them compiles and silently exchanges their meaning. When both actions are given,
    // only the time action is called.
    ForTimeYieldInstruction(float duration, bool isRealTime, bool normalize, TimeAction timeAction, Action action,
                            Condition pauseCondition, Condition continueCondition);

private:
    // True until the first poll, which therefore reports time 0 instead of counting a frame step
    // that passed before the wait began.
    bool _firstUpdate = true;
    float _elapsedTime = 0.0f;
    float _duration;
    bool _isRealTime;
    bool _normalizeTimeParameter;
    TimeAction _timeAction;
    Action _action;
    // Declared before the pause condition, the reverse of the constructor's parameters; members
    // are initialized in this order.
    Condition _continueCondition;
    Condition _pauseCondition;
};

// The inherited protected constructor below lets the While kinds pass their conditions through
// this class. They pass the two flags again themselves, so these must stay equal to the ones used
// here.
class ForSeconds : public ForTimeYieldInstruction {
public:
    // The callable's signature picks the overload: a lambda taking a float lands here, one without
    // parameters in the next. One that accepts both calls, such as a variadic generic lambda, is
    // ambiguous.
    ForSeconds(float duration, TimeAction action) : ForTimeYieldInstruction(duration, false, false, std::move(action), {}, {}, {}) {}
    ForSeconds(float duration, Action action) : ForTimeYieldInstruction(duration, false, false, {}, std::move(action), {}, {}) {}

protected:
    using ForTimeYieldInstruction::ForTimeYieldInstruction;
};

// Has no overload for an action without parameters, since normalizing affects only the value
// handed to a time action.
class ForSecondsNormalized : public ForTimeYieldInstruction {
public:
    ForSecondsNormalized(float duration, TimeAction action)
        : ForTimeYieldInstruction(duration, false, true, std::move(action), {}, {}, {}) {}

protected:
    using ForTimeYieldInstruction::ForTimeYieldInstruction;
};

// Sums unscaled steps, so it goes on at its usual pace while the scaled step is slowed or zero.
class ForSecondsRealTime : public ForTimeYieldInstruction {
public:
    ForSecondsRealTime(float duration, TimeAction action) : ForTimeYieldInstruction(duration, true, false, std::move(action), {}, {}, {}) {}
    ForSecondsRealTime(float duration, Action action) : ForTimeYieldInstruction(duration, true, false, {}, std::move(action), {}, {}) {}

protected:
    using ForTimeYieldInstruction::ForTimeYieldInstruction;
};

class ForSecondsNormalizedRealTime : public ForTimeYieldInstruction {
public:
    ForSecondsNormalizedRealTime(float duration, TimeAction action)
        : ForTimeYieldInstruction(duration, true, true, std::move(action), {}, {}, {}) {}

protected:
    using ForTimeYieldInstruction::ForTimeYieldInstruction;
};

// The condition has to stay true for the wait to go on; it can only shorten the wait, never extend
// it past the duration.
class ForSecondsWhile : public ForSeconds {
public:
    ForSecondsWhile(float duration, Action action, Condition continueCondition)
        : ForSeconds(duration, false, false, {}, std::move(action), {}, std::move(continueCondition)) {}
    ForSecondsWhile(float duration, TimeAction action, Condition continueCondition)
        : ForSeconds(duration, false, false, std::move(action), {}, {}, std::move(continueCondition)) {}
};

class ForSecondsNormalizedWhile : public ForSecondsNormalized {
public:
    ForSecondsNormalizedWhile(float duration, TimeAction action, Condition continueCondition)
        : ForSecondsNormalized(duration, false, true, std::move(action), {}, {}, std::move(continueCondition)) {}
};

// The continue condition is asked once per poll whatever the clock; only the summed step is
// unscaled.
class ForSecondsRealTimeWhile : public ForSecondsRealTime {
public:
    ForSecondsRealTimeWhile(float duration, Action action, Condition continueCondition)
        : ForSecondsRealTime(duration, true, false, {}, std::move(action), {}, std::move(continueCondition)) {}
    ForSecondsRealTimeWhile(float duration, TimeAction action, Condition continueCondition)
        : ForSecondsRealTime(duration, true, false, std::move(action), {}, {}, std::move(continueCondition)) {}
};

class ForSecondsNormalizedRealTimeWhile : public ForSecondsNormalizedRealTime {
public:
    ForSecondsNormalizedRealTimeWhile(float duration, TimeAction action, Condition continueCondition)
        : ForSecondsNormalizedRealTime(duration, true, true, std::move(action), {}, {}, std::move(continueCondition)) {}
};

// While paused the action still runs each frame, with an unchanged time. The pause condition is
// not asked at the first poll, which adds no time anyway. Derives from the base directly, so it
// does not convert to ForSeconds, unlike ForSecondsPausableWhile.
class ForSecondsPausable : public ForTimeYieldInstruction {
public:
    ForSecondsPausable(float duration, TimeAction action, Condition pauseCondition)
        : ForTimeYieldInstruction(duration, false, false, std::move(action), {}, std::move(pauseCondition), {}) {}
    ForSecondsPausable(float duration, Action action, Condition pauseCondition)
        : ForTimeYieldInstruction(duration, false, false, {}, std::move(action), std::move(pauseCondition), {}) {}
};

class ForSecondsNormalizedPausable : public ForTimeYieldInstruction {
public:
    ForSecondsNormalizedPausable(float duration, TimeAction action, Condition pauseCondition)
        : ForTimeYieldInstruction(duration, false, true, std::move(action), {}, std::move(pauseCondition), {}) {}
};

// The pause condition is the one thing that holds this clock back, as a scaled step of zero does
// not.
class ForSecondsPausableRealTime : public ForTimeYieldInstruction {
public:
    ForSecondsPausableRealTime(float duration, TimeAction action, Condition pauseCondition)
        : ForTimeYieldInstruction(duration, true, false, std::move(action), {}, std::move(pauseCondition), {}) {}
    ForSecondsPausableRealTime(float duration, Action action, Condition pauseCondition)
        : ForTimeYieldInstruction(duration, true, false, {}, std::move(action), std::move(pauseCondition), {}) {}
};

class ForSecondsNormalizedPausableRealTime : public ForTimeYieldInstruction {
public:
    ForSecondsNormalizedPausableRealTime(float duration, TimeAction action, Condition pauseCondition)
        : ForTimeYieldInstruction(duration, true, true, std::move(action), {}, std::move(pauseCondition), {}) {}
};

// A pause does not suspend the continue condition: it is still asked in paused polls and can end
// the wait there.
class ForSecondsPausableWhile : public ForSeconds {
public:
    // Two conditions of one type follow each other here, pause first; the compiler cannot catch a
    // swap at the call.
    ForSecondsPausableWhile(float duration, Action action, Condition pauseCondition, Condition continueCondition)
        : ForSeconds(duration, false, false, {}, std::move(action), std::move(pauseCondition), std::move(continueCondition)) {}
    ForSecondsPausableWhile(float duration, TimeAction action, Condition pauseCondition, Condition continueCondition)
        : ForSeconds(duration, false, false, std::move(action), {}, std::move(pauseCondition), std::move(continueCondition)) {}
};

class ForSecondsNormalizedPausableWhile : public ForSecondsNormalized {
public:
    ForSecondsNormalizedPausableWhile(float duration, TimeAction action, Condition pauseCondition, Condition continueCondition)
        : ForSecondsNormalized(duration, false, true, std::move(action), {}, std::move(pauseCondition),
                               std::move(continueCondition)) {}
};

// Takes its conditions in the same order as the scaled kind, pause and then continue.
class ForSecondsPausableRealTimeWhile : public ForSecondsRealTime {
public:
    ForSecondsPausableRealTimeWhile(float duration, Action action, Condition pauseCondition, Condition continueCondition)
        : ForSecondsRealTime(duration, true, false, {}, std::move(action), std::move(pauseCondition),
                             std::move(continueCondition)) {}
    ForSecondsPausableRealTimeWhile(float duration, TimeAction action, Condition pauseCondition, Condition continueCondition)
        : ForSecondsRealTime(duration, true, false, std::move(action), {}, std::move(pauseCondition),
                             std::move(continueCondition)) {}
};

// With a duration of 0 or less the action gets 1 once and neither condition is asked.
class ForSecondsNormalizedPausableRealTimeWhile : public ForSecondsNormalizedRealTime {
public:
    ForSecondsNormalizedPausableRealTimeWhile(float duration, TimeAction action, Condition pauseCondition,
                                              Condition continueCondition)
        : ForSecondsNormalizedRealTime(duration, true, true, std::move(action), {}, std::move(pauseCondition),
                                       std::move(continueCondition)) {}
};

// Waits for the duration (scaled game time), ending early once the break
// condition returns true; the condition is not asked once the time is up.
class WaitForSecondsOr : public CustomYieldInstruction {
public:
    // The clock starts here, not at the first poll, so time between building and yielding counts
    // towards the duration. An empty condition leaves a plain timed wait.
    WaitForSecondsOr(float duration, std::function<bool()> breakCondition);
    bool keepWaiting() override;

private:
    float _duration;
    // A double, so that the difference from the current time stays fine-grained in long sessions.
    double _startTime;
    std::function<bool()> _breakCondition;
};

// The same on the unscaled real time since start-up.
class WaitForSecondsRealtimeOr : public CustomYieldInstruction {
public:
    // Also counts from construction; an instance built 2 seconds before its yield with a duration
    // of 3 waits about 1 more.
    WaitForSecondsRealtimeOr(float duration, std::function<bool()> breakCondition);
    bool keepWaiting() override;

private:
    float _duration;
    double _startTime;
    std::function<bool()> _breakCondition;
};

}  // namespace qm
