/*
 * Carries engine objects from adoption to deletion and keeps the scenes that hold them.
 * NewGameObject and AttachComponent adopt objects, RefreshComponent brings Awake, OnEnable and
 * OnDisable in line with the hierarchy, and DestroyNow ends objects and parks their memory in the
 * graveyard. Pass lists and scene roots are not edited when an object ends: counters and dirty
 * bits mark them, and compaction drops the stale entries. FlushGraveyard must therefore compact
 * before it deletes. A scene is built with callbacks suspended, and its objects wake when it is
 * activated.
 */
#include "engine/core/ObjectModel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/base/Debug.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Engine.h"
#include "engine/base/Exceptions.h"
#include "engine/core/ObjectMemory.h"
#include "engine/core/Time.h"

namespace qm {
namespace {

// Unsigned, so counting past the largest int32_t is well defined and can be tested for.
std::atomic<uint32_t> g_nextInstanceId{0};
// Stays true once set; from then on Adopt checks new ids against the live ones.
std::atomic<bool> g_idsWrapped{false};

// Ids run from 1 to 2147483647, never 0 or negative. The increment that gives 2147483648 sets the
// counter back to 1 and returns 1, so the next call returns 2.
int32_t NextInstanceId() {
    uint32_t id = ++g_nextInstanceId;
    if (id > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        g_nextInstanceId = 1;
        g_idsWrapped = true;
        id = 1;
    }
    return static_cast<int32_t>(id);
}

std::string PathOf(const GameObject* g) {
    // The parent links lead from the object up to its root, so the chain is printed in reverse: B
    // under root A in scene Main gives "Main/A/B", and with an unnamed scene "A/B".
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
    // Tested before the casts, so a destroyed object gives only its name and its hierarchy links
    // are not followed.
    if (!o->IsAlive()) return o->name() + " (destroyed)";
    if (auto g = dynamic_cast<const GameObject*>(o)) return PathOf(g);
    if (auto c = dynamic_cast<const Component*>(o))
        return c->gameObject() ? PathOf(c->gameObject()) + " (" + c->GetType().FullName() + ")" : o->ToString();
    return o->ToString();
}

// The comma expression registers Describe as a side effect of initialising the constant, whose
// value is always true.
const bool g_describerInstalled = (Debug::SetContextDescriber(&Describe), true);

bool ObjectActiveInWorld(const GameObject* g) { return g && g->activeInHierarchy(); }

}  // namespace

// ---- Object ----------------------------------------------------------------

Object::Object() : _anchor(std::allocate_shared<ObjectAnchor>(object_memory::Allocator<ObjectAnchor>{})) {
    // The anchor is shared and can outlive the object. Whoever holds it, such as an entry of the
    // destroy queue, reads a null object once this one is gone.
    _anchor->object = this;
    // Adopt may still replace this id after the ids have wrapped.
    _anchor->instanceId = NextInstanceId();
    (void)g_describerInstalled;
}

// Covers an object deleted without passing through the graveyard, such as a component
// AttachComponent turns down: its anchor must not go on naming freed memory.
Object::~Object() {
    if (_anchor->object == this) _anchor->object = nullptr;
}

void* Object::operator new(std::size_t size) { return object_memory::Allocate(size); }
// The sized form is needed because Free tells pooled blocks from heap blocks by the size they were
// asked with.
void Object::operator delete(void* p, std::size_t size) noexcept { object_memory::Free(p, size); }

std::string Object::ToString() const { return _name + " (" + GetType().FullName() + ")"; }

// Only queues the object, so the caller can go on using it until ProcessDestroyQueue runs;
// DestroyImmediate ends it before returning.
void Object::Destroy(Object* obj, float delay) { ObjectModel::Get().RequestDestroy(obj, delay); }
void Object::DestroyImmediate(Object* obj) { ObjectModel::Get().DestroyNow(obj); }

// Moves a root object into the persistent scene, which UnloadNow refuses to unload. A component
// stands for the object it sits on.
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
    // Must come before SetScene: RemoveRoot finds the list to search through the object's current
    // scene.
    m.RemoveRoot(g);
    m.persistent->roots.push_back(g);
    m.SetScene(g, m.persistent->handle);
}

// Results come hierarchy by hierarchy, each GameObject before its own components and the assets
// last. The assets are matched whatever includeInactive says.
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

// No anchor means the reference was never set. An anchor without its object means the object has
// ended, and its type comes from what Kill stored there, since the object can no longer be asked.
void ThrowDestroyedReference(const ObjectAnchor* anchor, const Type*) {
    if (!anchor) throw UnassignedReferenceException("Use of an empty reference");
    std::string type = anchor->type ? anchor->type->FullName() : "Object";
    throw MissingReferenceException("Use of a destroyed " + type);
}

