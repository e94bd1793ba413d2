#pragma once
// Helpers on scene objects: descendant walks (optionally by layer), component
// lookups restricted to children, immediate children or ancestors, get-or-add,
// recursive layer changes, group activation, template probes and the combined
// world bounds of an object's colliders and renderers. Returned lists are new
// and owned by the caller. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/physics/LayerMask.h"
#include "engine/reflect/Type.h"

namespace qm {

class Object;

// Which parts of a hierarchy count for its bounds. Other values count nothing.
enum class GetBoundsMode : int32_t {
    RenderersOnly = 0,
    CollidersOnly = 1,
    TriggersOnly = 2,
    CollidersAndTriggers = 3,
    CollidersAndRenderers = 4,
    RenderersAndTriggers = 5,
    CollidersTriggerAndRenderers = 6,
};
QM_DECLARE_ENUM(GetBoundsMode)

// Used only by the SetIcon forms, which do nothing in a built program.
enum class GameObjectLabelIcon : int32_t { Gray = 0, Blue, Teal, Green, Yellow, Orange, Red, Purple };
QM_DECLARE_ENUM(GameObjectLabelIcon)
enum class GameObjectShapeIcon : int32_t {
    CircleGray = 0, CircleBlue, CircleTeal, CircleGreen, CircleYellow, CircleOrange, CircleRed, CirclePurple,
    DiamondGray, DiamondBlue, DiamondTeal, DiamondGreen, DiamondYellow, DiamondOrange, DiamondRed, DiamondPurple,
};
QM_DECLARE_ENUM(GameObjectShapeIcon)

class GameObjectExtensions {
public:
    // The object itself when asked, then each direct child's subtree in
    // child order (depth first, inactive objects included).
    static std::vector<GameObject*> GetChildObjects(const GameObject* obj, bool includeThisGameObject = false);
    static std::vector<GameObject*> GetChildObjectsOnLayer(const GameObject* obj, int32_t layer,
                                                           bool includeThisGameObject = false);
    // Layers are taken mod 32 against the mask.
    static std::vector<GameObject*> GetChildObjectsOnLayers(const GameObject* obj, LayerMask layerMask,
                                                            bool includeThisGameObject = false);
    // Descendants are searched among active ones only.
    static bool HasChildOnLayer(const GameObject* obj, int32_t layer, bool searchChildrenOnly = false);
    static std::string GetLayerName(const GameObject* obj);
    // Inactive descendants too; objects already on the layer are left alone.
    static void SetLayerRecursively(GameObject* obj, int32_t layer);
    static void ChangeLayerRecursively(GameObject* obj, LayerMask fromLayers, int32_t toLayer);
    static bool IsInLayerMask(const GameObject* obj, LayerMask mask);

    // Each object's own active flag, in order. A null element throws
    // ArgumentNullException; the elements before it are already changed.
    template <class Range>
    static void SetActive(const Range& objects, bool active) {
        for (GameObject* g : objects) Require(g)->SetActive(active);
    }
    static void SetActive(std::initializer_list<GameObject*> objects, bool active) {
        for (GameObject* g : objects) Require(g)->SetActive(active);
    }
    template <class Range>
    static void SetGameObjectsActive(const Range& components, bool active) {
        for (const auto& c : components) Require(c)->gameObject()->SetActive(active);
    }
    template <class Range>
    static void SetEnabled(const Range& behaviours, bool enabled) {
        for (const auto& b : behaviours) Require(b)->SetEnabled(enabled);
    }
    // Direct children only.
    static void SetChildrenActive(const GameObject* obj, bool active);

    // A valid, loaded scene while the application is not shutting down.
    static bool SceneExists(const GameObject* obj);
    // True for a stored template asset (no valid scene).
    static bool IsPrefabAsset(const GameObject* obj);
    static bool IsPrefab(const GameObject* obj) { return IsPrefabAsset(obj); }
    // Logs that a build has no prefab instances, then answers whether the
    // object is in a scene.
    static bool IsPrefabInstanceInScene(const GameObject* obj);
    static bool IsInPrefabStage(const GameObject* obj);
    static bool IsSelectedInHierarchy(const GameObject* obj, bool includeChildren = false, bool includeParents = false);

    // Authoring-tool operations: nothing to do in a built program.
    static void ClearIcon(GameObject* obj);
    static void SetIcon(GameObject* obj, GameObjectLabelIcon icon);
    static void SetIcon(GameObject* obj, GameObjectShapeIcon icon);
    static void SetIcon(GameObject* obj, std::string_view iconName);
    static void SetIcon(GameObject* obj, Object* iconTexture);
    using ComponentComparison = std::function<int(const Component*, const Component*)>;
    static void ReorderComponents(GameObject* obj);
    static void ReorderComponents(GameObject* obj, const ComponentComparison& comparison);
    static void ReorderComponents(GameObject* obj, const std::vector<const Type*>& order);
    static void ReorderComponents(GameObject* obj, const std::vector<const Type*>& order,
                                  const ComponentComparison& fallback);

