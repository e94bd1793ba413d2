/*
 * Draws standard normal values by picking one of 128 equal-area blocks and a random position
 * across it. NextSample settles most draws with one integer comparison against a precomputed
 * threshold, and falls back to a curve test or to SampleTail otherwise. The tables it needs come
 * from Tables, which builds them on the first call and shares them afterwards.
 */
#include "framework/math/GaussianSampler.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"

namespace qm {

namespace {

constexpr double TWO_POW_32 = 4294967296.0;

// Truncated, saturating at the ends of the 32-bit unsigned range.
uint32_t ToUInt(double value) {
    // Written as a negation so that NaN also gives 0 and never reaches the cast.
    if (!(value > 0.0)) return 0;
    if (value >= TWO_POW_32 - 1.0) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(value);
}

}  // namespace

const RandomUtils::GaussianSampler::TableSet& RandomUtils::GaussianSampler::Tables() {
    static const TableSet tables = [] {
        TableSet t;
        t._x[0] = R;
        t._x[1] = R;
        t._y[0] = GaussianPdfDenorm(R);
        t._y[1] = t._y[0] + A / t._x[1];
        for (int i = 2; i < BLOCK_COUNT; ++i) {
            // The curve at the top of the block below sets this block's width, and the height step
            // then gives it area A. Each entry needs the one before it, so the loop must run
            // upward.
            t._x[i] = GaussianPdfDenormInv(t._y[i - 1]);
            t._y[i] = t._y[i - 1] + A / t._x[i];
        }
        t._x[BLOCK_COUNT] = 0.0f;
        t._aDivY0 = A / t._y[0];
        // The share of the base block's area that is a plain rectangle, about 0.927; the remaining
        // draws go to the tail.
        t._xComp[0] = ToUInt(static_cast<double>(t._y[0] * R / A) * TWO_POW_32);
        for (int i = 1; i < BLOCK_COUNT - 1; ++i) {
            t._xComp[i] = ToUInt(static_cast<double>(t._x[i + 1] / t._x[i]) * TWO_POW_32);
        }
        // No part of the top block lies wholly under the curve, so a zero threshold sends each of
        // its draws to the curve test.
        t._xComp[BLOCK_COUNT - 1] = 0;
        return t;
    }();
    return tables;
}

float RandomUtils::GaussianSampler::GaussianPdfDenorm(float x) { return Mathf::Exp(-(x * x) / 2.0f); }

// Gives the non-negative x for a curve height; y must be above 0 and at most 1.
float RandomUtils::GaussianSampler::GaussianPdfDenormInv(float y) { return Mathf::Sqrt(-2.0f * Mathf::Log(y)); }

// Zero is redrawn because its logarithm is infinite.
float RandomUtils::GaussianSampler::NonZeroRandom() {
    float value = Random::value();
    while (value == 0.0f) value = Random::value();
    return value;
}

// Proposes an exponentially distributed distance beyond R and accepts it only when a second
// exponential draw is large enough, which bends the proposal to the normal tail.
float RandomUtils::GaussianSampler::SampleTail() {
    float x = 0.0f;
    float y = 0.0f;
    do {
        x = -Mathf::Log(NonZeroRandom()) / R;
        y = -Mathf::Log(NonZeroRandom());
    } while (y + y < x * x);
    return R + x;
}

float RandomUtils::GaussianSampler::NextSample() {
    const TableSet& t = Tables();
    while (true) {
        const int c = Random::Range(0, 256);
        const uint32_t u = ToUInt(std::floor(static_cast<double>(Random::value()) * TWO_POW_32));
        // The low seven bits pick the block and the eighth the sign: 133 gives block 5, positive.
        const int i = c & 0x7F;
        const float sign = (c & 0x80) == 0 ? -1.0f : 1.0f;
        if (i == 0) {
            if (u < t._xComp[0]) return sign * (static_cast<float>(u) * UINT_TO_U * t._aDivY0);
            return sign * SampleTail();
        }
        const float x = static_cast<float>(u) * UINT_TO_U * t._x[i];
        if (u < t._xComp[i]) return sign * x;
        const float v = Random::value();
        // Picks a random height within the block and keeps x if the curve is above it. A rejected
        // draw starts again with a new block, which keeps the blocks equally weighted.
        if (GaussianPdfDenorm(x) > t._y[i - 1] + (t._y[i] - t._y[i - 1]) * v) return sign * x;
    }
}

}  // namespace qm
