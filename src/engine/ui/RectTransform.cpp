/*
 * Turns anchors, pivot, size delta and anchored position into a local position and a rectangle.
 * The setters store a value and call Apply, which moves the Transform, notifies the UIBehaviours
 * on the object and passes a changed rectangle down to the children. rect() is computed on demand
 * from the chain of parents. A registry of awake components lets SyncAll find those whose
 * Transform got a new parent without passing through a setter here.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIBehaviour.h"

namespace qm {

QM_REGISTER_ENUM(RectTransform::Axis) {
    e.Name("RectTransform.Axis").Values(QM_ENUMERATORS(RectTransform::Axis, Horizontal, Vertical));
}
QM_REGISTER_ENUM(RectTransform::Edge) {
    e.Name("RectTransform.Edge").Values(QM_ENUMERATORS(RectTransform::Edge, Left, Right, Top, Bottom));
}

QM_REGISTER(RectTransform) {
    t.Name("RectTransform")
        .PrivateField<&RectTransform::_anchorMin>("anchorMin", SerializeField{})
        .PrivateField<&RectTransform::_anchorMax>("anchorMax", SerializeField{})
        .PrivateField<&RectTransform::_anchoredPosition>("anchoredPosition", SerializeField{})
        .PrivateField<&RectTransform::_sizeDelta>("sizeDelta", SerializeField{})
        .PrivateField<&RectTransform::_pivot>("pivot", SerializeField{});
}

RectTransform* UIBehaviour::rectTransform() const { return GetComponent<RectTransform>(); }

namespace {
std::vector<RectTransform*>& Registry() {
    static std::vector<RectTransform*> all;
    return all;
}
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}  // namespace

RectTransform* RectTransform::Create(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name));
    // The parent is set before the component is added, so the component's first Apply already
    // measures against it.
    if (parent) go->transform()->SetParent(parent, false);
    return go->AddComponent<RectTransform>();
}

RectTransform* RectTransform::Ensure(GameObject* go) {
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

void RectTransform::Awake() {
    // The index must be set before Apply, which does nothing while it is -1.
    _registryIndex = Registry().size();
    Registry().push_back(this);
    Apply(true);
}

void RectTransform::OnDestroy() {
    auto& r = Registry();
    // Removes in constant time by moving the last entry into the gap: taking A out of A, B, C
    // leaves C, B. The moved entry's index must be updated too, or its own removal would fail this
    // check. Registry order is therefore not stable.
    if (_registryIndex < r.size() && r[_registryIndex] == this) {
        r[_registryIndex] = r.back();
        r[_registryIndex]->_registryIndex = _registryIndex;
        r.pop_back();
    }
    _registryIndex = static_cast<size_t>(-1);
}

bool RectTransform::Accept(Vector2 v, const char* what) const {
    if (Finite(v)) return true;
    Debug::LogWarning(std::string("RectTransform.") + what + ": value is NaN or infinite; ignored", this);
    return false;
}

void RectTransform::SetAnchorMin(Vector2 v) {
    if (!Accept(v, "anchorMin")) return;
    _anchorMin = v;
    Apply();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    if (!Accept(v, "anchorMax")) return;
    _anchorMax = v;
    Apply();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    // Both vectors are checked before either is stored, so a bad maximum leaves the minimum
    // untouched as well.
    if (!Accept(min, "anchorMin") || !Accept(max, "anchorMax")) return;
    _anchorMin = min;
    _anchorMax = max;
    Apply();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (!Accept(v, "anchoredPosition")) return;
    _anchoredPosition = v;
    Apply();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (!Accept(v, "sizeDelta")) return;
    _sizeDelta = v;
    Apply();
}

void RectTransform::SetPivot(Vector2 v) {
    if (!Accept(v, "pivot")) return;
    _pivot = v;
    Apply();
}

// Moves the lower-left corner and keeps the upper-right one. With pivot 0.5 and a width of 100,
// raising the left offset by 10 gives a width of 90 and shifts the position by 5, so the left edge
// moves from -50 to -40 and the right stays at 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    if (!Accept(v, "offsetMin")) return;
    Vector2 offset = v - offsetMin();
    _sizeDelta = _sizeDelta - offset;
    _anchoredPosition = _anchoredPosition + Vector2::Scale(offset, Vector2::one - _pivot);
    Apply();
}

// The mirror case: size grows by the offset and the position shifts by the pivot's share, which
// keeps the lower-left corner in place.
void RectTransform::SetOffsetMax(Vector2 v) {
    if (!Accept(v, "offsetMax")) return;
    Vector2 offset = v - offsetMax();
    _sizeDelta = _sizeDelta + offset;
    _anchoredPosition = _anchoredPosition + Vector2::Scale(offset, _pivot);
    Apply();
}

RectTransform* RectTransform::parentRectTransform() const {
    Transform* p = gameObject() ? transform()->parent() : nullptr;
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

// Recurses up through the parents. With a parent width of 200, anchors 0 and 0.5 and a size delta
// of 20, the width is 120; a pivot of 0.5 puts x at -60, since the origin is the pivot. Without a
// parent RectTransform the size is the size delta alone.
Rect RectTransform::rect() const {
    RectTransform* p = parentRectTransform();
    Vector2 parentSize = p ? p->rect().size() : Vector2::zero;
    Vector2 size = Vector2::Scale(parentSize, _anchorMax - _anchorMin) + _sizeDelta;
    return {Vector2::Scale(size, _pivot) * -1.0f, size};
}

// Corners run clockwise from the lower left: lower left, upper left, upper right, lower right.
void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    Rect r = rect();
    corners[0] = {r.xMin(), r.yMin(), 0.0f};
    corners[1] = {r.xMin(), r.yMax(), 0.0f};
    corners[2] = {r.xMax(), r.yMax(), 0.0f};
    corners[3] = {r.xMax(), r.yMin(), 0.0f};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    const Matrix4x4& m = transform()->localToWorldMatrix();
    for (int i = 0; i < 4; ++i) corners[i] = m.MultiplyPoint(corners[i]);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    if (!std::isfinite(size)) return;
    int i = static_cast<int>(axis);
    RectTransform* p = parentRectTransform();
    Vector2 parentSize = p ? p->rect().size() : Vector2::zero;
    // Subtracts what the anchors already contribute: size 150 in a parent 200 wide with anchors 0
    // and 0.5 needs a size delta of 50.
    _sizeDelta[i] = size - parentSize[i] * (_anchorMax[i] - _anchorMin[i]);
    Apply();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    if (!std::isfinite(inset) || !std::isfinite(size)) return;
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.0f : 0.0f;
    _anchorMin[axis] = anchor;
    _anchorMax[axis] = anchor;
    _sizeDelta[axis] = size;
    // The position is that of the pivot, measured from the chosen edge. For Right with inset 10,
    // size 100 and pivot 0.5 it is -10 - 50 = -60, which leaves the right side 10 inside the
    // parent.
    _anchoredPosition[axis] = end ? -inset - size * (1.0f - _pivot[axis]) : inset + size * _pivot[axis];
    Apply();
}

void RectTransform::ForceUpdateRectTransforms() { Apply(true); }

void RectTransform::SyncAll() {
    auto& r = Registry();
    // Loops by index because Apply runs listeners, which may create RectTransforms and so
    // reallocate the registry.
    for (size_t i = 0; i < r.size(); ++i) {
        RectTransform* rt = r[i];
        if (rt->gameObject() && rt->transform()->parent() != rt->_parentSeen) rt->Apply(true);
    }
}

void RectTransform::Apply(bool force) {
    // After OnDestroy the index is -1, so a late setter stores its value but moves and notifies
    // nothing.
    if (!gameObject() || _registryIndex == static_cast<size_t>(-1)) return;
    Transform* t = transform();
    bool parentChanged = t->parent() != _parentSeen;
    // Recorded before the listeners run, so that a nested Apply does not report the same parent
    // change again.
    _parentSeen = t->parent();
    RectTransform* p = parentRectTransform();
    Rect pr = p ? p->rect() : Rect();
    // The anchor point in the parent's space, picked between the two anchors by the pivot. A
    // parent spanning -100 to 100 with anchors 0 and 0.5 and pivot 0.5 gives -100 + 200 * 0.25 =
    // -50.
    Vector2 reference = pr.min() + Vector2::Scale(pr.size(), _anchorMin + Vector2::Scale(_anchorMax - _anchorMin, _pivot));
    Vector2 want = reference + _anchoredPosition;
    Vector3 lp = t->localPosition();
    // Keeps z, which the layout does not own, and skips the write when nothing moved.
    if (lp.x != want.x || lp.y != want.y) t->SetLocalPosition({want.x, want.y, lp.z});
    if (parentChanged) {
        ++_epoch;
        NotifyParentChanged();
    }
    Rect r = rect();
    // Children depend only on this rectangle, so an unchanged one ends the update here, after the
    // position has been set.
    if (!force && SameRect(r, _lastRect)) return;
    // Stored before notifying: a listener that sets a property without altering the rectangle
    // returns above instead of recursing.
    _lastRect = r;
    NotifyDimensions();
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* c = t->GetChild(i)->GetComponent<RectTransform>()) c->Apply();
}

void RectTransform::NotifyDimensions() {
    // A copy of the list, since a callback may add or remove components.
    auto comps = gameObject()->components();
    for (Component* c : comps)
        if (auto* u = dynamic_cast<UIBehaviour*>(c))
            if (u->isActiveAndEnabled()) FrameLoop::Guard(u, [u] { u->OnRectTransformDimensionsChange(); });
}

void RectTransform::NotifyParentChanged() {
    auto comps = gameObject()->components();
    // Unlike NotifyDimensions, this also reaches disabled behaviours.
    for (Component* c : comps)
        if (auto* u = dynamic_cast<UIBehaviour*>(c)) FrameLoop::Guard(u, [u] { u->OnTransformParentChanged(); });
}

}  // namespace qm
