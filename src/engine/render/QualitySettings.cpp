/*
 * Setters that bring a requested quality value into its supported range before storing it; a
 * sample count of 6, for example, is stored as 4.
 */
#include "engine/render/QualitySettings.h"

#include <cmath>

namespace qm {

void QualitySettings::SetRenderScale(float value) {
    _renderScale = std::isnan(value) ? 1.0f : (value < 0.1f ? 0.1f : (value > 2.0f ? 2.0f : value));
}

void QualitySettings::SetAntiAliasing(int samples) {
    _antiAliasing = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
}

void QualitySettings::SetShadowDistance(float value) { _shadowDistance = value > 0.0f ? value : 0.0f; }

}  // namespace qm
