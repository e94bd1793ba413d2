/*
 * Small helpers over the netcode types that keep no state of their own. The Get overloads turn a
 * failed TryGet into a null pointer, and the null tests are built on them, so they tell whether a
 * reference resolves now, not whether it was ever set. The listener overloads adapt events that
 * carry values to actions that take none.
 */
#pragma once
// Owner, client and tick queries, reference resolving and plain change
// listeners on replicated variables.
#include <functional>

#include "engine/netcode/NetworkManager.h"
#include "engine/netcode/NetworkObject.h"
#include "engine/netcode/NetworkVariable.h"

namespace qm {

class NetworkExtensions {
public:
    // Compares the owner id with 0 and nothing else; whether a host is running is not checked.
    static bool OwnerIsHost(const NetworkBehaviour& behaviour) { return behaviour.OwnerClientId() == 0; }
    static bool OwnerIsHost(const NetworkObject& obj) { return obj.OwnerClientId() == 0; }
    static bool IsLocalClient(const NetworkClient& client);
    // Missing owner: KeyNotFoundException.
    static const NetworkClient& GetOwnerClient(const NetworkObject& obj);
    // The part of the current tick that has passed, 0 up to 1 (computed in
    // double: a float loses the fraction once the tick count grows).
    static float GetTickProgress(const NetworkTime& time) {
        // A TickWithPartial of 120.25 in tick 120 gives 0.25; the subtraction comes before the
        // narrowing to float.
        return static_cast<float>(time.TickWithPartial() - static_cast<double>(time.Tick()));
    }

    static NetworkBehaviour* Get(const NetworkBehaviourReference& reference) {
        NetworkBehaviour* b = nullptr;
        return reference.TryGet(b) ? b : nullptr;
    }
    template <class T>
    static T* Get(const NetworkBehaviourReference& reference) {
        // T cannot be deduced, so the caller must name it; a plain Get(reference) picks the
        // untyped overload above.
        T* b = nullptr;
        return reference.TryGet(b) ? b : nullptr;
    }
    static bool IsNull(const NetworkBehaviourReference& reference) { return Get(reference) == nullptr; }
    static bool IsNotNull(const NetworkBehaviourReference& reference) { return Get(reference) != nullptr; }
    static NetworkObject* Get(const NetworkObjectReference& reference) {
        NetworkObject* o = nullptr;
        return reference.TryGet(o) ? o : nullptr;
    }
    static bool IsNull(const NetworkObjectReference& reference) { return Get(reference) == nullptr; }
    static bool IsNotNull(const NetworkObjectReference& reference) { return Get(reference) != nullptr; }

    template <class T>
    static void AddChangeListener(NetworkVariable<T>& variable, std::function<void()> action) {
        // The lambda keeps its own copy of the action, and no handle is returned to unsubscribe
        // it.
        variable.OnValueChanged.Subscribe([action](const T&, const T&) { action(); });
    }
    template <class T>
    static void AddChangeListener(AnticipatedNetworkVariable<T>& variable, std::function<void()> action) {
        // Listens for authoritative changes, so a locally anticipated value does not run the
        // action.
        variable.OnAuthoritativeValueChanged.Subscribe(
            [action](AnticipatedNetworkVariable<T>&, const T&, const T&) { action(); });
    }
};

}  // namespace qm
