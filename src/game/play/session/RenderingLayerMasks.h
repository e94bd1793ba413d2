/*
 * Names one bit per light layer, so layers combine with a bitwise or: 2 | 8 gives 10, LightLayer1
 * with LightLayer3.
 */
#pragma once
// Bit masks of the renderers' light layers.
#include <cstdint>

namespace qm {

class RenderingLayerMasks {
public:
    RenderingLayerMasks() = delete;
    static constexpr int32_t Default = 1;
    static constexpr int32_t LightLayer1 = 2;
    static constexpr int32_t LightLayer2 = 4;
    static constexpr int32_t LightLayer3 = 8;
    static constexpr int32_t LightLayer4 = 16;
    static constexpr int32_t LightLayer5 = 32;
    static constexpr int32_t LightLayer6 = 64;
    static constexpr int32_t LightLayer7 = 128;
    // Sets all 32 bits, including those above LightLayer7.
    static constexpr int32_t ALL_LAYERS = -1;
    static constexpr int32_t NO_LAYERS = 0;
};

}  // namespace qm
