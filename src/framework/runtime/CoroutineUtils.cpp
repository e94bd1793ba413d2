/*
 * Lends code without a component one shared host to run routines on. Starting, stopping and
 * delayed calls all fetch it through CoroutineHolder(), so each reaches the host alive at that
 * moment. The waiting routines test a condition or clock at each resume and take their arguments
 * by value, since the caller's variables may be gone by then. RestartCoroutine works on the
 * caller's component instead.
 */
#include "framework/runtime/CoroutineUtils.h"

#include "engine/base/Exceptions.h"
#include "engine/core/GameObject.h"

namespace qm {

QM_REGISTER(CoroutineUtils::CorooutineHolder) { t.Name("CorooutineHolder").Namespace("CoroutineUtils"); }

CoroutineUtils::CorooutineHolder* CoroutineUtils::CoroutineHolder() {
    if (!_coroutineHolder) {
        GameObject* go = GameObject::Create("Coroutine Holder");
        _coroutineHolder = go->AddComponent<CorooutineHolder>();
        go->SetHideFlags(HideFlags::HideInHierarchy);
        Object::DontDestroyOnLoad(go);
    }
    return _coroutineHolder.Get();
}

Coroutine CoroutineUtils::StartCoroutine(Routine routine) { return CoroutineHolder()->StartCoroutine(std::move(routine)); }

Coroutine CoroutineUtils::StartCoroutine(std::shared_ptr<IEnumerator> routine) {
    return CoroutineHolder()->StartCoroutine(std::move(routine));
}

// With no host alive this creates one first, then asks it to stop the routine.
void CoroutineUtils::StopCoroutine(const Coroutine& routine) { CoroutineHolder()->StopCoroutine(routine); }

Routine CoroutineUtils::WaitUntilTrue(Condition condition) {
    while (!condition()) co_yield nullptr;
}

Routine CoroutineUtils::WaitWhileTrue(Condition condition) {
    while (condition()) co_yield nullptr;
}

// A condition that already holds runs the action without a single yield.
Routine CoroutineUtils::WhenTrue(Condition condition, Action action) {
    while (!condition()) co_yield nullptr;
    action();
}

Routine CoroutineUtils::OnNextFrame(Action action) {
    co_yield nullptr;
    action();
}

Routine CoroutineUtils::AfterSeconds(float seconds, Action action) {
    co_yield WaitForSeconds{seconds};
    action();
}

Routine CoroutineUtils::WaitForRealSeconds(float seconds) {
    // Kept as a double: after 100000 seconds a float could only step by about 0.008.
    const double start = Time::realtimeSinceStartupAsDouble();
    while (seconds > Time::realtimeSinceStartupAsDouble() - start) co_yield nullptr;
}

Routine CoroutineUtils::AfterRealSeconds(float seconds, Action action) {
    const double start = Time::realtimeSinceStartupAsDouble();
    while (seconds > Time::realtimeSinceStartupAsDouble() - start) co_yield nullptr;
    action();
}

Routine CoroutineUtils::InvokeDelayedRoutine(Action action, float delay, bool unscaledTime) {
    if (unscaledTime) co_yield WaitForSecondsRealtime{delay};
    else co_yield WaitForSeconds{delay};
    action();
}

void CoroutineUtils::InvokeDelayed(Action action, float delay, bool unscaledTime) {
    // Refused in the caller's own call; an empty std::function would otherwise throw only after
    // the delay.
    if (!action) throw ArgumentNullException("action");
    StartCoroutine(InvokeDelayedRoutine(std::move(action), delay, unscaledTime));
}

void CoroutineUtils::RestartCoroutine(ScriptBehaviour* component, Coroutine& slot, Routine routine) {
    if (!component) throw ArgumentNullException("component");
    // Stopped before the slot is overwritten, or the old routine would run on beside the new one
    // with its handle lost.
    if (slot) component->StopCoroutine(slot);
    slot = component->StartCoroutine(std::move(routine));
}

}  // namespace qm
