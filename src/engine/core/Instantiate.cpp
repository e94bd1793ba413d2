#include "engine/core/Instantiate.h"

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
            if (it != map.end()) v.ref->set(value, it->second);
            return;
        }
        case ValueKind::Struct:
            for (const FieldInfo* f : v.type->AllFields())
                if (f->IsSerialized()) Remap(*f->value, f->address(v.type->Upcast(value, f->declaringType)), map);
            return;
        case ValueKind::List:
        case ValueKind::Queue:
            for (size_t i = 0, n = v.list->size(value); i < n; ++i) Remap(*v.element, v.list->at(value, i), map);
            return;
        case ValueKind::Array: {
            size_t n = 1;
            for (int d = 0; d < v.array->rank; ++d) n *= static_cast<size_t>(v.array->length(value, d));
            for (size_t i = 0; i < n; ++i) Remap(*v.element, v.array->at(value, i), map);
            return;
        }
        default:
            return;
    }
}

void CopyFields(const Object* from, Object* to) {
    const Type& type = from->GetType();
    for (const FieldInfo* f : type.AllFields()) {
        if (!f->IsSerialized()) continue;
        void* src = f->declaringType->FromObject(const_cast<Object*>(from));
        void* dst = f->declaringType->FromObject(to);
        f->value->copy(f->address(src), f->address(dst));
    }
}

void RemapFields(Object* o, const CloneMap& map) {
    for (const FieldInfo* f : o->GetType().AllFields())
        if (f->IsSerialized()) Remap(*f->value, f->address(f->declaringType->FromObject(o)), map);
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
    map[original->transform()] = copy->transform();
    pairs.emplace_back(original->transform(), copy->transform());
    for (Component* c : original->components()) {
        if (c == original->transform()) continue;
        Object* fresh = c->GetType().CreateObject();
        auto* fc = dynamic_cast<Component*>(fresh);
        if (!fc) {
            delete fresh;
            throw InvalidOperationException("Cannot copy a component of type '" + c->GetType().FullName() + "'");
        }
        AddComponentOfType(copy, fc);
        map[c] = fc;
        pairs.emplace_back(c, fc);
    }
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
        RemapFields(copy, {{asset, copy}});
        copy->SetName(asset->name() + "(Clone)");
        copy->OnAfterDeserialize();
        ScriptableObject::FinishLoading(copy);
        return copy;
    }

    GameObject* source = dynamic_cast<GameObject*>(original);
    if (auto c = dynamic_cast<Component*>(original)) source = c->gameObject();
    if (!source) throw ArgumentException("Cannot instantiate an object of type '" + original->GetType().FullName() + "'", "original");
    if (params.parent && !params.parent->IsAlive()) throw ArgumentException("The parent has been destroyed.", "parent");

    CloneMap map;
    std::vector<std::pair<const Object*, Object*>> pairs;
    GameObject* root = nullptr;
    ++m.suspended;
    try {
        int32_t scene = params.parent ? params.parent->gameObject()->scene().handle : m.TargetScene();
        root = CloneTree(source, nullptr, scene, map, pairs);
        for (auto& [from, to] : pairs) CopyFields(from, to);
        for (auto& [from, to] : pairs) {
            RemapFields(to, map);
            to->OnAfterDeserialize();
        }
        root->SetName(source->name() + "(Clone)");
        Transform* t = root->transform();
        const Transform* src = source->transform();
        if (src->parent() && (!params.parent || params.worldPositionStays)) {
            // A copy of a child starts where the original is in the world.
            t->SetLocalScale(src->lossyScale());
            t->SetPositionAndRotation(src->position(), src->rotation());
        }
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
    if (!root->IsAlive()) return nullptr;
    auto it = map.find(original);
    return it == map.end() ? root : it->second;
}

Object* Object::Instantiate(Object* original) { return InstantiateObject(original, {}); }

}  // namespace qm
