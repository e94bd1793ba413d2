#pragma once
// A networked behaviour of which one instance is live per T (T derives from
// NetworkSingletonBehaviour<T>): the first to wake registers, a later one
// destroys its own scene object. Derived Awake/OnDestroy call the base's first.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/netcode/NetworkObject.h"

namespace qm {

template <class T>
class NetworkSingletonBehaviour : public NetworkBehaviour {
public:
    using QmSelf = NetworkSingletonBehaviour;
    static const Type& StaticType() { return NetworkBehaviour::StaticType(); }

    static T* Instance() { return _instance.Get(); }
    static bool HasInstance() { return static_cast<bool>(_instance); }
    static T* FindInstance() {
        if (!_instance) _instance = Object::FindAnyObjectByType<T>();
        return _instance.Get();
    }

protected:
    void Awake() override {
        if (!_instance) _instance = static_cast<T*>(this);
        else if (_instance.Unchecked() != this) Object::Destroy(gameObject());
    }
    void OnDestroy() override {
        NetworkBehaviour::OnDestroy();
        if (_instance.Unchecked() == this) _instance.Reset();
    }

    static inline Ref<T> _instance;
};

}  // namespace qm
