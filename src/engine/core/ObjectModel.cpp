#include "engine/core/ObjectModel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/base/Exceptions.h"
#include "engine/core/Time.h"

namespace qm {
namespace {

std::atomic<uint32_t> g_nextInstanceId{0};

int32_t NextInstanceId() {
    uint32_t id = ++g_nextInstanceId;
    if (id > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        g_nextInstanceId = 1;
        id = 1;
    }
    return static_cast<int32_t>(id);
}

std::string PathOf(const GameObject* g) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = g->transform(); t; t = t->parent()) chain.push_back(t->gameObject());
    std::string path = g->scene().name();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += "/";
        path += (*it)->name();
    }
    return path;
}

std::string Describe(const Object* o) {
    if (!o) return "NULL";
    if (!o->IsAlive()) return o->name() + " (destroyed)";
    if (auto g = dynamic_cast<const GameObject*>(o)) return PathOf(g);
    if (auto c = dynamic_cast<const Component*>(o))
        return c->gameObject() ? PathOf(c->gameObject()) + " (" + c->GetType().FullName() + ")" : o->ToString();
    return o->ToString();
}

const bool g_describerInstalled = (Debug::SetContextDescriber(&Describe), true);

bool ObjectActiveInWorld(const GameObject* g) { return g && g->activeInHierarchy(); }

}  // namespace

// ---- Object ----------------------------------------------------------------

Object::Object() : _anchor(std::make_shared<ObjectAnchor>()) {
    _anchor->object = this;
    _anchor->instanceId = NextInstanceId();
    (void)g_describerInstalled;
}

Object::~Object() {
    if (_anchor->object == this) _anchor->object = nullptr;
}

std::string Object::ToString() const { return _name + " (" + GetType().FullName() + ")"; }

void Object::Destroy(Object* obj, float delay) { ObjectModel::Get().RequestDestroy(obj, delay); }
void Object::DestroyImmediate(Object* obj) { ObjectModel::Get().DestroyNow(obj); }

void Object::DontDestroyOnLoad(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    GameObject* g = dynamic_cast<GameObject*>(obj);
    if (auto c = dynamic_cast<Component*>(obj)) g = c->gameObject();
    if (!g || g->IsTemplate()) return;
    if (g->transform()->parent()) {
        Debug::LogWarning("DontDestroyOnLoad keeps only root objects; '" + g->name() + "' has a parent", g);
        return;
    }
    ObjectModel& m = ObjectModel::Get();
    if (g->scene().handle == m.persistent->handle) return;
    m.RemoveRoot(g);
    m.persistent->roots.push_back(g);
    m.SetScene(g, m.persistent->handle);
}

std::vector<Object*> Object::FindObjectsByType(const Type& type, bool includeInactive) {
    ObjectModel& m = ObjectModel::Get();
    std::vector<Object*> out;
    for (GameObject* g : m.AllSceneObjects(includeInactive)) {
        if (type.IsAssignableFrom(g->GetType())) out.push_back(g);
        for (Component* c : g->components())
            if (type.IsAssignableFrom(c->GetType())) out.push_back(c);
    }
    for (ScriptableObject* a : m.assets)
        if (type.IsAssignableFrom(a->GetType())) out.push_back(a);
    return out;
}

Object* Object::FindAnyObjectByType(const Type& type, bool includeInactive) {
    ObjectModel& m = ObjectModel::Get();
    for (GameObject* g : m.AllSceneObjects(includeInactive)) {
        if (type.IsAssignableFrom(g->GetType())) return g;
        for (Component* c : g->components())
            if (type.IsAssignableFrom(c->GetType())) return c;
    }
    for (ScriptableObject* a : m.assets)
        if (type.IsAssignableFrom(a->GetType())) return a;
    return nullptr;
}

void ThrowDestroyedReference(const ObjectAnchor* anchor, const Type*) {
    if (!anchor) throw UnassignedReferenceException("Use of an empty reference");
    std::string type = anchor->type ? anchor->type->FullName() : "Object";
    throw MissingReferenceException("Use of a destroyed " + type);
}

