#include "engine/ui/Layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroups.h"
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

QM_REGISTER(LayoutGroup) {
    t.Name("LayoutGroup")
        .PrivateField<&LayoutGroup::_paddingLeft>("paddingLeft", SerializeField{})
        .PrivateField<&LayoutGroup::_paddingRight>("paddingRight", SerializeField{})
        .PrivateField<&LayoutGroup::_paddingTop>("paddingTop", SerializeField{})
        .PrivateField<&LayoutGroup::_paddingBottom>("paddingBottom", SerializeField{})
        .PrivateField<&LayoutGroup::_childAlignment>("childAlignment", SerializeField{});
}

QM_REGISTER(HorizontalOrVerticalLayoutGroup) {
    t.Name("HorizontalOrVerticalLayoutGroup")
        .Field<&HorizontalOrVerticalLayoutGroup::spacing>("spacing")
        .Field<&HorizontalOrVerticalLayoutGroup::childForceExpandWidth>("childForceExpandWidth")
        .Field<&HorizontalOrVerticalLayoutGroup::childForceExpandHeight>("childForceExpandHeight")
        .Field<&HorizontalOrVerticalLayoutGroup::childControlWidth>("childControlWidth")
        .Field<&HorizontalOrVerticalLayoutGroup::childControlHeight>("childControlHeight")
        .Field<&HorizontalOrVerticalLayoutGroup::childScaleWidth>("childScaleWidth")
        .Field<&HorizontalOrVerticalLayoutGroup::childScaleHeight>("childScaleHeight")
        .Field<&HorizontalOrVerticalLayoutGroup::reverseArrangement>("reverseArrangement");
}

QM_REGISTER(HorizontalLayoutGroup) { t.Name("HorizontalLayoutGroup"); }
QM_REGISTER(VerticalLayoutGroup) { t.Name("VerticalLayoutGroup"); }

QM_REGISTER_ENUM(GridLayoutGroup::Corner) {
    e.Name("GridLayoutGroup.Corner")
        .Values(QM_ENUMERATORS(GridLayoutGroup::Corner, UpperLeft, UpperRight, LowerLeft, LowerRight));
}
QM_REGISTER_ENUM(GridLayoutGroup::Axis) {
    e.Name("GridLayoutGroup.Axis").Values(QM_ENUMERATORS(GridLayoutGroup::Axis, Horizontal, Vertical));
}
QM_REGISTER_ENUM(GridLayoutGroup::Constraint) {
    e.Name("GridLayoutGroup.Constraint")
        .Values(QM_ENUMERATORS(GridLayoutGroup::Constraint, Flexible, FixedColumnCount, FixedRowCount));
}

QM_REGISTER(GridLayoutGroup) {
    t.Name("GridLayoutGroup")
        .Field<&GridLayoutGroup::startCorner>("startCorner")
        .Field<&GridLayoutGroup::startAxis>("startAxis")
        .Field<&GridLayoutGroup::cellSize>("cellSize")
        .Field<&GridLayoutGroup::spacing>("spacing")
        .Field<&GridLayoutGroup::constraint>("constraint")
        .Field<&GridLayoutGroup::constraintCount>("constraintCount");
}

QM_REGISTER(LayoutElement) {
    t.Name("LayoutElement")
        .PrivateField<&LayoutElement::_ignoreLayout>("ignoreLayout", SerializeField{})
        .PrivateField<&LayoutElement::_minWidth>("minWidth", SerializeField{})
        .PrivateField<&LayoutElement::_minHeight>("minHeight", SerializeField{})
        .PrivateField<&LayoutElement::_preferredWidth>("preferredWidth", SerializeField{})
        .PrivateField<&LayoutElement::_preferredHeight>("preferredHeight", SerializeField{})
        .PrivateField<&LayoutElement::_flexibleWidth>("flexibleWidth", SerializeField{})
        .PrivateField<&LayoutElement::_flexibleHeight>("flexibleHeight", SerializeField{})
        .PrivateField<&LayoutElement::_layoutPriority>("layoutPriority", SerializeField{});
}

QM_REGISTER_ENUM(ContentSizeFitter::FitMode) {
    e.Name("ContentSizeFitter.FitMode")
        .Values(QM_ENUMERATORS(ContentSizeFitter::FitMode, Unconstrained, MinSize, PreferredSize));
}

