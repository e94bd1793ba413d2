/*
 * Resizes a rectangle to the size its layout asks for, separately on each axis. Changing a fit
 * mode, enabling the component or a change of dimensions only requests a rebuild through SetDirty;
 * the resizing itself happens when SetLayoutHorizontal and SetLayoutVertical are called.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace qm {

QM_REGISTER_ENUM(ContentSizeFitter::FitMode) {
    e.Name("ContentSizeFitter.FitMode")
        .Values(QM_ENUMERATORS(ContentSizeFitter::FitMode, Unconstrained, MinSize, PreferredSize));
}
QM_REGISTER(ContentSizeFitter) {
    t.Name("ContentSizeFitter").PresentationOnly()
        .PrivateField<&ContentSizeFitter::_horizontalFit>("horizontalFit", SerializeField{})
        .PrivateField<&ContentSizeFitter::_verticalFit>("verticalFit", SerializeField{});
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

// Marks the rectangle directly, because the IsActive test in SetDirty could drop the request while
// the component is being disabled.
void ContentSizeFitter::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }

void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
    FitMode fit = axis == 0 ? _horizontalFit : _verticalFit;
    // Returning before any write leaves this axis's size to the anchors or to whoever else sets
    // it.
    if (fit == FitMode::Unconstrained) return;
    RectTransform* rt = rectTransform();
    float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

}  // namespace qm
