#pragma once
// CanvasScaler: sets its canvas's scale factor from the screen (constant pixel
// size, scaled with the screen size, or constant physical size).
#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"

namespace qm {

class CanvasScaler final : public UIBehaviour {
    QM_OBJECT(CanvasScaler, UIBehaviour)
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };
    QM_DECLARE_NESTED_ENUM(ScaleMode)
    QM_DECLARE_NESTED_ENUM(ScreenMatchMode)
    QM_DECLARE_NESTED_ENUM(Unit)

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // 0 width, 1 height
    float referencePixelsPerUnit = 100.0f;
    Unit physicalUnit = Unit::Points;
    float fallbackScreenDPI = 96.0f;
    float defaultSpriteDPI = 96.0f;

    // The factor for a screen of that size (pixels) and dpi.
    float ComputeScaleFactor(Vector2 screenSize, float dpi) const;
    // Applies the factor to the canvas on this object.
    void Handle();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override { Handle(); }
};

}  // namespace qm
