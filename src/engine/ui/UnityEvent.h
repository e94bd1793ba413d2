#pragma once
// Events of the UI components. Listeners added in code run after the
// persistent calls stored with the component (so scene files wire menus: a
// target object, the name of a registered method and, per mode, one stored
// argument or the event's own argument). Invoking is re-entrant: a listener
// may invoke the event again or add and remove listeners; changes take effect
// at the next invoke. A call whose target is gone is skipped; an exception in
// one listener is logged and the others still run.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace qm {

enum class PersistentListenerMode { EventDefined = 0, Void = 1, Object = 2, Int = 3, Float = 4, String = 5, Bool = 6 };
QM_DECLARE_ENUM(PersistentListenerMode)
enum class UnityEventCallState { Off = 0, EditorAndRuntime = 1, RuntimeOnly = 2 };
QM_DECLARE_ENUM(UnityEventCallState)

struct ArgumentCache {
    QM_TYPE(ArgumentCache, NoBase)
    Ref<Object> m_ObjectArgument;
    int32_t m_IntArgument = 0;
    float m_FloatArgument = 0.0f;
    std::string m_StringArgument;
    bool m_BoolArgument = false;
};

struct PersistentCall {
    QM_TYPE(PersistentCall, NoBase)
    Ref<Object> m_Target;
    std::string m_MethodName;
    PersistentListenerMode m_Mode = PersistentListenerMode::Void;
    ArgumentCache m_Arguments;
    UnityEventCallState m_CallState = UnityEventCallState::RuntimeOnly;
};

class UnityEventBase {
    QM_TYPE(UnityEventBase, NoBase)
public:
    std::vector<PersistentCall> m_PersistentCalls;

    int GetPersistentEventCount() const { return static_cast<int>(m_PersistentCalls.size()); }
    Object* GetPersistentTarget(int index) const;
    std::string GetPersistentMethodName(int index) const;
    // Adds a persistent call to a registered method of the target.
    void AddPersistentListener(Object* target, std::string methodName,
                               PersistentListenerMode mode = PersistentListenerMode::Void);

protected:
    // Runs the persistent calls; dynamic holds the event's arguments.
    void InvokePersistent(const std::vector<std::any>& dynamic) const;
};

template <class... A>
class UnityEventT : public UnityEventBase {
public:
    using Listener = std::function<void(A...)>;
    // Returns a token for RemoveListener.
    uint64_t AddListener(Listener l) {
        _listeners.push_back({++_next, std::move(l)});
        return _next;
    }
    void RemoveListener(uint64_t token) {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it)
            if (it->token == token) {
                _listeners.erase(it);
                return;
            }
    }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t listenerCount() const { return _listeners.size(); }

    void Invoke(A... args) const {
        InvokePersistent({std::any(args)...});
        auto snapshot = _listeners;
        for (const auto& e : snapshot) Guarded([&] { e.fn(args...); });
    }

private:
    static void Guarded(const std::function<void()>& f);
    struct Entry {
        uint64_t token;
        Listener fn;
    };
    std::vector<Entry> _listeners;
    uint64_t _next = 0;
};

void InvokeGuarded(const std::function<void()>& f);

template <class... A>
void UnityEventT<A...>::Guarded(const std::function<void()>& f) { InvokeGuarded(f); }

struct UnityEvent : UnityEventT<> {
    QM_TYPE(UnityEvent, UnityEventBase)
};
struct UnityEventBool : UnityEventT<bool> {
    QM_TYPE(UnityEventBool, UnityEventBase)
};
struct UnityEventInt : UnityEventT<int> {
    QM_TYPE(UnityEventInt, UnityEventBase)
};
struct UnityEventFloat : UnityEventT<float> {
    QM_TYPE(UnityEventFloat, UnityEventBase)
};
struct UnityEventString : UnityEventT<std::string> {
    QM_TYPE(UnityEventString, UnityEventBase)
};
struct UnityEventVector2 : UnityEventT<Vector2> {
    QM_TYPE(UnityEventVector2, UnityEventBase)
};

}  // namespace qm
