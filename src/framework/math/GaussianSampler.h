#pragma once
// Standard normal samples by the Ziggurat method: 128 blocks of equal area,
// the base block with the tail beyond R, tables built once on first use.
#include <array>
#include <cstdint>

#include "framework/math/RandomUtils.h"

namespace qm {

class RandomUtils::GaussianSampler {
public:
    static constexpr int BLOCK_COUNT = 128;
    // The start of the tail.
    static constexpr float R = 3.4426198f;
    // The area of each block.
    static constexpr float A = 0.0099125635f;
    // 2^-32.
    static constexpr float UINT_TO_U = 2.3283064e-10f;

    // A standard normal value.
    static float NextSample();
    static float NextSample(float mu, float sigma) { return NextSample() * sigma + mu; }

    // The tables: right edges of the blocks (129), their heights (128) and
    // the acceptance thresholds (128).
    static const std::array<float, BLOCK_COUNT + 1>& X() { return Tables()._x; }
    static const std::array<float, BLOCK_COUNT>& Y() { return Tables()._y; }
    static const std::array<uint32_t, BLOCK_COUNT>& XComp() { return Tables()._xComp; }
    static float ADivY0() { return Tables()._aDivY0; }

    static float GaussianPdfDenorm(float x);
    static float GaussianPdfDenormInv(float y);

private:
    struct TableSet {
        std::array<float, BLOCK_COUNT + 1> _x{};
        std::array<float, BLOCK_COUNT> _y{};
        std::array<uint32_t, BLOCK_COUNT> _xComp{};
        float _aDivY0 = 0.0f;
    };
    static const TableSet& Tables();
    static float SampleTail();
    static float NonZeroRandom();
};

}  // namespace qm