// ---- the model ---------------------------------------------------------------

ObjectModel& ObjectModel::Get() {
    // Built on the first call and never deleted. Reset runs while this static is still being
    // initialised, so nothing it reaches on that first run may call Get again.
    static ObjectModel* model = [] {
        auto* m = new ObjectModel();
        m->Reset();
        return m;
    }();
    return *model;
}

void ObjectModel::Adopt(Object* o) {
    // Adopting an object twice changes nothing.
    if (o->_anchor->ownedSlot != Object::NOT_OWNED) return;
    // Ids wrap after 2^31 objects; a new one never takes a live one's id.
    if (g_idsWrapped && !trackingIds) {
        // Until the first wrap ids are unique by counting alone, so the set is not kept. The first
        // adoption after the wrap fills it from the objects then owned.
        trackingIds = true;
        for (Object* x : owned.List()) liveIds.insert(x->GetInstanceID());
    }
    if (trackingIds) {
        while (liveIds.count(o->GetInstanceID()) != 0) o->_anchor->instanceId = NextInstanceId();
        liveIds.insert(o->GetInstanceID());
    }
    owned.Add(o);
}

// Remove clears the slot index, so a second call returns at the test above it. That keeps an
// object from entering the graveyard, and being deleted, twice.
void ObjectModel::Disown(Object* o) {
    if (o->_anchor->ownedSlot == Object::NOT_OWNED) return;
    owned.Remove(o);
    if (trackingIds) liveIds.erase(o->GetInstanceID());
    graveyard.push_back(o);
}

// The object's index is stored in its anchor, so Remove needs no search. Slots emptied by Remove
// are filled again before the vector grows.
void ObjectModel::OwnedObjects::Add(Object* o) {
    ++_count;
    uint32_t& slot = o->_anchor->ownedSlot;
    if (_free.empty()) {
        slot = static_cast<uint32_t>(_slots.size());
        _slots.push_back(o);
        return;
    }
    slot = _free.back();
    _free.pop_back();
    _slots[slot] = o;
}

void ObjectModel::OwnedObjects::Remove(Object* o) {
    uint32_t& slot = o->_anchor->ownedSlot;
    _slots[slot] = nullptr;
    _free.push_back(slot);
    // slot refers into the anchor, so the index is overwritten only after both uses of it.
    slot = Object::NOT_OWNED;
    --_count;
}

// A copy that callers can walk while objects come and go. It is in slot order, not creation order:
// after adding A, B, C, removing A and adding D, it gives D, B, C.
std::vector<Object*> ObjectModel::OwnedObjects::List() const {
    std::vector<Object*> out;
    out.reserve(_count);
    for (Object* o : _slots)
        if (o) out.push_back(o);
    return out;
}

void ObjectModel::OwnedObjects::Clear() {
    // The objects may outlive this list, so their indices are reset; a stale one would point into
    // the emptied vector.
    for (Object* o : _slots)
        if (o) o->_anchor->ownedSlot = Object::NOT_OWNED;
    _slots.clear();
    _free.clear();
    _count = 0;
}

// The Transform is made together with the object and is its first component, without passing
// through AttachComponent. With a handle FindScene does not know, the object joins no root list.
GameObject* ObjectModel::NewGameObject(std::string name, int32_t scene) {
    auto* g = object_memory::Create<GameObject>([](void* p) { return ::new (p) GameObject(); });
    Adopt(g);
    g->SetName(std::move(name));
    auto* t = object_memory::Create<Transform>([](void* p) { return ::new (p) Transform(); });
    Adopt(t);
    t->_gameObject = g;
    t->_sequence = ++nextSequence;
    g->_transform = t;
    g->_components.push_back(t);
    g->_scene = scene;
    if (auto roots = RootList(scene)) roots->push_back(g);
    return g;
}

// Takes ownership of c at once: both refusals delete it before they throw, so the caller must not
// touch it afterwards.
void ObjectModel::AttachComponent(GameObject* go, Component* c) {
    if (!go || !go->IsAlive()) {
        delete c;
        throw MissingReferenceException("Cannot add a component to a destroyed GameObject.");
    }
    // An unregistered subclass would pass for its base when found, copied or loaded.
    const Type& type = c->GetType();
    // A subclass without a description of its own answers GetType with its base's type, so the C++
    // type of the instance differs from the registered one.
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
    // Awake and OnEnable may run inside this call, so the component can already be destroyed when
    // it returns. While suspended nothing wakes here; ActivateScene's Refresh does it later.
    if (!Suspended() && !go->IsBeingDestroyed()) RefreshComponent(c, ObjectActiveInWorld(go));
}

