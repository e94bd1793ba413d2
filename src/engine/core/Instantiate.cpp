/*
 * Makes deep copies of object hierarchies and data assets from their type descriptions. For a
 * hierarchy, CloneTree first builds the objects and components and fills a map from original to
 * copy and a list of pairs in creation order. CopyFields then copies the serialized fields pair by
 * pair, and RemapFields turns references to originals into references to copies, which needs the
 * finished map. Both rely on a CopyPlan, built once per class and shared between threads. The
 * model's suspended counter is raised while the copy is being assembled, and a Refresh of the root
 * follows once it is down again.
 */
#include "engine/core/Instantiate.h"

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/base/Exceptions.h"
#include "engine/core/ObjectModel.h"

namespace qm {
namespace {

using CloneMap = std::unordered_map<const Object*, Object*>;

// Replaces references to originals by references to their copies.
void Remap(const ValueDesc& v, void* value, const CloneMap& map) {
    switch (v.kind) {
        case ValueKind::ObjectRef: {
            Object* target = v.ref->get(value);
            if (!target) return;
            auto it = map.find(target);
            // A target missing from the map lies outside the copied hierarchy, so the reference
            // stays as it is.
            if (it != map.end()) v.ref->set(value, it->second);
            return;
        }
        case ValueKind::Struct:
            // A field's address is taken from the part that declares it, so the struct pointer is
            // first moved to that base.
            for (const FieldInfo* f : v.type->AllFields())
                if (f->IsSerialized()) Remap(*f->value, f->address(v.type->Upcast(value, f->declaringType)), map);
            return;
        case ValueKind::List:
        case ValueKind::Queue:
            for (size_t i = 0, n = v.list->size(value); i < n; ++i) Remap(*v.element, v.list->at(value, i), map);
            return;
        case ValueKind::Array: {
            // Elements are reached by one flat index over all dimensions: lengths 3 and 4 give 12
            // elements, and a zero length gives none.
            size_t n = 1;
            for (int d = 0; d < v.array->rank; ++d) n *= static_cast<size_t>(v.array->length(value, d));
            for (size_t i = 0; i < n; ++i) Remap(*v.element, v.array->at(value, i), map);
            return;
        }
        default:
            return;
    }
}

// Whether Remap can find a reference in a value of this description.
bool MayHoldReferences(const ValueDesc& v, int depth = 0) {
    // Without this limit, a struct holding a list of its own type would recurse forever. True is
    // the careful answer: it only costs a walk, while a wrong false would leave references
    // pointing at the originals.
    if (depth > 16) return true;  // deeply nested (or self-containing) values: walk them
    switch (v.kind) {
        case ValueKind::ObjectRef:
            return true;
        case ValueKind::Struct:
            for (const FieldInfo* f : v.type->AllFields())
                if (f->IsSerialized() && MayHoldReferences(*f->value, depth + 1)) return true;
            return false;
        case ValueKind::List:
        case ValueKind::Queue:
        case ValueKind::Array:
            return MayHoldReferences(*v.element, depth + 1);
        default:
            return false;
    }
}

// A class's serialized fields in order, with where each one's declaring part
// lies in an object of the class, worked out once per class (a class's base
// parts lie at fixed offsets in its objects).
struct CopyPlan {
    struct Entry {
        const FieldInfo* field;
        std::ptrdiff_t part;  // the declaring part's offset from the object
    };
    std::vector<Entry> fields;
    std::vector<Entry> referencing;  // the fields Remap has to walk
};

const CopyPlan& SharedPlanFor(Object* sample);

const CopyPlan& PlanFor(Object* sample) {
    // The last few classes asked for, by type identity, before the shared table.
    struct Recent {
        // Compared by address only; a miss just falls through to the shared table, which compares
        // types by value.
        const std::type_info* type = nullptr;
        const CopyPlan* plan = nullptr;
    };
    thread_local Recent recent[4];
    thread_local unsigned next = 0;
    const std::type_info& type = typeid(*sample);
    for (const Recent& r : recent)
        if (r.type == &type) return *r.plan;
    const CopyPlan& plan = SharedPlanFor(sample);
    // Replaces the slots in turn (0, 1, 2, 3, 0). Keeping the bare pointer works because plans are
    // never removed and each sits in its own allocation, so it does not move when the table grows.
    recent[next++ % 4] = {&type, &plan};
    return plan;
}

const CopyPlan& SharedPlanFor(Object* sample) {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::unique_ptr<CopyPlan>> plans;
    std::lock_guard<std::mutex> lock(mutex);
    // The first request for a class inserts an empty pointer, which marks the plan as still to be
    // built. The lock is held until it is filled, so no other thread sees half a plan.
    std::unique_ptr<CopyPlan>& plan = plans[std::type_index(typeid(*sample))];
    if (!plan) {
        plan = std::make_unique<CopyPlan>();
        for (const FieldInfo* f : sample->GetType().AllFields()) {
            if (!f->IsSerialized()) continue;
            const auto* part = static_cast<const char*>(f->declaringType->FromObject(sample));
            // Measured from the Object base, the same point FieldIn adds it to: a part at 0x1010
            // in an object at 0x1000 gives 16.
            const CopyPlan::Entry e{f, part - reinterpret_cast<const char*>(sample)};
            plan->fields.push_back(e);
            if (MayHoldReferences(*f->value)) plan->referencing.push_back(e);
        }
    }
    return *plan;
}

void* FieldIn(Object* o, const CopyPlan::Entry& e) { return e.field->address(reinterpret_cast<char*>(o) + e.part); }

void CopyFields(const Object* from, Object* to) {
    const CopyPlan& src = PlanFor(const_cast<Object*>(from));
    const CopyPlan& dst = PlanFor(to);
    // Fields are matched by index alone, so both objects must have the same serialized fields in
    // the same order.
    for (size_t i = 0; i < src.fields.size(); ++i)
        src.fields[i].field->value->copy(FieldIn(const_cast<Object*>(from), src.fields[i]), FieldIn(to, dst.fields[i]));
}

void RemapFields(Object* o, const CloneMap& map) {
    for (const CopyPlan::Entry& e : PlanFor(o).referencing) Remap(*e.field->value, FieldIn(o, e), map);
}

GameObject* CloneTree(const GameObject* original, Transform* parent, int32_t scene, CloneMap& map,
                      std::vector<std::pair<const Object*, Object*>>& pairs) {
    ObjectModel& m = ObjectModel::Get();
    GameObject* copy = m.NewGameObject(original->name(), scene);
    map[original] = copy;
    copy->SetTag(original->tag());
    copy->SetLayer(original->layer());
    copy->SetHideFlags(original->hideFlags());
    if (!original->activeSelf()) copy->SetActive(false);
    if (parent) copy->transform()->SetParent(parent, false);
    // The new object already has its transform, so the two are paired here and the loop below
    // passes over the original's.
    map[original->transform()] = copy->transform();
    pairs.emplace_back(original->transform(), copy->transform());
    for (Component* c : original->components()) {
        if (c == original->transform()) continue;
        Object* fresh = c->GetType().CreateObject();
        // A copy of a component's own class is a component; anything else is checked.
        auto* fc = fresh && typeid(*fresh) == typeid(*c) ? static_cast<Component*>(fresh) : dynamic_cast<Component*>(fresh);
        if (!fc) {
            // The object is not attached to anything yet, so it has to be freed here; deleting
            // null does nothing.
            delete fresh;
            throw InvalidOperationException("Cannot copy a component of type '" + c->GetType().FullName() + "'");
        }
        AddComponentOfType(copy, fc);
        map[c] = fc;
        pairs.emplace_back(c, fc);
    }
    // Children come after the object's own components, so pairs lists every parent before its
    // descendants.
    for (int i = 0; i < original->transform()->childCount(); ++i)
        CloneTree(original->transform()->GetChild(i)->gameObject(), copy->transform(), scene, map, pairs);
    return copy;
}

}  // namespace

Object* InstantiateObject(Object* original, const InstantiateParams& params) {
    if (!original || !original->IsAlive()) throw ArgumentException("The Object you want to instantiate is null.", "original");
    ObjectModel& m = ObjectModel::Get();

    if (auto asset = dynamic_cast<ScriptableObject*>(original)) {
        ScriptableObject* copy = ScriptableObject::CreateForLoading(asset->GetType());
        CopyFields(asset, copy);
        // The map has a single entry, so only references from the asset to itself change; other
        // assets stay shared with the original.
        RemapFields(copy, {{asset, copy}});
        copy->SetName(asset->name() + "(Clone)");
        copy->OnAfterDeserialize();
        ScriptableObject::FinishLoading(copy);
        return copy;
    }

    GameObject* source = dynamic_cast<GameObject*>(original);
    // Copying a component copies its whole object with all children; the matching component is
    // picked out at the end.
    if (auto c = dynamic_cast<Component*>(original)) source = c->gameObject();
    if (!source) throw ArgumentException("Cannot instantiate an object of type '" + original->GetType().FullName() + "'", "original");
    if (params.parent && !params.parent->IsAlive()) throw ArgumentException("The parent has been destroyed.", "parent");

    CloneMap map;
    map.reserve(64);
    std::vector<std::pair<const Object*, Object*>> pairs;
    pairs.reserve(64);
    GameObject* root = nullptr;
    // Lowered again on both ways out, the normal one and the catch block.
    ++m.suspended;
    try {
        // The copy joins its parent's scene, so under a template parent the handle is 0 and the
        // copy is a template too.
        int32_t scene = params.parent ? params.parent->gameObject()->scene().handle : m.TargetScene();
        root = CloneTree(source, nullptr, scene, map, pairs);
        // All fields are copied before the first OnAfterDeserialize runs. Remapping goes pair by
        // pair, though, so at that call objects later in the list still hold references to
        // originals.
        for (auto& [from, to] : pairs) CopyFields(from, to);
        for (auto& [from, to] : pairs) {
            RemapFields(to, map);
            to->OnAfterDeserialize();
        }
        root->SetName(source->name() + "(Clone)");
        Transform* t = root->transform();
        const Transform* src = source->transform();
        // Otherwise the copied local values stand and count relative to the new parent. Here the
        // copy has no parent yet, so it takes world values: own scale 3 under a parent scaled by 2
        // becomes 6.
        if (src->parent() && (!params.parent || params.worldPositionStays)) {
            // A copy of a child starts where the original is in the world.
            t->SetLocalScale(src->lossyScale());
            t->SetPositionAndRotation(src->position(), src->rotation());
        }
        // Comes after the world pose is set, so that worldPositionStays has the right pose to
        // keep. An explicit position or rotation follows and overrides the result.
        if (params.parent) t->SetParent(params.parent, params.worldPositionStays);
        if (params.position) t->SetPosition(*params.position);
        if (params.rotation) t->SetRotation(*params.rotation);
    } catch (...) {
        --m.suspended;
        if (root) m.DestroyNow(root);
        throw;
    }
    --m.suspended;
    m.Refresh(root);
    // Code run by the refresh may have destroyed the copy already.
    if (!root->IsAlive()) return nullptr;
    auto it = map.find(original);
    return it == map.end() ? root : it->second;
}

Object* Object::Instantiate(Object* original) { return InstantiateObject(original, {}); }

}  // namespace qm