// ---- the model ---------------------------------------------------------------

ObjectModel& ObjectModel::Get() {
    static ObjectModel* model = [] {
        auto* m = new ObjectModel();
        m->Reset();
        return m;
    }();
    return *model;
}

void ObjectModel::Adopt(Object* o) {
    if (o->_adopted) return;
    // Ids wrap after 2^31 objects; a new one never takes a live one's id.
    while (owned.count(o->GetInstanceID()) != 0) o->_anchor->instanceId = NextInstanceId();
    o->_adopted = true;
    owned.emplace(o->GetInstanceID(), std::unique_ptr<Object>(o));
}

GameObject* ObjectModel::NewGameObject(std::string name, int32_t scene) {
    auto* g = new GameObject();
    Adopt(g);
    g->SetName(std::move(name));
    auto* t = new Transform();
    Adopt(t);
    t->_gameObject = g;
    t->_sequence = ++nextSequence;
    g->_transform = t;
    g->_components.push_back(t);
    g->_scene = scene;
    if (auto roots = RootList(scene)) roots->push_back(g);
    return g;
}

void ObjectModel::AttachComponent(GameObject* go, Component* c) {
    if (!go || !go->IsAlive()) {
        delete c;
        throw MissingReferenceException("Cannot add a component to a destroyed GameObject.");
    }
    // An unregistered subclass would pass for its base when found, copied or loaded.
    const Type& type = c->GetType();
    if (!type.CppType() || typeid(*c) != *type.CppType()) {
        delete c;
        throw ArgumentException("The component class added to '" + go->name() + "' is not registered: it derives from '" +
                                    type.FullName() + "' without a QM_OBJECT description of its own",
                                "component");
    }
    Adopt(c);
    c->_gameObject = go;
    c->_sequence = ++nextSequence;
    c->SetName(go->name());
    go->_components.push_back(c);
    if (!Suspended() && !go->IsBeingDestroyed()) RefreshComponent(c, ObjectActiveInWorld(go));
}

Component* AddComponentOfType(GameObject* go, Component* fresh) {
    ObjectModel::Get().AttachComponent(go, fresh);
    return fresh;
}

void ObjectModel::Refresh(GameObject* root) {
    if (Suspended() || !root || !root->IsAlive()) return;
    bool active = root->activeInHierarchy();
    auto comps = root->components();
    for (Component* c : comps) {
        if (!c->IsAlive() || c->gameObject() != root) continue;
        RefreshComponent(c, active);
        active = root->IsAlive() && root->activeInHierarchy();
    }
    if (!root->IsAlive()) return;
    std::vector<GameObject*> children;
    for (int i = 0; i < root->transform()->childCount(); ++i)
        children.push_back(root->transform()->GetChild(i)->gameObject());
    for (GameObject* child : children)
        if (child->IsAlive() && child->transform()->parent() == root->transform()) Refresh(child);
}

void ObjectModel::RefreshComponent(Component* c, bool active) {
    if (!c->IsAlive() || c->_destroying) return;
    if (c->gameObject() && c->gameObject()->IsBeingDestroyed()) active = false;
    if (active && !c->_awoken) {
        c->_awoken = true;
        FrameLoop::Guard(c, [c] { c->Awake(); });
        if (!c->IsAlive() || c->_destroying) return;
        active = ObjectActiveInWorld(c->gameObject());
    }
    auto* mb = dynamic_cast<MonoBehaviour*>(c);
    bool want = active && c->_awoken && c->WantsEnabled();
    if (want && !c->_on) {
        c->_on = true;
        FrameLoop::Guard(c, [c] { c->OnEnable(); });
        if (mb && mb->IsAlive() && mb->_on) {
            if (!mb->_started)
                QueueStart(mb);
            else
                AddRunning(mb);
        }
    } else if (!want && c->_on) {
        c->_on = false;
        if (mb) RemoveRunning(mb);
        FrameLoop::Guard(c, [c] { c->OnDisable(); });
    }
    if (mb && !active && mb->IsAlive()) {
        mb->StopAllCoroutines();
        mb->CancelInvoke();
    }
}

