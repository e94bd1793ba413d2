// Throughput of the hot value-type operations: vector maths, quaternion
// rotation and interpolation, matrix products and inverses, curve evaluation.
#include <benchmark/benchmark.h>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Math.h"

namespace qm {
namespace {

void BM_Vector3Normalize(benchmark::State& state) {
    Vector3 v(1.0f, 2.0f, 3.0f);
    for (auto _ : state) {
        // Each result feeds the next pass, so the calls form a dependent chain. Adding one first
        // means normalized() gets a vector that is not already of unit length.
        v = (v + Vector3::one).normalized();
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_Vector3Normalize);

void BM_Vector3CrossDotAngle(benchmark::State& state) {
    Vector3 a(1.0f, 2.0f, 3.0f), b(-2.0f, 0.5f, 1.0f);
    for (auto _ : state) {
        const Vector3 c = Vector3::Cross(a, b);
        benchmark::DoNotOptimize(Vector3::Dot(c, a) + Vector3::Angle(a, b));
        // Shifts the input a little so that the work cannot be treated as constant. Near 1.0 a
        // float step is about 1.2e-7, so 1e-6 is not rounded away.
        a.x += 1e-6f;
    }
}
BENCHMARK(BM_Vector3CrossDotAngle);

void BM_QuaternionRotateVector(benchmark::State& state) {
    const Quaternion q = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    Vector3 v = Vector3::forward;
    for (auto _ : state) {
        // A rotation keeps the length, so v can be fed back again and again without growing, apart
        // from rounding.
        v = q * v;
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_QuaternionRotateVector);

void BM_QuaternionEulerRoundTrip(benchmark::State& state) {
    Vector3 e(10.0f, 20.0f, 30.0f);
    for (auto _ : state) {
        // The angles read back become the next input, so each pass depends on the one before.
        e = Quaternion::Euler(e).eulerAngles();
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_QuaternionEulerRoundTrip);

void BM_QuaternionSlerp(benchmark::State& state) {
    const Quaternion a = Quaternion::Euler(0.0f, 10.0f, 0.0f), b = Quaternion::Euler(40.0f, 80.0f, 5.0f);
    float t = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Quaternion::Slerp(a, b, t));
        // Sweeps t from 0 upwards in steps of 0.001. The test looks at the value just used, so one
        // call per sweep gets a t slightly above 1 before it returns to 0.
        t = t > 1.0f ? 0.0f : t + 0.001f;
    }
}
BENCHMARK(BM_QuaternionSlerp);

void BM_QuaternionLookRotation(benchmark::State& state) {
    Vector3 forward(1.0f, 0.2f, 0.3f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Quaternion::LookRotation(forward, Vector3::up));
        forward.z += 1e-6f;
    }
}
BENCHMARK(BM_QuaternionLookRotation);

void BM_QuaternionFromToRotation(benchmark::State& state) {
    Vector3 from(1.0f, 0.2f, 0.3f);
    const Vector3 to(-0.3f, 1.0f, 0.5f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Quaternion::FromToRotation(from, to));
        from.y += 1e-6f;
    }
}
BENCHMARK(BM_QuaternionFromToRotation);

void BM_MatrixTrsMultiply(benchmark::State& state) {
    const Matrix4x4 a = Matrix4x4::TRS({1.0f, 2.0f, 3.0f}, Quaternion::Euler(10.0f, 20.0f, 30.0f), {2.0f, 3.0f, 4.0f});
    Matrix4x4 m = Matrix4x4::identity;
    for (auto _ : state) {
        m = a * m;
        benchmark::DoNotOptimize(m);
        // The scales in a make the product grow with every pass. Going back to identity past 1e20
        // keeps the loop from timing infinities, and the isfinite test also catches NaN, for which
        // the comparison alone would be false.
        if (!std::isfinite(m.m00) || std::fabs(m.m00) > 1e20f) m = Matrix4x4::identity;
    }
}
BENCHMARK(BM_MatrixTrsMultiply);

void BM_MatrixInverse(benchmark::State& state) {
    const Matrix4x4 a = Matrix4x4::TRS({1.0f, 2.0f, 3.0f}, Quaternion::Euler(10.0f, 20.0f, 30.0f), {2.0f, 3.0f, 4.0f});
    for (auto _ : state) benchmark::DoNotOptimize(a.inverse());
}
BENCHMARK(BM_MatrixInverse);

void BM_MatrixMultiplyPoint(benchmark::State& state) {
    // A perspective matrix gives a w that depends on z, so the division by w has an effect. Only x
    // drifts below, so w stays the same.
    const Matrix4x4 a = Matrix4x4::Perspective(60.0f, 1.5f, 0.1f, 100.0f);
    Vector3 p(1.0f, 2.0f, -5.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.MultiplyPoint(p));
        p.x += 1e-6f;
    }
}
BENCHMARK(BM_MatrixMultiplyPoint);

void BM_AnimationCurveEvaluate(benchmark::State& state) {
    std::vector<Keyframe> keys;
    // Keys sit at whole seconds with values repeating 0, 1, 2.
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) keys.emplace_back(static_cast<float>(i), static_cast<float>(i % 3));
    const AnimationCurve curve(keys);
    float t = 0.0f;
    // One past the last key's time, so the sweep also covers times after the curve ends. With 2
    // keys the last is at 1, and t takes 0, 0.37, 0.74, 1.11, 1.48, 1.85 and 2.22, four of the
    // seven beyond it.
    const float end = static_cast<float>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.Evaluate(t));
        // A step of 0.37 moves to a new segment about every third call, so the segment lookup
        // keeps changing its answer.
        t = t > end ? 0.0f : t + 0.37f;
    }
}
BENCHMARK(BM_AnimationCurveEvaluate)->Arg(2)->Arg(16)->Arg(256);

void BM_RandomValue(benchmark::State& state) {
    // A fixed state makes every run draw the same sequence.
    Random::InitState(1);
    for (auto _ : state) benchmark::DoNotOptimize(Random::value());
}
BENCHMARK(BM_RandomValue);

} // namespace
} // namespace qm
