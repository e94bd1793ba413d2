#pragma once
// The one pool of sound instances: a persistent object made before the first
// scene, holding idle instances of each kind on inactive child objects. It
// lends them to the banks, grows one at a time when a kind runs out, takes
// them back when they stop, and stops every sound that is not persistent
// when a scene unloads. Instances are reused, never destroyed.
#include <vector>

#include "engine/core/Scene.h"
#include "framework/runtime/Singletons.h"
#include "framework/runtime/TypeInstanceCollection.h"
#include "sound/manager/SoundInstance.h"

namespace qm {

class RuntimeSoundPool final : public AutoSingletonBehaviour<RuntimeSoundPool>, public ISoundPool {
    QM_OBJECT(RuntimeSoundPool, ScriptBehaviour)
public:
    // Registration phase: the scene-unloaded handler, subscribed once.
    static void Register();
    // Before-scene phase: the pool exists.
    static void Init();
    static void OnSceneUnloaded(Scene scene);

    void StopNonPersistantSounds();

    SoundInstance* FetchFromPool(const Type& kind) override;
    void ReturnToPool(SoundInstance* instance, const Type& kind) override;
    using ISoundPool::FetchFromPool;
    using ISoundPool::ReturnToPool;

    template <class T>
    int InactiveCount() const {
        return _inactiveInstances.GetCount<T>();
    }
    const std::vector<SoundInstance*>& ActiveInstances() const { return _activeInstances; }

protected:
    void Awake() override;

private:
    template <class T>
    T* ExpandPool();
    template <class T>
    T* Fetch();

    TypeInstanceCollection<SoundInstance> _inactiveInstances{false};
    std::vector<SoundInstance*> _activeInstances;
};

}  // namespace qm
