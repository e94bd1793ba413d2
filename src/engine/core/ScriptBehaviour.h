#pragma once
// ScriptBehaviour: the base of script components. Besides the component
// lifecycle it receives the frame callbacks, in execution order (the type's
// registered order, ties by creation order):
//   Start        once, before its first Update and its first fixed step
//   FixedUpdate  each fixed step;  Update  each frame;  LateUpdate  after Update
//   OnApplicationFocus / OnApplicationPause / OnApplicationQuit, OnGUI
//   OnPreCull / OnPreRender / OnPostRender (sent by the renderer to
//   behaviours on a camera's object)
// Do not call the base class's frame callbacks from overrides: the loop skips
// a callback for an object once the empty base version has run.
//
// Routines and delayed calls run on their behaviour. One rule for the whole
// engine: they stop when the behaviour is destroyed or its object stops being
// active in the hierarchy; disabling the behaviour alone does not stop them.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace qm {

class ScriptBehaviour : public Behaviour {
    QM_OBJECT(ScriptBehaviour, Behaviour)
public:
    // Runs the first step inside the call. Fails (logged, empty handle) when
    // the object is not active in the hierarchy or the behaviour is destroyed.
    Coroutine StartCoroutine(Routine routine);
    Coroutine StartCoroutine(std::shared_ptr<IEnumerator> routine);
    void StopCoroutine(const Coroutine& routine);
    void StopAllCoroutines();

    // Calls a registered method of this type by name, or a callable, after
    // delay seconds of scaled time (repeating every repeatRate seconds).
    // Refused (logged) where StartCoroutine would be.
    void Invoke(const std::string& methodName, float delay);
    void Invoke(std::function<void()> action, float delay);
    void InvokeRepeating(const std::string& methodName, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(const std::string& methodName);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& methodName) const;

    virtual void Start() { MarkEmpty(START); }
    virtual void Update() { MarkEmpty(UPDATE); }
    virtual void LateUpdate() { MarkEmpty(LATE_UPDATE); }
    virtual void FixedUpdate() { MarkEmpty(FIXED_UPDATE); }
    virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}
    virtual void OnGUI() { MarkEmpty(ON_GUI); }
    virtual void OnPreCull() {}
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}

protected:
    ScriptBehaviour() { _script = true; }

private:
    friend class FrameLoop;
    friend class Engine;
    friend class ObjectModel;
    friend class RoutineScheduler;
    static constexpr uint8_t START = 1, UPDATE = 2, LATE_UPDATE = 4, FIXED_UPDATE = 8, ON_GUI = 16;
    void MarkEmpty(uint8_t bit) { _emptyCallbacks |= bit; }
    // Ends its routines and delayed calls; the common case (none) stays inline.
    void EndRoutinesAndCalls() {
        if (_routines) StopAllCoroutines();
        if (_pendingInvokes) CancelInvoke();
    }
    uint8_t EmptyCallbacks() const { return _emptyCallbacks; }
    void RunStart();
    // True when routines and delayed calls may start here; else logs why not.
    bool RunsRoutines(const char* what) const;
    // An empty action binds the method of that name.
    void AddInvoke(const std::string& methodName, std::function<void()> action, float delay, float repeatRate);

    uint8_t _emptyCallbacks = 0;
    bool _started = false;
    bool _startQueued = false;
    bool _running = false;  // takes part in the frame loop's passes
    uint8_t _listedIn = 0;  // the passes whose lists hold it (FIXED_UPDATE, ...)
    uint32_t _runSlot = UINT32_MAX;  // its entry in the object model's run states, from its first run
    // Its delayed calls still to run; CancelInvoke() moves the epoch on, which
    // cancels every call made under an earlier one without finding them.
    uint32_t _pendingInvokes = 0;
    uint32_t _invokeEpoch = 0;
    // Made with the first routine: most behaviours run none.
    std::unique_ptr<std::vector<std::shared_ptr<CoroutineState>>> _routines;
};

}  // namespace qm
