/*
 * Answers size queries by polling the layout components of one object, and keeps the queue of
 * roots that still need a rebuild. A mark climbs from a rectangle to its root and adds it to
 * Pending; RebuildPending empties that queue and takes each root that still resolves through
 * Calculate and Control, once per axis. Size queries, the climb and both recursions skip disabled
 * components through LayoutLive, so toggling a component can change sizes and roots alike. While
 * the shared _rebuilding flag is set, marks and further rebuild requests return at once.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <climits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UITypes.h"

namespace qm {

QM_REGISTER_ENUM(TextAnchor) {
    e.Name("TextAnchor")
        .Values(QM_ENUMERATORS(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
            LowerLeft, LowerCenter, LowerRight));
}

QM_REGISTER(UIBehaviour) { t.Name("UIBehaviour"); }

namespace ui_detail {

bool LayoutLive(const Component* c) {
    auto* b = dynamic_cast<const Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
}

bool HasLiveLayoutGroup(const Transform* t) {
    for (Component* c : t->gameObject()->components())
        if (dynamic_cast<ILayoutGroup*>(c) && LayoutLive(c)) return true;
    return false;
}

}  // namespace ui_detail

using ui_detail::HasLiveLayoutGroup;
using ui_detail::LayoutLive;

namespace {

// Zero is a valid answer and a negative one is skipped, so a high-priority element without an
// opinion lets lower ones speak. With answers 50 at priority 1 and 80 at priority 0 the result is
// 50; if the first gave -1 it would be 80. The fallback is returned when nothing answers.
float LayoutProperty(const RectTransform* rect, float (*get)(const ILayoutElement&), float fallback) {
    if (!rect || !rect->gameObject()) return fallback;
    float value = fallback;
    int priority = INT_MIN;
    for (Component* c : rect->gameObject()->components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c);
        if (!e || !LayoutLive(c)) continue;
        float v = get(*e);
        if (!(v >= 0.0f)) continue;  // negative and NaN: no answer
        int p = e->layoutPriority();
        if (p > priority) {
            priority = p;
            value = v;
        } else if (p == priority && v > value) {
            value = v;
        }
    }
    return value;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? LayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f)
                     : LayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    // Preferred never falls below min: a min of 100 with a preferred of 60 gives 100. The group
    // code interpolates from min to preferred and relies on this order.
    float min = GetMinSize(rect, axis);
    float pref = axis == 0 ? LayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f)
                           : LayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f);
    return std::max(min, pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? LayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                     : LayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

namespace {

// A function-local static, so the queue is constructed by the first call that needs it, whatever
// the order of static initialisation.
std::vector<Ref<RectTransform>>& Pending() {
    static std::vector<Ref<RectTransform>> p;
    return p;
}

bool HasController(const GameObject* go) {
    for (Component* c : go->components())
        if (dynamic_cast<ILayoutController*>(c) && LayoutLive(c)) return true;
    return false;
}

// Accepts null because a child may have no RectTransform. The descent goes on only below a live
// layout group, as nothing else here sums up its children's sizes.
template <class F>
void Calculate(RectTransform* rect, F&& action) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    GameObject* go = rect->gameObject();
    // Children first: a group's input sizes come from its children's.
    if (HasLiveLayoutGroup(rect->transform())) {
        Transform* t = rect->transform();
        for (int i = 0; i < t->childCount(); ++i) Calculate(t->GetChild(i)->GetComponent<RectTransform>(), action);
    }
    auto comps = go->components();
    for (Component* c : comps)
        if (auto* e = dynamic_cast<ILayoutElement*>(c); e && LayoutLive(c)) FrameLoop::Guard(c, [&] { action(*e); });
}

template <class F>
void Control(RectTransform* rect, F&& action) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    GameObject* go = rect->gameObject();
    if (!HasController(go)) return;
    auto comps = go->components();
    // Self controllers size the rectangle before the groups place its children.
    for (Component* c : comps)
        if (auto* s = dynamic_cast<ILayoutSelfController*>(c); s && LayoutLive(c)) FrameLoop::Guard(c, [&] { action(*s); });
    for (Component* c : comps)
        if (auto* g = dynamic_cast<ILayoutController*>(c); g && !dynamic_cast<ILayoutSelfController*>(c) && LayoutLive(c))
            FrameLoop::Guard(c, [&] { action(*g); });
    // Children come last, so their controllers read rectangles this object has already sized. An
    // object without a live controller ends the descent for its whole branch.
    Transform* t = rect->transform();
    for (int i = 0; i < t->childCount(); ++i) Control(t->GetChild(i)->GetComponent<RectTransform>(), action);
}

}  // namespace

// The climb ends at the first ancestor without a live group. With groups on A and B in A > B > C,
// marking C queues A; without the group on B, C itself is the candidate.
void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (_rebuilding || !rect || !rect->gameObject()) return;
    RectTransform* root = rect;
    for (Transform* p = rect->transform()->parent(); p; p = p->parent()) {
        if (!HasLiveLayoutGroup(p)) break;
        if (auto* prt = p->GetComponent<RectTransform>()) root = prt;
    }
    // With no live controller on the root, Control would return at once, so queuing it would be
    // wasted work.
    if (!HasController(root->gameObject())) return;
    auto& pending = Pending();
    for (const auto& r : pending)
        if (r.Get() == root) return;
    pending.emplace_back(root);
}

size_t LayoutRebuilder::pendingCount() { return Pending().size(); }

// Widths are final before the vertical inputs are calculated, so an element may derive its height
// from its width, as wrapped text does. Swapping the passes would feed it the old width.
void LayoutRebuilder::Rebuild(RectTransform* root) {
    Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

// Starts at the given rectangle without climbing to the root, and leaves the queue alone: a
// rectangle already pending is rebuilt again later.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect || _rebuilding) return;
    _rebuilding = true;
    Rebuild(rect);
    _rebuilding = false;
}

void LayoutRebuilder::RebuildPending() {
    if (_rebuilding || Pending().empty()) return;
    std::vector<Ref<RectTransform>> roots;
    // The swap leaves the queue empty for marks made after this rebuild and keeps the loop off the
    // shared vector.
    roots.swap(Pending());
    // Outer roots first, so a nested root sees its final size.
    std::sort(roots.begin(), roots.end(), [](const Ref<RectTransform>& a, const Ref<RectTransform>& b) {
        // Counts the transform and its ancestors, so a top-level one has depth 1. A reference that
        // no longer resolves gets 0, sorts first and is skipped below.
        auto depth = [](const Ref<RectTransform>& r) {
            int d = 0;
            if (RectTransform* rt = r.Get())
                for (Transform* t = rt->transform(); t; t = t->parent()) ++d;
            return d;
        };
        return depth(a) < depth(b);
    });
    _rebuilding = true;
    for (const auto& r : roots)
        if (RectTransform* rt = r.Get()) Rebuild(rt);
    _rebuilding = false;
}

}  // namespace qm
