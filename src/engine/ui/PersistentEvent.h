#pragma once
// Events of the UI components. Listeners added in code run after the
// persistent calls stored with the component (so scene files wire menus: a
// target object, the name of a registered method and, per mode, one stored
// argument or the event's own argument). Invoking is re-entrant: a listener
// may invoke the event again or add and remove listeners; changes take effect
// at the next invoke. A call whose target is gone is skipped; an exception in
// one listener is logged and the others still run.
//   PersistentCall (with PersistentListenerMode, PersistentCallState,
//     ArgumentCache)        one stored call
//   PersistentEventBase     the stored calls
//   PersistentEventT<A...>  with the code listeners
//   PersistentEvent, PersistentEventBool, ...Int, ...Float, ...String, ...Vector2
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace qm {

enum class PersistentListenerMode { EventDefined = 0, Void = 1, Object = 2, Int = 3, Float = 4, String = 5, Bool = 6 };
QM_DECLARE_ENUM(PersistentListenerMode)
enum class PersistentCallState { Off = 0, EditorAndRuntime = 1, RuntimeOnly = 2 };
QM_DECLARE_ENUM(PersistentCallState)

struct ArgumentCache {
    QM_TYPE(ArgumentCache, NoBase)
    Ref<Object> objectArgument;
    int32_t intArgument = 0;
    float floatArgument = 0.0f;
    std::string stringArgument;
    bool boolArgument = false;
};

struct PersistentCall {
    QM_TYPE(PersistentCall, NoBase)
    Ref<Object> target;
    std::string methodName;
    PersistentListenerMode mode = PersistentListenerMode::Void;
    ArgumentCache arguments;
    PersistentCallState callState = PersistentCallState::RuntimeOnly;
};

class PersistentEventBase {
    QM_TYPE(PersistentEventBase, NoBase)
public:
    std::vector<PersistentCall> persistentCalls;

    int GetPersistentEventCount() const { return static_cast<int>(persistentCalls.size()); }
    Object* GetPersistentTarget(int index) const;
    std::string GetPersistentMethodName(int index) const;
    // Adds a persistent call to a registered method of the target.
    void AddPersistentListener(Object* target, std::string methodName,
                               PersistentListenerMode mode = PersistentListenerMode::Void);

protected:
    // Runs the persistent calls; dynamic holds the event's arguments.
    void InvokePersistent(const std::vector<std::any>& dynamic) const;
};

// Code listeners are an engine event; the persistent calls run first.
template <class... A>
class PersistentEventT : public PersistentEventBase {
public:
    using Listener = std::function<void(A...)>;
    // Returns a token for RemoveListener.
    uint64_t AddListener(Listener l) { return _listeners.Subscribe(std::move(l)); }
    void RemoveListener(uint64_t token) { _listeners.Unsubscribe(token); }
    void RemoveAllListeners() { _listeners.Clear(); }
    size_t listenerCount() const { return _listeners.Count(); }

    void Invoke(A... args) const {
        InvokePersistent({std::any(args)...});
        _listeners.Invoke(args...);
    }

private:
    EngineEvent<A...> _listeners;
};

struct PersistentEvent : PersistentEventT<> {
    QM_TYPE(PersistentEvent, PersistentEventBase)
};
struct PersistentEventBool : PersistentEventT<bool> {
    QM_TYPE(PersistentEventBool, PersistentEventBase)
};
struct PersistentEventInt : PersistentEventT<int> {
    QM_TYPE(PersistentEventInt, PersistentEventBase)
};
struct PersistentEventFloat : PersistentEventT<float> {
    QM_TYPE(PersistentEventFloat, PersistentEventBase)
};
struct PersistentEventString : PersistentEventT<std::string> {
    QM_TYPE(PersistentEventString, PersistentEventBase)
};
struct PersistentEventVector2 : PersistentEventT<Vector2> {
    QM_TYPE(PersistentEventVector2, PersistentEventBase)
};

}  // namespace qm