void ObjectModel::SetScene(GameObject* root, int32_t scene) {
    root->_scene = scene;
    for (int i = 0; i < root->transform()->childCount(); ++i) SetScene(root->transform()->GetChild(i)->gameObject(), scene);
}

void ObjectModel::QueueStart(MonoBehaviour* b) {
    if (b->_startQueued) return;
    b->_startQueued = true;
    startQueue.push_back(b);
}

void ObjectModel::AddRunning(MonoBehaviour* b) {
    if (b->_running) return;
    b->_running = true;
    auto before = [](const MonoBehaviour* x, const MonoBehaviour* y) {
        int32_t ox = x->GetType().ExecutionOrder(), oy = y->GetType().ExecutionOrder();
        if (ox != oy) return ox < oy;
        return x->_sequence < y->_sequence;
    };
    // A behaviour still listed keeps its place, which is where it sorts anyway.
    for (size_t p = 0; p < passes.size(); ++p) {
        const uint8_t bit = PassBit(p);
        if ((b->_listedIn & bit) || (b->_emptyCallbacks & bit)) continue;
        auto& list = passes[p];
        // Most behaviours sort last: the newest of their execution order.
        if (list.empty() || !before(b, list.back()))
            list.push_back(b);
        else
            list.insert(std::upper_bound(list.begin(), list.end(), b, before), b);
        b->_listedIn |= bit;
    }
}

void ObjectModel::RemoveRunning(MonoBehaviour* b) {
    if (!b->_running) return;
    b->_running = false;
    framePassesDirty = true;
}

void ObjectModel::CompactFrameLists() {
    if (framePassesDirty) {
        framePassesDirty = false;
        for (size_t p = 0; p < passes.size(); ++p) {
            const uint8_t bit = PassBit(p);
            std::erase_if(passes[p], [bit](MonoBehaviour* b) {
                if (b->_running && !(b->_emptyCallbacks & bit)) return false;
                b->_listedIn = static_cast<uint8_t>(b->_listedIn & ~bit);
                return true;
            });
        }
    }
    if (deadStarts) {
        deadStarts = false;
        std::erase_if(startQueue, [](MonoBehaviour* b) { return !b->IsAlive(); });
    }
}

void ObjectModel::FlushGraveyard() {
    CompactRoots();
    CompactFrameLists();
    graveyard.clear();
}

// ---- destruction ---------------------------------------------------------------

void ObjectModel::RequestDestroy(Object* o, float delay) {
    if (!o || !o->IsAlive() || o->_destroying) return;
    if (dynamic_cast<Transform*>(o)) {
        Debug::LogError("The transform of '" + o->name() + "' goes only with its object: destroy the object instead", o);
        return;
    }
    if (o->_destroyQueued) return;  // the first request decides when
    o->_destroyQueued = true;
    double at = Time::timeAsDouble() + (delay > 0.0f && std::isfinite(delay) ? delay : 0.0f);
    destroyQueue.push_back({o->Anchor(), at});
}

namespace {

void Kill(ObjectModel& m, Object* o) {
    // Nothing may point at it once its memory goes at the end of the frame.
    if (auto mb = dynamic_cast<MonoBehaviour*>(o)) {
        m.RemoveRunning(mb);
        m.ForgetStart(mb);
    }
    o->Anchor()->type = &o->GetType();
    o->Anchor()->object = nullptr;
    auto it = m.owned.find(o->GetInstanceID());
    if (it != m.owned.end() && it->second.get() == o) {
        m.graveyard.push_back(std::move(it->second));
        m.owned.erase(it);
    }
}

void CollectSubtree(GameObject* g, std::vector<GameObject*>& out) {
    out.push_back(g);
    for (int i = 0; i < g->transform()->childCount(); ++i) CollectSubtree(g->transform()->GetChild(i)->gameObject(), out);
}

}  // namespace

