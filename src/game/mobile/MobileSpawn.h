#pragma once
// The one way the game creates objects at run time: clones exactly as the
// engine's Instantiate does (same placement rules, same failures), then tells
// the published observer about the pair. With no observer it is a plain clone.
#include "engine/core/Instantiate.h"
#include "game/mobile/SpawnObserver.h"

namespace qm {

class MobileSpawn {
public:
    MobileSpawn() = delete;

    // The phone runtime's world mirror, or none. Only the phone runtime writes
    // it (set at its creation, cleared at its destruction); never owned here.
    static inline SpawnObserver* World = nullptr;

    template <class T>
    static T* Instantiate(T* original) {
        return Report(original, qm::Instantiate(original));
    }
    template <class T>
    static T* Instantiate(T* original, Transform* parent) {
        return Report(original, qm::Instantiate(original, parent));
    }
    template <class T>
    static T* Instantiate(T* original, const Vector3& position, const Quaternion& rotation) {
        return Report(original, qm::Instantiate(original, position, rotation));
    }
    template <class T>
    static T* Instantiate(T* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
        return Report(original, qm::Instantiate(original, position, rotation, parent));
    }
    template <class T, class... A>
    static T* Instantiate(const Ref<T>& original, A&&... args) {
        return Instantiate<T>(original.Get(), std::forward<A>(args)...);
    }

private:
    template <class T>
    static T* Report(T* original, T* clone) {
        if (World != nullptr) World->Spawned(original, clone);
        return clone;
    }
};

}  // namespace qm
