// The value types beside glm (a benchmark-only peer) in the same run: each
// benchmark runs the same inputs through ours and through glm in turn and
// reports both times per operation and the ratio ours / peer. Both sides
// compute the same thing: glm's matrices are column-major with column
// vectors like ours, and a quaternion rotates the same way in both (glm
// stores x, y, z, w; its constructor takes w first). Handedness does not
// enter these operations. Before timing, each benchmark checks that the two
// sides agree.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/math/Math.h"

namespace {

using Clock = std::chrono::steady_clock;
using qm::Matrix4x4;
using qm::Quaternion;
using qm::Vector3;

constexpr int COUNT = 1024;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

glm::vec3 G(const Vector3& v) { return {v.x, v.y, v.z}; }
glm::quat G(const Quaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }
glm::mat4 G(const Matrix4x4& m) {
    glm::mat4 g;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) g[c][r] = m(r, c);
    return g;
}

bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance * (1.0f + std::fabs(b)); }
bool Near(const Vector3& a, const glm::vec3& b, float tolerance) {
    return Near(a.x, b.x, tolerance) && Near(a.y, b.y, tolerance) && Near(a.z, b.z, tolerance);
}
bool Near(const Quaternion& a, const glm::quat& b, float tolerance) {
    return Near(a.x, b.x, tolerance) && Near(a.y, b.y, tolerance) && Near(a.z, b.z, tolerance) &&
           Near(a.w, b.w, tolerance);
}
bool Near(const Matrix4x4& a, const glm::mat4& b, float tolerance) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!Near(a(r, c), b[c][r], tolerance)) return false;
    return true;
}

// Inputs drawn once: directions, unit rotations, positions and scales.
struct Inputs {
    std::vector<Vector3> vectors, positions, scales;
    std::vector<Quaternion> rotations, others;
    std::vector<float> ts;
    std::vector<Matrix4x4> matrices;
    std::vector<glm::vec3> gVectors, gPositions, gScales;
    std::vector<glm::quat> gRotations, gOthers;
    std::vector<glm::mat4> gMatrices;

    Inputs() {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f), angle(0.0f, 360.0f), scale(0.5f, 3.0f),
            t(0.0f, 1.0f);
        for (int i = 0; i < COUNT; ++i) {
            vectors.emplace_back(unit(random) * 10.0f, unit(random) * 10.0f, unit(random) * 10.0f);
            positions.emplace_back(unit(random) * 100.0f, unit(random) * 100.0f, unit(random) * 100.0f);
            scales.emplace_back(scale(random), scale(random), scale(random));
            rotations.push_back(Quaternion::Euler(angle(random), angle(random), angle(random)));
            others.push_back(Quaternion::Euler(angle(random), angle(random), angle(random)));
            ts.push_back(t(random));
            matrices.push_back(Matrix4x4::TRS(positions.back(), rotations.back(), scales.back()));
        }
        for (int i = 0; i < COUNT; ++i) {
            gVectors.push_back(G(vectors[i]));
            gPositions.push_back(G(positions[i]));
            gScales.push_back(G(scales[i]));
            gRotations.push_back(G(rotations[i]));
            gOthers.push_back(G(others[i]));
            gMatrices.push_back(G(matrices[i]));
        }
    }
};

const Inputs& TheInputs() {
    static const Inputs inputs;
    return inputs;
}

void Report(benchmark::State& state, double ours, double peer) {
    const double perOp = 1e9 / (static_cast<double>(state.iterations()) * COUNT);
    state.counters["ours_ns"] = ours * perOp;
    state.counters["glm_ns"] = peer * perOp;
    state.counters["ratio"] = ours / peer;
}

// Runs ours(i, out) and peer(i, gOut) over every input, timing each side.
template <class Out, class GOut, class Ours, class Peer>
void Compare(benchmark::State& state, Ours ours, Peer peer, float tolerance) {
    std::vector<Out> out(COUNT);
    std::vector<GOut> gOut(COUNT);
    for (int i = 0; i < COUNT; ++i) {
        out[i] = ours(i);
        gOut[i] = peer(i);
        if (!Near(out[i], gOut[i], tolerance)) {
            state.SkipWithError("ours and glm disagree");
            return;
        }
    }
    double oursTime = 0.0, peerTime = 0.0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < COUNT; ++i) out[i] = ours(i);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        oursTime += Seconds(start);
        start = Clock::now();
        for (int i = 0; i < COUNT; ++i) gOut[i] = peer(i);
        benchmark::DoNotOptimize(gOut.data());
        benchmark::ClobberMemory();
        peerTime += Seconds(start);
    }
    Report(state, oursTime, peerTime);
}