void ObjectModel::DestroyNow(Object* o) {
    if (!o || !o->IsAlive() || o->_destroying) return;
    if (auto g = dynamic_cast<GameObject*>(o)) {
        // Disable, then destroy, everything below; repeat for objects that
        // the callbacks attached meanwhile.
        for (int round = 0; round < 16; ++round) {
            std::vector<GameObject*> subtree;
            CollectSubtree(g, subtree);
            bool fresh = false;
            for (GameObject* x : subtree) {
                if (x->_destroying) continue;
                fresh = true;
                x->_destroying = true;
            }
            if (!fresh) break;
            for (GameObject* x : subtree)
                for (Component* c : std::vector<Component*>(x->components()))
                    if (c->IsAlive() && c->_on) RefreshComponent(c, false);
            for (GameObject* x : subtree)
                for (Component* c : std::vector<Component*>(x->components())) {
                    if (!c->IsAlive() || c->_destroying) continue;
                    c->_destroying = true;
                    if (auto mb = dynamic_cast<MonoBehaviour*>(c)) {
                        mb->StopAllCoroutines();
                        mb->CancelInvoke();
                    }
                    if (c->_awoken) FrameLoop::Guard(c, [c] { c->OnDestroy(); });
                }
        }
        std::vector<GameObject*> subtree;
        CollectSubtree(g, subtree);
        if (Transform* parent = g->transform()->parent()) {
            auto& sib = parent->_children;
            sib.erase(std::remove(sib.begin(), sib.end(), g->transform()), sib.end());
            g->transform()->_parent = nullptr;
        } else {
            ++deadRoots;  // leaves its root list at the next compaction
        }
        for (GameObject* x : subtree) {
            for (Component* c : x->components()) {
                if (auto mb = dynamic_cast<MonoBehaviour*>(c)) {
                    RemoveRunning(mb);
                    mb->StopAllCoroutines();
                    mb->CancelInvoke();
                }
                c->_on = false;
                Kill(*this, c);
            }
            Kill(*this, x);
        }
        return;
    }
    if (auto c = dynamic_cast<Component*>(o)) {
        if (dynamic_cast<Transform*>(c)) {
            RequestDestroy(c, 0);  // logs the refusal
            return;
        }
        c->_destroying = true;
        if (c->_on) {
            c->_on = false;
            if (auto mb = dynamic_cast<MonoBehaviour*>(c)) RemoveRunning(mb);
            FrameLoop::Guard(c, [c] { c->OnDisable(); });
        }
        if (auto mb = dynamic_cast<MonoBehaviour*>(c)) {
            mb->StopAllCoroutines();
            mb->CancelInvoke();
        }
        if (c->_awoken) FrameLoop::Guard(c, [c] { c->OnDestroy(); });
        if (auto mb = dynamic_cast<MonoBehaviour*>(c)) {
            RemoveRunning(mb);
            mb->StopAllCoroutines();
        }
        if (GameObject* g = c->gameObject()) {
            auto& list = g->_components;
            list.erase(std::remove(list.begin(), list.end(), c), list.end());
        }
        Kill(*this, c);
        return;
    }
    o->_destroying = true;
    if (auto a = dynamic_cast<ScriptableObject*>(o)) {
        if (a->_enabled) {
            a->_enabled = false;
            FrameLoop::Guard(a, [a] { a->OnDisable(); });
        }
        FrameLoop::Guard(a, [a] { a->OnDestroy(); });
        assets.erase(std::remove(assets.begin(), assets.end(), a), assets.end());
    }
    Kill(*this, o);
}

void ObjectModel::ProcessDestroyQueue() {
    double now = Time::timeAsDouble();
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& p : destroyQueue) (p.time <= now ? due : later).push_back(std::move(p));
    destroyQueue = std::move(later);
    for (auto& p : due)
        if (p.anchor->object) DestroyNow(p.anchor->object);
}

// ---- scenes ---------------------------------------------------------------------

