#pragma once
// Internal state of the object model: ownership, scenes, activation and
// destruction. Used by the core's own sources only.
#include <array>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/ScriptBehaviour.h"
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
    // Walks over lists of objects scattered in memory fetch this far ahead.
    static constexpr size_t PREFETCH_AHEAD = 16;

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
    // Frees destroyed objects once nothing the frame loop keeps points at them.
    void FlushGraveyard();

    // Scenes.
    SceneData* FindScene(int32_t handle);
    // Also unloaded scenes, whose handles still tell their names.
    const SceneData* FindAnyScene(int32_t handle);
    SceneData& CreateSceneData(const std::string& name, int32_t buildIndex);
    std::vector<GameObject*>* RootList(int32_t scene);
    void RemoveRoot(GameObject* g);
    // Drops destroyed roots from the root lists; the lists are read only after this.
    void CompactRoots();
    void SetActiveSceneHandle(int32_t handle);
    bool PerformLoad(const std::string& name, LoadSceneMode mode);
    // The two halves of a load: the scene built (not loaded, nothing awake;
    // 0 and logged when the build failed), then switched in.
    int32_t BuildScene(const std::string& name);
    void ActivateScene(int32_t handle, LoadSceneMode mode);
    void UnloadNow(int32_t handle, bool pickNewActive = true);
    // Loads and unloads asked for this frame, then the asynchronous loads' steps.
    void ProcessSceneQueue();
    void ProcessAsyncLoads();
    int32_t BuildIndexOf(const std::string& name) const;

    // Walks every scene object of the loaded scenes and the persistent one.
    std::vector<GameObject*> AllSceneObjects(bool includeInactive);

    // Frame-loop lists.
    void QueueStart(ScriptBehaviour* b);
    void AddRunning(ScriptBehaviour* b);
    void RemoveRunning(ScriptBehaviour* b);
    // A destroyed behaviour leaves the frame loop for good.
    void EndRun(ScriptBehaviour* b);
    // Drops from the pass lists what no longer takes part (stopped, or found
    // to have no such callback) and dead behaviours from the start queue.
    // Each pass starts with it, so a pass sees what is running at its start.
    void CompactFrameLists();
    // The pass of `bit` found b without that callback.
    void LeavePass(ScriptBehaviour* b, uint8_t bit) {
        runStates[b->_runSlot] = static_cast<uint8_t>(runStates[b->_runSlot] & ~bit);
        dirtyPasses |= bit;
    }
    // A destroyed behaviour's start, if queued, is dropped at the next compaction.
    void ForgetStart(const ScriptBehaviour* b) { deadStarts = deadStarts || b->_startQueued; }
    // The callback bit of pass p (the order of `passes`).
    static uint8_t PassBit(size_t p) {
        constexpr uint8_t BITS[] = {ScriptBehaviour::FIXED_UPDATE, ScriptBehaviour::UPDATE, ScriptBehaviour::LATE_UPDATE,
                                    ScriptBehaviour::ON_GUI};
        return BITS[p];
    }

    // Back to one empty scene; every object destroyed.
    void Reset();
    void DestroyEverything();

    static ScriptBehaviour* ScriptOf(Component* c) { return c->_script ? static_cast<ScriptBehaviour*>(c) : nullptr; }
    // Clears the object's anchor: handles and liveness checks see it gone.
    static void End(Object* o) {
        o->_ended = true;
        o->_anchor->object = nullptr;
    }
    // Hands an owned object to the graveyard (its memory goes at the next flush).
    void Disown(Object* o);

    // Owned objects, each knowing its slot (ObjectAnchor::ownedSlot); a removed
    // one leaves its slot to the next, so removing touches no other object.
    class OwnedObjects {
    public:
        size_t size() const { return _count; }
        void Add(Object* o);
        void Remove(Object* o);
        std::vector<Object*> List() const;
        void Clear();

    private:
        std::vector<Object*> _slots;
        std::vector<uint32_t> _free;
        size_t _count = 0;
    };
    OwnedObjects owned;
    std::vector<Object*> graveyard;
    // Ids in use, kept only once the instance ids have wrapped around.
    std::unordered_set<int32_t> liveIds;
    bool trackingIds = false;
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
    std::vector<PendingDestroy> destroyDue;  // kept for its storage
    // Working lists of DestroyNow, one set per nesting level (callbacks destroy too).
    struct DestroyScratch {
        std::vector<GameObject*> subtree;
        std::vector<Component*> components;
    };
    std::vector<std::unique_ptr<DestroyScratch>> destroyScratch;
    size_t destroyDepth = 0;
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
        int32_t unloadHandle;  // nonzero: an unload request
    };
    std::vector<PendingLoad> sceneQueue;
    struct PendingAsyncLoad {
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> operation;
        int32_t handle = 0;  // the built scene, once built
    };
    std::vector<PendingAsyncLoad> asyncLoads;  // in start order
    SceneContentLoader loader;

    // Removals are lazy, so destroying many objects stays linear: destroyed
    // roots stay in their list (skipped by CompactRoots before any read),
    // stopped behaviours in the pass lists (skipped by the passes) and dead
    // ones in the start queue (RunStart skips them) until the next compaction,
    // at the latest before their memory is freed.
    std::vector<ScriptBehaviour*> startQueue;
    // One list per pass (FixedUpdate, Update, LateUpdate, OnGUI), each sorted
    // by (execution order, creation); a behaviour without that callback
    // leaves the list once the pass has found out.
    std::array<std::vector<ScriptBehaviour*>, 4> passes;
    // Beside each pass list: its entries' run slots. A slot's state holds the
    // pass bits the behaviour stays listed in (running and not found empty),
    // or RUN_ENDED once it is destroyed, so compacting a list reads these
    // dense bytes instead of each behaviour. Ended slots are reused after the
    // flush that compacted them away.
    static constexpr uint8_t RUN_ENDED = 0x80;
    std::array<std::vector<uint32_t>, 4> passSlots;
    std::vector<uint8_t> runStates;
    std::vector<uint32_t> freeRunSlots;
    std::vector<uint32_t> endedRunSlots;
    size_t deadRoots = 0;
    bool deadStarts = false;
    uint8_t dirtyPasses = 0;  // pass bits of the lists that hold entries to drop
};

}  // namespace qm
