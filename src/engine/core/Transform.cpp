/*
 * Keeps each object's place in the hierarchy and its pose. The local position, rotation and scale
 * are what is stored; world values are a cache, rebuilt on demand from the parent chain. The
 * setters here change local values and mark the whole subtree dirty, and the world-space setters
 * first convert through the parent. Reparenting keeps the parent link, the child lists and the
 * scene's root list in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <limits>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/core/ObjectModel.h"

namespace qm {

QM_REGISTER_ENUM(Space) { e.Name("Space").Values(QM_ENUMERATORS(Space, World, Self)); }

QM_REGISTER(Transform) {
    t.Name("Transform")
        .PrivateField<&Transform::_localPosition>("localPosition", SerializeField{})
        .PrivateField<&Transform::_localRotation>("localRotation", SerializeField{})
        .PrivateField<&Transform::_localScale>("localScale", SerializeField{});
}

void Transform::Invalidate() {
    // The whole subtree is walked even when this cache is already dirty:
    // descendants' change flags may have been cleared since.
    _hasChanged = true;
    // Must reach every descendant: UpdateWorld looks at its own flag alone, so a child left clean
    // under a moved parent would go on returning its old world pose.
    _dirty = true;
    for (Transform* c : _children) c->Invalidate();
}

void Transform::UpdateWorld() const {
    if (!_dirty) return;
    Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    if (_parent) {
        // This call brings the parent up to date, and through it the chain above, which is why its
        // _worldRotation can be read directly below. Keep it first.
        const Matrix4x4& pm = _parent->localToWorldMatrix();
        _localToWorld = pm * local;
        // With a parent at x = 10 and scale 2, a local x of 1 lands at 10 + 2 * 1 = 12.
        _worldPosition = pm.MultiplyPoint3x4(_localPosition);
        _worldRotation = _parent->_worldRotation * _localRotation;
    } else {
        _localToWorld = local;
        _worldPosition = _localPosition;
        _worldRotation = _localRotation;
    }
    _dirty = false;
}

void Transform::SetLocalPosition(const Vector3& v) {
    _localPosition = v;
    _dirty = false;
    Invalidate();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Kept at unit length, so rounding does not build up over many small rotations.
    _localRotation = q.normalized();
    _dirty = false;
    Invalidate();
}
void Transform::SetLocalScale(const Vector3& v) {
    _localScale = v;
    _dirty = false;
    Invalidate();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return _localToWorld;
}
Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

Vector3 Transform::position() const {
    UpdateWorld();
    return _worldPosition;
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return _worldRotation;
}

void Transform::SetPosition(const Vector3& v) {
    // The reverse of UpdateWorld: under a parent at x = 10 with scale 2, world x 12 is stored as
    // (12 - 10) / 2 = 1.
    SetLocalPosition(_parent ? _parent->worldToLocalMatrix().MultiplyPoint3x4(v) : v);
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so the parent's inverse has to be applied on the left.
    SetLocalRotation(_parent ? Quaternion::Inverse(_parent->rotation()) * q : q);
}

// Multiplies the local scales up the chain, axis by axis, and leaves rotation out. Under a rotated
// parent with uneven scale it is therefore an approximation.
Vector3 Transform::lossyScale() const {
    Vector3 s = _localScale;
    for (const Transform* p = _parent; p; p = p->_parent) s.Scale(p->_localScale);
    return s;
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    // Written directly, leaving the invalidation to SetLocalRotation, so the subtree is walked
    // once instead of twice.
    _localPosition = position;
    SetLocalRotation(rotation);
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::World ? translation : TransformDirection(translation)));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    Quaternion r = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the object's own axes. The world case reduces to r *
    // rotation(), a turn about the world axes.
    if (relativeTo == Space::Self)
        SetLocalRotation(_localRotation * r);
    else
        SetRotation(rotation() * (Quaternion::Inverse(rotation()) * r * rotation()));
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self)
        SetLocalRotation(_localRotation * Quaternion::AngleAxis(angle, axis));
    else
        SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    // Turns the offset from the point, not the position itself: around x = 1, an object at x = 3
    // turned 180 degrees about y has its offset go from 2 to -2 and ends at x = -1.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 forward = worldPosition - position();
    // The limit is on the squared distance, so it means about 0.00001 units. A target that close
    // gives no direction, and the rotation is left as it is.
    if (forward.sqrMagnitude() < 1e-10f) return;
    SetRotation(Quaternion::LookRotation(forward, worldUp));
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    GameObject* go = gameObject();
    // A loop in the hierarchy would make every walk up the parents, and Invalidate's walk down,
    // run forever.
    if (parent && (parent == this || parent->IsChildOf(this))) {
        Debug::LogError("Cannot set the parent of '" + go->name() + "' to itself or one of its children.", go);
        return;
    }
    if (parent && parent->gameObject()->IsTemplate() != go->IsTemplate()) {
        Debug::LogError("Cannot parent '" + go->name() + "' across a template and a scene.", go);
        return;
    }
    // Taken before any link changes, because afterwards the old parent chain can no longer be
    // followed.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    ObjectModel& m = ObjectModel::Get();
    if (_parent) {
        auto& sib = _parent->_children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        // An object without a parent is held in its scene's root list instead of a child list, so
        // it has to leave that one.
        m.RemoveRoot(go);
    }
    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
        // A child lives in its parent's scene, so the object moves along when the scenes differ.
        if (go->_scene != parent->gameObject()->_scene) m.SetScene(go, parent->gameObject()->_scene);
    } else if (auto roots = m.RootList(go->_scene)) {
        roots->push_back(go);
    }
    if (worldPositionStays) {
        Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one;
        // World scale 6 under a parent scale of 2 gives local 3. An axis the parent scales to zero
        // gives 0 instead of an infinite or undefined value.
        auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
        _localScale = {div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y), div(worldScale.z, parentScale.z)};
        _localPosition = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
        _localRotation = parent ? Quaternion::Inverse(parent->rotation()) * worldRot : worldRot;
    }
    _dirty = false;
    Invalidate();
    // Last, so that it sees the new parent, scene and pose.
    if (!go->IsBeingDestroyed()) m.Refresh(go);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->_parent) t = t->_parent;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw IndexOutOfRangeException("Transform child out of bounds");
    return _children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = _parent ? &_parent->_children : nullptr;
    if (list) return static_cast<int>(std::find(list->begin(), list->end(), this) - list->begin());
    // Roots are listed as GameObjects, not Transforms, hence the separate search. Without a root
    // list the index is 0.
    auto roots = ObjectModel::Get().RootList(gameObject()->_scene);
    if (!roots) return 0;
    return static_cast<int>(std::find(roots->begin(), roots->end(), gameObject()) - roots->begin());
}

namespace {
template <class T>
void MoveTo(std::vector<T>& list, T item, int index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // The index applies to the list after removal: moving A to 1 in A, B, C leaves B, C and gives
    // B, A, C. Negative goes to the front, too large to the end.
    size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
    if (_parent) {
        MoveTo(_parent->_children, const_cast<Transform*>(this), index);
    } else if (auto roots = ObjectModel::Get().RootList(gameObject()->_scene)) {
        MoveTo(*roots, gameObject(), index);
    }
}

// Relies on MoveTo cutting the index down to the list's length.
void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

// Walks down one name per slash, from this object's direct children. The first child with a
// matching name is taken without going back: if two are named a and only the second holds b, "a/b"
// gives null. An empty path gives null too.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->_children)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// Counts a transform as a child of itself.
bool Transform::IsChildOf(const Transform* parent) const {
    if (!parent) return false;
    for (const Transform* t = this; t; t = t->_parent)
        if (t == parent) return true;
    return false;
}

void Transform::DetachChildren() {
    // Walks a copy, because SetParent removes each child from _children.
    for (Transform* c : std::vector<Transform*>(_children)) c->SetParent(nullptr, true);
}

}  // namespace qm