Component* AddComponentOfType(GameObject* go, Component* fresh) {
    ObjectModel::Get().AttachComponent(go, fresh);
    return fresh;
}

// Brings a whole subtree up to date, an object's own components before its children. Both lists
// are copied first because the callbacks may change them.
void ObjectModel::Refresh(GameObject* root) {
    if (Suspended() || !root || !root->IsAlive()) return;
    bool active = root->activeInHierarchy();
    auto comps = root->components();
    for (Component* c : comps) {
        // An earlier callback may have ended this component or taken it off the object. Ended
        // objects can still be asked, since their memory stays until the graveyard is flushed.
        if (!c->IsAlive() || c->gameObject() != root) continue;
        RefreshComponent(c, active);
        // Read again after each component, as its callbacks may have switched the object off or
        // destroyed it.
        active = root->IsAlive() && root->activeInHierarchy();
    }
    if (!root->IsAlive()) return;
    std::vector<GameObject*> children;
    for (int i = 0; i < root->transform()->childCount(); ++i)
        children.push_back(root->transform()->GetChild(i)->gameObject());
    for (GameObject* child : children)
        if (child->IsAlive() && child->transform()->parent() == root->transform()) Refresh(child);
}

// Compares the wanted state with _on and runs callbacks only for the difference, so calling it
// again without a change does nothing.
void ObjectModel::RefreshComponent(Component* c, bool active) {
    if (!c->IsAlive() || c->_destroying) return;
    if (c->gameObject() && c->gameObject()->IsBeingDestroyed()) active = false;
    if (active && !c->_awoken) {
        // Set before the call, so a refresh triggered from within Awake does not run Awake a
        // second time.
        c->_awoken = true;
        FrameLoop::Guard(c, [c] { c->Awake(); });
        if (!c->IsAlive() || c->_destroying) return;
        // Awake may have deactivated the object; in that case OnEnable must not follow.
        active = ObjectActiveInWorld(c->gameObject());
    }
    ScriptBehaviour* mb = ScriptOf(c);
    bool want = active && c->_awoken && c->WantsEnabled();
    if (want && !c->_on) {
        c->_on = true;
        FrameLoop::Guard(c, [c] { c->OnEnable(); });
        // OnEnable may have switched the behaviour off again or ended it. One that has not started
        // waits in the start queue; a started one goes straight back into the passes.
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
    // Depends on the object being inactive, not on the component being off: a behaviour disabled
    // on an active object gets OnDisable but keeps its routines and pending calls.
    if (mb && !active && mb->IsAlive()) mb->EndRoutinesAndCalls();
}

// Each object stores its scene, so the whole subtree is rewritten. The root lists are left to the
// caller.
void ObjectModel::SetScene(GameObject* root, int32_t scene) {
    root->_scene = scene;
    for (int i = 0; i < root->transform()->childCount(); ++i) SetScene(root->transform()->GetChild(i)->gameObject(), scene);
}

void ObjectModel::QueueStart(ScriptBehaviour* b) {
    if (b->_startQueued) return;
    b->_startQueued = true;
    startQueue.push_back(b);
}

// Lists the behaviour in the passes it has callbacks for. Its byte in runStates holds one bit per
// pass it currently runs in, so a list entry can be judged without reading the behaviour.
void ObjectModel::AddRunning(ScriptBehaviour* b) {
    if (b->_running) return;
    b->_running = true;
    // The slot is kept through disabling and enabling and is given up only by EndRun.
    if (b->_runSlot == UINT32_MAX) {
        if (freeRunSlots.empty()) {
            b->_runSlot = static_cast<uint32_t>(runStates.size());
            runStates.push_back(0);
        } else {
            b->_runSlot = freeRunSlots.back();
            freeRunSlots.pop_back();
        }
    }
    uint8_t stays = 0;
    // Lower execution orders come first; within one order the component attached earlier does, so
    // -10 runs before 0 and, at equal order, sequence 3 before 7.
    auto before = [](const ScriptBehaviour* x, const ScriptBehaviour* y) {
        int32_t ox = x->GetType().ExecutionOrder(), oy = y->GetType().ExecutionOrder();
        if (ox != oy) return ox < oy;
        return x->_sequence < y->_sequence;
    };
    // A behaviour still listed keeps its place, which is where it sorts anyway.
    for (size_t p = 0; p < passes.size(); ++p) {
        const uint8_t bit = PassBit(p);
        if (b->_emptyCallbacks & bit) continue;
        stays |= bit;
        // Switched off and on again before a compaction, the old entry is still in the list.
        // Setting its bit in runStates revives it, and a second entry would run it twice.
        if (b->_listedIn & bit) continue;
        auto& list = passes[p];
        auto& slots = passSlots[p];
        // Most behaviours sort last: the newest of their execution order.
        if (list.empty() || !before(b, list.back())) {
            list.push_back(b);
            slots.push_back(b->_runSlot);
        } else {
            // The two vectors are parallel, so both get the same index. With listed orders 0, 0,
            // 100 and a newer behaviour of order 0, that index is 2.
            auto at = std::upper_bound(list.begin(), list.end(), b, before) - list.begin();
            list.insert(list.begin() + at, b);
            slots.insert(slots.begin() + at, b->_runSlot);
        }
        b->_listedIn |= bit;
    }
    runStates[b->_runSlot] = stays;
}

// Leaves the list entries where they are, so positions do not shift under a walk. The zeroed state
// marks them as stale, and dirtyPasses names the lists to compact.
void ObjectModel::RemoveRunning(ScriptBehaviour* b) {
    if (!b->_running) return;
    b->_running = false;
    runStates[b->_runSlot] = 0;
    dirtyPasses |= b->_listedIn;
}

void ObjectModel::EndRun(ScriptBehaviour* b) {
    RemoveRunning(b);
    ForgetStart(b);
    if (b->_runSlot == UINT32_MAX) return;
    // Written after RemoveRunning, which sets the state to zero. The slot is not reusable yet:
    // stale entries still name it and would take on the state of its next owner.
    runStates[b->_runSlot] = RUN_ENDED;
    endedRunSlots.push_back(b->_runSlot);
}

// Closes up the dirty lists in place, keeping their order.
void ObjectModel::CompactFrameLists() {
    if (dirtyPasses) {
        for (size_t p = 0; p < passes.size(); ++p) {
            const uint8_t bit = PassBit(p);
            if (!(dirtyPasses & bit)) continue;
            auto& list = passes[p];
            auto& slots = passSlots[p];
            size_t kept = 0;
            for (size_t i = 0; i < list.size(); ++i) {
                // Of three entries whose states are the pass bit, zero and RUN_ENDED, the first is
                // kept. The second loses its _listedIn bit, so AddRunning will insert it anew. The
                // third is dropped without touching the behaviour.
                const uint8_t state = runStates[slots[i]];
                if (state & bit) {
                    list[kept] = list[i];
                    slots[kept++] = slots[i];
                } else if (!(state & RUN_ENDED)) {
                    // Still alive: it may join the pass again.
                    list[i]->_listedIn = static_cast<uint8_t>(list[i]->_listedIn & ~bit);
                }
            }
            list.resize(kept);
            slots.resize(kept);
        }
        dirtyPasses = 0;
    }
    if (deadStarts) {
        deadStarts = false;
        std::erase_if(startQueue, [](ScriptBehaviour* b) { return !b->IsAlive(); });
    }
}

// The order matters: the compactions still ask ended objects whether they are alive, so they come
// before the deletes.
void ObjectModel::FlushGraveyard() {
    CompactRoots();
    CompactFrameLists();
    // No list holds the ended slots now.
    for (uint32_t slot : endedRunSlots) {
        runStates[slot] = 0;
        freeRunSlots.push_back(slot);
    }
    endedRunSlots.clear();
    // Destructors may end more objects; those wait for the next flush.
    std::vector<Object*> dead = std::move(graveyard);
    graveyard.clear();
    // Newest first: the objects ended last are the likeliest still in cache,
    // and the pools then hand their slots out again in address order.
    for (size_t i = dead.size(); i-- > 0;) {
        // The object is fetched well ahead and its anchor half as far ahead, because finding the
        // anchor means reading the object first. The tests keep the unsigned index from going
        // below zero.
        if (i >= PREFETCH_AHEAD) __builtin_prefetch(dead[i - PREFETCH_AHEAD]);
        if (i >= PREFETCH_AHEAD / 2) __builtin_prefetch(dead[i - PREFETCH_AHEAD / 2]->Anchor().get());
        delete dead[i];
    }
    dead.clear();
    // Hands the emptied buffer back so its capacity is reused, unless destructors have put new
    // objects in the graveyard.
    if (graveyard.empty()) graveyard = std::move(dead);
}

// ---- destruction ---------------------------------------------------------------

void ObjectModel::RequestDestroy(Object* o, float delay) {
    if (!o || !o->IsAlive() || o->_destroying) return;
    if (typeid(*o) == typeid(Transform)) {
        Debug::LogError("The transform of '" + o->name() + "' goes only with its object: destroy the object instead", o);
        return;
    }
    if (o->_destroyQueued) return;  // the first request decides when
    o->_destroyQueued = true;
    // A negative, infinite or NaN delay counts as none. At time 10, a delay of 2.5 gives 12.5 and
    // a delay of -1 gives 10.
    double at = Time::timeAsDouble() + (delay > 0.0f && std::isfinite(delay) ? delay : 0.0f);
    // The queue keeps the anchor, not the object, so an object ended in some other way before its
    // time is simply skipped.
    destroyQueue.push_back({o->Anchor(), at});
}

namespace {

// mb: o as a behaviour, if it is one.
void Kill(ObjectModel& m, Object* o, ScriptBehaviour* mb) {
    // Nothing may point at it once its memory goes at the end of the frame.
    if (mb) m.EndRun(mb);
    // Stored while the object can still tell its type, for the message of ThrowDestroyedReference.
    o->Anchor()->type = &o->GetType();
    ObjectModel::End(o);
    m.Disown(o);
}

void CollectSubtree(GameObject* g, std::vector<GameObject*>& out) {
    out.push_back(g);
    for (int i = 0; i < g->transform()->childCount(); ++i) CollectSubtree(g->transform()->GetChild(i)->gameObject(), out);
}

}  // namespace

// Ends the object before returning, with its callbacks. The tests make a repeated call, or one
// from the object's own callbacks, do nothing.
void ObjectModel::DestroyNow(Object* o) {
    if (!o || !o->IsAlive() || o->_destroying) return;
    if (typeid(*o) == typeid(GameObject)) {
        auto* g = static_cast<GameObject*>(o);
        // A callback may destroy another object from within this call. Each nesting level has its
        // own scratch, so the inner call does not overwrite the outer one's lists, and the
        // pointers keep the scratch in place when the vector grows.
        if (destroyScratch.size() <= destroyDepth) destroyScratch.push_back(std::make_unique<DestroyScratch>());
        DestroyScratch& scratch = *destroyScratch[destroyDepth];
        struct Nesting {
            size_t& depth;
            explicit Nesting(size_t& d) : depth(d) { ++depth; }
            ~Nesting() { --depth; }
            Nesting(const Nesting&) = delete;
            Nesting& operator=(const Nesting&) = delete;
        } nesting(destroyDepth);
        std::vector<GameObject*>& subtree = scratch.subtree;
        // A copy of the object's list: callbacks may add and remove components.
        auto componentsOf = [&scratch](GameObject* x) -> std::vector<Component*>& {
            // The buffer is shared within a level: each call replaces the previous result, so only
            // one may be in use at a time.
            scratch.components.assign(x->components().begin(), x->components().end());
            return scratch.components;
        };
        // Disable, then destroy, everything below; repeat for objects that
        // the callbacks attached meanwhile.
        bool settled = false;  // the last walk found nothing new: subtree is current
        // Usually round 0 marks and ends everything and round 1 finds nothing new and stops. A
        // child attached during round 0 is picked up in round 1, and the limit stops callbacks
        // that keep attaching more.
        for (int round = 0; round < 16; ++round) {
            subtree.clear();
            CollectSubtree(g, subtree);
            settled = true;
            for (GameObject* x : subtree) {
                if (x->_destroying) continue;
                settled = false;
                x->_destroying = true;
            }
            if (settled) break;
            // A loop of its own, so OnDisable has run across the subtree before the first
            // OnDestroy of the round. The mark on the object is what makes RefreshComponent switch
            // the component off.
            for (GameObject* x : subtree)
                for (Component* c : componentsOf(x))
                    if (c->IsAlive() && c->_on) RefreshComponent(c, false);
            for (GameObject* x : subtree)
                for (Component* c : componentsOf(x)) {
                    if (!c->IsAlive() || c->_destroying) continue;
                    c->_destroying = true;
                    if (ScriptBehaviour* mb = ScriptOf(c)) mb->EndRoutinesAndCalls();
                    // A component that never woke gets no OnDestroy.
                    if (c->_awoken) FrameLoop::Guard(c, [c] { c->OnDestroy(); });
                }
        }
        // With the rounds used up, the last callbacks may have attached more, so the list is taken
        // once more to leave no child behind.
        if (!settled) {
            subtree.clear();
            CollectSubtree(g, subtree);
        }
        if (Transform* parent = g->transform()->parent()) {
            auto& sib = parent->_children;
            sib.erase(std::remove(sib.begin(), sib.end(), g->transform()), sib.end());
            g->transform()->_parent = nullptr;
        } else {
            // Only counted here, so ending many roots costs one pass over the lists instead of a
            // search for each.
            ++deadRoots;  // leaves its root list at the next compaction
        }
        // Also takes in components that callbacks added too late for the rounds. AttachComponent
        // does not wake them on an object being destroyed, so they go without callbacks.
        for (GameObject* x : subtree) {
            for (Component* c : x->components()) {
                ScriptBehaviour* mb = ScriptOf(c);
                if (mb) mb->EndRoutinesAndCalls();
                c->_on = false;
                Kill(*this, c, mb);
            }
            Kill(*this, x, nullptr);
        }
        return;
    }
    if (auto c = dynamic_cast<Component*>(o)) {
        if (dynamic_cast<Transform*>(c)) {
            RequestDestroy(c, 0);  // logs the refusal
            return;
        }
        c->_destroying = true;
        ScriptBehaviour* mb = ScriptOf(c);
        if (c->_on) {
            // Cleared and taken out of the passes before OnDisable, so that callback already finds
            // the component off.
            c->_on = false;
            if (mb) RemoveRunning(mb);
            FrameLoop::Guard(c, [c] { c->OnDisable(); });
        }
        if (mb) {
            mb->StopAllCoroutines();
            mb->CancelInvoke();
        }
        if (c->_awoken) FrameLoop::Guard(c, [c] { c->OnDestroy(); });
        if (mb) {
            // OnDestroy may have started routines or put the behaviour back to running, so both
            // are ended again.
            RemoveRunning(mb);
            mb->StopAllCoroutines();
        }
        // The object lives on here, unlike in the subtree case, so the component must leave its
        // list before the memory goes.
        if (GameObject* g = c->gameObject()) {
            auto& list = g->_components;
            list.erase(std::remove(list.begin(), list.end(), c), list.end());
        }
        Kill(*this, c, mb);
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
    Kill(*this, o, nullptr);
}

// The due entries are split off before any callback runs. A destroy requested by a callback
// therefore lands in destroyQueue and waits for the next call. With times 1, 5, 2 at time 3, the
// first and third are ended and 5 stays.
void ObjectModel::ProcessDestroyQueue() {
    double now = Time::timeAsDouble();
    std::vector<PendingDestroy> due = std::move(destroyDue);
    due.clear();
    // The due ones leave in order; the later ones close up in order.
    size_t kept = 0;
    for (auto& p : destroyQueue) {
        if (p.time <= now)
            due.push_back(std::move(p));
        else
            destroyQueue[kept++] = std::move(p);
    }
    destroyQueue.resize(kept);
    for (size_t i = 0; i < due.size(); ++i) {
        if (i + PREFETCH_AHEAD < due.size()) __builtin_prefetch(due[i + PREFETCH_AHEAD].anchor.get());
        if (i + PREFETCH_AHEAD / 2 < due.size()) __builtin_prefetch(due[i + PREFETCH_AHEAD / 2].anchor->object);
        // Null when an earlier entry has already ended this object, for example as part of its
        // parent's subtree.
        if (Object* o = due[i].anchor->object) DestroyNow(o);
    }
    due.clear();
    destroyDue = std::move(due);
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
    // Handles are not reused, even after Reset, so an old handle cannot come to mean a newer
    // scene.
    s->handle = nextSceneHandle++;
    s->name = name;
    s->buildIndex = buildIndex;
    scenes.push_back(std::move(s));
    return *scenes.back();
}

// Also answers for recently unloaded scenes, which listeners may still ask about.
const SceneData* ObjectModel::FindAnyScene(int32_t handle) {
    if (const SceneData* s = FindScene(handle)) return s;
    for (auto& s : retired)
        if (s->handle == handle) return s.get();
    return nullptr;
}

// Compacts first, so callers do not meet ended roots in the list.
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
    // A reverse iterator's base lies one element further on. In A, B, C with B found, base would
    // be C, and stepping once more before taking it gives B.
    if (it != roots->rend()) roots->erase(std::next(it).base());
}

// Must run while ended objects are still in memory, since it asks each root whether it is alive.
// Without ended roots it costs one comparison.
void ObjectModel::CompactRoots() {
    if (deadRoots == 0) return;
    deadRoots = 0;
    auto drop = [](std::vector<GameObject*>& roots) {
        size_t kept = 0;
        for (size_t i = 0; i < roots.size(); ++i) {
            if (i + PREFETCH_AHEAD < roots.size()) __builtin_prefetch(roots[i + PREFETCH_AHEAD]);
            if (i + PREFETCH_AHEAD / 2 < roots.size()) __builtin_prefetch(roots[i + PREFETCH_AHEAD / 2]->Anchor().get());
            if (roots[i]->IsAlive()) roots[kept++] = roots[i];
        }
        roots.resize(kept);
    };
    for (auto& s : scenes) drop(s->roots);
    if (persistent) drop(persistent->roots);
}

void ObjectModel::SetActiveSceneHandle(int32_t handle) {
    if (handle == activeScene) return;
    Scene previous{activeScene};
    // Changed before the event, so listeners that ask for the active scene get the new one.
    activeScene = handle;
    SceneManager::activeSceneChanged.Invoke(previous, Scene{handle});
}

// The position in the build list, or -1 for an unlisted name or when no list is provided.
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
    // Walks a copy, because callbacks may change the root list.
    for (GameObject* g : std::vector<GameObject*>(s->roots)) DestroyNow(g);
    s->loaded = false;
    s->roots.clear();
    Scene scene{handle};
    auto it = std::find_if(scenes.begin(), scenes.end(), [handle](const auto& p) { return p->handle == handle; });
    retired.push_back(std::move(*it));
    scenes.erase(it);
    // Keeps the 64 most recently unloaded scenes; the 65th pushes out the oldest, whose handle is
    // then no longer found.
    if (retired.size() > 64) retired.erase(retired.begin());
    if (pickNewActive && activeScene == handle) {
        // The change reports the unloaded scene as the one replaced.
        int32_t next = 0;
        for (auto& other : scenes)
            if (other->loaded) {
                next = other->handle;
                break;
            }
        // With no loaded scene left the handle becomes 0 without an event, and ActivateScene makes
        // the next one loaded active, whatever its mode.
        if (next)
            SetActiveSceneHandle(next);
        else
            activeScene = 0;
    }
    SceneManager::sceneUnloaded.Invoke(scene);
}

