/*
 * Answers the static scene API and the Scene handle's queries from the ObjectModel, which holds
 * the scene list, the loader and the queues. A handle is just a number looked up again on each
 * query, so one whose scene cannot be found gives an empty answer instead of a dangling pointer.
 * Load and unload requests are checked here and then queued; LoadSceneNow goes straight to
 * PerformLoad.
 */
#include "engine/core/SceneManager.h"

#include "engine/base/Exceptions.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/ObjectModel.h"

namespace qm {

EngineEvent<Scene, LoadSceneMode> SceneManager::sceneLoaded;
EngineEvent<Scene> SceneManager::sceneUnloaded;
EngineEvent<Scene, Scene> SceneManager::activeSceneChanged;

QM_REGISTER_ENUM(LoadSceneMode) {
    e.Name("LoadSceneMode").Values(QM_ENUMERATORS(LoadSceneMode, Single, Additive));
}

namespace {
// name() returns a reference, so the invalid case needs a string that outlives the call.
const std::string EMPTY;
SceneData* Data(int32_t handle) { return ObjectModel::Get().FindScene(handle); }

// Checked when the load is requested, so a bad name is logged at the call that made it and never
// enters a queue.
bool InBuildList(const std::string& name) {
    if (ObjectModel::Get().BuildIndexOf(name) >= 0) return true;
    Debug::LogError("Cannot load scene '" + name + "': it is not in the build list");
    return false;
}
}  // namespace

bool Scene::IsValid() const { return Data(handle) != nullptr; }
const std::string& Scene::name() const {
    const SceneData* s = ObjectModel::Get().FindAnyScene(handle);
    return s ? s->name : EMPTY;
}
int32_t Scene::buildIndex() const {
    const SceneData* s = ObjectModel::Get().FindAnyScene(handle);
    return s ? s->buildIndex : -1;
}
bool Scene::isLoaded() const {
    SceneData* s = Data(handle);
    return s && s->loaded;
}
int32_t Scene::rootCount() const {
    auto roots = ObjectModel::Get().RootList(handle);
    return roots ? static_cast<int32_t>(roots->size()) : 0;
}
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    // Returns a copy, so the caller may destroy or reparent roots while walking it. A scene
    // without a root list gives an empty vector.
    auto roots = ObjectModel::Get().RootList(handle);
    return roots ? *roots : std::vector<GameObject*>{};
}

void SceneManager::SetContentLoader(SceneContentLoader loader) { ObjectModel::Get().loader = std::move(loader); }

int32_t SceneManager::sceneCount() {
    int32_t n = 0;
    for (auto& s : ObjectModel::Get().scenes)
        if (s->loaded) ++n;
    return n;
}

int32_t SceneManager::sceneCountInBuildSettings() {
    auto& loader = ObjectModel::Get().loader;
    return loader.buildList ? static_cast<int32_t>(loader.buildList().size()) : 0;
}

Scene SceneManager::GetSceneAt(int32_t index) {
    int32_t n = 0;
    // The index counts loaded scenes, since n moves on only past those: with loaded, loading,
    // loaded, index 1 gives the third entry. A negative or too large index falls through to the
    // throw.
    for (auto& s : ObjectModel::Get().scenes)
        if (s->loaded && n++ == index) return Scene{s->handle};
    throw ArgumentException("Index out of range: " + std::to_string(index), "index");
}

// Does not ask for loaded, unlike GetSceneAt, so a scene still loading can be returned. The first
// match in list order wins.
Scene SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : ObjectModel::Get().scenes)
        if (s->name == name) return Scene{s->handle};
    return {};
}

Scene SceneManager::GetSceneByBuildIndex(int32_t buildIndex) {
    // Scenes made by CreateScene carry -1, so a negative index must match nothing.
    for (auto& s : ObjectModel::Get().scenes)
        if (buildIndex >= 0 && s->buildIndex == buildIndex) return Scene{s->handle};
    return {};
}

Scene SceneManager::GetActiveScene() { return Scene{ObjectModel::Get().activeScene}; }

bool SceneManager::SetActiveScene(Scene scene) {
    ObjectModel& m = ObjectModel::Get();
    SceneData* s = m.FindScene(scene.handle);
    if (!s || !s->loaded || s == m.persistent.get()) {
        Debug::LogError("Cannot make scene '" + scene.name() + "' active: it is not loaded");
        return false;
    }
    m.SetActiveSceneHandle(scene.handle);
    return true;
}

Scene SceneManager::CreateScene(const std::string& name) {
    ObjectModel& m = ObjectModel::Get();
    if (GetSceneByName(name).IsValid()) throw ArgumentException("A scene named '" + name + "' already exists", "name");
    SceneData& s = m.CreateSceneData(name, -1);
    s.loaded = true;
    return Scene{s.handle};
}

Scene SceneManager::PersistentScene() { return Scene{ObjectModel::Get().persistent->handle}; }

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    // The last value is the handle of a scene to unload; 0, no scene, goes with a load.
    if (InBuildList(name)) ObjectModel::Get().sceneQueue.push_back({name, mode, 0});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (!InBuildList(name)) return nullptr;
    auto operation = std::make_shared<AsyncOperation>();
    ObjectModel::Get().asyncLoads.push_back({name, mode, operation});
    return operation;
}

void SceneManager::LoadScene(int32_t buildIndex, LoadSceneMode mode) {
    ObjectModel& m = ObjectModel::Get();
    // Fetched once, so the range check and the name come from the same list. Without a loader it
    // is empty and every index is refused; with 3 scenes, 2 is the last one accepted.
    std::vector<std::string> list = m.loader.buildList ? m.loader.buildList() : std::vector<std::string>{};
    if (buildIndex < 0 || buildIndex >= static_cast<int32_t>(list.size())) {
        Debug::LogError("Cannot load scene " + std::to_string(buildIndex) + ": the build list has " +
                        std::to_string(list.size()) + " scenes");
        return;
    }
    m.sceneQueue.push_back({list[static_cast<size_t>(buildIndex)], mode, 0});
}

bool SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) { return ObjectModel::Get().PerformLoad(name, mode); }

bool SceneManager::UnloadScene(Scene scene) {
    ObjectModel& m = ObjectModel::Get();
    SceneData* s = m.FindScene(scene.handle);
    // The null test must come first, as the later ones read s. The scene itself is in the count,
    // so 1 means nothing else would stay open.
    if (!s || !s->loaded || s == m.persistent.get() || sceneCount() <= 1) {
        Debug::LogError("Cannot unload scene '" + scene.name() + "': it is not loaded or it is the last loaded scene");
        return false;
    }
    m.sceneQueue.push_back({s->name, LoadSceneMode::Additive, scene.handle});
    return true;
}

}  // namespace qm
