/*
 * Declares a layout controller that acts on its own rectangle, with an independent fit mode for
 * width and height.
 */
#pragma once
// ContentSizeFitter: sizes its own rectangle to its layout's minimum or preferred size.
#include "engine/ui/Layout.h"
#include "engine/ui/UIBehaviour.h"

namespace qm {

class ContentSizeFitter final : public UIBehaviour, public ILayoutSelfController {
    QM_OBJECT(ContentSizeFitter, UIBehaviour)
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    QM_DECLARE_NESTED_ENUM(FitMode)

    FitMode horizontalFit() const { return _horizontalFit; }
    FitMode verticalFit() const { return _verticalFit; }
    void SetHorizontalFit(FitMode m);
    void SetVerticalFit(FitMode m);
    // Axis 0 is horizontal and 1 vertical; the same number selects the fit mode, the size query
    // and the RectTransform axis.
    void SetLayoutHorizontal() override { HandleSelfFittingAlongAxis(0); }
    void SetLayoutVertical() override { HandleSelfFittingAlongAxis(1); }
    void SetDirty();

private:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void HandleSelfFittingAlongAxis(int axis);
    // Change these through the setters, which also request the rebuild; both axes start out
    // uncontrolled.
    FitMode _horizontalFit = FitMode::Unconstrained;
    FitMode _verticalFit = FitMode::Unconstrained;
};

}  // namespace qm