bool ObjectModel::PerformLoad(const std::string& name, LoadSceneMode mode) {
    const int32_t handle = BuildScene(name);
    if (!handle) return false;
    ActivateScene(handle, mode);
    return true;
}

// Returns the handle of a scene that is filled but not yet loaded, or 0 on failure. Its objects
// stay asleep until ActivateScene.
int32_t ObjectModel::BuildScene(const std::string& name) {
    if (!loader.build) {
        Debug::LogError("Cannot load scene '" + name + "': no scene content loader is registered");
        return 0;
    }
    SceneData& s = CreateSceneData(name, BuildIndexOf(name));
    int32_t handle = s.handle;
    // Saved and restored so that a build started inside another returns to the outer scene.
    int32_t previousBuilding = buildingScene;
    buildingScene = handle;
    ++suspended;
    try {
        loader.build(name, Scene{handle});
    } catch (const std::exception& e) {
        --suspended;
        buildingScene = previousBuilding;
        // A failed build leaves nothing behind: the objects made so far are destroyed and the
        // scene entry is dropped without an unload event.
        if (SceneData* built = FindScene(handle))
            for (GameObject* g : std::vector<GameObject*>(built->roots)) DestroyNow(g);
        scenes.erase(std::find_if(scenes.begin(), scenes.end(), [handle](const auto& p) { return p->handle == handle; }));
        Debug::LogError("Scene '" + name + "' failed to load: " + e.what());
        return 0;
    }
    --suspended;
    buildingScene = previousBuilding;
    return handle;
}

