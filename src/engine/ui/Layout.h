#pragma once
// The layout system. Layout is rebuilt only where it was marked: marking a
// rectangle walks up to the outermost enclosing layout group and queues that
// root; the canvas update rebuilds each queued root once: input sizes
// horizontally (children first), horizontal layout (parents first), then the
// same vertically. Marks made while a rebuild runs are dropped, so a layout
// that placed its children does not queue itself again.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UITypes.h"

namespace qm {

struct ILayoutElement {
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    virtual int layoutPriority() const = 0;
};

struct ILayoutController {
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};
// Controls its children.
struct ILayoutGroup : ILayoutController {};
// Controls its own rectangle; runs before the groups on the same object.
struct ILayoutSelfController : ILayoutController {};

struct ILayoutIgnorer {
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

// Which rect-transform properties a layout component controls. Only the
// authoring tools read it; at run time it is a record kept for them.
enum class DrivenTransformProperties : uint32_t {
    None = 0, AnchoredPositionX = 1 << 1, AnchoredPositionY = 1 << 2, AnchorMinX = 1 << 8, AnchorMinY = 1 << 9,
    AnchorMaxX = 1 << 10, AnchorMaxY = 1 << 11, SizeDeltaX = 1 << 12, SizeDeltaY = 1 << 13, PivotX = 1 << 14,
    PivotY = 1 << 15
};
constexpr DrivenTransformProperties operator|(DrivenTransformProperties a, DrivenTransformProperties b) {
    return static_cast<DrivenTransformProperties>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

class DrivenRectTransformTracker {
public:
    struct Entry {
        const Object* driver;
        const RectTransform* rect;
        DrivenTransformProperties properties;
    };
    void Add(const Object* driver, const RectTransform* rect, DrivenTransformProperties properties) {
        _entries.push_back({driver, rect, properties});
    }
    void Clear() { _entries.clear(); }
    const std::vector<Entry>& entries() const { return _entries; }

private:
    std::vector<Entry> _entries;
};

class LayoutUtility {
public:
    // The highest-priority answer of the layout elements on the object
    // (largest value among equal priorities; negative values are "none").
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetMinWidth(const RectTransform* r) { return GetMinSize(r, 0); }
    static float GetMinHeight(const RectTransform* r) { return GetMinSize(r, 1); }
    static float GetPreferredWidth(const RectTransform* r) { return GetPreferredSize(r, 0); }
    static float GetPreferredHeight(const RectTransform* r) { return GetPreferredSize(r, 1); }
};

class LayoutRebuilder {
public:
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Rebuilds the layout under the rectangle now.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    static void RebuildPending();
    static bool isRebuilding() { return _rebuilding; }
    static size_t pendingCount();

private:
    static void Rebuild(RectTransform* root);
    static inline bool _rebuilding = false;
};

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

class GridLayoutGroup final : public LayoutGroup {
    QM_OBJECT(GridLayoutGroup, LayoutGroup)
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    QM_DECLARE_NESTED_ENUM(Corner)
    QM_DECLARE_NESTED_ENUM(Axis)
    QM_DECLARE_NESTED_ENUM(Constraint)

    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;  // below 1 counts as 1

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

private:
    void SetCellsAlongAxis(int axis);
    int Count() const { return constraintCount < 1 ? 1 : constraintCount; }
};

class LayoutElement final : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
    QM_OBJECT(LayoutElement, UIBehaviour)
public:
    bool ignoreLayout() const override { return _ignoreLayout; }
    void SetIgnoreLayout(bool v) { _ignoreLayout = v; SetDirty(); }
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return _minWidth; }
    float preferredWidth() const override { return _preferredWidth; }
    float flexibleWidth() const override { return _flexibleWidth; }
    float minHeight() const override { return _minHeight; }
    float preferredHeight() const override { return _preferredHeight; }
    float flexibleHeight() const override { return _flexibleHeight; }
    int layoutPriority() const override { return _layoutPriority; }
    void SetMinWidth(float v) { _minWidth = v; SetDirty(); }
    void SetMinHeight(float v) { _minHeight = v; SetDirty(); }
    void SetPreferredWidth(float v) { _preferredWidth = v; SetDirty(); }
    void SetPreferredHeight(float v) { _preferredHeight = v; SetDirty(); }
    void SetFlexibleWidth(float v) { _flexibleWidth = v; SetDirty(); }
    void SetFlexibleHeight(float v) { _flexibleHeight = v; SetDirty(); }
    void SetLayoutPriority(int v) { _layoutPriority = v; SetDirty(); }

private:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }
    void SetDirty();
    bool _ignoreLayout = false;
    float _minWidth = -1.0f;
    float _minHeight = -1.0f;
    float _preferredWidth = -1.0f;
    float _preferredHeight = -1.0f;
    float _flexibleWidth = -1.0f;
    float _flexibleHeight = -1.0f;
    int _layoutPriority = 1;
};

class ContentSizeFitter final : public UIBehaviour, public ILayoutSelfController {
    QM_OBJECT(ContentSizeFitter, UIBehaviour)
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    QM_DECLARE_NESTED_ENUM(FitMode)

    FitMode horizontalFit() const { return _horizontalFit; }
    FitMode verticalFit() const { return _verticalFit; }
    void SetHorizontalFit(FitMode m);
    void SetVerticalFit(FitMode m);
    void SetLayoutHorizontal() override { HandleSelfFittingAlongAxis(0); }
    void SetLayoutVertical() override { HandleSelfFittingAlongAxis(1); }
    void SetDirty();

private:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void HandleSelfFittingAlongAxis(int axis);
    FitMode _horizontalFit = FitMode::Unconstrained;
    FitMode _verticalFit = FitMode::Unconstrained;
};

}  // namespace qm
