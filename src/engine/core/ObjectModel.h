#pragma once
// Internal state of the object model: ownership, scenes, activation and
// destruction. Used by the core's own sources only.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ScriptableObject.h"

namespace qm {

struct SceneData {
    int32_t handle = 0;
    std::string name;
    int32_t buildIndex = -1;
    bool loaded = false;
    std::vector<GameObject*> roots;
};

class ObjectModel {
public:
    static ObjectModel& Get();

    // Ownership.
    void Adopt(Object* o);
    GameObject* NewGameObject(std::string name, int32_t scene);
    void AttachComponent(GameObject* go, Component* c);
    int32_t TargetScene() const { return buildingScene ? buildingScene : activeScene; }

    // Activation. Nothing wakes while suspended (scene builds, copying).
    void Refresh(GameObject* root);
    void RefreshComponent(Component* c, bool objectActive);
    bool Suspended() const { return suspended > 0; }
    void SetScene(GameObject* root, int32_t scene);

    // Destruction.
    void RequestDestroy(Object* o, float delay);
    void DestroyNow(Object* o);
    void ProcessDestroyQueue();
    void FlushGraveyard() { graveyard.clear(); }

    // Scenes.
    SceneData* FindScene(int32_t handle);
    // Also unloaded scenes, whose handles still tell their names.
    const SceneData* FindAnyScene(int32_t handle);
    SceneData& CreateSceneData(const std::string& name, int32_t buildIndex);
    std::vector<GameObject*>* RootList(int32_t scene);
    void RemoveRoot(GameObject* g);
    void SetActiveSceneHandle(int32_t handle);
    bool PerformLoad(const std::string& name, LoadSceneMode mode);
    void UnloadNow(int32_t handle, bool pickNewActive = true);
    void ProcessSceneQueue();
    int32_t BuildIndexOf(const std::string& name) const;

    // Walks every scene object of the loaded scenes and the persistent one.
    std::vector<GameObject*> AllSceneObjects(bool includeInactive) const;

    // Frame-loop lists.
    void QueueStart(MonoBehaviour* b);
    void AddRunning(MonoBehaviour* b);
    void RemoveRunning(MonoBehaviour* b);

    // Back to one empty scene; every object destroyed.
    void Reset();
    void DestroyEverything();

    std::unordered_map<int32_t, std::unique_ptr<Object>> owned;
    std::vector<std::unique_ptr<Object>> graveyard;
    std::vector<ScriptableObject*> assets;
    std::vector<std::unique_ptr<SceneData>> scenes;  // loaded and building, in load order
    std::unique_ptr<SceneData> persistent;
    std::vector<std::unique_ptr<SceneData>> retired;
    int32_t activeScene = 0;
    int32_t buildingScene = 0;
    int32_t nextSceneHandle = 1;
    int suspended = 0;
    uint64_t nextSequence = 0;

    struct PendingDestroy {
        std::shared_ptr<ObjectAnchor> anchor;
        double time;
    };
    std::vector<PendingDestroy> destroyQueue;
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
        int32_t unloadHandle;  // nonzero: an unload request
    };
    std::vector<PendingLoad> sceneQueue;
    SceneContentLoader loader;

    std::vector<MonoBehaviour*> startQueue;
    std::vector<MonoBehaviour*> running;  // sorted by (execution order, creation)
};

}  // namespace qm