void ObjectModel::ActivateScene(int32_t handle, LoadSceneMode mode) {
    if (!FindScene(handle)) return;
    if (mode == LoadSceneMode::Single) {
        // The handles are gathered first because UnloadNow erases from scenes, which would break a
        // walk over it.
        std::vector<int32_t> others;
        for (auto& other : scenes)
            if (other->handle != handle && other->loaded) others.push_back(other->handle);
        // No replacement is picked, since the new scene becomes active just below.
        for (int32_t h : others) UnloadNow(h, false);
    }
    SceneData* loaded = FindScene(handle);
    loaded->loaded = true;
    if (mode == LoadSceneMode::Single || activeScene == 0) {
        SetActiveSceneHandle(handle);
        Time::_levelLoadTime = Time::_time;
    }
    CompactRoots();
    // Runs after the scene is marked loaded and, where it applies, made active, so Awake already
    // sees that. The copy may hold roots that an earlier Awake destroyed; Refresh skips those.
    for (GameObject* g : std::vector<GameObject*>(loaded->roots)) Refresh(g);
    SceneManager::sceneLoaded.Invoke(Scene{handle}, mode);
}

void ObjectModel::ProcessSceneQueue() {
    // Taken out first, so requests made by callbacks wait for the next call.
    auto queue = std::move(sceneQueue);
    sceneQueue.clear();
    for (auto& p : queue) {
        if (p.unloadHandle) {
            // Requests of one frame may together name every loaded scene; the last one stays.
            const SceneData* s = FindScene(p.unloadHandle);
            // Counted anew for each request: when both of two loaded scenes are to be unloaded,
            // the first goes and the second is refused.
            if (s && s->loaded && SceneManager::sceneCount() <= 1)
                Debug::LogError("Cannot unload scene '" + s->name + "': it is the last loaded scene");
            else
                UnloadNow(p.unloadHandle);
        } else
            PerformLoad(p.name, p.mode);
    }
    ProcessAsyncLoads();
}

