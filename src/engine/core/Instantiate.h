#pragma once
// Instantiate: a deep copy of an object's hierarchy with every component's
// serialised fields. References that point inside the copied hierarchy are
// remapped to the copy; references outside it are kept. The copy is named
// after the original + "(Clone)". Instantiating a component returns the
// copy's matching component. An active copy runs Awake and OnEnable inside
// the call; a copy made under an inactive parent runs none until activated.
// Templates and scene objects both work; data assets are copied too.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qm {

struct InstantiateParams {
    Transform* parent = nullptr;
    bool worldPositionStays = false;
    const Vector3* position = nullptr;
    const Quaternion* rotation = nullptr;
};

// ArgumentException when the original is null or destroyed.
Object* InstantiateObject(Object* original, const InstantiateParams& params);

template <class T>
T* Instantiate(T* original) {
    return dynamic_cast<T*>(InstantiateObject(original, {}));
}
template <class T>
T* Instantiate(T* original, Transform* parent, bool worldPositionStays = false) {
    return dynamic_cast<T*>(InstantiateObject(original, {parent, worldPositionStays, nullptr, nullptr}));
}
template <class T>
T* Instantiate(T* original, const Vector3& position, const Quaternion& rotation) {
    return dynamic_cast<T*>(InstantiateObject(original, {nullptr, false, &position, &rotation}));
}
template <class T>
T* Instantiate(T* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    return dynamic_cast<T*>(InstantiateObject(original, {parent, false, &position, &rotation}));
}
template <class T, class... A>
T* Instantiate(const Ref<T>& original, A&&... args) {
    return Instantiate<T>(original.Get(), std::forward<A>(args)...);
}

}  // namespace qm