SceneData* ObjectModel::FindScene(int32_t handle) {
    if (handle == 0) return nullptr;
    if (persistent && persistent->handle == handle) return persistent.get();
    for (auto& s : scenes)
        if (s->handle == handle) return s.get();
    return nullptr;
}

SceneData& ObjectModel::CreateSceneData(const std::string& name, int32_t buildIndex) {
    auto s = std::make_unique<SceneData>();
    s->handle = nextSceneHandle++;
    s->name = name;
    s->buildIndex = buildIndex;
    scenes.push_back(std::move(s));
    return *scenes.back();
}

const SceneData* ObjectModel::FindAnyScene(int32_t handle) {
    if (const SceneData* s = FindScene(handle)) return s;
    for (auto& s : retired)
        if (s->handle == handle) return s.get();
    return nullptr;
}

std::vector<GameObject*>* ObjectModel::RootList(int32_t scene) {
    CompactRoots();
    SceneData* s = FindScene(scene);
    return s ? &s->roots : nullptr;
}

void ObjectModel::RemoveRoot(GameObject* g) {
    auto roots = RootList(g->_scene);
    if (!roots) return;
    // From the back: the roots moved soonest after their creation (copies'
    // children, loaded objects) are the newest.
    auto it = std::find(roots->rbegin(), roots->rend(), g);
    if (it != roots->rend()) roots->erase(std::next(it).base());
}

void ObjectModel::CompactRoots() {
    if (deadRoots == 0) return;
    deadRoots = 0;
    auto drop = [](std::vector<GameObject*>& roots) { std::erase_if(roots, [](GameObject* g) { return !g->IsAlive(); }); };
    for (auto& s : scenes) drop(s->roots);
    if (persistent) drop(persistent->roots);
}

void ObjectModel::SetActiveSceneHandle(int32_t handle) {
    if (handle == activeScene) return;
    Scene previous{activeScene};
    activeScene = handle;
    SceneManager::activeSceneChanged.Invoke(previous, Scene{handle});
}

int32_t ObjectModel::BuildIndexOf(const std::string& name) const {
    if (!loader.buildList) return -1;
    auto list = loader.buildList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int32_t>(i);
    return -1;
}

void ObjectModel::UnloadNow(int32_t handle, bool pickNewActive) {
    SceneData* s = FindScene(handle);
    if (!s || s == persistent.get()) return;
    for (GameObject* g : std::vector<GameObject*>(s->roots)) DestroyNow(g);
    s->loaded = false;
    s->roots.clear();
    Scene scene{handle};
    auto it = std::find_if(scenes.begin(), scenes.end(), [handle](const auto& p) { return p->handle == handle; });
    retired.push_back(std::move(*it));
    scenes.erase(it);
    if (retired.size() > 64) retired.erase(retired.begin());
    if (pickNewActive && activeScene == handle) {
        // The change reports the unloaded scene as the one replaced.
        int32_t next = 0;
        for (auto& other : scenes)
            if (other->loaded) {
                next = other->handle;
                break;
            }
        if (next)
            SetActiveSceneHandle(next);
        else
            activeScene = 0;
    }
    SceneManager::sceneUnloaded.Invoke(scene);
}

bool ObjectModel::PerformLoad(const std::string& name, LoadSceneMode mode) {
    if (!loader.build) {
        Debug::LogError("Cannot load scene '" + name + "': no scene content loader is registered");
        return false;
    }
    SceneData& s = CreateSceneData(name, BuildIndexOf(name));
    int32_t handle = s.handle;
    int32_t previousBuilding = buildingScene;
    buildingScene = handle;
    ++suspended;
    try {
        loader.build(name, Scene{handle});
    } catch (const std::exception& e) {
        --suspended;
        buildingScene = previousBuilding;
        if (SceneData* built = FindScene(handle))
            for (GameObject* g : std::vector<GameObject*>(built->roots)) DestroyNow(g);
        scenes.erase(std::find_if(scenes.begin(), scenes.end(), [handle](const auto& p) { return p->handle == handle; }));
        Debug::LogError("Scene '" + name + "' failed to load: " + e.what());
        return false;
    }
    --suspended;
    buildingScene = previousBuilding;
    if (mode == LoadSceneMode::Single) {
        std::vector<int32_t> others;
        for (auto& other : scenes)
            if (other->handle != handle && other->loaded) others.push_back(other->handle);
        for (int32_t h : others) UnloadNow(h, false);
    }
    SceneData* loaded = FindScene(handle);
    loaded->loaded = true;
    if (mode == LoadSceneMode::Single || activeScene == 0) {
        SetActiveSceneHandle(handle);
        Time::_levelLoadTime = Time::_time;
    }
    CompactRoots();
    for (GameObject* g : std::vector<GameObject*>(loaded->roots)) Refresh(g);
    SceneManager::sceneLoaded.Invoke(Scene{handle}, mode);
    return true;
}

