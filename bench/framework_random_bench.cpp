/*
 * Times single Gaussian draws, one through NextSample and one through GetGaussianRange from -1 to
 * 1, each after putting qm::Random into the same fixed state.
 */
#include <benchmark/benchmark.h>

#include "engine/math/Random.h"
#include "framework/math/GaussianSampler.h"
#include "framework/math/RandomUtils.h"

namespace {

using qm::RandomUtils;

void BM_GaussianSample(benchmark::State& state) {
    qm::Random::InitState(17);
    for (auto _ : state) benchmark::DoNotOptimize(RandomUtils::GaussianSampler::NextSample());
}
BENCHMARK(BM_GaussianSample);

void BM_GaussianRange(benchmark::State& state) {
    qm::Random::InitState(17);
    for (auto _ : state) benchmark::DoNotOptimize(RandomUtils::GetGaussianRange(-1.0f, 1.0f));
}
BENCHMARK(BM_GaussianRange);

}  // namespace
