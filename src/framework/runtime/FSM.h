#pragma once
// A finite-state machine over an enumeration T, run by a routine on its
// owning component. Each state may have enter and exit actions and either an
// update action (called once per frame while the state is current) or an
// update routine (made anew each time it finishes while the state is current).
//
// AutoRegister finds the states' methods among the registered methods the
// owner's own class declares: <State>Enter / <State>_Enter, <State>Exit,
// <State>Update returning nothing, or <State>Update returning
// std::shared_ptr<IEnumerator> for a routine (a registered method cannot
// return the move-only Routine).
//
// A state change requested from an enter or exit action (or a handler of
// OnStateChanged) is queued and made once the change under way has ended:
// exit, enter and the event always come in that order per change. A chain
// of more than MAX_CHAINED_CHANGES such changes is cut off with an error.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/core/Event.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace qm {

template <class T>
class FSM {
    static_assert(std::is_enum_v<T>, "FSM needs an enumeration");

public:
    using Action = std::function<void()>;
    using StateUpdateRoutine = std::function<std::shared_ptr<IEnumerator>()>;
    static constexpr int MAX_CHAINED_CHANGES = 64;

    struct StateMethods {
        StateMethods() = default;
        StateMethods(Action update, StateUpdateRoutine routine, Action enter, Action exit)
            : onStateEnter(std::move(enter)), onStateExit(std::move(exit)), onStateUpdate(std::move(update)),
              onStateUpdateRoutine(std::move(routine)) {}
        Action onStateEnter;
        Action onStateExit;
        Action onStateUpdate;
        StateUpdateRoutine onStateUpdateRoutine;
    };

    // Raised after every effective change with the new state.
    EngineEvent<T> OnStateChanged;

    explicit FSM(ScriptBehaviour* component, bool autoRegister = true, bool autoStart = true)
        : FSM(component, T{}, autoRegister, autoStart) {}
    FSM(ScriptBehaviour* component, T initialState, bool autoRegister = true, bool autoStart = true)
        : _component(component) {
        if (!component) throw ArgumentNullException("component");
        if (autoRegister) AutoRegister();
        _currentState = initialState;
        if (autoStart) Start(true);
    }
    FSM(const FSM&) = delete;
    FSM& operator=(const FSM&) = delete;
    // The routine uses this machine: it ends with it.
    ~FSM() { Stop(); }

    T State() const { return _currentState; }
    void SetState(T value) { ChangeState(value); }
    T PreviousState() const { return _previousState; }
    bool IsStarted() const { return _started; }
    bool IsPaused() const { return _paused; }
    int NumRegisteredStates() const { return static_cast<int>(_states.size()); }

    void RegisterState(T state, StateUpdateRoutine routine, Action enter = {}, Action exit = {}) {
        _states[state] = StateMethods({}, std::move(routine), std::move(enter), std::move(exit));
    }
    template <class F>
        requires std::is_void_v<std::invoke_result_t<F&>>
    void RegisterState(T state, F update, Action enter = {}, Action exit = {}) {
        _states[state] = StateMethods(Action(std::move(update)), {}, std::move(enter), std::move(exit));
    }
    void DeregisterState(T state) { _states.erase(state); }
    bool IsStateRegistered(T state) const { return _states.count(state) != 0; }

    void ChangeState(T newState) {
        _pending.push_back(newState);
        if (_changing) return;
        RunPendingChanges();
    }

    void Start(bool waitUntilNextFrameToUpdate = true) {
        if (_started) return;
        _started = true;
        _changing = true;
        try {
            Call(_currentState, &StateMethods::onStateEnter);
        } catch (...) {
            _changing = false;
            _pending.clear();
            throw;
        }
        _changing = false;
        if (!_pending.empty()) RunPendingChanges();
        if (!_started) return;  // an enter action stopped it again
        _updateRoutine = _component->StartCoroutine(UpdateRoutine(waitUntilNextFrameToUpdate));
    }

    void Stop() {
        if (!_started) return;
        _started = false;
        if (_updateRoutine) {
            Coroutine handle = _updateRoutine;
            _updateRoutine = {};
            if (ScriptBehaviour* c = _component.Get()) c->StopCoroutine(handle);
        }
    }

    void Pause() { _paused = true; }
    void UnPause() { _paused = false; }

private:
    void Call(T state, Action StateMethods::*slot) {
        auto it = _states.find(state);
        if (it == _states.end()) return;
        Action action = it->second.*slot;  // a copy: the action may change the states
        if (action) action();
    }

