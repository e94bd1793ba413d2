#pragma once
// Queries over the loaded scenes: objects and components of a type or
// interface, ancestry and depth between transforms, typed creation of an
// object with one component, destruction of every object with a component
// type and the nearest component to a point.
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace qm {

class SceneUtils {
public:
    SceneUtils() = delete;

    // The scene's main camera, cached; looked up again when the cached one
    // is gone or not active and enabled: the engine's main camera, else any
    // camera of an active object; null when there is none.
    static Camera* MainCamera();
    // Registration-phase hook: forgets the camera of an earlier play.
    static void Init() { _mainCamera.Reset(); }

    // Each object carrying a component of the type, once, in the order first
    // found (scene by scene, root by root, depth first). Inactive roots and
    // objects are skipped unless includeInactive.
    static std::vector<GameObject*> FindGameObjectsWithType(const Type& type, bool includeInactive);
    template <class T>
    static std::vector<GameObject*> FindGameObjectsWithType(bool includeInactive) {
        return FindGameObjectsWithType(TypeOf<T>(), includeInactive);
    }
    // Components of (or implementing) the type, each once.
    static std::vector<Component*> FindComponentsWithInterface(const Type& interfaceType, bool includeInactive);
    template <class T>
    static std::vector<T*> FindComponentsWithInterface(bool includeInactive) {
        std::vector<T*> out;
        for (Component* c : FindComponentsWithInterface(TypeOf<T>(), includeInactive))
            if (auto t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }

    // The nearest proper ancestor of all; null for none or an empty list.
    static Transform* GetCommonAncestor(const std::vector<Transform*>& transforms);
    // No element is the parent and every element lies below it.
    static bool IsCommonAncestor(const Transform* parent, const std::vector<Transform*>& transforms);
    static bool IsAncestor(const Transform* parent, const Transform* child);
    // 0 for the parent itself, n for n steps up, -1 when unrelated.
    static int GetChildDepth(const Transform* parent, const Transform* child);

    template <class T>
    static T* CreateGameObject(std::optional<std::string> name = std::nullopt) {
        return Create<T>(name, nullptr, nullptr, nullptr);
    }
    template <class T>
    static T* CreateGameObject(const Vector3& position, std::optional<std::string> name = std::nullopt) {
        return Create<T>(name, &position, nullptr, nullptr);
    }
    template <class T>
    static T* CreateGameObject(const Vector3& position, const Quaternion& rotation,
                               std::optional<std::string> name = std::nullopt) {
        return Create<T>(name, &position, &rotation, nullptr);
    }
    template <class T>
    static T* CreateGameObject(const Vector3& position, const Quaternion& rotation, const Vector3& scale,
                               std::optional<std::string> name = std::nullopt) {
        return Create<T>(name, &position, &rotation, &scale);
    }

    // Destroys (at the end of the frame) the object of every live T in the
    // loaded scenes, inactive ones included.
    template <class T>
    static void DestroyAllGameObjectsWith() {
        for (T* c : Object::FindObjectsByType<T>(true))
            if (c->IsAlive() && c->gameObject()) Object::Destroy(c->gameObject());
    }

    // The T whose position is nearest to the point (the first of equals).
    template <class T>
    static T* FindNearest(const Vector3& point, bool includeInactive = false) {
        T* best = nullptr;
        float bestDistance = 0.0f;
        for (T* c : Object::FindObjectsByType<T>(includeInactive)) {
            const float d = (c->transform()->position() - point).sqrMagnitude();
            if (!best || d < bestDistance) {
                best = c;
                bestDistance = d;
            }
        }
        return best;
    }

private:
    template <class T>
    static T* Create(const std::optional<std::string>& name, const Vector3* position, const Quaternion* rotation,
                     const Vector3* scale) {
        GameObject* go = GameObject::Create(name ? *name : TypeOf<T>().Name());
        if (position) go->transform()->SetPosition(*position);
        if (rotation) go->transform()->SetRotation(*rotation);
        if (scale) go->transform()->SetLocalScale(*scale);
        return go->AddComponent<T>();
    }
    static std::vector<Component*> FindComponents(const Type& type, bool includeInactive);

    static inline Ref<Camera> _mainCamera;
};

// A scene named by a serialised field; empty means none.
class SceneReference {
    QM_TYPE(SceneReference, NoBase)
public:
    SceneReference() = default;
    explicit SceneReference(std::string sceneName) : _sceneName(std::move(sceneName)) {}

    bool IsValid() const { return !_sceneName.empty(); }
    const std::string& SceneName() const { return _sceneName; }
    // Queued for the end of the frame.
    void Load(LoadSceneMode mode = LoadSceneMode::Single) const;
    // A load over frames, with progress, done flag and completion event
    // (engine/core/AsyncOperation.h); null (logged) for a scene that is not
    // in the build list.
    std::shared_ptr<AsyncOperation> LoadAsync(LoadSceneMode mode = LoadSceneMode::Single) const;
    bool SetAsActiveScene() const;
    bool IsActiveScene() const;
    // A scene of that name is loaded or being loaded (built, waiting for its
    // activation).
    bool IsLoaded() const;

    bool operator==(const SceneReference& other) const { return _sceneName == other._sceneName; }
    size_t GetHashCode() const { return std::hash<std::string>()(_sceneName); }

private:
    std::string _sceneName;
};

}  // namespace qm

template <>
struct std::hash<qm::SceneReference> {
    size_t operator()(const qm::SceneReference& r) const noexcept { return r.GetHashCode(); }
};
