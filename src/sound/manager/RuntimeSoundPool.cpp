/*
 * Keeps each instance either in the typed idle collection or in the active list and moves it
 * between them. Awake fills the idle side from the settings; a fetch takes an idle instance or
 * builds one, and a return files it again. A scene unload goes through StopNonPersistantSounds,
 * whose stopped sounds come back by way of ReturnToPool.
 */
#include "sound/manager/RuntimeSoundPool.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "sound/manager/CompositeSoundInstances.h"
#include "sound/manager/EffectSoundInstance.h"
#include "sound/manager/SoundManagerSettings.h"

namespace qm {

QM_REGISTER(RuntimeSoundPool) { t.Name("RuntimeSoundPool").Namespace(""); }

void RuntimeSoundPool::Register() {
    SceneManager::sceneUnloaded.EnsureSubscribed(&RuntimeSoundPool::OnSceneUnloaded);
}

void RuntimeSoundPool::Init() { EnsureInstanceExists(); }

void RuntimeSoundPool::OnSceneUnloaded(Scene scene) {
    (void)scene;
    if (RuntimeSoundPool* pool = Instance()) pool->StopNonPersistantSounds();
}


void RuntimeSoundPool::Awake() {
    AutoSingletonBehaviour::Awake();
    if (_instance.Unchecked() != this) return;  // a second pool destroys itself
    DontDestroyOnLoad(gameObject());
    // The settings have to be loaded before Current() is dereferenced. A pool size of 0 builds
    // nothing ahead; the first fetch of that kind then expands the pool.
    SoundManagerSettings::Load();
    const SoundManagerSettings& settings = *SoundManagerSettings::Current();
    for (int i = 0; i < settings.EffectBank().BuildPoolSize; ++i) ExpandPool<EffectSoundInstance>();
    for (int i = 0; i < settings.ImpactBank().BuildPoolSize; ++i) ExpandPool<ImpactSoundInstance>();
    for (int i = 0; i < settings.AmbienceBank().BuildPoolSize; ++i) ExpandPool<AmbienceSoundInstance>();
    for (int i = 0; i < settings.BlendBank().BuildPoolSize; ++i) ExpandPool<BlendSoundInstance>();
    for (int i = 0; i < settings.SequenceBank().BuildPoolSize; ++i) ExpandPool<SequenceSoundInstance>();
}

template <class T>
T* RuntimeSoundPool::ExpandPool() {
    GameObject* go = GameObject::Create(TypeOf<T>().Name());
    go->transform()->SetParent(transform(), false);
    go->transform()->SetPosition(Vector3::zero);
    // Switched off before the component is added, so the instance starts out idle; Fetch switches
    // it on.
    go->SetActive(false);
    T* instance = go->AddComponent<T>();
    instance->Reset();
    _inactiveInstances.Add(instance);
    return instance;
}

template <class T>
T* RuntimeSoundPool::Fetch() {
    T* instance = _inactiveInstances.GetFirstInstance<T>();
    if (!instance) instance = ExpandPool<T>();
    _activeInstances.push_back(instance);
    _inactiveInstances.Remove(instance);
    // The instance is told of its loan before its object becomes active.
    instance->OnFetchedFromPool(this);
    instance->gameObject()->SetActive(true);
    return instance;
}

// The pool knows the five kinds of instance.
SoundInstance* RuntimeSoundPool::FetchFromPool(const Type& kind) {
    // Types are compared by address, so the match is exact: a base type such as SoundInstance
    // throws. A new kind needs its own line here.
    if (&kind == &TypeOf<EffectSoundInstance>()) return Fetch<EffectSoundInstance>();
    if (&kind == &TypeOf<ImpactSoundInstance>()) return Fetch<ImpactSoundInstance>();
    if (&kind == &TypeOf<AmbienceSoundInstance>()) return Fetch<AmbienceSoundInstance>();
    if (&kind == &TypeOf<BlendSoundInstance>()) return Fetch<BlendSoundInstance>();
    if (&kind == &TypeOf<SequenceSoundInstance>()) return Fetch<SequenceSoundInstance>();
    throw ArgumentException("Not a kind of sound instance: " + kind.FullName(), "kind");
}

// Returning an instance that is not lent out does nothing: it is never
// filed twice.
void RuntimeSoundPool::ReturnToPool(SoundInstance* instance, const Type& kind) {
    if (!instance) return;
    auto it = std::find(_activeInstances.begin(), _activeInstances.end(), instance);
    if (it == _activeInstances.end()) return;
    // Removed before OnReturnedToPool, so a repeated return from inside that call stops at the
    // search above. The kind serves only to restore the object's name.
    _activeInstances.erase(it);
    instance->OnReturnedToPool();
    instance->gameObject()->SetName(kind.Name());
    _inactiveInstances.Add(instance);
    instance->gameObject()->SetActive(false);
}

void RuntimeSoundPool::StopNonPersistantSounds() {
    // Works on a copy because stopping a sound removes it from _activeInstances. Stopping a
    // composite also stops its children, which are still in the copy; the IsPooled() test skips
    // them.
    const std::vector<SoundInstance*> active = _activeInstances;
    for (SoundInstance* instance : active)
        if (!instance->IsPersistant() && !instance->IsPooled()) instance->StopAndDestroy();
}

}  // namespace qm
