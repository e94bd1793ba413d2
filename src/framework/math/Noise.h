#pragma once
// Improved Perlin noise in one, two and three dimensions, its normalised and
// time-animated forms, fractal Brownian motion, and Poisson-disc sampling.
// The noise is deterministic; the animated forms read the engine clock and the
// sampler draws from the engine's global random generator (main thread only).
#include <array>
#include <optional>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace qm {

class Noise {
public:
    static constexpr int DEFAULT_POINTS_PER_POISSON_ITERATION = 30;
    static constexpr float Y_SEED_MODIFIER = 463.0f;
    static constexpr float Z_SEED_MODIFIER = 8363.0f;

    // The accepted point of each sampler cell, indexed [x][y].
    using PointGrid = std::vector<std::vector<std::optional<Vector2>>>;

    static float GetPerlin(float x);
    static float GetPerlin(float x, float y);
    static float GetPerlin(Vector2 coord);
    static float GetPerlin(float x, float y, float z);
    static float GetPerlin(Vector3 coord);

    // (noise + 1) * 0.5
    static float GetNormalizedPerlin(float x);
    static float GetNormalizedPerlin(float x, float y);
    static float GetNormalizedPerlin(Vector2 coord);
    static float GetNormalizedPerlin(float x, float y, float z);
    static float GetNormalizedPerlin(Vector3 coord);

    // 1D noise at (game time * frequency) plus a seed, per component.
    static float GetAnimatedPerlin(float seed, float frequency, float amplitude, bool unscaledTime = false);
    static float GetNormalizedAnimatedPerlin(float seed, float frequency, float amplitude, bool unscaledTime = false);
    static Vector2 GetAnimatedPerlin2D(float seed, float frequency, float amplitude, bool unscaledTime = false);
    static Vector2 GetAnimatedPerlin2D(float x, float y, float frequency, float amplitude, bool unscaledTime = false);
    static Vector2 GetNormalizedAnimatedPerlin2D(float seed, float frequency, float amplitude,
                                                 bool unscaledTime = false);
    static Vector2 GetNormalizedAnimatedPerlin2D(float x, float y, float frequency, float amplitude,
                                                 bool unscaledTime = false);
    static Vector3 GetAnimatedPerlin3D(float seed, float frequency, float amplitude, bool unscaledTime = false);
    static Vector3 GetAnimatedPerlin3D(float x, float y, float z, float frequency, float amplitude,
                                       bool unscaledTime = false);
    static Vector3 GetNormalizedAnimatedPerlin3D(float seed, float frequency, float amplitude,
                                                 bool unscaledTime = false);
    static Vector3 GetNormalizedAnimatedPerlin3D(float x, float y, float z, float frequency, float amplitude,
                                                 bool unscaledTime = false);

    // Sum over k < octave of 0.5^(k+1) * noise(2^k * coordinates); 0 for octave <= 0.
    static float GetFractalBrownianMotion(float x, int octave);
    static float GetFractalBrownianMotion(float x, float y, int octave);
    static float GetFractalBrownianMotion(Vector2 coord, int octave);
    static float GetFractalBrownianMotion(float x, float y, float z, int octave);
    static float GetFractalBrownianMotion(Vector3 coord, int octave);

    static std::vector<Vector2> SampleUniformPoissonDiscInRectangle(
        Vector2 topLeft, Vector2 lowerRight, float minimumDistance,
        int pointsPerIteration = DEFAULT_POINTS_PER_POISSON_ITERATION);
    static std::vector<Vector2> SampleUniformPoissonDiscInRectangle(Vector2 topLeft, Vector2 lowerRight,
                                                                    float minimumDistance, PointGrid& pointGrid);
    static std::vector<Vector2> SampleUniformPoissonDiscInRectangle(Vector2 topLeft, Vector2 lowerRight,
                                                                    float minimumDistance, int pointsPerIteration,
                                                                    PointGrid& pointGrid);
    static std::vector<Vector2> SampleUniformPoissonDiscInCircle(
        Vector2 center, float radius, float minimumDistance,
        int pointsPerIteration = DEFAULT_POINTS_PER_POISSON_ITERATION);
    static std::vector<Vector2> SampleUniformPoissonDiscInCircle(Vector2 center, float radius, float minimumDistance,
                                                                 PointGrid& pointGrid);
    static std::vector<Vector2> SampleUniformPoissonDiscInCircle(Vector2 center, float radius, float minimumDistance,
                                                                 int pointsPerIteration, PointGrid& pointGrid);

    // Fills a rectangle (or the circle of rejectionDistance about its centre)
    // with points no two closer than minimumDistance. Throws
    // ArgumentOutOfRangeException("minimumDistance") unless it is positive and
    // finite, and ArgumentException when the corners are not finite.
    class UniformPoissonDiskSampler {
    public:
        static std::vector<Vector2> Sample(Vector2 topLeft, Vector2 lowerRight, std::optional<float> rejectionDistance,
                                           float minimumDistance, int pointsPerIteration, PointGrid& pointGrid);

    private:
        struct Settings {
            Vector2 TopLeft;
            Vector2 LowerRight;
            Vector2 Center;
            Vector2 Dimensions;
            std::optional<float> RejectionSqDistance;
            float MinimumDistance = 0.0f;
            float CellSize = 0.0f;
            int GridWidth = 0;
            int GridHeight = 0;
        };
        struct State {
            PointGrid Grid;
            std::vector<Vector2> ActivePoints;
            std::vector<Vector2> Points;
        };

        static bool AddNextPoint(Vector2 point, const Settings& settings, State& state);
        static Vector2 GenerateRandomAround(Vector2 center, float minimumDistance);
        static void CellOf(Vector2 point, const Settings& settings, int& cx, int& cy);
    };

private:
    // The reference permutation of improved Perlin noise, its first entry
    // repeated at index 256.
    static const std::array<int, 257> _perm;

    // _perm at the low eight bits of index.
    static int Perm(int index);
    static float NormalizeInput(float f);
    static float NormalizeOutput(float f);
    static float Fade(float t);
    static float Lerp(float t, float a, float b);
    static float Grad(int hash, float x);
    static float Grad(int hash, float x, float y);
    static float Grad(int hash, float x, float y, float z);
    static float AnimationTime(float frequency, bool unscaledTime);
};

}  // namespace qm
