#pragma once
// A routine host for code that is no component: the hidden, persistent object
// "Coroutine Holder", created on first use (and again if something destroyed
// it), so routines started here survive scene loads. Also ready-made routines
// and a delayed call. The factories only build routines; start them here or
// on a component of your own.
#include <functional>

#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace qm {

class CoroutineUtils {
public:
    CoroutineUtils() = delete;

    using Condition = std::function<bool()>;
    using Action = std::function<void()>;

    // The host routines run on.
    class CorooutineHolder : public ScriptBehaviour {
        QM_OBJECT(CorooutineHolder, ScriptBehaviour)
    };

    static Coroutine StartCoroutine(Routine routine);
    static Coroutine StartCoroutine(std::shared_ptr<IEnumerator> routine);
    // A routine not running on the host is left alone.
    static void StopCoroutine(const Coroutine& routine);

    static Routine WaitUntilTrue(Condition condition);
    static Routine WaitWhileTrue(Condition condition);
    static Routine WhenTrue(Condition condition, Action action);
    static Routine OnNextFrame(Action action);
    static Routine AfterSeconds(float seconds, Action action);
    static Routine WaitForRealSeconds(float seconds);
    static Routine AfterRealSeconds(float seconds, Action action);
    // A is any component with isPlaying() (the animation component).
    template <class A>
    static Routine WaitForAnimation(Ref<A> animation);
    template <class A>
    static Routine AfterAnimation(Ref<A> animation, Action action);

    // Calls the action on the host after delay seconds (real seconds when
    // unscaledTime); always at least one resume later, even for 0.
    static void InvokeDelayed(Action action, float delay, bool unscaledTime = false);

    // Stops the routine in the slot (on the component), starts the new one
    // there and keeps its handle in the slot.
    static void RestartCoroutine(ScriptBehaviour* component, Coroutine& slot, Routine routine);

    // The host, created when absent or destroyed.
    static CorooutineHolder* CoroutineHolder();

private:
    static Routine InvokeDelayedRoutine(Action action, float delay, bool unscaledTime);

    static inline Ref<CorooutineHolder> _coroutineHolder;
};

template <class A>
Routine CoroutineUtils::WaitForAnimation(Ref<A> animation) {
    while (animation && animation->isPlaying()) co_yield nullptr;
}

template <class A>
Routine CoroutineUtils::AfterAnimation(Ref<A> animation, Action action) {
    while (animation && animation->isPlaying()) co_yield nullptr;
    action();
}

}  // namespace qm