void ObjectModel::ProcessSceneQueue() {
    auto queue = std::move(sceneQueue);
    sceneQueue.clear();
    for (auto& p : queue) {
        if (p.unloadHandle) {
            // Requests of one frame may together name every loaded scene; the last one stays.
            const SceneData* s = FindScene(p.unloadHandle);
            if (s && s->loaded && SceneManager::sceneCount() <= 1)
                Debug::LogError("Cannot unload scene '" + s->name + "': it is the last loaded scene");
            else
                UnloadNow(p.unloadHandle);
        } else
            PerformLoad(p.name, p.mode);
    }
}

std::vector<GameObject*> ObjectModel::AllSceneObjects(bool includeInactive) {
    CompactRoots();
    std::vector<GameObject*> out;
    auto walk = [&](auto&& self, GameObject* g) -> void {
        if (!includeInactive && !g->activeInHierarchy()) return;
        out.push_back(g);
        for (int i = 0; i < g->transform()->childCount(); ++i) self(self, g->transform()->GetChild(i)->gameObject());
    };
    for (const auto& s : scenes)
        if (s->loaded)
            for (GameObject* g : s->roots) walk(walk, g);
    for (GameObject* g : persistent->roots) walk(walk, g);
    return out;
}

void ObjectModel::DestroyEverything() {
    for (int round = 0; round < 16 && !owned.empty(); ++round) {
        std::vector<GameObject*> roots;
        for (auto& [id, o] : owned)
            if (auto g = dynamic_cast<GameObject*>(o.get()); g && !g->transform()->parent()) roots.push_back(g);
        std::sort(roots.begin(), roots.end(), [](auto a, auto b) { return a->GetInstanceID() < b->GetInstanceID(); });
        for (GameObject* g : roots) DestroyNow(g);
        for (ScriptableObject* a : std::vector<ScriptableObject*>(assets)) DestroyNow(a);
        std::vector<Object*> rest;
        for (auto& [id, o] : owned) rest.push_back(o.get());
        for (Object* o : rest)
            if (!dynamic_cast<Component*>(o)) DestroyNow(o);
        ProcessDestroyQueue();
    }
    // What is left goes without its steps; nothing may keep pointing at it.
    for (auto& list : passes) list.clear();
    startQueue.clear();
    framePassesDirty = deadStarts = false;
    for (auto& [id, o] : owned) {
        o->Anchor()->object = nullptr;
        graveyard.push_back(std::move(o));
    }
    owned.clear();
    FlushGraveyard();
}

void ObjectModel::Reset() {
    DestroyEverything();
    assets.clear();
    destroyQueue.clear();
    sceneQueue.clear();
    startQueue.clear();
    for (auto& list : passes) list.clear();
    deadRoots = 0;
    deadStarts = false;
    framePassesDirty = false;
    scenes.clear();
    retired.clear();
    suspended = 0;
    buildingScene = 0;
    persistent = std::make_unique<SceneData>();
    persistent->handle = nextSceneHandle++;
    persistent->name = SceneManager::PERSISTENT_SCENE_NAME;
    persistent->loaded = true;
    SceneData& first = CreateSceneData("Untitled", -1);
    first.loaded = true;
    activeScene = first.handle;
}

}  // namespace qm
