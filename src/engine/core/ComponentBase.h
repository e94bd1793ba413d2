#pragma once
// Component: a part of a scene object. Behaviour: a component that can be
// switched on and off. Lifecycle steps (run by the object model, each guarded
// so an exception is logged with the object's path and the frame goes on):
//   Awake      once, when the object is first active in the hierarchy (inside
//              AddComponent / Instantiate / SetActive for an active object)
//   OnEnable   each time the component becomes active and enabled
//   OnDisable  each time it stops being so (also before OnDestroy)
//   OnDestroy  once, when destroyed, for components that ran Awake
// Engine modules (physics, rendering, ...) override these on their component
// classes to attach to and detach from their worlds.
//
// This header holds the classes alone, for Transform.h and GameObject.h;
// everyone else includes Component.h, which adds GameObject and Transform
// and with them the bodies of the typed lookups.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace qm {

class Component : public Object {
    QM_OBJECT(Component, Object)
public:
    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    // True while the component's enabling step is in effect.
    bool isEnabledInWorld() const { return _on; }

protected:
    Component() = default;
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Behaviours answer their enabled flag; plain components are always on.
    virtual bool WantsEnabled() const { return true; }

private:
    friend class ObjectModel;
    friend class GameObject;
    friend class ScriptBehaviour;
    GameObject* _gameObject = nullptr;
    uint64_t _sequence = 0;  // creation order, breaks execution-order ties
    bool _awoken = false;
    bool _on = false;
    bool _script = false;  // a ScriptBehaviour (spares the object model its casts)
};

class Behaviour : public Component {
    QM_OBJECT(Behaviour, Component)
public:
    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

protected:
    Behaviour() = default;
    bool WantsEnabled() const override { return _enabled; }

private:
    bool _enabled = true;
};

}  // namespace qm
