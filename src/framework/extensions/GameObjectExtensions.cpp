/*
 * Collects, filters and changes the objects of a hierarchy and computes its combined bounds. The
 * descendant lists share one walk that differs only in the test applied, while the layer setters
 * recurse child by child. Bounds are gathered in a running box: the mode is split into renderer,
 * collider and trigger questions, and each accepted part is merged in. No state is kept between
 * calls, and the operations that depend on an authoring tool are empty or answer false.
 */
#include "framework/extensions/GameObjectExtensions.h"

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "framework/extensions/ColliderExtensions.h"
#include "framework/extensions/MiscExtensions.h"
#include "framework/math/MiscExtensions.h"
#include "framework/runtime/Runtime.h"

namespace qm {

QM_REGISTER_ENUM(GetBoundsMode) {
    e.Name("GetBoundsMode")
        .Values(QM_ENUMERATORS(GetBoundsMode, RenderersOnly, CollidersOnly, TriggersOnly, CollidersAndTriggers,
                               CollidersAndRenderers, RenderersAndTriggers, CollidersTriggerAndRenderers));
}

QM_REGISTER_ENUM(GameObjectLabelIcon) {
    e.Name("GameObjectLabelIcon");
    const char* names[] = {"Gray", "Blue", "Teal", "Green", "Yellow", "Orange", "Red", "Purple"};
    // The position in the list becomes the enum value, so the names must stay in the order of the
    // enum declaration.
    for (int i = 0; i < 8; ++i) e.Value(names[i], static_cast<GameObjectLabelIcon>(i));
}

QM_REGISTER_ENUM(GameObjectShapeIcon) {
    e.Name("GameObjectShapeIcon");
    const char* colours[] = {"Gray", "Blue", "Teal", "Green", "Yellow", "Orange", "Red", "Purple"};
    // Eight circles come first, then eight diamonds in the same colour order. For i = 10 the name
    // is "Diamond" plus colours[2], giving DiamondTeal, which is value 10 in the enum.
    for (int i = 0; i < 16; ++i)
        e.Value(std::string(i < 8 ? "Circle" : "Diamond") + colours[i % 8], static_cast<GameObjectShapeIcon>(i));
}

namespace {

// The layer is reduced to 0..31 before shifting, because a shift by 32 or more is undefined; layer
// 33 therefore tests bit 1. The unsigned 1 keeps the shift for layer 31 well defined.
bool OnLayers(const GameObject* g, int32_t mask) { return (mask & (1u << (static_cast<uint32_t>(g->layer()) & 31u))) != 0; }

// Starts from each direct child rather than from obj, since a search from obj would also return
// obj itself and includeSelf could not leave it out. Each Transform stands for one object, so the
// search yields every object of a subtree once.
template <class Test>
std::vector<GameObject*> Walk(const GameObject* obj, bool includeSelf, Test test) {
    std::vector<GameObject*> out;
    if (includeSelf && test(obj)) out.push_back(const_cast<GameObject*>(obj));
    const Transform* t = obj->transform();
    for (int i = 0; i < t->childCount(); ++i)
        for (Transform* d : t->GetChild(i)->gameObject()->GetComponentsInChildren<Transform>(true))
            if (test(d->gameObject())) out.push_back(d->gameObject());
    return out;
}

// Only the size decides, not the centre. A flat box with extents (1, 0, 1) is not empty and still
// counts.
bool IsEmpty(const Bounds& b) { return b.extents == Vector3::zero; }

// The first box replaces the empty start value instead of being added to it. Otherwise a part
// spanning 9 to 11 on an axis, merged into a zero-size box at 0, would give 0 to 11.
void Merge(Bounds& running, const Bounds& next) {
    if (IsEmpty(running))
        running = next;
    else
        running.Encapsulate(next);
}

// The mode values are plain numbers, not bit flags, so each of these three predicates lists its
// modes. CollidersTriggerAndRenderers satisfies all three and an unknown value none, which leaves
// the bounds empty. A new mode has to be added to each predicate it should satisfy.
bool CountsRenderers(GetBoundsMode m) {
    return m == GetBoundsMode::RenderersOnly || m == GetBoundsMode::CollidersAndRenderers ||
           m == GetBoundsMode::RenderersAndTriggers || m == GetBoundsMode::CollidersTriggerAndRenderers;
}
bool CountsColliders(GetBoundsMode m) {
    return m == GetBoundsMode::CollidersOnly || m == GetBoundsMode::CollidersAndTriggers ||
           m == GetBoundsMode::CollidersAndRenderers || m == GetBoundsMode::CollidersTriggerAndRenderers;
}
bool CountsTriggers(GetBoundsMode m) {
    return m == GetBoundsMode::TriggersOnly || m == GetBoundsMode::CollidersAndTriggers ||
           m == GetBoundsMode::RenderersAndTriggers || m == GetBoundsMode::CollidersTriggerAndRenderers;
}

// Renderers of the object and its active descendants; on a stored template
// asset nothing is active in a hierarchy, so its enabled renderers count.
void MergeRenderers(const GameObject* obj, Bounds& running) {
    const bool isTemplate = GameObjectExtensions::IsPrefabAsset(obj);
    for (Renderer* r : obj->GetComponentsInChildren<Renderer>()) {
        if (!r->enabled() || !(r->gameObject()->activeInHierarchy() || isTemplate)) continue;
        const Bounds b = r->bounds();
        // Merging a zero-size box into a filled one would stretch the result to that box's centre.
        // It is dropped silently here, whereas GetBounds logs the same case for a collider.
        if (IsEmpty(b)) continue;
        Merge(running, b);
    }
}

}  // namespace

// Defined out of line so that the Require templates in the header need only its declaration. The
// exception names "obj" even when the null was a component or an element of a range.
void GameObjectExtensions::ThrowNull() { throw ArgumentNullException("obj", "The object is null or destroyed."); }

std::vector<GameObject*> GameObjectExtensions::GetChildObjects(const GameObject* obj, bool includeThisGameObject) {
    return Walk(Require(obj), includeThisGameObject, [](const GameObject*) { return true; });
}

std::vector<GameObject*> GameObjectExtensions::GetChildObjectsOnLayer(const GameObject* obj, int32_t layer,
                                                                      bool includeThisGameObject) {
    return Walk(Require(obj), includeThisGameObject, [layer](const GameObject* g) { return g->layer() == layer; });
}

std::vector<GameObject*> GameObjectExtensions::GetChildObjectsOnLayers(const GameObject* obj, LayerMask layerMask,
                                                                       bool includeThisGameObject) {
    return Walk(Require(obj), includeThisGameObject,
                [mask = layerMask.value](const GameObject* g) { return OnLayers(g, mask); });
}

bool GameObjectExtensions::HasChildOnLayer(const GameObject* obj, int32_t layer, bool searchChildrenOnly) {
    // The object itself matches even when it is inactive; the active-only restriction applies to
    // the search below.
    if (!searchChildrenOnly && Require(obj)->layer() == layer) return true;
    for (Transform* t : GetComponentsInChildrenOnly<Transform>(obj, false))
        if (t->gameObject()->layer() == layer) return true;
    return false;
}

std::string GameObjectExtensions::GetLayerName(const GameObject* obj) { return LayerMask::LayerToName(Require(obj)->layer()); }

void GameObjectExtensions::SetLayerRecursively(GameObject* obj, int32_t layer) {
    // Only the assignment is skipped when the layer already matches. The recursion still goes on,
    // because descendants may be on other layers.
    if (Require(obj)->layer() != layer) obj->SetLayer(layer);
    const Transform* t = obj->transform();
    for (int i = 0; i < t->childCount(); ++i) SetLayerRecursively(t->GetChild(i)->gameObject(), layer);
}

void GameObjectExtensions::ChangeLayerRecursively(GameObject* obj, LayerMask fromLayers, int32_t toLayer) {
    // An object outside fromLayers keeps its layer but its children are still visited. With
    // fromLayers holding layers 1 and 2 and toLayer 5, a parent on 3 stays there while its child
    // on 2 moves to 5.
    if (Require(obj)->layer() != toLayer && OnLayers(obj, fromLayers.value)) obj->SetLayer(toLayer);
    const Transform* t = obj->transform();
    for (int i = 0; i < t->childCount(); ++i) ChangeLayerRecursively(t->GetChild(i)->gameObject(), fromLayers, toLayer);
}

bool GameObjectExtensions::IsInLayerMask(const GameObject* obj, LayerMask mask) { return OnLayers(Require(obj), mask.value); }

void GameObjectExtensions::SetChildrenActive(const GameObject* obj, bool active) {
    const Transform* t = Require(obj)->transform();
    for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(active);
}

bool GameObjectExtensions::SceneExists(const GameObject* obj) {
    const Scene scene = Require(obj)->scene();
    // All three conditions are needed: a scene can be valid but not loaded, and during shutdown
    // the answer is false even for a loaded one.
    return scene.IsValid() && scene.isLoaded() && !Runtime::IsShuttingDown();
}

bool GameObjectExtensions::IsPrefabAsset(const GameObject* obj) { return !Require(obj)->scene().IsValid(); }

bool GameObjectExtensions::IsPrefabInstanceInScene(const GameObject* obj) {
    Debug::LogError("There is no concept of a prefab instance in a build!");
    return Require(obj)->scene().IsValid();
}

// The argument is not examined in these two queries, so a null object gives false rather than an
// exception.
bool GameObjectExtensions::IsInPrefabStage(const GameObject*) { return false; }
bool GameObjectExtensions::IsSelectedInHierarchy(const GameObject*, bool, bool) { return false; }

void GameObjectExtensions::ClearIcon(GameObject*) {}
void GameObjectExtensions::SetIcon(GameObject*, GameObjectLabelIcon) {}
void GameObjectExtensions::SetIcon(GameObject*, GameObjectShapeIcon) {}
void GameObjectExtensions::SetIcon(GameObject*, std::string_view) {}
void GameObjectExtensions::SetIcon(GameObject*, Object*) {}
void GameObjectExtensions::ReorderComponents(GameObject*) {}
void GameObjectExtensions::ReorderComponents(GameObject*, const ComponentComparison&) {}
void GameObjectExtensions::ReorderComponents(GameObject*, const std::vector<const Type*>&) {}
void GameObjectExtensions::ReorderComponents(GameObject*, const std::vector<const Type*>&, const ComponentComparison&) {}

Bounds GameObjectExtensions::GetBounds(const GameObject* obj, GetBoundsMode mode) {
    Bounds running;
    if (CountsRenderers(mode)) MergeRenderers(Require(obj), running);
    const bool colliders = CountsColliders(mode), triggers = CountsTriggers(mode);
    if (colliders || triggers) {
        for (Collider* c : Require(obj)->GetComponentsInChildren<Collider>()) {
            // A collider is judged by its own active flag, while the renderer pass asks for
            // activity in the whole hierarchy.
            if (!c->enabled() || !c->gameObject()->activeSelf()) continue;
            // Triggers and solid colliders are switched independently. Under TriggersOnly a solid
            // collider meets !colliders and is skipped, while a trigger goes on to be measured.
            if (c->isTrigger() ? !triggers : !colliders) continue;
            const Bounds b = ColliderExtensions::CalculateBounds(c);
            if (IsEmpty(b)) {
                // The path is logged along with the name, since several colliders in a hierarchy
                // may share a name. The loop then goes on, so one bad collider does not cost the
                // bounds of the others.
                Debug::LogError("Collider has invalid bounds: " + c->name() + "\n" + MiscExtensions::GetPath(c), c);
                continue;
            }
            Merge(running, b);
        }
    }
    return running;
}

BoundingSphere GameObjectExtensions::GetBoundingSphere(const GameObject* obj, GetBoundsMode mode) {
    // Built from the combined box, so the same mode rules and skipped parts apply to the sphere.
    return MiscExtensions::GetBoundingSphere(GetBounds(obj, mode));
}

}  // namespace qm
