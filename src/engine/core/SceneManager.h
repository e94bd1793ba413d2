#pragma once
// Scenes at run time. LoadScene is carried out at the end of the frame:
// the new scene is built first (its objects do not wake yet); a build that
// fails is discarded and logged, and the open scenes stay as they were. Then,
// for a Single load, every object that is not persistent is destroyed and its
// scene unloaded (sceneUnloaded after its objects are gone), the new scene
// becomes active (activeSceneChanged), its objects run Awake and OnEnable,
// and sceneLoaded(scene, mode) is raised, all before any Start.
//
// Scene content comes from a registered loader (the asset layer), which
// knows the build list and builds a scene's objects by name.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Type.h"

namespace qm {

class AsyncOperation;

enum class LoadSceneMode { Single = 0, Additive = 1 };
QM_DECLARE_ENUM(LoadSceneMode)

struct SceneContentLoader {
    // Scene names of the build list, in build-index order.
    std::function<std::vector<std::string>()> buildList;
    // Creates the scene's root objects (GameObject::Create puts them into the
    // scene being built). Throwing discards the scene.
    std::function<void(const std::string& name, Scene scene)> build;
};

class SceneManager {
public:
    static constexpr const char* PERSISTENT_SCENE_NAME = "DontDestroyOnLoad";

    static void SetContentLoader(SceneContentLoader loader);

    // Loaded scenes, not counting the persistent one.
    static int32_t sceneCount();
    static int32_t sceneCountInBuildSettings();
    static Scene GetSceneAt(int32_t index);
    static Scene GetSceneByName(const std::string& name);
    static Scene GetSceneByBuildIndex(int32_t buildIndex);
    static Scene GetActiveScene();
    // False (logged) for a scene that is not loaded.
    static bool SetActiveScene(Scene scene);
    // A new empty scene, loaded at once (tests and tools).
    static Scene CreateScene(const std::string& name);
    // The pseudo-scene that holds persistent objects.
    static Scene PersistentScene();

    // Queued for the end of the frame. An unknown name or index is logged
    // and nothing is queued.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int32_t buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Starts a load that goes on over frames (engine/core/AsyncOperation.h).
    // An unknown name is logged and gives null.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Loads at once (start-up of the first scene). False when it failed.
    static bool LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys the scene's objects at the end of the frame; the last loaded
    // scene cannot be unloaded.
    static bool UnloadScene(Scene scene);

    static EngineEvent<Scene, LoadSceneMode> sceneLoaded;
    static EngineEvent<Scene> sceneUnloaded;
    static EngineEvent<Scene, Scene> activeSceneChanged;
};

}  // namespace qm
