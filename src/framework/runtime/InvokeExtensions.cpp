/*
 * Runs actions later or repeatedly by means of coroutines. Each Routine function holds the timing
 * logic and yields what to wait for: null for the next frame, or a scaled or real-time wait in
 * seconds. The functions taking a component check it, build the matching routine and hand it to
 * the component's StartCoroutine.
 */
#include "framework/runtime/InvokeExtensions.h"

#include "engine/base/Exceptions.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"

namespace qm::MiscExtensions {

namespace {
// The null check runs in the start call itself, so the caller gets the exception at once and no
// routine is built.
ScriptBehaviour& Host(ScriptBehaviour* component) {
    if (!component) throw ArgumentNullException("component");
    return *component;
}

}  // namespace

// Parameters are taken by value, as in the other routines, because the coroutine outlives the call
// that created it and needs its own copies. The condition is tested before the first yield, so one
// that already holds runs the action without waiting a frame.
Routine InvokeWhenRoutine(Action action, Condition condition) {
    while (!condition()) co_yield nullptr;
    action();
}

Routine InvokeRepeatingRoutine(Action action, float delay, bool firstTimeIsRandom, bool useUnscaledTime) {
    // Only the first wait is randomized. With a delay of 2 and a random value of 0.25 the first
    // call comes after 0.5 seconds, the later ones 2 seconds apart.
    const float first = firstTimeIsRandom ? delay * Random::value() : delay;
    if (useUnscaledTime) co_yield WaitForSecondsRealtime{first};
    else co_yield WaitForSeconds{first};
    for (;;) {
        action();
        if (useUnscaledTime) co_yield WaitForSecondsRealtime{delay};
        else co_yield WaitForSeconds{delay};
    }
}

Routine InvokeRandomlyRoutine(Action action, float minDelay, float maxDelay, bool useUnscaledTime) {
    // The wait is the last step of each pass, and the first pass skips the action, so a wait
    // precedes every call. A new length is drawn each time.
    for (bool first = true;; first = false) {
        if (!first) action();
        const float wait = Random::Range(minDelay, maxDelay);
        if (useUnscaledTime) co_yield WaitForSecondsRealtime{wait};
        else co_yield WaitForSeconds{wait};
    }
}

Routine InvokeDelayedRoutine(Action action, float delay, bool useUnscaledTime) {
    // A zero delay must not yield at all, since even a zero-length wait would suspend the routine.
    if (delay != 0.0f) {
        if (useUnscaledTime) co_yield WaitForSecondsRealtime{delay};
        else co_yield WaitForSeconds{delay};
    }
    action();
}

// With a duration of 1 and frames of 0.4 seconds, elapsed runs 0, 0.4, 0.8, 1.2: three calls in
// the loop and one after it. A duration of zero or less skips the loop and leaves just the final
// call. While deltaTime is 0 elapsed stands still and the calls go on.
Routine InvokeForRoutine(float duration, Action action) {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        action();
        elapsed += Time::deltaTime();
        co_yield nullptr;
    }
    action();
}

Routine InvokeForRoutine(float duration, FloatAction action) {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        // The division can't meet a zero duration, because the loop is entered only when duration
        // is above elapsed, which starts at 0.
        action(elapsed / duration);
        elapsed += Time::deltaTime();
        co_yield nullptr;
    }
    // Elapsed time rarely lands exactly on the duration, so the end value is passed explicitly.
    action(1.0f);
}

// Not a coroutine itself: it returns the routine of the FloatAction overload, picked by the type
// of action.
Routine InvokeForNormalizedRoutine(float duration, FloatAction action) {
    return InvokeForRoutine(duration, std::move(action));
}

Coroutine InvokeWhen(ScriptBehaviour* component, Action action, Condition condition) {
    return Host(component).StartCoroutine(InvokeWhenRoutine(std::move(action), std::move(condition)));
}

Coroutine InvokeRepeating(ScriptBehaviour* component, Action action, float delay, bool firstTimeIsRandom,
                          bool useUnscaledTime) {
    return Host(component).StartCoroutine(InvokeRepeatingRoutine(std::move(action), delay, firstTimeIsRandom, useUnscaledTime));
}

Coroutine InvokeRandomly(ScriptBehaviour* component, Action action, float minDelay, float maxDelay, bool useUnscaledTime) {
    return Host(component).StartCoroutine(InvokeRandomlyRoutine(std::move(action), minDelay, maxDelay, useUnscaledTime));
}

// Unpacks the range and leaves the component check to the overload it calls.
Coroutine InvokeRandomly(ScriptBehaviour* component, Action action, FloatRange delayRange, bool useUnscaledTime) {
    return InvokeRandomly(component, std::move(action), delayRange.Min(), delayRange.Max(), useUnscaledTime);
}

// The flag passed at the end selects scaled time; InvokeDelayedUnscaled differs only in that flag.
Coroutine InvokeDelayed(ScriptBehaviour* component, float delay, Action action) {
    return Host(component).StartCoroutine(InvokeDelayedRoutine(std::move(action), delay, false));
}

Coroutine InvokeDelayedUnscaled(ScriptBehaviour* component, float delay, Action action) {
    return Host(component).StartCoroutine(InvokeDelayedRoutine(std::move(action), delay, true));
}

Coroutine InvokeFor(ScriptBehaviour* component, float duration, Action action) {
    return Host(component).StartCoroutine(InvokeForRoutine(duration, std::move(action)));
}

Coroutine InvokeFor(ScriptBehaviour* component, float duration, FloatAction action) {
    return Host(component).StartCoroutine(InvokeForRoutine(duration, std::move(action)));
}

Coroutine InvokeForNormalized(ScriptBehaviour* component, float duration, FloatAction action) {
    return Host(component).StartCoroutine(InvokeForNormalizedRoutine(duration, std::move(action)));
}

}  // namespace qm::MiscExtensions
