#pragma once
// The timed invocations of MiscExtensions: an action run later, repeatedly,
// at random intervals, every frame for a duration or when a condition holds.
// Each starts a routine on the given component (stopping the handle, or
// destroying or deactivating the component, stops it); the ...Routine
// factories build the routine without starting it.
#include <functional>

#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Routine.h"
#include "framework/math/FloatRange.h"

namespace qm::MiscExtensions {

using Action = std::function<void()>;
using FloatAction = std::function<void(float)>;
using Condition = std::function<bool()>;

Coroutine InvokeWhen(ScriptBehaviour* component, Action action, Condition condition);
// The first call comes after the first wait (delay, times a uniform 0..1 when
// firstTimeIsRandom), then one every delay seconds; endless.
Coroutine InvokeRepeating(ScriptBehaviour* component, Action action, float delay, bool firstTimeIsRandom,
                          bool useUnscaledTime);
// Waits a uniform minDelay..maxDelay before each call; endless.
Coroutine InvokeRandomly(ScriptBehaviour* component, Action action, float minDelay, float maxDelay, bool useUnscaledTime);
Coroutine InvokeRandomly(ScriptBehaviour* component, Action action, FloatRange delayRange, bool useUnscaledTime);
// A delay of exactly 0 calls inside the start call.
Coroutine InvokeDelayed(ScriptBehaviour* component, float delay, Action action);
Coroutine InvokeDelayedUnscaled(ScriptBehaviour* component, float delay, Action action);
// Every frame while the scaled elapsed time is below the duration, then once
// more (the float forms pass elapsed / duration, and 1 at the last call).
Coroutine InvokeFor(ScriptBehaviour* component, float duration, Action action);
Coroutine InvokeFor(ScriptBehaviour* component, float duration, FloatAction action);
Coroutine InvokeForNormalized(ScriptBehaviour* component, float duration, FloatAction action);

Routine InvokeWhenRoutine(Action action, Condition condition);
Routine InvokeRepeatingRoutine(Action action, float delay, bool firstTimeIsRandom, bool useUnscaledTime);
Routine InvokeRandomlyRoutine(Action action, float minDelay, float maxDelay, bool useUnscaledTime);
Routine InvokeDelayedRoutine(Action action, float delay, bool useUnscaledTime);
Routine InvokeForRoutine(float duration, Action action);
Routine InvokeForRoutine(float duration, FloatAction action);
Routine InvokeForNormalizedRoutine(float duration, FloatAction action);

}  // namespace qm::MiscExtensions
