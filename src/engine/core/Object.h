#pragma once
// Object: the base of every engine object (scene objects, components, data
// assets). Each has a unique, stable 32-bit instance id, a name and hide
// flags. Objects are owned by the object model: create them with
// GameObject::Create, AddComponent, ScriptableObject::CreateInstance or
// Instantiate, end them with Destroy. A destroyed object's memory lives on
// until the end of the frame, so raw pointers held across a single call stay
// valid; anything kept longer must be a Ref<T>.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/reflect/Type.h"

namespace qm {

class GameObject;
class Transform;

enum class HideFlags : int32_t {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};
QM_DECLARE_ENUM(HideFlags)

// Shared by an object and the handles to it; cleared when it is destroyed.
struct ObjectAnchor {
    Object* object = nullptr;
    int32_t instanceId = 0;
    uint32_t ownedSlot = UINT32_MAX;  // the object's place in the object model's list
    const Type* type = nullptr;       // kept for messages about destroyed objects
};

class Object {
public:
    using QmBase = NoBase;
    using QmSelf = Object;
    static const Type& StaticType();
    virtual const Type& GetType() const { return StaticType(); }

    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int32_t GetInstanceID() const { return _anchor->instanceId; }
    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    HideFlags hideFlags() const { return _hideFlags; }
    void SetHideFlags(HideFlags flags) { _hideFlags = flags; }
    // "name (Full.Type.Name)".
    std::string ToString() const;

    // False once Destroy has taken effect (or DestroyImmediate ran).
    bool IsAlive() const { return !_ended; }
    // True from the start of its destruction (inside OnDisable / OnDestroy).
    bool IsBeingDestroyed() const { return _destroying; }
    const std::shared_ptr<ObjectAnchor>& Anchor() const { return _anchor; }

    // Destroys at the end of the frame, or after delay seconds of scaled time.
    // A repeated request keeps the first one's time.
    static void Destroy(Object* obj, float delay = 0.0f);
    static void DestroyImmediate(Object* obj);
    // Moves a root object (or a component's root object) into the persistent scene.
    static void DontDestroyOnLoad(Object* obj);

    // Deep copies; see Instantiate.h for the rules.
    static Object* Instantiate(Object* original);

    // Every live object of the type (components and scene objects from the
    // loaded scenes in hierarchy order, data assets in creation order).
    static std::vector<Object*> FindObjectsByType(const Type& type, bool includeInactive = false);
    static Object* FindAnyObjectByType(const Type& type, bool includeInactive = false);

    template <class T>
    static std::vector<T*> FindObjectsByType(bool includeInactive = false);
    template <class T>
    static T* FindAnyObjectByType(bool includeInactive = false);

    // Called after the object's fields were set from outside (asset loading,
    // copying); lets an object refresh what it derives from them.
    virtual void OnAfterDeserialize() {}

    // Engine objects live in the object memory (ObjectMemory.h); over-aligned
    // ones on the heap. Placement forms: ::new.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(p, align);
    }

protected:
    Object();

private:
    friend class ObjectModel;
    static void QmDescribe(TypeBuilder<Object>& t);
    friend class TypeBuilder<Object>;

    static constexpr uint32_t NOT_OWNED = UINT32_MAX;

    std::shared_ptr<ObjectAnchor> _anchor;
    std::string _name;
    HideFlags _hideFlags = HideFlags::None;
    bool _destroying = false;     // destruction under way
    bool _destroyQueued = false;  // deferred destroy requested
    // Ended (its anchor cleared): read here, so liveness checks stay in the object's memory.
    bool _ended = false;
};

template <class T>
std::vector<T*> Object::FindObjectsByType(bool includeInactive) {
    std::vector<T*> out;
    for (Object* o : FindObjectsByType(TypeOf<T>(), includeInactive))
        if (auto t = dynamic_cast<T*>(o)) out.push_back(t);
    return out;
}

template <class T>
T* Object::FindAnyObjectByType(bool includeInactive) {
    return dynamic_cast<T*>(FindAnyObjectByType(TypeOf<T>(), includeInactive));
}

// Free forms, as game code writes them.
inline void Destroy(Object* obj, float delay = 0.0f) { Object::Destroy(obj, delay); }
inline void DestroyImmediate(Object* obj) { Object::DestroyImmediate(obj); }
inline void DontDestroyOnLoad(Object* obj) { Object::DontDestroyOnLoad(obj); }

}  // namespace qm