void BM_PeerNormalize(benchmark::State& state) {
    const Inputs& in = TheInputs();
    Compare<Vector3, glm::vec3>(
        state, [&](int i) { return in.vectors[i].normalized(); }, [&](int i) { return glm::normalize(in.gVectors[i]); },
        1e-6f);
}
BENCHMARK(BM_PeerNormalize);

void BM_PeerRotateVector(benchmark::State& state) {
    const Inputs& in = TheInputs();
    Compare<Vector3, glm::vec3>(
        state, [&](int i) { return in.rotations[i] * in.vectors[i]; },
        [&](int i) { return in.gRotations[i] * in.gVectors[i]; }, 1e-5f);
}
BENCHMARK(BM_PeerRotateVector);

void BM_PeerSlerp(benchmark::State& state) {
    const Inputs& in = TheInputs();
    Compare<Quaternion, glm::quat>(
        state, [&](int i) { return Quaternion::Slerp(in.rotations[i], in.others[i], in.ts[i]); },
        [&](int i) { return glm::slerp(in.gRotations[i], in.gOthers[i], in.ts[i]); }, 1e-5f);
}
BENCHMARK(BM_PeerSlerp);

// What the transcendental rule costs inside Slerp: acos and the three sines
// in double, as Slerp computes its weights, beside the float functions glm's
// slerp calls, on the same angles (the pairs' cosines, below the lerp cut-off).
void BM_PeerSlerpTranscendentals(benchmark::State& state) {
    const Inputs& in = TheInputs();
    std::vector<float> cosines(COUNT);
    for (int i = 0; i < COUNT; ++i)
        cosines[i] = std::fmin(std::fabs(Quaternion::Dot(in.rotations[i], in.others[i])), 0.9995f);
    Compare<float, float>(
        state,
        [&](int i) {
            const double t = in.ts[i], omega = std::acos(static_cast<double>(cosines[i])), sine = std::sin(omega);
            return static_cast<float>(std::sin((1.0 - t) * omega) / sine + std::sin(t * omega) / sine);
        },
        [&](int i) {
            const float t = in.ts[i], omega = std::acos(cosines[i]);
            return (std::sin((1.0f - t) * omega) + std::sin(t * omega)) / std::sin(omega);
        },
        1e-4f);
}
BENCHMARK(BM_PeerSlerpTranscendentals);

// glm has no TRS of its own: the rotation matrix with its columns scaled and
// the translation in column 3.
void BM_PeerTRS(benchmark::State& state) {
    const Inputs& in = TheInputs();
    Compare<Matrix4x4, glm::mat4>(
        state, [&](int i) { return Matrix4x4::TRS(in.positions[i], in.rotations[i], in.scales[i]); },
        [&](int i) {
            glm::mat4 m = glm::mat4_cast(in.gRotations[i]);
            m[0] *= in.gScales[i].x;
            m[1] *= in.gScales[i].y;
            m[2] *= in.gScales[i].z;
            m[3] = glm::vec4(in.gPositions[i], 1.0f);
            return m;
        },
        1e-5f);
}
BENCHMARK(BM_PeerTRS);

void BM_PeerInverse(benchmark::State& state) {
    const Inputs& in = TheInputs();
    Compare<Matrix4x4, glm::mat4>(
        state, [&](int i) { return in.matrices[i].inverse(); }, [&](int i) { return glm::inverse(in.gMatrices[i]); },
        1e-4f);
}
BENCHMARK(BM_PeerInverse);

void BM_PeerMatrixMultiply(benchmark::State& state) {
    const Inputs& in = TheInputs();
    Compare<Matrix4x4, glm::mat4>(
        state, [&](int i) { return in.matrices[i] * in.matrices[(i + 1) % COUNT]; },
        [&](int i) { return in.gMatrices[i] * in.gMatrices[(i + 1) % COUNT]; }, 1e-5f);
}
BENCHMARK(BM_PeerMatrixMultiply);

void BM_PeerMultiplyPoint(benchmark::State& state) {
    const Inputs& in = TheInputs();
    Compare<Vector3, glm::vec3>(
        state, [&](int i) { return in.matrices[i].MultiplyPoint3x4(in.vectors[i]); },
        [&](int i) { return glm::vec3(in.gMatrices[i] * glm::vec4(in.gVectors[i], 1.0f)); }, 1e-5f);
}
BENCHMARK(BM_PeerMultiplyPoint);

}  // namespace