    void RunPendingChanges() {
        _changing = true;
        int made = 0;
        try {
            while (!_pending.empty()) {
                const T next = _pending.front();
                _pending.pop_front();
                if (next == _currentState) continue;
                if (++made > MAX_CHAINED_CHANGES) {
                    _pending.clear();
                    Debug::LogError("FSM: more than " + std::to_string(MAX_CHAINED_CHANGES) +
                                    " state changes requested by enter and exit actions; the rest are dropped.");
                    break;
                }
                _previousState = _currentState;
                _currentState = next;
                Call(_previousState, &StateMethods::onStateExit);
                Call(_currentState, &StateMethods::onStateEnter);
                OnStateChanged.Invoke(next);
            }
        } catch (...) {
            _pending.clear();
            _changing = false;
            throw;
        }
        _changing = false;
    }

    void AutoRegister();

    Routine UpdateRoutine(bool waitUntilNextFrameToUpdate) {
        if (waitUntilNextFrameToUpdate) co_yield nullptr;
        while (_started) {
            auto it = _states.find(_currentState);
            if (it == _states.end()) {
                co_yield nullptr;
                continue;
            }
            const T updating = _currentState;
            const StateUpdateRoutine makeRoutine = it->second.onStateUpdateRoutine;
            const Action update = it->second.onStateUpdate;
            if (makeRoutine) {
                std::shared_ptr<IEnumerator> routine = makeRoutine();
                while (routine && _currentState == updating) {
                    while (_paused) co_yield nullptr;
                    const YieldValue item = routine->Current();
                    switch (item.kind) {
                        case YieldKind::WaitForSeconds: co_yield WaitForSeconds{item.seconds}; break;
                        case YieldKind::WaitForSecondsRealtime: co_yield WaitForSecondsRealtime{item.seconds}; break;
                        case YieldKind::WaitForFixedUpdate: co_yield WaitForFixedUpdate{}; break;
                        case YieldKind::WaitForEndOfFrame: co_yield WaitForEndOfFrame{}; break;
                        case YieldKind::Custom: co_yield item.custom; break;
                        case YieldKind::Coroutine: co_yield item.coroutine; break;
                        case YieldKind::Nested: co_yield item.nested; break;
                        case YieldKind::Null: co_yield nullptr; break;
                    }
                    if (!routine->MoveNext()) break;
                }
            } else if (update) {
                while (_currentState == updating) {
                    while (_paused) co_yield nullptr;
                    update();
                    co_yield nullptr;
                }
            } else {
                co_yield nullptr;
            }
        }
    }

    std::map<T, StateMethods> _states;
    Ref<ScriptBehaviour> _component;
    bool _started = false;
    bool _paused = false;
    T _currentState{};
    T _previousState{};
    Coroutine _updateRoutine;
    bool _changing = false;
    std::deque<T> _pending;
};

template <class T>
void FSM<T>::AutoRegister() {
    ScriptBehaviour* owner = _component.Get();
    const Type& ownerType = owner->GetType();
    void* self = ownerType.FromObject(owner);
    const auto named = [](const MethodInfo& m, const std::string& state, const char* suffix) {
        return m.name == state + suffix || m.name == state + "_" + suffix;
    };
    for (const EnumValue& value : TypeOf<T>().EnumValues()) {
        const MethodInfo *routine = nullptr, *update = nullptr, *enter = nullptr, *exit = nullptr;
        for (const MethodInfo& m : ownerType.Methods()) {
            if (!routine && m.Returns<std::shared_ptr<IEnumerator>>() && named(m, value.name, "Update")) routine = &m;
            else if (!update && m.Returns<void>() && named(m, value.name, "Update")) update = &m;
            else if (!enter && m.Returns<void>() && named(m, value.name, "Enter")) enter = &m;
            else if (!exit && m.Returns<void>() && named(m, value.name, "Exit")) exit = &m;
        }
        const T state = static_cast<T>(value.value);
        Action enterAction = enter ? enter->BindAs<void>(self) : Action{};
        Action exitAction = exit ? exit->BindAs<void>(self) : Action{};
        if (routine)
            RegisterState(state, StateUpdateRoutine(routine->BindAs<std::shared_ptr<IEnumerator>>(self)),
                          std::move(enterAction), std::move(exitAction));
        else
            RegisterState(state, update ? update->BindAs<void>(self) : Action{}, std::move(enterAction),
                          std::move(exitAction));
    }
}

// A component that owns a machine over T: started (with a one-frame wait)
// when enabled, stopped when disabled; the state survives disabling.
template <class T>
class FSMBehaviour : public ScriptBehaviour {
public:
    using QmSelf = FSMBehaviour;
    static const Type& StaticType() { return ScriptBehaviour::StaticType(); }

    T State() { return Machine().State(); }
    void SetState(T value) { Machine().ChangeState(value); }
    T PreviousState() { return Machine().PreviousState(); }
    void ChangeState(T newState) { Machine().ChangeState(newState); }

protected:
    void OnEnable() override { Machine().Start(true); }
    void OnDisable() override { Machine().Stop(); }

    FSM<T>& Machine() {
        if (!_fsm) _fsm = std::make_unique<FSM<T>>(this, true, false);
        return *_fsm;
    }

private:
    std::unique_ptr<FSM<T>> _fsm;
};

}  // namespace qm
