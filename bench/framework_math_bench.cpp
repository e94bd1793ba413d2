/*
 * Times single calls of the noise and smoothing functions, one call an iteration, with
 * DoNotOptimize keeping each result alive. The plain noise benchmarks move their input a little
 * each time, so the calls don't repeat one sample. Those that depend on frame time put a
 * FrameClock in place through a ScopedFrameClock, which has to exist while the function runs.
 */
#include <benchmark/benchmark.h>

#include "framework/math/MathUtils.h"
#include "framework/math/MathUtilsInternal.h"
#include "framework/math/Noise.h"

namespace {

using qm::Noise;
using qm::Vector3;

void BM_Perlin1D(benchmark::State& state) {
    float x = 0.123f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Noise::GetPerlin(x));
        x += 0.0137f;
    }
}
BENCHMARK(BM_Perlin1D);

void BM_Perlin2D(benchmark::State& state) {
    float x = 0.123f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Noise::GetPerlin(x, x * 0.7f));
        x += 0.0137f;
    }
}
BENCHMARK(BM_Perlin2D);

void BM_Perlin3D(benchmark::State& state) {
    float x = 0.123f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Noise::GetPerlin(x, x * 0.7f, x * 1.3f));
        x += 0.0137f;
    }
}
BENCHMARK(BM_Perlin3D);

// The camera's per-frame shake sample.
void BM_AnimatedPerlin3D(benchmark::State& state) {
    qm::mathutils_internal::FrameClock clock;
    for (auto _ : state) {
        clock.time += 0.016f;
        // The time is advanced before the scope is opened, so each sample is taken at a new
        // moment, 0.016 after the last.
        qm::mathutils_internal::ScopedFrameClock scoped(clock);
        benchmark::DoNotOptimize(Noise::GetAnimatedPerlin3D(17.0f, 3.0f, 0.5f));
    }
}
BENCHMARK(BM_AnimatedPerlin3D);

void BM_FractalBrownianMotion3D(benchmark::State& state) {
    const int octaves = static_cast<int>(state.range(0));
    float x = 0.123f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Noise::GetFractalBrownianMotion(x, 0.4f, 0.9f, octaves));
        x += 0.0137f;
    }
}
// The argument is the octave count, so the two runs show how the cost grows from 4 to 8.
BENCHMARK(BM_FractalBrownianMotion3D)->Arg(4)->Arg(8);

// The camera's follow step.
void BM_Approach3D(benchmark::State& state) {
    qm::mathutils_internal::FrameClock clock;
    clock.deltaTime = 0.016f;
    qm::mathutils_internal::ScopedFrameClock scoped(clock);
    Vector3 position(0, 0, 0);
    const Vector3 target(10, 4, -2);
    for (auto _ : state) {
        // Each result is the next call's input, so the calls form a chain and can't overlap in the
        // processor.
        position = qm::MathUtils::Approach(position, target, 5.0f);
        benchmark::DoNotOptimize(position);
    }
}
BENCHMARK(BM_Approach3D);

void BM_ApproachFloat(benchmark::State& state) {
    qm::mathutils_internal::FrameClock clock;
    clock.deltaTime = 0.016f;
    qm::mathutils_internal::ScopedFrameClock scoped(clock);
    float value = 0;
    for (auto _ : state) {
        value = qm::MathUtils::Approach(value, 10.0f, 5.0f);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ApproachFloat);

}  // namespace
