/*
 * Answers searches over the loaded scenes and ancestry questions between transforms, and lets a
 * scene reference act on the scene it names. The component and object searches all go through
 * FindComponents, which walks scenes, then roots, then children. The ancestry functions build on
 * one another by following parent links upwards, and take null transforms without failing. The
 * main camera is the one piece of state kept between calls.
 */
#include "framework/runtime/SceneUtils.h"

#include <algorithm>

namespace qm {

QM_REGISTER(SceneReference) { t.Name("SceneReference").PrivateField<&SceneReference::_sceneName>("_sceneName", SerializeField{}); }

Camera* SceneUtils::MainCamera() {
    if (!_mainCamera || !_mainCamera->isActiveAndEnabled()) {
        _mainCamera = Camera::main();
        // When this finds nothing either, the cache stays empty and the next call searches again.
        if (!_mainCamera) _mainCamera = Object::FindAnyObjectByType<Camera>();
    }
    return _mainCamera.Get();
}

std::vector<Component*> SceneUtils::FindComponents(const Type& type, bool includeInactive) {
    std::vector<Component*> out;
    std::unordered_set<Component*> seen;
    for (int32_t i = 0; i < SceneManager::sceneCount(); ++i) {
        Scene scene = SceneManager::GetSceneAt(i);
        if (!scene.isLoaded()) continue;
        for (GameObject* root : scene.GetRootGameObjects()) {
            // Nothing below an inactive root is active in the hierarchy, so the whole tree can be
            // passed over.
            if (!includeInactive && !root->activeInHierarchy()) continue;
            for (Component* c : root->GetComponentsInChildren(type, includeInactive))
                if (seen.insert(c).second) out.push_back(c);
        }
    }
    return out;
}

std::vector<GameObject*> SceneUtils::FindGameObjectsWithType(const Type& type, bool includeInactive) {
    std::vector<GameObject*> out;
    std::unordered_set<GameObject*> seen;
    // An object with two matching components comes up twice here but is listed once.
    for (Component* c : FindComponents(type, includeInactive))
        if (seen.insert(c->gameObject()).second) out.push_back(c->gameObject());
    return out;
}

std::vector<Component*> SceneUtils::FindComponentsWithInterface(const Type& interfaceType, bool includeInactive) {
    return FindComponents(interfaceType, includeInactive);
}

bool SceneUtils::IsAncestor(const Transform* parent, const Transform* child) {
    if (!parent || !child) return false;
    // Starting at the child's parent means a transform is not its own ancestor.
    for (const Transform* t = child->parent(); t; t = t->parent())
        if (t == parent) return true;
    return false;
}

// An empty list gives true; a null element gives false.
bool SceneUtils::IsCommonAncestor(const Transform* parent, const std::vector<Transform*>& transforms) {
    for (const Transform* t : transforms)
        if (t == parent || !IsAncestor(parent, t)) return false;
    return true;
}

Transform* SceneUtils::GetCommonAncestor(const std::vector<Transform*>& transforms) {
    if (transforms.empty() || !transforms[0]) return nullptr;
    // Climbing from the first element's parent makes the first match the nearest one. For a list
    // of A and its child B the answer is A's parent, not A, because an element of the list cannot
    // be the result.
    for (Transform* t = transforms[0]->parent(); t; t = t->parent())
        if (IsCommonAncestor(t, transforms)) return t;
    return nullptr;
}

int SceneUtils::GetChildDepth(const Transform* parent, const Transform* child) {
    int depth = 0;
    // For a child two levels below the parent, the child is tested at depth 0, its own parent at 1
    // and the match comes at 2. A null on either side ends in -1.
    for (const Transform* t = child; t; t = t->parent(), ++depth)
        if (t == parent) return depth;
    return -1;
}

void SceneReference::Load(LoadSceneMode mode) const { SceneManager::LoadScene(_sceneName, mode); }

std::shared_ptr<AsyncOperation> SceneReference::LoadAsync(LoadSceneMode mode) const {
    return SceneManager::LoadSceneAsync(_sceneName, mode);
}

bool SceneReference::SetAsActiveScene() const {
    if (!IsValid()) return false;
    Scene scene = SceneManager::GetSceneByName(_sceneName);
    // Stricter than IsLoaded: a scene still waiting for its activation is refused here.
    return scene.isLoaded() && SceneManager::SetActiveScene(scene);
}

bool SceneReference::IsActiveScene() const { return IsValid() && SceneManager::GetActiveScene().name() == _sceneName; }

bool SceneReference::IsLoaded() const { return IsValid() && SceneManager::GetSceneByName(_sceneName).IsValid(); }

}  // namespace qm
