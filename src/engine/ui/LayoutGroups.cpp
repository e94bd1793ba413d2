/*
 * Places the children of a layout group in a row or a column. The horizontal input pass collects
 * the participating children, and the later passes reuse that list. For each axis CalcAlongAxis
 * first stores the group's total min, preferred and flexible sizes, then SetChildrenAlongAxis
 * divides the real size using those totals, so the two must treat scale, spacing and padding
 * alike. Positions are measured from the left or top edge and turned into anchored positions only
 * in SetChildAlongAxisWithScale.
 */
#include "engine/ui/LayoutGroups.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITypes.h"

namespace qm {

QM_REGISTER(LayoutGroup) {
    t.Name("LayoutGroup").PresentationOnly()
        .PrivateField<&LayoutGroup::_paddingLeft>("paddingLeft", SerializeField{})
        .PrivateField<&LayoutGroup::_paddingRight>("paddingRight", SerializeField{})
        .PrivateField<&LayoutGroup::_paddingTop>("paddingTop", SerializeField{})
        .PrivateField<&LayoutGroup::_paddingBottom>("paddingBottom", SerializeField{})
        .PrivateField<&LayoutGroup::_childAlignment>("childAlignment", SerializeField{});
}
QM_REGISTER(HorizontalOrVerticalLayoutGroup) {
    t.Name("HorizontalOrVerticalLayoutGroup").PresentationOnly()
        .Field<&HorizontalOrVerticalLayoutGroup::spacing>("spacing")
        .Field<&HorizontalOrVerticalLayoutGroup::childForceExpandWidth>("childForceExpandWidth")
        .Field<&HorizontalOrVerticalLayoutGroup::childForceExpandHeight>("childForceExpandHeight")
        .Field<&HorizontalOrVerticalLayoutGroup::childControlWidth>("childControlWidth")
        .Field<&HorizontalOrVerticalLayoutGroup::childControlHeight>("childControlHeight")
        .Field<&HorizontalOrVerticalLayoutGroup::childScaleWidth>("childScaleWidth")
        .Field<&HorizontalOrVerticalLayoutGroup::childScaleHeight>("childScaleHeight")
        .Field<&HorizontalOrVerticalLayoutGroup::reverseArrangement>("reverseArrangement");
}
QM_REGISTER(HorizontalLayoutGroup) { t.Name("HorizontalLayoutGroup").PresentationOnly(); }
QM_REGISTER(VerticalLayoutGroup) { t.Name("VerticalLayoutGroup").PresentationOnly(); }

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

// Calls the rebuilder directly, since the IsActive test in SetDirty could drop the mark while the
// group is being disabled. An enclosing group still has to lay itself out again.
void LayoutGroup::OnDisable() {
    _tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnRectTransformDimensionsChange() {
    // Only a root group follows its own size; a nested one is placed by its parent.
    Transform* p = transform()->parent();
    if (!p || !ui_detail::HasLiveLayoutGroup(p)) SetDirty();
}

// Collects children in sibling order, which becomes their layout order. Inactive children, those
// without a RectTransform and those with a live ignorer that says so are left out. The tracker is
// cleared because placing the children records them anew.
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
            if (auto* ig = dynamic_cast<ILayoutIgnorer*>(comp); ig && ui_detail::LayoutLive(comp) && ig->ignoreLayout()) ignored = true;
        if (!ignored) _rectChildren.push_back(rt);
    }
}

// Needs the enum's values to run row by row in threes: the remainder picks the column, the
// quotient the row. Value 7 gives 0.5 across and 1.0 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    int a = static_cast<int>(_childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// With a width of 200, padding of 10 on each side and 100 of content, the surplus is 80, so
// centred content starts at 10 + 40 = 50. The surplus may be negative: 220 of content starts at
// -10 and spills over both edges equally.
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