QM_REGISTER(ContentSizeFitter) {
    t.Name("ContentSizeFitter")
        .PrivateField<&ContentSizeFitter::_horizontalFit>("horizontalFit", SerializeField{})
        .PrivateField<&ContentSizeFitter::_verticalFit>("verticalFit", SerializeField{});
}

// ---- utility ----

namespace {

bool Live(const Component* c) {
    auto* b = dynamic_cast<const Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
}

float LayoutProperty(const RectTransform* rect, float (*get)(const ILayoutElement&), float fallback) {
    if (!rect || !rect->gameObject()) return fallback;
    float value = fallback;
    int priority = INT_MIN;
    for (Component* c : rect->gameObject()->components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c);
        if (!e || !Live(c)) continue;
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
    float min = GetMinSize(rect, axis);
    float pref = axis == 0 ? LayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f)
                           : LayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f);
    return std::max(min, pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? LayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                     : LayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

// ---- rebuilder ----

namespace {

std::vector<Ref<RectTransform>>& Pending() {
    static std::vector<Ref<RectTransform>> p;
    return p;
}

bool HasLiveGroup(const Transform* t) {
    for (Component* c : t->gameObject()->components())
        if (dynamic_cast<ILayoutGroup*>(c) && Live(c)) return true;
    return false;
}

bool HasController(const GameObject* go) {
    for (Component* c : go->components())
        if (dynamic_cast<ILayoutController*>(c) && Live(c)) return true;
    return false;
}

template <class F>
void Calculate(RectTransform* rect, F&& action) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    GameObject* go = rect->gameObject();
    // Children first: a group's input sizes come from its children's.
    if (HasLiveGroup(rect->transform())) {
        Transform* t = rect->transform();
        for (int i = 0; i < t->childCount(); ++i) Calculate(t->GetChild(i)->GetComponent<RectTransform>(), action);
    }
    auto comps = go->components();
    for (Component* c : comps)
        if (auto* e = dynamic_cast<ILayoutElement*>(c); e && Live(c)) FrameLoop::Guard(c, [&] { action(*e); });
}

template <class F>
void Control(RectTransform* rect, F&& action) {
    if (!rect || !rect->gameObject()->activeInHierarchy()) return;
    GameObject* go = rect->gameObject();
    if (!HasController(go)) return;
    auto comps = go->components();
    // Self controllers size the rectangle before the groups place its children.
    for (Component* c : comps)
        if (auto* s = dynamic_cast<ILayoutSelfController*>(c); s && Live(c)) FrameLoop::Guard(c, [&] { action(*s); });
    for (Component* c : comps)
        if (auto* g = dynamic_cast<ILayoutController*>(c); g && !dynamic_cast<ILayoutSelfController*>(c) && Live(c))
            FrameLoop::Guard(c, [&] { action(*g); });
    Transform* t = rect->transform();
    for (int i = 0; i < t->childCount(); ++i) Control(t->GetChild(i)->GetComponent<RectTransform>(), action);
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (_rebuilding || !rect || !rect->gameObject()) return;
    RectTransform* root = rect;
    for (Transform* p = rect->transform()->parent(); p; p = p->parent()) {
        if (!HasLiveGroup(p)) break;
        if (auto* prt = p->GetComponent<RectTransform>()) root = prt;
    }
    if (!HasController(root->gameObject())) return;
    auto& pending = Pending();
    for (const auto& r : pending)
        if (r.Get() == root) return;
    pending.emplace_back(root);
}

size_t LayoutRebuilder::pendingCount() { return Pending().size(); }

void LayoutRebuilder::Rebuild(RectTransform* root) {
    Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    Calculate(root, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    Control(root, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect || _rebuilding) return;
    _rebuilding = true;
    Rebuild(rect);
    _rebuilding = false;
}

void LayoutRebuilder::RebuildPending() {
    if (_rebuilding || Pending().empty()) return;
    std::vector<Ref<RectTransform>> roots;
    roots.swap(Pending());
    // Outer roots first, so a nested root sees its final size.
    std::sort(roots.begin(), roots.end(), [](const Ref<RectTransform>& a, const Ref<RectTransform>& b) {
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

// ---- layout group ----

void LayoutGroup::SetPadding(RectOffset p) {
    _paddingLeft = p.left;
    _paddingRight = p.right;
    _paddingTop = p.top;
    _paddingBottom = p.bottom;
    SetDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor a) {
    _childAlignment = a;
    SetDirty();
}

void LayoutGroup::SetDirty() {
    if (IsActive()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnDisable() {
    _tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnRectTransformDimensionsChange() {
    // Only a root group follows its own size; a nested one is placed by its parent.
    Transform* p = transform()->parent();
    if (!p || !HasLiveGroup(p)) SetDirty();
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    _rectChildren.clear();
    _tracker.Clear();
    Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        Transform* c = t->GetChild(i);
        auto* rt = c->GetComponent<RectTransform>();
        if (!rt || !c->gameObject()->activeInHierarchy()) continue;
        bool ignored = false;
        for (Component* comp : c->gameObject()->components())
            if (auto* ig = dynamic_cast<ILayoutIgnorer*>(comp); ig && Live(comp) && ig->ignoreLayout()) ignored = true;
        if (!ignored) _rectChildren.push_back(rt);
    }
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    int a = static_cast<int>(_childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    RectOffset p = padding();
    float required = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? p.horizontal() : p.vertical());
    float available = rectTransform()->rect().size()[axis];
    float surplus = available - required;
    return static_cast<float>(axis == 0 ? p.left : p.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    _totalMin[axis] = totalMin;
    _totalPreferred[axis] = totalPreferred;
    _totalFlexible[axis] = totalFlexible;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) {
    SetChildAlongAxisWithScale(rect, axis, pos, 1.0f);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) {
    SetChildAlongAxisWithScale(rect, axis, pos, size, 1.0f);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor) {
    if (!rect) return;
    SetChildAlongAxisWithScale(rect, axis, pos, rect->sizeDelta()[axis], scaleFactor);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor) {
    if (!rect || axis < 0 || axis > 1) return;
    using P = DrivenTransformProperties;
    _tracker.Add(this, rect, P::AnchorMinX | P::AnchorMinY | P::AnchorMaxX | P::AnchorMaxY |
                                  (axis == 0 ? P::AnchoredPositionX | P::SizeDeltaX : P::AnchoredPositionY | P::SizeDeltaY));
    rect->SetAnchors(Vector2::up, Vector2::up);
    Vector2 sd = rect->sizeDelta();
    sd[axis] = size;
    rect->SetSizeDelta(sd);
    Vector2 ap = rect->anchoredPosition();
    float pivot = rect->pivot()[axis];
    ap[axis] = axis == 0 ? pos + size * pivot * scaleFactor : -pos - size * (1.0f - pivot) * scaleFactor;
    rect->SetAnchoredPosition(ap);
}

// ---- horizontal and vertical ----

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    if (!controlSize) {
        min = child->sizeDelta()[axis];
        preferred = min;
        flexible = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    RectOffset p = padding();
    float combinedPadding = static_cast<float>(axis == 0 ? p.horizontal() : p.vertical());
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0.0f;
    bool alongOtherAxis = isVertical != (axis == 1);
    const auto& children = rectChildren();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (useScale) {
            float s = child->transform()->localScale()[axis];
            min *= s;
            preferred *= s;
            flexible *= s;
        }
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    RectOffset p = padding();
    float size = rectTransform()->rect().size()[axis];
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignment = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical != (axis == 1);
    std::vector<RectTransform*> children = rectChildren();
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    if (alongOtherAxis) {
        float innerSize = size - static_cast<float>(axis == 0 ? p.horizontal() : p.vertical());
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            float scale = useScale ? child->transform()->localScale()[axis] : 1.0f;
            float required = std::clamp(innerSize, min, std::max(min, flexible > 0.0f ? size : preferred));
            float start = GetStartOffset(axis, required * scale);
            if (controlSize) {
                SetChildAlongAxisWithScale(child, axis, start, required, scale);
            } else {
                float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
                SetChildAlongAxisWithScale(child, axis, start + offsetInCell, scale);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? p.left : p.top);
    float flexibleMultiplier = 0.0f;
    float surplus = size - GetTotalPreferredSize(axis);
    if (surplus > 0.0f) {
        if (GetTotalFlexibleSize(axis) == 0.0f)
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - static_cast<float>(axis == 0 ? p.horizontal() : p.vertical()));
        else if (GetTotalFlexibleSize(axis) > 0.0f)
            flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    float minMaxLerp = 0.0f;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float scale = useScale ? child->transform()->localScale()[axis] : 1.0f;
        float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxisWithScale(child, axis, pos, childSize, scale);
        } else {
            float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, scale);
        }
        pos += childSize * scale + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

// ---- grid ----

namespace {
int CeilDiv(int n, int d) { return d <= 0 ? n : n / d + (n % d > 0 ? 1 : 0); }
int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int n = static_cast<int>(rectChildren().size());
    int minColumns, preferredColumns;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = Count();
    } else if (constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDiv(n, Count());
    } else {
        minColumns = 1;
        preferredColumns = Mathf::CeilToInt(std::sqrt(static_cast<float>(n)));
    }
    float h = static_cast<float>(padding().horizontal());
    SetLayoutInputForAxis(h + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                          h + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int n = static_cast<int>(rectChildren().size());
    int minRows;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = CeilDiv(n, Count());
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = Count();
    } else {
        float width = rectTransform()->rect().width;
        int cellsX = std::max(1, Mathf::FloorToInt((width - static_cast<float>(padding().horizontal()) + spacing.x + 0.001f) /
                                                   (cellSize.x + spacing.x)));
        minRows = CeilDiv(n, cellsX);
    }
    float minSpace = static_cast<float>(padding().vertical()) + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& children = rectChildren();
    int n = static_cast<int>(children.size());
    if (axis == 0) {
        // Sizes only; positions of both axes come with the vertical pass.
        for (RectTransform* c : children) {
            c->SetAnchors(Vector2::up, Vector2::up);
            c->SetSizeDelta(cellSize);
        }
        return;
    }
    Rect r = rectTransform()->rect();
    RectOffset p = padding();
    int cellsX = 1, cellsY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = Count();
        if (n > cellsX) cellsY = CeilDiv(n, cellsX);
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = Count();
        if (n > cellsY) cellsX = CeilDiv(n, cellsY);
    } else {
        cellsX = cellSize.x + spacing.x <= 0.0f
                     ? INT_MAX
                     : std::max(1, Mathf::FloorToInt((r.width - static_cast<float>(p.horizontal()) + spacing.x + 0.001f) /
                                                     (cellSize.x + spacing.x)));
        cellsY = cellSize.y + spacing.y <= 0.0f
                     ? INT_MAX
                     : std::max(1, Mathf::FloorToInt((r.height - static_cast<float>(p.vertical()) + spacing.y + 0.001f) /
                                                     (cellSize.y + spacing.y)));
    }
    int cornerX = static_cast<int>(startCorner) % 2;
    int cornerY = static_cast<int>(startCorner) / 2;
    int perMain, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        perMain = cellsX;
        actualX = ClampInt(cellsX, 1, n);
        actualY = ClampInt(cellsY, 1, CeilDiv(n, perMain));
    } else {
        perMain = cellsY;
        actualY = ClampInt(cellsY, 1, n);
        actualX = ClampInt(cellsX, 1, CeilDiv(n, perMain));
    }
    Vector2 required(static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
                     static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y);
    Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < n; ++i) {
        int px = startAxis == Axis::Horizontal ? i % perMain : i / perMain;
        int py = startAxis == Axis::Horizontal ? i / perMain : i % perMain;
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChildAlongAxis(children[static_cast<size_t>(i)], 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(px), cellSize.x);
        SetChildAlongAxis(children[static_cast<size_t>(i)], 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(py), cellSize.y);
    }
}

// ---- element and fitter ----

void LayoutElement::SetDirty() {
    if (!gameObject()) return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ContentSizeFitter::SetHorizontalFit(FitMode m) {
    if (m == _horizontalFit) return;
    _horizontalFit = m;
    SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode m) {
    if (m == _verticalFit) return;
    _verticalFit = m;
    SetDirty();
}

void ContentSizeFitter::SetDirty() {
    if (IsActive()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ContentSizeFitter::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }

void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
    FitMode fit = axis == 0 ? _horizontalFit : _verticalFit;
    if (fit == FitMode::Unconstrained) return;
    RectTransform* rt = rectTransform();
    float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

}  // namespace qm
