/*
 * Turns the screen size or dpi into a scale factor and pushes it to the Canvas on the same object.
 * Handle reads the Screen values, passes them to ComputeScaleFactor, which changes no state, and
 * writes the result to the canvas. It runs on enable and again on Update, so changes to the public
 * fields need no notification.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace qm {

QM_REGISTER_ENUM(CanvasScaler::ScaleMode) {
    e.Name("CanvasScaler.ScaleMode")
        .Values(QM_ENUMERATORS(CanvasScaler::ScaleMode, ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize));
}
QM_REGISTER_ENUM(CanvasScaler::ScreenMatchMode) {
    e.Name("CanvasScaler.ScreenMatchMode")
        .Values(QM_ENUMERATORS(CanvasScaler::ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink));
}
QM_REGISTER_ENUM(CanvasScaler::Unit) {
    e.Name("CanvasScaler.Unit")
        .Values(QM_ENUMERATORS(CanvasScaler::Unit, Centimeters, Millimeters, Inches, Points, Picas));
}
QM_REGISTER(CanvasScaler) {
    t.Name("CanvasScaler").PresentationOnly()
        .Field<&CanvasScaler::uiScaleMode>("uiScaleMode")
        .Field<&CanvasScaler::referencePixelsPerUnit>("referencePixelsPerUnit")
        .Field<&CanvasScaler::scaleFactor>("scaleFactor")
        .Field<&CanvasScaler::referenceResolution>("referenceResolution")
        .Field<&CanvasScaler::screenMatchMode>("screenMatchMode")
        .Field<&CanvasScaler::matchWidthOrHeight>("matchWidthOrHeight")
        .Field<&CanvasScaler::physicalUnit>("physicalUnit")
        .Field<&CanvasScaler::fallbackScreenDPI>("fallbackScreenDPI")
        .Field<&CanvasScaler::defaultSpriteDPI>("defaultSpriteDPI");
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen, float dpi) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize: return scaleFactor;
        case ScaleMode::ScaleWithScreenSize: {
            // Written as a negated conjunction so that NaN fails it as well as zero and negative
            // sizes. Past this point both ratios are positive, which the logarithms below need.
            if (!(screen.x > 0.0f && screen.y > 0.0f && referenceResolution.x > 0.0f && referenceResolution.y > 0.0f))
                return 1.0f;
            float rw = screen.x / referenceResolution.x;
            float rh = screen.y / referenceResolution.y;
            switch (screenMatchMode) {
                // For a 1600x600 screen and an 800x600 reference the ratios are 2 and 1: Expand
                // takes 1, so the whole reference area fits, while Shrink takes 2.
                case ScreenMatchMode::Expand: return std::min(rw, rh);
                case ScreenMatchMode::Shrink: return std::max(rw, rh);
                case ScreenMatchMode::MatchWidthOrHeight:
                default: {
                    // Blending the logarithms makes opposite ratios cancel out: with ratios 2 and
                    // 0.5 and a match of 0.5, the logs 1 and -1 average to 0 and the factor is 1,
                    // where a plain average would give 1.25.
                    double lw = std::log2(static_cast<double>(rw));
                    double lh = std::log2(static_cast<double>(rh));
                    double m = std::clamp(static_cast<double>(matchWidthOrHeight), 0.0, 1.0);
                    // std::clamp returns NaN unchanged, so a NaN match falls back to width here.
                    if (!std::isfinite(m)) m = 0.0;
                    return static_cast<float>(std::exp2(lw + (lh - lw) * m));
                }
            }
        }
        case ScaleMode::ConstantPhysicalSize: {
            // A dpi that is zero, negative, NaN or infinite is replaced by the fallback.
            float current = dpi > 0.0f && std::isfinite(dpi) ? dpi : fallbackScreenDPI;
            // The target is how many of the chosen units make one inch, so the quotient is pixels
            // per unit: 96 dpi in points gives 96 / 72, about 1.33.
            float target = 72.0f;
            switch (physicalUnit) {
                case Unit::Centimeters: target = 2.54f; break;
                case Unit::Millimeters: target = 25.4f; break;
                case Unit::Inches: target = 1.0f; break;
                case Unit::Points: target = 72.0f; break;
                case Unit::Picas: target = 6.0f; break;
            }
            return current / target;
        }
    }
    return 1.0f;
}

void CanvasScaler::Handle() {
    Canvas* canvas = GetComponent<Canvas>();
    // Nested and world-space canvases are left untouched, so a scaler there has no effect while
    // enabled.
    if (!canvas || !canvas->isRootCanvas() || canvas->renderMode() == RenderMode::WorldSpace) return;
    canvas->SetScaleFactor(ComputeScaleFactor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                                              Screen::dpi()));
    canvas->SetReferencePixelsPerUnit(referencePixelsPerUnit);
}

void CanvasScaler::OnEnable() { Handle(); }

void CanvasScaler::OnDisable() {
    // Puts the neutral factor back, since Update no longer refreshes it once the scaler is
    // disabled.
    if (Canvas* canvas = GetComponent<Canvas>()) canvas->SetScaleFactor(1.0f);
}

}  // namespace qm
