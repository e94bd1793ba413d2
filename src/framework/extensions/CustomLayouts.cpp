/*
 * Turns padding, spacing and alignment into pivot, position and size calls on UI rectangles, one
 * axis per call. In each pass the base group decides whether the axis is its main one, which goes
 * to the subclass's SetLayoutAlongAxis, or the cross one, which it lays out itself. The subclasses
 * differ in how they find sizes and gaps, but share the start position and Place helpers. A
 * Reverse layout starts at the far edge and walks backwards, taking off a child's size before
 * placing it. The fitter works the other way round and derives its own size from a child.
 */
#include "framework/extensions/CustomLayouts.h"

#include <string>

#include "engine/base/Exceptions.h"
#include "engine/core/GameObject.h"
#include "framework/extensions/RectTransformExtensions.h"

namespace qm {

QM_REGISTER(ChildSizeFitter) {
    // The margins are four plain integers in the class but are registered under dotted names, as
    // parts of one _margin. m_Rect is not registered, since it only caches a component lookup.
    t.Name("ChildSizeFitter")
        .PrivateField<&ChildSizeFitter::_childRect>("_childRect", SerializeField{})
        .PrivateField<&ChildSizeFitter::m_HorizontalFit>("m_HorizontalFit", SerializeField{})
        .PrivateField<&ChildSizeFitter::m_VerticalFit>("m_VerticalFit", SerializeField{})
        .PrivateField<&ChildSizeFitter::_marginLeft>("_margin.left", SerializeField{})
        .PrivateField<&ChildSizeFitter::_marginRight>("_margin.right", SerializeField{})
        .PrivateField<&ChildSizeFitter::_marginTop>("_margin.top", SerializeField{})
        .PrivateField<&ChildSizeFitter::_marginBottom>("_margin.bottom", SerializeField{});
}

QM_REGISTER_ENUM(CustomLayoutGroup::Axis) {
    e.Name("CustomLayoutGroup.Axis").Values(QM_ENUMERATORS(CustomLayoutGroup::Axis, Horizontal, Vertical));
}
QM_REGISTER_ENUM(CustomLayoutGroup::OtherAxis) {
    e.Name("CustomLayoutGroup.OtherAxis").Values(QM_ENUMERATORS(CustomLayoutGroup::OtherAxis, KeepSize, Expand));
}
QM_REGISTER_ENUM(CustomLayoutGroup::Alignment) {
    e.Name("CustomLayoutGroup.Alignment")
        .Values(QM_ENUMERATORS(CustomLayoutGroup::Alignment, Normal, Center, Reverse));
}
QM_REGISTER(CustomLayoutGroup) {
    t.Name("CustomLayoutGroup")
        .PrivateField<&CustomLayoutGroup::_axis>("_axis", SerializeField{})
        .PrivateField<&CustomLayoutGroup::_otherAxis>("_otherAxis", SerializeField{});
}

QM_REGISTER_ENUM(DistributedLayoutGroup::ChildSizeMode) {
    e.Name("DistributedLayoutGroup.ChildSizeMode")
        .Values(QM_ENUMERATORS(DistributedLayoutGroup::ChildSizeMode, KeepSize, MakeUniform));
}
QM_REGISTER(DistributedLayoutGroup) {
    t.Name("DistributedLayoutGroup")
        .PrivateField<&DistributedLayoutGroup::_childSize>("_childSize", SerializeField{})
        .PrivateField<&DistributedLayoutGroup::_spacing>("_spacing", SerializeField{});
}
QM_REGISTER(ExpandingLayoutGroup) {
    t.Name("ExpandingLayoutGroup").PrivateField<&ExpandingLayoutGroup::_spacing>("_spacing", SerializeField{});
}

QM_REGISTER_ENUM(FixedLayoutGroup::SizeType) {
    e.Name("FixedLayoutGroup.SizeType").Values(QM_ENUMERATORS(FixedLayoutGroup::SizeType, Fixed, Flexible, Keep));
}
// ExistingSize is registered with the rest, although a layout pass measures it afresh for Keep
// entries, so a value set from outside lasts only until then.
QM_REGISTER(FixedLayoutGroup::LayoutData) {
    t.Name("FixedLayoutGroup.LayoutData")
        .Field<&FixedLayoutGroup::LayoutData::SizeType>("SizeType")
        .Field<&FixedLayoutGroup::LayoutData::FixedSize>("FixedSize")
        .Field<&FixedLayoutGroup::LayoutData::RelativeWeight>("RelativeWeight")
        .Field<&FixedLayoutGroup::LayoutData::ExistingSize>("ExistingSize");
}
QM_REGISTER(FixedLayoutGroup) {
    t.Name("FixedLayoutGroup")
        .PrivateField<&FixedLayoutGroup::_spacing>("_spacing", SerializeField{})
        .PrivateField<&FixedLayoutGroup::_sizing>("_sizing", SerializeField{});
}

using Alignment = CustomLayoutGroup::Alignment;

namespace {

// Axis 0 is horizontal and 1 vertical throughout. Without this check the axis == 0 tests below
// would treat every other number as vertical.
void CheckAxis(int axis) {
    if (axis != 0 && axis != 1) throw IndexOutOfRangeException("Index was outside the bounds of the array.");
}

void CheckAlignment(Alignment alignment) {
    if (alignment != Alignment::Normal && alignment != Alignment::Center && alignment != Alignment::Reverse)
        throw ArgumentOutOfRangeException("alignment");
}

}  // namespace

// ---- ChildSizeFitter ----------------------------------------------------------------

RectTransform* ChildSizeFitter::rectTransform() {
    // The handle counts as empty once its target is destroyed, so the lookup is repeated in that
    // case and also while no component has been found. The result can be null, which SetDirty and
    // OnDisable test for.
    if (!m_Rect) m_Rect = gameObject()->GetComponent<RectTransform>();
    return m_Rect.Get();
}

void ChildSizeFitter::SetHorizontalFit(FitMode value) {
    // Setting the value already held asks for no layout rebuild; SetMargin has no such test and
    // marks the layout every time.
    if (m_HorizontalFit == value) return;
    m_HorizontalFit = value;
    SetDirty();
}

void ChildSizeFitter::SetverticalFit(FitMode value) {
    if (m_VerticalFit == value) return;
    m_VerticalFit = value;
    SetDirty();
}

void ChildSizeFitter::SetMargin(const RectOffset& margin) {
    _marginLeft = margin.left;
    _marginRight = margin.right;
    _marginTop = margin.top;
    _marginBottom = margin.bottom;
    SetDirty();
}

void ChildSizeFitter::SetDirty() {
    if (IsActive() && rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ChildSizeFitter::OnEnable() { SetDirty(); }

void ChildSizeFitter::OnDisable() {
    // Marks the rectangle without the IsActive() test that SetDirty makes, so a component being
    // switched off still gets its layout rebuilt.
    if (rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ChildSizeFitter::SetLayoutHorizontal() {
    if (_childRect) HandleSelfFittingAlongAxis(0);
}

void ChildSizeFitter::SetLayoutVertical() {
    if (_childRect) HandleSelfFittingAlongAxis(1);
}

// Fits one axis: own size = the child's minimum or preferred size + both margins. With a preferred
// width of 120 and margins 8 and 12 the own width becomes 140, and the stretched child is left
// with 120 between its margins.
void ChildSizeFitter::HandleSelfFittingAlongAxis(int axis) {
    const FitMode fit = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    // An unconstrained axis leaves the child's anchors and margins alone too, not just the own
    // size.
    if (fit == FitMode::Unconstrained) return;
    RectTransform* child = _childRect.Get();
    // The child is measured before anything is changed. Any mode other than MinSize that gets this
    // far uses the preferred size.
    const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(child, axis)
                                               : LayoutUtility::GetPreferredSize(child, axis);
    const RectOffset m = margin();
    const float marginTotal = static_cast<float>(axis == 0 ? m.left + m.right : m.top + m.bottom);
    rectTransform()->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                               size + marginTotal);
    // The own size is already set here, so the stretched child fills the new rectangle; the anchor
    // is changed first and the margins are applied to the stretched child.
    if (axis == 0) {
        RectTransformExtensions::SetHorizontalAnchor(child, RectTransformHorizontalAnchor::Stretch);
        RectTransformExtensions::SetHorizontalMargins(child, static_cast<float>(m.left), static_cast<float>(m.right));
    } else {
        RectTransformExtensions::SetVerticalAnchor(child, RectTransformVerticalAnchor::Stretch);
        RectTransformExtensions::SetVerticalMargins(child, static_cast<float>(m.top), static_cast<float>(m.bottom));
    }
}

// ---- CustomLayoutGroup ------------------------------------------------------------------

bool CustomLayoutGroup::IgnoreLayout(int) const { return false; }

// The nine child alignments are numbered row by row, so the remainder by 3 is the column and the
// quotient the row. Value 7 gives column 1, Center, here and row 2, Reverse, in VerticalAlignment.
Alignment CustomLayoutGroup::HorizontalAlignment() const {
    const int a = static_cast<int>(childAlignment());
    // Checked before the table lookup, because a negative value would give a negative index.
    if (a < 0 || a > 8) throw ArgumentException("Not a child alignment: " + std::to_string(a), "childAlignment");
    static constexpr Alignment COLUMN[3] = {Alignment::Normal, Alignment::Center, Alignment::Reverse};
    return COLUMN[a % 3];
}

Alignment CustomLayoutGroup::VerticalAlignment() const {
    const int a = static_cast<int>(childAlignment());
    if (a < 0 || a > 8) throw ArgumentException("Not a child alignment: " + std::to_string(a), "childAlignment");
    static constexpr Alignment ROW[3] = {Alignment::Normal, Alignment::Center, Alignment::Reverse};
    return ROW[a / 3];
}

float CustomLayoutGroup::GetSize(const RectTransform* rt, int axis) {
    // The axis is checked before the pointer, so a call with both wrong reports the axis.
    CheckAxis(axis);
    if (!rt) throw ArgumentNullException("rt");
    return axis == 0 ? rt->rect().width : rt->rect().height;
}

float CustomLayoutGroup::GetChildSize(int childIndex, int axis) const {
    RectTransform* child = GetChildRectTransform(childIndex);
    // GetChildRectTransform answers an index out of range with null; here that becomes an
    // exception, so a size is never made up for a child that does not exist.
    if (!child) throw IndexOutOfRangeException("No child at index " + std::to_string(childIndex));
    return GetSize(child, axis);
}

RectTransform* CustomLayoutGroup::GetChildRectTransform(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return rectChildren()[static_cast<size_t>(index)];
}

float CustomLayoutGroup::GetPaddingSize(int axis) const {
    CheckAxis(axis);
    const RectOffset p = padding();
    return static_cast<float>(axis == 0 ? p.left + p.right : p.top + p.bottom);
}

// The result depends on how GetStartPosition uses it: a distance from the near edge for Normal,
// from the far edge for Reverse, and for Center a difference that is halved later together with
// the free space.
float CustomLayoutGroup::GetPaddingOffset(int axis, Alignment alignment) const {
    CheckAxis(axis);
    const RectOffset p = padding();
    const float lead = static_cast<float>(axis == 0 ? p.left : p.top);
    const float trail = static_cast<float>(axis == 0 ? p.right : p.bottom);
    switch (alignment) {
        case Alignment::Normal: return lead;
        case Alignment::Center: return lead - trail;
        case Alignment::Reverse: return trail;
    }
    // Reached only by a value outside the enum, which a cast can produce.
    throw ArgumentOutOfRangeException("alignment");
}

// Gives the near edge of the content for Normal and Center, but the far edge for Reverse, from
// which callers step back. With paddings 10 and 20, a rectangle of 200 and content of 100 the
// results are 10, (10 - 20 + 200 - 100) / 2 = 45 and 180. The 45 leaves 35 free on each side
// between the paddings.
float CustomLayoutGroup::GetStartPosition(int axis, Alignment alignment, float rectSize, float contentSize) const {
    CheckAlignment(alignment);
    const float o = GetPaddingOffset(axis, alignment);
    switch (alignment) {
        case Alignment::Normal: return o;
        case Alignment::Center: return (o + rectSize - contentSize) * 0.5f;
        case Alignment::Reverse: return rectSize - o;
    }
    throw ArgumentOutOfRangeException("alignment");
}

void CustomLayoutGroup::Place(RectTransform* child, int axis, float pos) {
    // The pivot is moved before the position is set, so that the position is worked out for the
    // new pivot. Each child placed by a group loses the pivot it had.
    child->SetPivot(Vector2::zero);
    SetChildAlongAxis(child, axis, pos);
}

void CustomLayoutGroup::Place(RectTransform* child, int axis, float pos, float size) {
    child->SetPivot(Vector2::zero);
    SetChildAlongAxis(child, axis, pos, size);
}

// The horizontal pass is the main one for a horizontal group and the cross one for a vertical
// group; SetLayoutVertical mirrors this, so the two passes together cover both axes once.
void CustomLayoutGroup::SetLayoutHorizontal() {
    if (_axis == Axis::Horizontal)
        SetLayoutAlongAxis(0, HorizontalAlignment());
    else
        LayOutCrossAxis(0, HorizontalAlignment());
}

void CustomLayoutGroup::SetLayoutVertical() {
    if (_axis == Axis::Vertical)
        SetLayoutAlongAxis(1, VerticalAlignment());
    else
        LayOutCrossAxis(1, VerticalAlignment());
}

// Centred children sit in the middle of the space inside both paddings.
void CustomLayoutGroup::LayOutCrossAxis(int axis, Alignment alignment) {
    const float p = GetPaddingSize(axis);
    const float r = GetSize(rectTransform(), axis);
    const float lead = GetPaddingOffset(axis, Alignment::Normal);
    const float o = GetPaddingOffset(axis, alignment);
    for (int i = 0; i < ChildCount(); ++i) {
        if (IgnoreLayout(i)) continue;
        RectTransform* child = rectChildren()[static_cast<size_t>(i)];
        if (_otherAxis == OtherAxis::Expand) {
            // For Reverse, o is the trailing padding, so p - o is the leading one: an expanded
            // child starts at the leading padding under every alignment and fills r - p.
            const float pos = alignment == Alignment::Reverse ? p - o : lead;
            Place(child, axis, pos, r - p);
        } else {
            const float c = GetSize(child, axis);
            float pos = o;
            // The same formula as in GetStartPosition, with the single child as the content, since
            // children do not add up along the cross axis.
            if (alignment == Alignment::Center) pos = (o + r - c) * 0.5f;
            if (alignment == Alignment::Reverse) pos = r - o - c;
            Place(child, axis, pos);
        }
    }
}

// ---- the three groups ----------------------------------------------------------------------

void DistributedLayoutGroup::SetLayoutAlongAxis(int axis, Alignment alignment) {
    // MakeUniform fixes the gap and derives the size; KeepSize keeps the sizes and derives the
    // gap. With a rectangle of 320, padding of 20 and three children, a spacing of 15 gives a size
    // of (300 - 30) / 3 = 90, while kept sizes adding up to 240 give gaps of (300 - 240) / 2 = 30.
    const int n = ChildCount();
    // Also keeps the division by n below from dividing by zero.
    if (n == 0) return;
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) sum += GetChildSize(i, axis);
    const float r = GetSize(rectTransform(), axis);
    const float p = GetPaddingSize(axis);
    const bool uniform = _childSize == ChildSizeMode::MakeUniform;
    const float gaps = static_cast<float>(n - 1);
    const float u = uniform ? (r - p - (n < 2 ? 0.0f : _spacing * gaps)) / static_cast<float>(n) : 0.0f;
    // _spacing plays no part in KeepSize. A lone child has no gap, which avoids a division by
    // zero, and children larger than the space get a negative gap and overlap.
    const float gap = uniform ? _spacing : (n >= 2 ? (r - p - sum) / gaps : 0.0f);
    // The content is taken to fill all the space between the paddings, so Center starts at the
    // leading padding just as Normal does.
    float pos = GetStartPosition(axis, alignment, r, r - p);
    for (int i = 0; i < n; ++i) {
        RectTransform* child = GetChildRectTransform(i);
        const float size = uniform ? u : GetSize(child, axis);
        const float at = alignment == Alignment::Reverse ? pos - size : pos;
        if (uniform)
            Place(child, axis, at, size);
        else
            Place(child, axis, at);
        pos += alignment == Alignment::Reverse ? -(size + gap) : size + gap;
    }
}

void ExpandingLayoutGroup::SetLayoutAlongAxis(int axis, Alignment alignment) {
    // The group takes its size from its children here: sizes, gaps and padding are summed first,
    // then the own rectangle is resized, then the children are placed. Without children it shrinks
    // to its padding.
    const int n = ChildCount();
    float content = n > 1 ? _spacing * static_cast<float>(n - 1) : 0.0f;
    for (int i = 0; i < n; ++i) content += GetChildSize(i, axis);
    const float p = GetPaddingSize(axis);
    rectTransform()->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                               content + p);
    // Uses the size just requested instead of reading the rectangle again. As it fits the content
    // exactly, Center and Normal start at the same place.
    float pos = GetStartPosition(axis, alignment, content + p, content);
    for (int i = 0; i < n; ++i) {
        RectTransform* child = GetChildRectTransform(i);
        const float size = GetSize(child, axis);
        if (alignment == Alignment::Reverse) {
            Place(child, axis, pos - size);
            pos -= size + _spacing;
        } else {
            Place(child, axis, pos);
            pos += size + _spacing;
        }
    }
}

// Flexible entries share totalFlexibleSize by weight: weight 3 of a total of 4 gets 150 out of
// 200. A total weight of zero gives size 0 instead of a division by zero.
float FixedLayoutGroup::LayoutData::GetSize(float totalWeight, float totalFlexibleSize) const {
    switch (SizeType) {
        case FixedLayoutGroup::SizeType::Keep: return ExistingSize;
        case FixedLayoutGroup::SizeType::Flexible:
            return totalWeight == 0.0f ? 0.0f : RelativeWeight / totalWeight * totalFlexibleSize;
        case FixedLayoutGroup::SizeType::Fixed: return FixedSize;
    }
    throw ArgumentOutOfRangeException("SizeType");
}

void FixedLayoutGroup::SetLayoutAlongAxis(int axis, Alignment alignment) {
    const int n = ChildCount();
    // With no children the list stays empty, so the default entries are still made by a later
    // layout that finds some.
    if (_sizing.empty()) _sizing.assign(static_cast<size_t>(n), LayoutData{});
    // Children beyond the list are not placed here, and IgnoreLayout leaves the same ones out of
    // the cross axis; entries beyond the children are ignored.
    const int count = std::min(n, static_cast<int>(_sizing.size()));
    const float r = GetSize(rectTransform(), axis);
    float spacingTotal = 0.0f, fixedTotal = 0.0f, weightTotal = 0.0f;
    // The first pass only sums up, because a flexible size depends on every fixed size and weight.
    // With 300 wide, padding 20, spacing 10, one entry fixed at 60 and two flexible ones of
    // weights 1 and 3, the flexible space is 280 - 60 - 20 = 200, split into 50 and 150.
    for (int i = 0; i < count; ++i) {
        LayoutData& d = _sizing[static_cast<size_t>(i)];
        if (i > 0) spacingTotal += _spacing;
        switch (d.SizeType) {
            case SizeType::Keep:
                // Measured and stored on every layout, so that the second pass reads the same size
                // that went into the total.
                d.ExistingSize = GetChildSize(i, axis);
                fixedTotal += d.ExistingSize;
                break;
            case SizeType::Flexible: weightTotal += d.RelativeWeight; break;
            case SizeType::Fixed: fixedTotal += d.FixedSize; break;
            default: throw ArgumentOutOfRangeException("SizeType");
        }
    }
    float content = 0.0f, flexible = 0.0f;
    // Flexible entries use up the whole inner width, so the content is that width. Without them
    // the content is only as long as its parts, and Center and Reverse visibly shift it.
    if (weightTotal > 0.0f) {
        content = r - GetPaddingSize(axis);
        flexible = content - fixedTotal - spacingTotal;
    } else {
        content = spacingTotal + fixedTotal;
    }
    float pos = GetStartPosition(axis, alignment, r, content);
    for (int i = 0; i < count; ++i) {
        const LayoutData& d = _sizing[static_cast<size_t>(i)];
        RectTransform* child = GetChildRectTransform(i);
        const float size = d.GetSize(weightTotal, flexible);
        const float at = alignment == Alignment::Reverse ? pos - size : pos;
        // A Keep child is only moved; the others are given their computed size as well.
        if (d.SizeType == SizeType::Keep)
            Place(child, axis, at);
        else
            Place(child, axis, at, size);
        pos += alignment == Alignment::Reverse ? -(size + _spacing) : size + _spacing;
    }
}

}  // namespace qm
