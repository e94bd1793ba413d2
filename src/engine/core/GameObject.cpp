/*
 * Creates game objects, keeps their active state and answers searches for components and objects.
 * Creation and refreshes go through the ObjectModel singleton, where scene handle 0 stands for a
 * template. Hierarchy searches by Type put their state in a TypedSearch and pass it as a void
 * pointer to VisitDown or VisitUp, which walk the transforms and call CollectTyped on the objects
 * they do not skip until it returns false. Only an object's own flag is stored; activity in the
 * hierarchy is worked out from the parents whenever it is asked for.
 */
#include "engine/core/GameObject.h"

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/core/ObjectModel.h"

namespace qm {

QM_REGISTER_ENUM(HideFlags) {
    e.Name("HideFlags")
        .Values(QM_ENUMERATORS(HideFlags, None, HideInHierarchy, HideInInspector, DontSaveInEditor, NotEditable,
                               DontSaveInBuild, DontUnloadUnusedAsset, DontSave, HideAndDontSave));
}

QM_REGISTER(Object) { t.Name("Object"); }
QM_REGISTER(GameObject) { t.Name("GameObject"); }
QM_REGISTER(Component) { t.Name("Component"); }
// The private flag is registered as a serialized field, so a field-by-field copy carries it over
// without passing through SetEnabled.
QM_REGISTER(Behaviour) { t.Name("Behaviour").PrivateField<&Behaviour::_enabled>("enabled", SerializeField{}); }

GameObject* GameObject::Create(std::string name) {
    ObjectModel& m = ObjectModel::Get();
    return m.NewGameObject(std::move(name), m.TargetScene());
}

GameObject* GameObject::Create(std::string name, Scene scene) {
    ObjectModel& m = ObjectModel::Get();
    // Handle 0 is refused first because it would make a template; for other handles a missing root
    // list means the scene is not loaded.
    if (scene.handle == 0 || !m.RootList(scene.handle)) throw ArgumentException("The scene is not loaded.", "scene");
    return m.NewGameObject(std::move(name), scene.handle);
}

GameObject* GameObject::CreateTemplate(std::string name) { return ObjectModel::Get().NewGameObject(std::move(name), 0); }

void GameObject::SetLayer(int32_t layer) {
    if (layer < 0 || layer > 31)
        throw ArgumentOutOfRangeException("layer", "A game object can only be in one layer. The layer needs to be in the range [0...31]");
    _layer = layer;
}

bool GameObject::activeInHierarchy() const {
    if (_scene == 0) return false;
    // One inactive object anywhere up the chain decides the answer: with A > B > C and only A
    // switched off, C is inactive although its own flag is still true.
    for (const Transform* t = _transform; t; t = t->parent())
        if (!t->gameObject()->_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    _activeSelf = value;
    // The new flag is kept even on an object that is ending, but no refresh is started for it.
    if (!IsAlive() || IsBeingDestroyed()) return;
    ObjectModel::Get().Refresh(this);
}

Component* GameObject::AddComponent(const Type& type) {
    if (!Component::StaticType().IsAssignableFrom(type))
        throw ArgumentException("'" + type.FullName() + "' is not a component type", "type");
    // Abstract types skip CreateObject and end in the same exception as a type for which it
    // returns null.
    Object* created = type.IsAbstract() ? nullptr : type.CreateObject();
    if (!created) throw ArgumentException("Cannot add a component of type '" + type.FullName() + "'", "type");
    auto* c = dynamic_cast<Component*>(created);
    return AddComponentOfType(this, c);
}

Component* GameObject::AddComponentByName(std::string_view fullName) {
    const Type* type = TypeRegistry::FindByFullName(fullName);
    if (!type) throw ArgumentException("Unknown component type '" + std::string(fullName) + "'", "fullName");
    return AddComponent(*type);
}

Component* GameObject::GetComponent(const Type& type) const {
    for (Component* c : _components)
        if (type.IsAssignableFrom(c->GetType())) return c;
    return nullptr;
}

std::vector<Component*> GameObject::GetComponents(const Type& type) const {
    std::vector<Component*> out;
    for (Component* c : _components)
        if (type.IsAssignableFrom(c->GetType())) out.push_back(c);
    return out;
}

namespace {
struct TypedSearch {
    const Type* type;
    std::vector<Component*> found;
    bool firstOnly;
};
bool CollectTyped(const GameObject* g, void* ctx) {
    auto* s = static_cast<TypedSearch*>(ctx);
    for (Component* c : g->components())
        if (s->type->IsAssignableFrom(c->GetType())) {
            s->found.push_back(c);
            // False ends the whole walk, not just this object's loop, so a first-only search holds
            // at most one entry.
            if (s->firstOnly) return false;
        }
    return true;
}
}  // namespace

Component* GameObject::GetComponentInChildren(const Type& type, bool includeInactive) const {
    TypedSearch s{&type, {}, true};
    VisitDown(includeInactive, &CollectTyped, &s);
    return s.found.empty() ? nullptr : s.found.front();
}

std::vector<Component*> GameObject::GetComponentsInChildren(const Type& type, bool includeInactive) const {
    TypedSearch s{&type, {}, false};
    VisitDown(includeInactive, &CollectTyped, &s);
    return s.found;
}

Component* GameObject::GetComponentInParent(const Type& type, bool includeInactive) const {
    TypedSearch s{&type, {}, true};
    VisitUp(includeInactive, &CollectTyped, &s);
    return s.found.empty() ? nullptr : s.found.front();
}

std::vector<Component*> GameObject::GetComponentsInParent(const Type& type, bool includeInactive) const {
    TypedSearch s{&type, {}, false};
    VisitUp(includeInactive, &CollectTyped, &s);
    return s.found;
}

bool GameObject::VisitDownFrom(bool includeInactive, Visitor visit, void* context) const {
    // An inactive object is left out with its whole subtree, as nothing below it can be active.
    // The result is still true, so the walk goes on with its siblings.
    if (!includeInactive && !activeInHierarchy()) return true;
    if (!visit(this, context)) return false;
    // A false from any depth is handed up level by level, which also cuts off the remaining
    // siblings.
    for (int i = 0; i < _transform->childCount(); ++i)
        if (!_transform->GetChild(i)->gameObject()->VisitDownFrom(includeInactive, visit, context)) return false;
    return true;
}

void GameObject::VisitDown(bool includeInactive, Visitor visit, void* context) const {
    // Templates are never active; their own lookups still see everything.
    VisitDownFrom(includeInactive || IsTemplate(), visit, context);
}

void GameObject::VisitUp(bool includeInactive, Visitor visit, void* context) const {
    bool all = includeInactive || IsTemplate();
    for (const Transform* t = _transform; t; t = t->parent()) {
        const GameObject* g = t->gameObject();
        // Skips instead of stopping: an object that is switched off itself can still have active
        // ancestors, and those must be visited.
        if (!all && !g->activeInHierarchy()) continue;
        if (!visit(g, context)) return;
    }
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* g : ObjectModel::Get().AllSceneObjects(false))
        if (g->_tag == tag) return g;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* g : ObjectModel::Get().AllSceneObjects(false))
        if (g->_tag == tag) out.push_back(g);
    return out;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    if (!nameOrPath.empty() && nameOrPath.front() == '/') nameOrPath.remove_prefix(1);  // "/Root/Child"
    auto slash = nameOrPath.find('/');
    for (GameObject* g : ObjectModel::Get().AllSceneObjects(false)) {
        if (slash == std::string_view::npos) {
            if (g->name() == nameOrPath) return g;
        } else if (!g->_transform->parent() && g->name() == nameOrPath.substr(0, slash)) {
            // For "Root/Child/Leaf" slash is 4: "Root" has matched an object without a parent, and
            // "Child/Leaf" is looked up from its transform. If that gives nothing active, the loop
            // goes on, so another root of the same name can still match.
            Transform* t = g->_transform->Find(nameOrPath.substr(slash + 1));
            // The root came from the list of active objects, but the descendant did not, so its
            // activity is checked separately.
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
    }
    return nullptr;
}

// ---- Component and Behaviour -------------------------------------------------

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }
// Needs a component that is attached to an object; unlike transform(), this does not test for
// null.
const std::string& Component::tag() const { return _gameObject->tag(); }
bool Component::CompareTag(std::string_view tag) const { return _gameObject->CompareTag(tag); }

void Behaviour::SetEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    ObjectModel& m = ObjectModel::Get();
    // While the model is suspended, as during InstantiateObject, only the flag changes; that
    // function refreshes the whole copy afterwards.
    if (!IsAlive() || !gameObject() || m.Suspended()) return;
    m.RefreshComponent(this, gameObject()->activeInHierarchy());
}

// The order matters: gameObject() is tested before it is dereferenced, so an unattached behaviour
// gives false.
bool Behaviour::isActiveAndEnabled() const { return _enabled && gameObject() && gameObject()->activeInHierarchy() && isEnabledInWorld(); }

}  // namespace qm
