#pragma once
// Sends an event to the handlers of an object, or of the first object up its
// hierarchy that has one. Handlers destroyed or disabled meanwhile are skipped;
// an exception in one is logged against it.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace qm {

class ExecuteEvents {
public:
    // Runs f on every enabled handler T on the object; true when one ran.
    template <class T, class D>
    static bool Execute(GameObject* target, D& data, void (T::*f)(D&));
    // Execute on the first object from target upwards that has a handler T;
    // returns that object.
    template <class T, class D>
    static GameObject* ExecuteHierarchy(GameObject* root, D& data, void (T::*f)(D&));
    template <class T>
    static GameObject* GetEventHandler(GameObject* root);
    template <class T>
    static bool CanHandle(GameObject* go);
};

namespace ui_detail {
bool HandlerLive(const Component* c);
}

template <class T, class D>
bool ExecuteEvents::Execute(GameObject* target, D& data, void (T::*f)(D&)) {
    if (!target) return false;
    Ref<GameObject> alive(target);
    std::vector<Ref<Component>> handlers;
    for (Component* c : target->components())
        if (dynamic_cast<T*>(c) && ui_detail::HandlerLive(c)) handlers.emplace_back(c);
    for (auto& h : handlers) {
        Component* c = h.Get();
        if (!c || !alive.Get() || !ui_detail::HandlerLive(c)) continue;
        T* t = dynamic_cast<T*>(c);
        FrameLoop::Guard(c, [&] { (t->*f)(data); });
    }
    return !handlers.empty();
}

template <class T>
bool ExecuteEvents::CanHandle(GameObject* go) {
    if (!go) return false;
    for (Component* c : go->components())
        if (dynamic_cast<T*>(c) && ui_detail::HandlerLive(c)) return true;
    return false;
}

template <class T>
GameObject* ExecuteEvents::GetEventHandler(GameObject* root) {
    for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent())
        if (CanHandle<T>(t->gameObject())) return t->gameObject();
    return nullptr;
}

template <class T, class D>
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* root, D& data, void (T::*f)(D&)) {
    GameObject* handler = GetEventHandler<T>(root);
    if (handler) Execute<T>(handler, data, f);
    return handler;
}

}  // namespace qm