    // The object's live component of kind T, or a new one.
    template <class T>
    static T* GetOrAddComponent(GameObject* obj) {
        for (Component* c : Require(obj)->components())
            if (auto t = dynamic_cast<T*>(c); t && c->IsAlive() && !c->IsBeingDestroyed()) return t;
        return obj->AddComponent<T>();
    }
    template <class T>
    static bool HasComponent(const GameObject* obj) { return Require(obj)->GetComponent<T>() != nullptr; }
    template <class T>
    static bool HasComponent(const Component* component) { return HasComponent<T>(Require(component)->gameObject()); }

    template <class T>
    static T* GetComponent(const GameObject* obj, const std::function<bool(T*)>& predicate) {
        for (T* c : Require(obj)->GetComponents<T>())
            if (predicate(c)) return c;
        return nullptr;
    }
    // A single result despite the name: the first accepted T of the object
    // and its descendants.
    template <class T>
    static T* GetComponentsInChildren(const GameObject* obj, const std::function<bool(T*)>& predicate,
                                      bool includeInactive = false) {
        for (T* c : Require(obj)->GetComponentsInChildren<T>(includeInactive))
            if (predicate(c)) return c;
        return nullptr;
    }
    template <class T>
    static std::vector<T*> GetComponentsWhere(const GameObject* gameObject, const std::function<bool(T*)>& filter) {
        return Where(Require(gameObject)->GetComponents<T>(), filter);
    }
    template <class T>
    static std::vector<T*> GetComponentsInChildrenWhere(const GameObject* obj, const std::function<bool(T*)>& filter,
                                                        bool includeInactive = false) {
        return Where(Require(obj)->GetComponentsInChildren<T>(includeInactive), filter);
    }
    template <class T>
    static std::vector<T*> GetComponentsInParentWhere(const GameObject* obj, const std::function<bool(T*)>& filter,
                                                      bool includeInactive = false) {
        return Where(Require(obj)->GetComponentsInParent<T>(includeInactive), filter);
    }

    // Every T of each direct child's subtree, in child order; the object's
    // own components are left out.
    template <class T>
    static std::vector<T*> GetComponentsInChildrenOnly(const GameObject* obj, bool includeInactive = false) {
        std::vector<T*> out;
        const Transform* t = Require(obj)->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            auto part = t->GetChild(i)->gameObject()->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
    template <class T>
    static T* GetComponentInChildrenOnly(const GameObject* obj, bool includeInactive = false) {
        const Transform* t = Require(obj)->transform();
        for (int i = 0; i < t->childCount(); ++i)
            if (T* c = t->GetChild(i)->gameObject()->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    // The first direct child carrying a T itself; grandchildren are not searched.
    template <class T>
    static T* GetComponentInImmediateChildren(const GameObject* obj, bool includeInactive = false) {
        const Transform* t = Require(obj)->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            GameObject* child = t->GetChild(i)->gameObject();
            if (!includeInactive && !child->activeInHierarchy()) continue;
            if (T* c = child->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    // From the parent upwards; without includeInactive the walk stops at the
    // first ancestor that is not active in the hierarchy.
    template <class T>
    static T* GetComponentInParentOnly(const GameObject* obj, bool includeInactive = false) {
        for (Transform* p = Require(obj)->transform()->parent(); p; p = p->parent()) {
            if (!includeInactive && !p->gameObject()->activeInHierarchy()) return nullptr;
            if (T* c = p->gameObject()->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <class T>
    static std::vector<T*> GetComponentsInParentOnly(const GameObject* obj, bool includeInactive = false) {
        Transform* p = Require(obj)->transform()->parent();
        if (!p || (!includeInactive && !p->gameObject()->activeInHierarchy())) return {};
        return p->gameObject()->GetComponentsInParent<T>(includeInactive);
    }

    // World bounds of the counted renderers and colliders; the empty bounds
    // when nothing counts. A collider with empty bounds is logged and skipped.
    static Bounds GetBounds(const GameObject* obj, GetBoundsMode mode = GetBoundsMode::CollidersAndRenderers);
    static BoundingSphere GetBoundingSphere(const GameObject* obj,
                                            GetBoundsMode mode = GetBoundsMode::CollidersAndRenderers);

private:
    template <class P>
    static P Require(P p) {
        if (!p) ThrowNull();
        return p;
    }
    template <class P>
    static P* Require(const Ref<P>& p) { return Require(p.Get()); }
    [[noreturn]] static void ThrowNull();
    template <class T>
    static std::vector<T*> Where(std::vector<T*> all, const std::function<bool(T*)>& filter) {
        std::vector<T*> out;
        for (T* c : all)
            if (filter(c)) out.push_back(c);
        return out;
    }
};

}  // namespace qm