void ObjectModel::ProcessAsyncLoads() {
    std::vector<std::shared_ptr<AsyncOperation>> finished;
    auto finish = [&finished](std::shared_ptr<AsyncOperation> op) {
        op->_progress = 1.0f;
        op->_isDone = true;
        finished.push_back(std::move(op));
    };
    // Activations in start order; they come before this frame's builds, so
    // a scene is always built at an earlier frame's end.
    while (!asyncLoads.empty()) {
        const PendingAsyncLoad& head = asyncLoads.front();
        // Only the head may activate. A load held back, or not built yet, also holds up those
        // started after it.
        if (!head.handle || !head.operation->allowSceneActivation()) break;
        // Taken off the list before activation, because callbacks may add loads and so invalidate
        // head.
        PendingAsyncLoad load = std::move(asyncLoads.front());
        asyncLoads.erase(asyncLoads.begin());
        ActivateScene(load.handle, load.mode);  // wakes objects, which may start more loads
        finish(std::move(load.operation));
    }
    // Builds of the loads started since the last end of frame.
    for (size_t i = 0; i < asyncLoads.size();) {
        PendingAsyncLoad& load = asyncLoads[i];
        if (load.handle) {
            ++i;
            continue;
        }
        load.handle = BuildScene(load.name);
        if (load.handle) {
            // Built but not activated is reported as 0.9; finish sets 1.
            load.operation->_progress = 0.9f;
            ++i;
            continue;
        }
        // A failed load is completed as well, so whoever waits on the operation is not left
        // waiting.
        std::shared_ptr<AsyncOperation> failed = std::move(load.operation);
        asyncLoads.erase(asyncLoads.begin() + static_cast<std::ptrdiff_t>(i));
        finish(std::move(failed));
    }
    // Raised once both walks are over, so listeners may start further loads.
    for (const auto& op : finished) op->completed.Invoke(op.get());
}

