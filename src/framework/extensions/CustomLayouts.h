#pragma once
// UI layout components: ChildSizeFitter sizes its own rectangle to one
// designated child plus margins and stretches the child inside it; the
// custom layout groups lay their children out one after another along a
// main axis with padding, a three-way alignment taken from the child
// alignment, and a choice for the cross axis (keep the child's size or
// expand it to the group less the padding). The engine's layout rebuild
// calls them.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace qm {

class ChildSizeFitter : public UIBehaviour, public ILayoutSelfController {
    QM_OBJECT(ChildSizeFitter, UIBehaviour)
public:
    using FitMode = ContentSizeFitter::FitMode;

    FitMode HorizontalFit() const { return m_HorizontalFit; }
    void SetHorizontalFit(FitMode value);
    FitMode verticalFit() const { return m_VerticalFit; }
    void SetverticalFit(FitMode value);
    RectTransform* childRect() const { return _childRect.Get(); }
    void SetChildRect(RectTransform* child) { _childRect = child; SetDirty(); }
    RectOffset margin() const { return {_marginLeft, _marginRight, _marginTop, _marginBottom}; }
    void SetMargin(const RectOffset& margin);
    // The own rectangle, looked up once.
    RectTransform* rectTransform();

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    // Marks the own rectangle's layout for rebuild while active.
    void SetDirty();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }

private:
    void HandleSelfFittingAlongAxis(int axis);

    Ref<RectTransform> _childRect;
    FitMode m_HorizontalFit = FitMode::Unconstrained;
    FitMode m_VerticalFit = FitMode::Unconstrained;
    int32_t _marginLeft = 0;
    int32_t _marginRight = 0;
    int32_t _marginTop = 0;
    int32_t _marginBottom = 0;
    Ref<RectTransform> m_Rect;
};

class CustomLayoutGroup : public LayoutGroup {
    QM_OBJECT(CustomLayoutGroup, LayoutGroup)
public:
    enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };
    enum class OtherAxis : int32_t { KeepSize = 0, Expand = 1 };
    enum class Alignment : int32_t { Normal = 0, Center = 1, Reverse = 2 };
    QM_DECLARE_NESTED_ENUM(Axis)
    QM_DECLARE_NESTED_ENUM(OtherAxis)
    QM_DECLARE_NESTED_ENUM(Alignment)

    Axis axis() const { return _axis; }
    void SetAxis(Axis value) { _axis = value; SetDirty(); }
    OtherAxis otherAxis() const { return _otherAxis; }
    void SetOtherAxis(OtherAxis value) { _otherAxis = value; SetDirty(); }

    void CalculateLayoutInputVertical() override {}
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    // True for children left out of the cross-axis layout.
    virtual bool IgnoreLayout(int childIndex) const;

    // From the child alignment's column (left, centre, right) or row (upper,
    // middle, lower); ArgumentException for an alignment outside 0..8.
    Alignment HorizontalAlignment() const;
    Alignment VerticalAlignment() const;

    // Axis 0 or 1, else IndexOutOfRangeException; alignment 0..2, else
    // ArgumentOutOfRangeException naming "alignment".
    static float GetSize(const RectTransform* rt, int axis);
    float GetChildSize(int childIndex, int axis) const;
    RectTransform* GetChildRectTransform(int index) const;
    float GetPaddingSize(int axis) const;
    // Normal: the leading padding; Center: leading minus trailing; Reverse: the trailing one.
    float GetPaddingOffset(int axis, Alignment alignment) const;
    float GetStartPosition(int axis, Alignment alignment, float rectSize, float contentSize) const;

protected:
    CustomLayoutGroup() = default;
    virtual void SetLayoutAlongAxis(int axis, Alignment alignment) = 0;
    // Places a child along the axis with the group's own pivot rule.
    void Place(RectTransform* child, int axis, float pos);
    void Place(RectTransform* child, int axis, float pos, float size);
    int ChildCount() const { return static_cast<int>(rectChildren().size()); }

    Axis _axis = Axis::Horizontal;
    OtherAxis _otherAxis = OtherAxis::KeepSize;

private:
    void LayOutCrossAxis(int axis, Alignment alignment);
};

class DistributedLayoutGroup : public CustomLayoutGroup {
    QM_OBJECT(DistributedLayoutGroup, CustomLayoutGroup)
public:
    enum class ChildSizeMode : int32_t { KeepSize = 0, MakeUniform = 1 };
    QM_DECLARE_NESTED_ENUM(ChildSizeMode)
    ChildSizeMode childSize() const { return _childSize; }
    void SetChildSize(ChildSizeMode value) { _childSize = value; SetDirty(); }
    float spacing() const { return _spacing; }
    void SetSpacing(float value) { _spacing = value; SetDirty(); }

protected:
    void SetLayoutAlongAxis(int axis, Alignment alignment) override;

private:
    ChildSizeMode _childSize = ChildSizeMode::MakeUniform;
    float _spacing = 0.0f;
};

class ExpandingLayoutGroup : public CustomLayoutGroup {
    QM_OBJECT(ExpandingLayoutGroup, CustomLayoutGroup)
public:
    float spacing() const { return _spacing; }
    void SetSpacing(float value) { _spacing = value; SetDirty(); }

protected:
    void SetLayoutAlongAxis(int axis, Alignment alignment) override;

private:
    float _spacing = 0.0f;
};

class FixedLayoutGroup : public CustomLayoutGroup {
    QM_OBJECT(FixedLayoutGroup, CustomLayoutGroup)
public:
    enum class SizeType : int32_t { Fixed = 0, Flexible = 1, Keep = 2 };
    QM_DECLARE_NESTED_ENUM(SizeType)

    struct LayoutData {
        QM_TYPE(LayoutData, ::qm::NoBase)
        FixedLayoutGroup::SizeType SizeType = FixedLayoutGroup::SizeType::Flexible;
        float FixedSize = 0.0f;
        float RelativeWeight = 1.0f;
        float ExistingSize = 0.0f;
        // ArgumentOutOfRangeException for an unknown size type.
        float GetSize(float totalWeight, float totalFlexibleSize) const;
    };

    float spacing() const { return _spacing; }
    void SetSpacing(float value) { _spacing = value; SetDirty(); }
    const std::vector<LayoutData>& sizing() const { return _sizing; }
    void SetSizing(std::vector<LayoutData> value) { _sizing = std::move(value); SetDirty(); }
    bool IgnoreLayout(int childIndex) const override { return childIndex >= static_cast<int>(_sizing.size()); }

protected:
    void SetLayoutAlongAxis(int axis, Alignment alignment) override;

private:
    float _spacing = 0.0f;
    // Made once, one flexible entry per child, when the first layout finds none.
    std::vector<LayoutData> _sizing;
};

}  // namespace qm
