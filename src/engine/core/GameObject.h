#pragma once
// GameObject: a scene object with a name, tag, layer, active flag, a
// Transform and components in order (the transform first, then the order they
// were added in). Typed lookups match by is-assignable, so interfaces count.
// Child searches go self first, then depth-first pre-order; inactive objects
// are skipped unless includeInactive.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ComponentBase.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectMemory.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace qm {

class GameObject final : public Object {
    QM_OBJECT(GameObject, Object)
public:
    static constexpr const char* UNTAGGED = "Untagged";

    // A new active object in the active scene (or in the scene being loaded).
    static GameObject* Create(std::string name = "New Game Object");
    // A new active object in the given scene, loaded or being loaded
    // (ArgumentException for any other).
    static GameObject* Create(std::string name, Scene scene);
    // A template (stored prefab asset): no valid scene, never active in the
    // world, but with its components; Instantiate makes scene copies of it.
    static GameObject* CreateTemplate(std::string name);

    Transform* transform() const { return _transform; }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int32_t layer() const { return _layer; }
    // 0..31, else ArgumentOutOfRangeException.
    void SetLayer(int32_t layer);
    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool value);
    Scene scene() const { return Scene{_scene}; }
    bool IsTemplate() const { return _scene == 0; }

    const std::vector<Component*>& components() const { return _components; }

    // T must have a description of its own (QM_OBJECT, or QM_LOCAL_OBJECT for a
    // class local to a function): a class that only inherits its base's is
    // refused with ArgumentException, as it would pass for the base when
    // found, copied or loaded.
    template <class T>
    T* AddComponent();
    // Registered, non-abstract component types only (ArgumentException).
    Component* AddComponent(const Type& type);
    // By registered full name, for loaders: outside text can only name
    // registered component types (ArgumentException otherwise).
    Component* AddComponentByName(std::string_view fullName);

    template <class T>
    T* GetComponent() const;
    Component* GetComponent(const Type& type) const;
    template <class T>
    bool TryGetComponent(T*& out) const { return (out = GetComponent<T>()) != nullptr; }
    template <class T>
    std::vector<T*> GetComponents() const;
    std::vector<Component*> GetComponents(const Type& type) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    Component* GetComponentInChildren(const Type& type, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    std::vector<Component*> GetComponentsInChildren(const Type& type, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    Component* GetComponentInParent(const Type& type, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
    std::vector<Component*> GetComponentsInParent(const Type& type, bool includeInactive = false) const;

    // The first active object with the tag in the loaded scenes, or null.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // An active object by name, or by path "Root/Child" (or "/Root/Child") from a root.
    static GameObject* Find(std::string_view nameOrPath);

private:
    friend class ObjectModel;
    friend class Transform;
    GameObject() = default;

    // Walks self then descendants (pre-order), or self then ancestors; the
    // visitor returns false to stop.
    using Visitor = bool (*)(const GameObject* g, void* context);
    void VisitDown(bool includeInactive, Visitor visit, void* context) const;
    void VisitUp(bool includeInactive, Visitor visit, void* context) const;
    bool VisitDownFrom(bool includeInactive, Visitor visit, void* context) const;
    template <class T>
    static bool TakeFirst(const GameObject* g, void* found);
    template <class T>
    static bool TakeAll(const GameObject* g, void* out);

    // What walking and destroying read sits together, before the tag.
    Transform* _transform = nullptr;
    std::vector<Component*> _components;
    int32_t _scene = 0;
    int32_t _layer = 0;
    bool _activeSelf = true;
    std::string _tag = UNTAGGED;
};

}  // namespace qm

namespace qm {

Component* AddComponentOfType(GameObject* go, Component* fresh);

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    static_assert(!std::is_same_v<T, Transform>, "every object already has its transform");
    T* c = object_memory::Create<T>([](void* p) { return ::new (p) T(); });
    AddComponentOfType(this, c);
    return c;
}

template <class T>
T* GameObject::GetComponent() const {
    for (Component* c : _components)
        if (auto t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    TakeAll<T>(this, &out);
    return out;
}

template <class T>
bool GameObject::TakeFirst(const GameObject* g, void* found) {
    return (*static_cast<T**>(found) = g->GetComponent<T>()) == nullptr;
}

template <class T>
bool GameObject::TakeAll(const GameObject* g, void* out) {
    for (Component* c : g->_components)
        if (auto t = dynamic_cast<T*>(c)) static_cast<std::vector<T*>*>(out)->push_back(t);
    return true;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitDown(includeInactive, &TakeFirst<T>, &found);
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    VisitDown(includeInactive, &TakeAll<T>, &out);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    T* found = nullptr;
    VisitUp(includeInactive, &TakeFirst<T>, &found);
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    VisitUp(includeInactive, &TakeAll<T>, &out);
    return out;
}

template <class T>
T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <class T>
std::vector<T*> Component::GetComponents() const { return _gameObject->GetComponents<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const { return _gameObject->GetComponentInChildren<T>(includeInactive); }
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _gameObject->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const { return _gameObject->GetComponentInParent<T>(includeInactive); }
template <class T>
std::vector<T*> Component::GetComponentsInParent(bool includeInactive) const {
    return _gameObject->GetComponentsInParent<T>(includeInactive);
}

}  // namespace qm