// Lists parents before children, with the persistent scene last. Scenes not marked loaded are left
// out, and without includeInactive an inactive object hides its whole subtree.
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
    // Callbacks may create new objects while the old ones go, so this repeats until nothing is
    // owned, at most 16 times.
    for (int round = 0; round < 16 && owned.size() > 0; ++round) {
        std::vector<GameObject*> roots;
        for (Object* o : owned.List())
            if (auto g = dynamic_cast<GameObject*>(o); g && !g->transform()->parent()) roots.push_back(g);
        // The owned list is in slot order; sorting by id destroys the roots in creation order as
        // long as the ids have not wrapped.
        std::sort(roots.begin(), roots.end(), [](auto a, auto b) { return a->GetInstanceID() < b->GetInstanceID(); });
        for (GameObject* g : roots) DestroyNow(g);
        for (ScriptableObject* a : std::vector<ScriptableObject*>(assets)) DestroyNow(a);
        // Components are left out because they go with their objects, and destroying a Transform
        // directly would only log an error.
        for (Object* o : owned.List())
            if (!dynamic_cast<Component*>(o)) DestroyNow(o);
        ProcessDestroyQueue();
    }
    // What is left goes without its steps; nothing may keep pointing at it.
    for (auto& list : passes) list.clear();
    for (auto& slots : passSlots) slots.clear();
    startQueue.clear();
    dirtyPasses = 0;
    deadStarts = false;
    for (Object* o : owned.List()) {
        End(o);
        graveyard.push_back(o);
    }
    // Comes before the flush, so no deleted object remains in the owned list.
    owned.Clear();
    liveIds.clear();
    FlushGraveyard();
    // Cleared only after the flush, which still writes to the slots of ended behaviours.
    runStates.clear();
    freeRunSlots.clear();
    endedRunSlots.clear();
}

void ObjectModel::Reset() {
    // Runs first because its callbacks may queue further work; the clearing below then discards
    // it.
    DestroyEverything();
    assets.clear();
    destroyQueue.clear();
    sceneQueue.clear();
    asyncLoads.clear();
    startQueue.clear();
    for (auto& list : passes) list.clear();
    for (auto& slots : passSlots) slots.clear();
    deadRoots = 0;
    deadStarts = false;
    dirtyPasses = 0;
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
    // Set directly, so a reset raises no change event.
    activeScene = first.handle;
}

}  // namespace qm
