#pragma once
// Layout groups: place the child rectangles of their object.
//   LayoutGroup                      the base: padding, child alignment, the children
//   HorizontalOrVerticalLayoutGroup  children in one row or column
//   HorizontalLayoutGroup, VerticalLayoutGroup
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UITypes.h"

namespace qm {

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
    QM_OBJECT(LayoutGroup, UIBehaviour)
public:
    RectOffset padding() const { return {_paddingLeft, _paddingRight, _paddingTop, _paddingBottom}; }
    void SetPadding(RectOffset p);
    TextAnchor childAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor a);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override = 0;
    float minWidth() const override { return _totalMin.x; }
    float preferredWidth() const override { return _totalPreferred.x; }
    float flexibleWidth() const override { return _totalFlexible.x; }
    float minHeight() const override { return _totalMin.y; }
    float preferredHeight() const override { return _totalPreferred.y; }
    float flexibleHeight() const override { return _totalFlexible.y; }
    int layoutPriority() const override { return 0; }

    const std::vector<RectTransform*>& rectChildren() const { return _rectChildren; }
    void SetDirty();

protected:
    LayoutGroup() = default;
    float GetTotalMinSize(int axis) const { return _totalMin[axis]; }
    float GetTotalPreferredSize(int axis) const { return _totalPreferred[axis]; }
    float GetTotalFlexibleSize(int axis) const { return _totalFlexible[axis]; }
    // Where a block of that size starts along the axis, padding and alignment applied.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // 0, 0.5 or 1 from the child alignment's column (axis 0) or row (axis 1).
    float GetAlignmentOnAxis(int axis) const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Anchors the child to the group's top-left corner and places it pos
    // from the left edge (axis 0) or down from the top edge (axis 1),
    // keeping or setting its size along the axis.
    // Records the driven properties in _tracker.
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos);
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size);
    void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor);
    void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor);

    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformParentChanged() override { SetDirty(); }

    DrivenRectTransformTracker _tracker;
    int32_t _paddingLeft = 0;
    int32_t _paddingRight = 0;
    int32_t _paddingTop = 0;
    int32_t _paddingBottom = 0;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;

private:
    std::vector<RectTransform*> _rectChildren;
    Vector2 _totalMin;
    Vector2 _totalPreferred;
    Vector2 _totalFlexible;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    QM_OBJECT(HorizontalOrVerticalLayoutGroup, LayoutGroup)
public:
    float spacing = 0.0f;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childScaleWidth = false;
    bool childScaleHeight = false;
    bool reverseArrangement = false;

protected:
    HorizontalOrVerticalLayoutGroup() = default;
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(const RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
    QM_OBJECT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
    QM_OBJECT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

}  // namespace qm