// Moves the child without resizing it, by passing its current sizeDelta back in as the size.
void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor) {
    if (!rect) return;
    SetChildAlongAxisWithScale(rect, axis, pos, rect->sizeDelta()[axis], scaleFactor);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor) {
    if (!rect || axis < 0 || axis > 1) return;
    using P = DrivenTransformProperties;
    _tracker.Add(this, rect, P::AnchorMinX | P::AnchorMinY | P::AnchorMaxX | P::AnchorMaxY |
                                  (axis == 0 ? P::AnchoredPositionX | P::SizeDeltaX : P::AnchoredPositionY | P::SizeDeltaY));
    // With both anchors on the same point, sizeDelta is the child's actual size and no longer
    // depends on the parent's.
    rect->SetAnchors(Vector2::up, Vector2::up);
    Vector2 sd = rect->sizeDelta();
    sd[axis] = size;
    rect->SetSizeDelta(sd);
    Vector2 ap = rect->anchoredPosition();
    float pivot = rect->pivot()[axis];
    // The anchored position locates the pivot, so the distance from edge to pivot is added, scaled
    // because scaling works around the pivot. At pos 20, size 100, pivot 0.5 and scale 1, x is 70.
    // Vertically pos counts down from the top while y grows upwards, hence the minus signs and 1 -
    // pivot: size 40 gives -40.
    ap[axis] = axis == 0 ? pos + size * pivot * scaleFactor : -pos - size * (1.0f - pivot) * scaleFactor;
    rect->SetAnchoredPosition(ap);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    // A child whose size is not controlled is rigid: min and preferred are both its current size.
    if (!controlSize) {
        min = child->sizeDelta()[axis];
        preferred = min;
        flexible = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Applies to rigid children too. Their cell grows with the free space while the child keeps
    // its size and is aligned inside the cell.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    RectOffset p = padding();
    float combinedPadding = static_cast<float>(axis == 0 ? p.horizontal() : p.vertical());
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0.0f;
    // True for the cross axis: the width of a column or the height of a row. There children
    // overlap in extent, so the largest counts; on the main axis they add up.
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
    // The loop adds spacing after every child, one more than there are gaps. Three children of 50
    // with spacing 10 and padding 20 give 200, corrected to 190. An empty group keeps just its
    // padding.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    // Keeps preferred at or above min, so the difference that SetChildrenAlongAxis divides by
    // cannot be negative.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Reads the totals stored by CalcAlongAxis for the same axis, so that must have run first with the
// current children.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    RectOffset p = padding();
    float size = rectTransform()->rect().size()[axis];
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignment = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical != (axis == 1);
    // A copy, so that reversing does not disturb the collected list that other passes read.
    std::vector<RectTransform*> children = rectChildren();
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    if (alongOtherAxis) {
        float innerSize = size - static_cast<float>(axis == 0 ? p.horizontal() : p.vertical());
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            float scale = useScale ? child->transform()->localScale()[axis] : 1.0f;
            // Fills the inner size within the child's limits. For an inner size of 180, min 50 and
            // preferred 100, a rigid child gets 100 and a flexible one 180; an inner size of 30
            // still gives 50. The inner max keeps the upper bound from dropping below min, which
            // std::clamp requires.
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
    // The preferred total already includes padding and spacing, so this is purely extra space.
    float surplus = size - GetTotalPreferredSize(axis);
    if (surplus > 0.0f) {
        // Extra space that no child can absorb shifts the whole block by the alignment; otherwise
        // it is shared out by flexible weight. Padding is taken off the total because
        // GetStartOffset adds it back.
        if (GetTotalFlexibleSize(axis) == 0.0f)
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - static_cast<float>(axis == 0 ? p.horizontal() : p.vertical()));
        else if (GetTotalFlexibleSize(axis) > 0.0f)
            flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    float minMaxLerp = 0.0f;
    // Between the totals every child grows by the same fraction: with min 100, preferred 200 and
    // size 150 each sits halfway. The test avoids dividing by zero, and below min the clamp gives
    // 0, so children overflow rather than shrink further.
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float scale = useScale ? child->transform()->localScale()[axis] : 1.0f;
        // With size 310, spacing 10 and two children preferring 100, of which only the first has
        // flexible 1, the surplus is 100: they get 200 and 100, and 200 + 10 + 100 fills the
        // group.
        float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxisWithScale(child, axis, pos, childSize, scale);
        } else {
            float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, scale);
        }
        // Advances by the scaled size, matching the scaled sums in CalcAlongAxis. For a child of
        // uncontrolled size this is its cell, not its own size.
        pos += childSize * scale + spacing;
    }
}

// The base call must come first: CalcAlongAxis sums over the list it collects.
void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

// Width is the cross axis of a column, so this takes the widest child instead of a sum.
void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

}  // namespace qm
