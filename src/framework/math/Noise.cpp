/*
 * Computes gradient noise in one to three dimensions and scatters points at a minimum spacing. The
 * noise calls turn each coordinate into a lattice cell and a fraction, hash the cell corners
 * through one permutation table and blend the corner gradients; the normalized, animated and
 * fractal variants rescale or sum that result. The animated variants also read the game clock. The
 * point sampler draws from the engine's Random, so its output depends on that generator's state,
 * and it hands back both the points and the grid that held them.
 */
#include "framework/math/Noise.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstddef>

#include "engine/base/Exceptions.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "framework/math/MathUtilsInternal.h"

namespace qm {

namespace mi = mathutils_internal;

// The first entry is repeated at the end so that index + 1 stays inside the
// table.
const std::array<int, 257> Noise::_perm = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180, 151,
};

// The mask lets callers pass index + 1 without a range check: 256 wraps to entry 0, and a negative
// index also lands in the table.
int Noise::Perm(int index) { return _perm[static_cast<std::size_t>(index & 255)]; }

namespace {

// One lattice coordinate: the cell index (floor mod 256) and the fraction.
struct Lattice {
    int index;
    float fraction;
};

// Flooring keeps the fraction in step for negative input: -1.25 has floor -2, which gives index
// 254 and fraction 0.75. For NaN and the infinities the fraction is NaN, so the noise value comes
// out as NaN although the index is valid.
Lattice ToLattice(float normalized) {
    const float cell = std::floor(normalized);
    // Floats of magnitude 2^31 and above are multiples of 256; NaN and the
    // infinities take cell 0.
    const int index = std::fabs(cell) < 2147483648.0f ? Mathf::SaturateToInt(cell) & 255 : 0;
    return {index, normalized - cell};
}

}  // namespace

// Doubling makes lattice cells half an input unit wide, and whole and half numbers land exactly on
// lattice points. Gradient noise is 0 there, so sampling at such steps along every axis returns
// only zeros.
float Noise::NormalizeInput(float f) { return (f - 0.5f) * 2.0f; }
// Maps -1 to 1 onto 0 to 1 without clamping.
float Noise::NormalizeOutput(float f) { return (f + 1.0f) * 0.5f; }
// Runs from 0 to 1 with zero first and second derivatives at both ends, so neighbouring cells join
// without a visible crease. Fade(0.5) is 0.125 * 4 = 0.5.
float Noise::Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
// The weight comes first here, unlike in LerpComponents.
float Noise::Lerp(float t, float a, float b) { return a + t * (b - a); }

float Noise::Grad(int hash, float x) { return (hash & 1) == 0 ? x : -x; }

// Bits 0 and 1 pick one of four diagonal gradients: hash 3 gives -x - y.
float Noise::Grad(int hash, float x, float y) { return ((hash & 1) == 0 ? x : -x) + ((hash & 2) == 0 ? y : -y); }

// u = h < 8 ? x : y and v = h < 4 ? y : (h is 12 or 14 ? x : z), negated by
// bits 0 and 1, chosen by table and sign-bit flips: the hash bits are random,
// so branching on them mispredicts. The results are bit for bit those of the
// branches (negation is a sign flip).
float Noise::Grad(int hash, float x, float y, float z) {
    // Entries are indices into c. For h = 13 they pick y and z, and bit 0 flips the first, so the
    // result is -y + z.
    static constexpr std::uint8_t U_AXIS[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};
    static constexpr std::uint8_t V_AXIS[16] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 0, 2, 0, 2};
    const unsigned h = static_cast<unsigned>(hash) & 15u;
    const float c[3] = {x, y, z};
    const std::uint32_t uSign = (h & 1u) << 31;
    // Bit 1 needs a shift of 30 to reach the sign bit, where bit 0 needs 31.
    const std::uint32_t vSign = (h & 2u) << 30;
    const float u = std::bit_cast<float>(std::bit_cast<std::uint32_t>(c[U_AXIS[h]]) ^ uSign);
    const float v = std::bit_cast<float>(std::bit_cast<std::uint32_t>(c[V_AXIS[h]]) ^ vSign);
    return u + v;
}

float Noise::GetPerlin(float x) {
    const Lattice lx = ToLattice(NormalizeInput(x));
    const float f = lx.fraction;
    const float g0 = Grad(Perm(lx.index), f);
    const float g1 = Grad(Perm(lx.index + 1), f - 1.0f);
    // With slopes of 1 and -1 the blend peaks at 0.5 in the middle of a cell, so doubling brings
    // the range to -1 to 1.
    return 2.0f * (g0 + Fade(f) * (g1 - g0));
}

float Noise::GetPerlin(float x, float y) {
    const Lattice lx = ToLattice(NormalizeInput(x));
    const Lattice ly = ToLattice(NormalizeInput(y));
    const float fx = lx.fraction;
    const float fy = ly.fraction;
    // Chains the hash: the x cell picks an entry, the y cell is added, and the sum is looked up
    // again for the corner's gradient. Because indices wrap at 256 cells of half a unit, the
    // pattern repeats every 128 input units.
    const int a = (Perm(lx.index) + ly.index) & 255;
    const int b = (Perm(lx.index + 1) + ly.index) & 255;
    const float u = Fade(fx);
    const float v = Fade(fy);
    // Each gradient takes the offset from its own corner, so the corner at x + 1 sees fx - 1.
    // Mixing up these offsets would break continuity between cells.
    const float lower = Lerp(u, Grad(Perm(a), fx, fy), Grad(Perm(b), fx - 1.0f, fy));
    const float upper = Lerp(u, Grad(Perm(a + 1), fx, fy - 1.0f), Grad(Perm(b + 1), fx - 1.0f, fy - 1.0f));
    return Lerp(v, lower, upper);
}

float Noise::GetPerlin(Vector2 coord) { return GetPerlin(coord.x, coord.y); }

float Noise::GetPerlin(float x, float y, float z) {
    const Lattice lx = ToLattice(NormalizeInput(x));
    const Lattice ly = ToLattice(NormalizeInput(y));
    const Lattice lz = ToLattice(NormalizeInput(z));
    const float fx = lx.fraction;
    const float fy = ly.fraction;
    const float fz = lz.fraction;
    // In the names below the first letter stands for the x side of the cell and the second for the
    // y side; the z side is chosen later by adding 1 to the index.
    const int a = (Perm(lx.index) + ly.index) & 255;
    const int aa = (Perm(a) + lz.index) & 255;
    const int ab = (Perm(a + 1) + lz.index) & 255;
    const int b = (Perm(lx.index + 1) + ly.index) & 255;
    const int ba = (Perm(b) + lz.index) & 255;
    const int bb = (Perm(b + 1) + lz.index) & 255;
    const float u = Fade(fx);
    const float v = Fade(fy);
    const float w = Fade(fz);
    const float near = Lerp(v, Lerp(u, Grad(Perm(aa), fx, fy, fz), Grad(Perm(ba), fx - 1.0f, fy, fz)),
                            Lerp(u, Grad(Perm(ab), fx, fy - 1.0f, fz), Grad(Perm(bb), fx - 1.0f, fy - 1.0f, fz)));
    const float far =
        Lerp(v, Lerp(u, Grad(Perm(aa + 1), fx, fy, fz - 1.0f), Grad(Perm(ba + 1), fx - 1.0f, fy, fz - 1.0f)),
             Lerp(u, Grad(Perm(ab + 1), fx, fy - 1.0f, fz - 1.0f),
                  Grad(Perm(bb + 1), fx - 1.0f, fy - 1.0f, fz - 1.0f)));
    // The two z faces are blended last, after each has been blended along x and then y.
    return Lerp(w, near, far);
}

float Noise::GetPerlin(Vector3 coord) { return GetPerlin(coord.x, coord.y, coord.z); }

float Noise::GetNormalizedPerlin(float x) { return NormalizeOutput(GetPerlin(x)); }
float Noise::GetNormalizedPerlin(float x, float y) { return NormalizeOutput(GetPerlin(x, y)); }
float Noise::GetNormalizedPerlin(Vector2 coord) { return NormalizeOutput(GetPerlin(coord)); }
float Noise::GetNormalizedPerlin(float x, float y, float z) { return NormalizeOutput(GetPerlin(x, y, z)); }
float Noise::GetNormalizedPerlin(Vector3 coord) { return NormalizeOutput(GetPerlin(coord)); }

// Time since start is multiplied by frequency, so changing the frequency while running makes the
// noise jump: at time 100, going from 1 to 1.1 moves the sample point from 100 to 110.
float Noise::AnimationTime(float frequency, bool unscaledTime) {
    return (unscaledTime ? mi::UnscaledGameTime() : mi::GameTime()) * frequency;
}

float Noise::GetAnimatedPerlin(float seed, float frequency, float amplitude, bool unscaledTime) {
    return GetPerlin(AnimationTime(frequency, unscaledTime) + seed) * amplitude;
}

// The amplitude applies after the mapping to 0 to 1, so the result runs from 0 to amplitude rather
// than from -amplitude to amplitude.
float Noise::GetNormalizedAnimatedPerlin(float seed, float frequency, float amplitude, bool unscaledTime) {
    return NormalizeOutput(GetPerlin(AnimationTime(frequency, unscaledTime) + seed)) * amplitude;
}

Vector2 Noise::GetAnimatedPerlin2D(float seed, float frequency, float amplitude, bool unscaledTime) {
    const float t = AnimationTime(frequency, unscaledTime);
    // Both components read the same one-dimensional noise. The seed modifier moves y to another
    // stretch of it; without it x and y would be equal and the motion would stay on a diagonal.
    return Vector2(GetPerlin(t + seed), GetPerlin((seed + Y_SEED_MODIFIER) + t)) * amplitude;
}

// Takes one seed per component and adds no modifier, so equal x and y give equal components.
Vector2 Noise::GetAnimatedPerlin2D(float x, float y, float frequency, float amplitude, bool unscaledTime) {
    const float t = AnimationTime(frequency, unscaledTime);
    return Vector2(GetPerlin(t + x), GetPerlin(t + y)) * amplitude;
}

Vector2 Noise::GetNormalizedAnimatedPerlin2D(float seed, float frequency, float amplitude, bool unscaledTime) {
    const float t = AnimationTime(frequency, unscaledTime);
    return Vector2(NormalizeOutput(GetPerlin(t + seed)), NormalizeOutput(GetPerlin((seed + Y_SEED_MODIFIER) + t))) *
           amplitude;
}

Vector2 Noise::GetNormalizedAnimatedPerlin2D(float x, float y, float frequency, float amplitude,
                                             bool unscaledTime) {
    const float t = AnimationTime(frequency, unscaledTime);
    return Vector2(NormalizeOutput(GetPerlin(t + x)), NormalizeOutput(GetPerlin(t + y))) * amplitude;
}

// Extends the single-seed scheme with a second modifier, so that z follows neither x nor y.
Vector3 Noise::GetAnimatedPerlin3D(float seed, float frequency, float amplitude, bool unscaledTime) {
    const float t = AnimationTime(frequency, unscaledTime);
    return Vector3(GetPerlin(t + seed), GetPerlin((seed + Y_SEED_MODIFIER) + t),
                   GetPerlin((seed + Z_SEED_MODIFIER) + t)) *
           amplitude;
}

Vector3 Noise::GetAnimatedPerlin3D(float x, float y, float z, float frequency, float amplitude, bool unscaledTime) {
    const float t = AnimationTime(frequency, unscaledTime);
    return Vector3(GetPerlin(t + x), GetPerlin(t + y), GetPerlin(t + z)) * amplitude;
}

Vector3 Noise::GetNormalizedAnimatedPerlin3D(float seed, float frequency, float amplitude, bool unscaledTime) {
    const float t = AnimationTime(frequency, unscaledTime);
    return Vector3(NormalizeOutput(GetPerlin(t + seed)), NormalizeOutput(GetPerlin((seed + Y_SEED_MODIFIER) + t)),
                   NormalizeOutput(GetPerlin((seed + Z_SEED_MODIFIER) + t))) *
           amplitude;
}

Vector3 Noise::GetNormalizedAnimatedPerlin3D(float x, float y, float z, float frequency, float amplitude,
                                             bool unscaledTime) {
    const float t = AnimationTime(frequency, unscaledTime);
    return Vector3(NormalizeOutput(GetPerlin(t + x)), NormalizeOutput(GetPerlin(t + y)),
                   NormalizeOutput(GetPerlin(t + z))) *
           amplitude;
}

namespace {

// Sums the octaves of noise(scale * coordinates) with weights 0.5, 0.25, ...
// Octaves whose scale no longer fits a float add nothing and are left out.
template <typename Sample>
float SumOctaves(int octave, Sample sample) {
    // An octave count of 0 or less returns 0. The weights sum to less than 1, for example 0.5 +
    // 0.25 + 0.125 = 0.875 for three octaves, so the total stays within the range of a single
    // noise call.
    float total = 0.0f;
    float weight = 0.5f;
    float scale = 1.0f;
    // The scale doubles each round and overflows to infinity after 128 octaves, where the noise
    // would turn into NaN.
    for (int k = 0; k < octave && std::isfinite(scale); ++k) {
        total += weight * sample(scale);
        weight *= 0.5f;
        scale *= 2.0f;
    }
    return total;
}

}  // namespace

float Noise::GetFractalBrownianMotion(float x, int octave) {
    return SumOctaves(octave, [&](float s) { return GetPerlin(s * x); });
}

float Noise::GetFractalBrownianMotion(float x, float y, int octave) {
    return SumOctaves(octave, [&](float s) { return GetPerlin(s * x, s * y); });
}

float Noise::GetFractalBrownianMotion(Vector2 coord, int octave) {
    return GetFractalBrownianMotion(coord.x, coord.y, octave);
}

float Noise::GetFractalBrownianMotion(float x, float y, float z, int octave) {
    return SumOctaves(octave, [&](float s) { return GetPerlin(s * x, s * y, s * z); });
}

float Noise::GetFractalBrownianMotion(Vector3 coord, int octave) {
    return GetFractalBrownianMotion(coord.x, coord.y, coord.z, octave);
}

// Poisson-disc sampling

std::vector<Vector2> Noise::SampleUniformPoissonDiscInRectangle(Vector2 topLeft, Vector2 lowerRight,
                                                                float minimumDistance, int pointsPerIteration) {
    // The caller has not asked for the grid, so it is filled and dropped.
    PointGrid grid;
    return UniformPoissonDiskSampler::Sample(topLeft, lowerRight, std::nullopt, minimumDistance, pointsPerIteration,
                                             grid);
}

std::vector<Vector2> Noise::SampleUniformPoissonDiscInRectangle(Vector2 topLeft, Vector2 lowerRight,
                                                                float minimumDistance, PointGrid& pointGrid) {
    return UniformPoissonDiskSampler::Sample(topLeft, lowerRight, std::nullopt, minimumDistance,
                                             DEFAULT_POINTS_PER_POISSON_ITERATION, pointGrid);
}

std::vector<Vector2> Noise::SampleUniformPoissonDiscInRectangle(Vector2 topLeft, Vector2 lowerRight,
                                                                float minimumDistance, int pointsPerIteration,
                                                                PointGrid& pointGrid) {
    return UniformPoissonDiskSampler::Sample(topLeft, lowerRight, std::nullopt, minimumDistance, pointsPerIteration,
                                             pointGrid);
}

std::vector<Vector2> Noise::SampleUniformPoissonDiscInCircle(Vector2 center, float radius, float minimumDistance,
                                                             int pointsPerIteration) {
    PointGrid grid;
    return SampleUniformPoissonDiscInCircle(center, radius, minimumDistance, pointsPerIteration, grid);
}

std::vector<Vector2> Noise::SampleUniformPoissonDiscInCircle(Vector2 center, float radius, float minimumDistance,
                                                             PointGrid& pointGrid) {
    return SampleUniformPoissonDiscInCircle(center, radius, minimumDistance, DEFAULT_POINTS_PER_POISSON_ITERATION,
                                            pointGrid);
}

std::vector<Vector2> Noise::SampleUniformPoissonDiscInCircle(Vector2 center, float radius, float minimumDistance,
                                                             int pointsPerIteration, PointGrid& pointGrid) {
    // Samples the square around the circle and passes the radius as the rejection distance, so the
    // corners are discarded. The sampler takes the midpoint of the square as the circle's centre.
    const Vector2 extent(radius, radius);
    return UniformPoissonDiskSampler::Sample(center - extent, center + extent, radius, minimumDistance,
                                             pointsPerIteration, pointGrid);
}

namespace {

// Draws for the first point before giving up; with a working generator a
// draw lands in the circle with probability pi / 4.
constexpr int MAX_FIRST_POINT_DRAWS = 10000;

// Without a rejection distance every point passes, which is the rectangle case. The limit is
// already squared, so no root is needed.
bool InCircle(Vector2 center, std::optional<float> rejectionSqDistance, Vector2 p) {
    return !rejectionSqDistance || (center - p).sqrMagnitude() <= *rejectionSqDistance;
}

}  // namespace

// Turns a point into grid column and row. The result is clamped to the grid, so callers can index
// with it directly.
void Noise::UniformPoissonDiskSampler::CellOf(Vector2 point, const Settings& settings, int& cx, int& cy) {
    const double cell = static_cast<double>(settings.CellSize);
    cx = Mathf::SaturateToInt(static_cast<double>(point.x - settings.TopLeft.x) / cell);
    cy = Mathf::SaturateToInt(static_cast<double>(point.y - settings.TopLeft.y) / cell);
    // Rounding at the far edges must not leave the grid.
    cx = cx < 0 ? 0 : (cx >= settings.GridWidth ? settings.GridWidth - 1 : cx);
    cy = cy < 0 ? 0 : (cy >= settings.GridHeight ? settings.GridHeight - 1 : cy);
}

std::vector<Vector2> Noise::UniformPoissonDiskSampler::Sample(Vector2 topLeft, Vector2 lowerRight,
                                                              std::optional<float> rejectionDistance,
                                                              float minimumDistance, int pointsPerIteration,
                                                              PointGrid& pointGrid) {
    // The negated comparison also catches NaN, which would pass a plain test for <= 0.
    if (!(minimumDistance > 0.0f) || !std::isfinite(minimumDistance)) {
        throw ArgumentOutOfRangeException("minimumDistance", "The minimum distance must be positive and finite.");
    }
    if (!std::isfinite(topLeft.x) || !std::isfinite(topLeft.y) || !std::isfinite(lowerRight.x) ||
        !std::isfinite(lowerRight.y) || (rejectionDistance && !std::isfinite(*rejectionDistance))) {
        throw ArgumentException("The sampling area must be finite.", "topLeft");
    }

    Settings settings;
    settings.TopLeft = topLeft;
    settings.LowerRight = lowerRight;
    settings.Center = (topLeft + lowerRight) * 0.5f;
    settings.Dimensions = lowerRight - topLeft;
    settings.MinimumDistance = minimumDistance;
    // Dividing by the square root of 2 makes the cell's diagonal about the minimum distance, so
    // one slot per cell is enough to hold its point.
    settings.CellSize = minimumDistance / 1.4142135f;
    // The extra cell covers the remainder at the far edge. A saturated quotient wraps to a
    // negative number when 1 is added, and the size check below then refuses it.
    settings.GridWidth = mi::WrapAdd(Mathf::SaturateToInt(settings.Dimensions.x / settings.CellSize), 1);
    settings.GridHeight = mi::WrapAdd(Mathf::SaturateToInt(settings.Dimensions.y / settings.CellSize), 1);
    if (rejectionDistance) {
        settings.RejectionSqDistance = *rejectionDistance * *rejectionDistance;
    }
    if (settings.GridWidth <= 0 || settings.GridHeight <= 0) {
        throw ArgumentException("The sampling area is reversed or too large.", "lowerRight");
    }

    State state;
    // Every slot is allocated up front, so memory grows with the area divided by the squared
    // minimum distance.
    state.Grid.assign(static_cast<std::size_t>(settings.GridWidth),
                      std::vector<std::optional<Vector2>>(static_cast<std::size_t>(settings.GridHeight)));

    Vector2 first;
    int draws = 0;
    // Redraws until the point falls inside the circle; for a rectangle the first draw is accepted.
    // The cap ends the loop when no draw can succeed.
    do {
        if (++draws > MAX_FIRST_POINT_DRAWS) {
            throw InvalidOperationException("No first point inside the sampling circle was drawn.");
        }
        // Separate statements fix the order of the two draws. As constructor arguments their order
        // would be unspecified, and a seeded run could differ between compilers.
        const float r1 = Random::value();
        const float r2 = Random::value();
        first = Vector2(settings.TopLeft.x + r1 * settings.Dimensions.x, settings.TopLeft.y + r2 * settings.Dimensions.y);
    } while (!InCircle(settings.Center, settings.RejectionSqDistance, first));

    int cx = 0;
    int cy = 0;
    CellOf(first, settings, cx, cy);
    state.Grid[static_cast<std::size_t>(cx)][static_cast<std::size_t>(cy)] = first;
    state.ActivePoints.push_back(first);
    state.Points.push_back(first);

    // Each pass either adds points or retires an active one. Spacing limits how many points fit in
    // the area, so the active list finally runs empty.
    while (!state.ActivePoints.empty()) {
        const int count = static_cast<int>(state.ActivePoints.size());
        int index = Random::Range(0, count);
        index = index < 0 ? 0 : (index >= count ? count - 1 : index);
        // Copied rather than referenced, because AddNextPoint appends to ActivePoints and may move
        // its storage.
        const Vector2 point = state.ActivePoints[static_cast<std::size_t>(index)];
        bool found = false;
        // With a count of 0 or less no candidate is tried, and only the first point is returned.
        for (int k = 0; k < pointsPerIteration; ++k) {
            // The call stands left of || so that it runs on every round; swapped, it would be
            // skipped after the first success.
            found = AddNextPoint(point, settings, state) || found;
        }
        if (!found) {
            state.ActivePoints.erase(state.ActivePoints.begin() + index);
        }
    }

    // The caller's grid is replaced only here, so an exception thrown earlier leaves it as it was.
    pointGrid = std::move(state.Grid);
    return std::move(state.Points);
}

// Picks a radius between one and two minimum distances, since anything nearer would be refused: r
// = 0.5 with a distance of 2 gives 3. The radius is drawn before the angle.
Vector2 Noise::UniformPoissonDiskSampler::GenerateRandomAround(Vector2 center, float minimumDistance) {
    const float r = Random::value();
    const float angle = Random::value() * 6.2831855f;
    const float radius = r * minimumDistance + minimumDistance;
    return Vector2(center.x + radius * Mathf::Sin(angle),
                   center.y + radius * Mathf::Cos(angle));
}

bool Noise::UniformPoissonDiskSampler::AddNextPoint(Vector2 point, const Settings& settings, State& state) {
    const Vector2 q = GenerateRandomAround(point, settings.MinimumDistance);
    const bool inside = settings.TopLeft.x <= q.x && q.x < settings.LowerRight.x && settings.TopLeft.y < q.y &&
                        q.y < settings.LowerRight.y;
    // Points outside the area must be dropped before CellOf, which would otherwise clamp them into
    // an edge cell.
    if (!inside || !InCircle(settings.Center, settings.RejectionSqDistance, q)) {
        return false;
    }
    int cx = 0;
    int cy = 0;
    CellOf(q, settings, cx, cy);
    // Two cells each way are enough. A point three columns or rows away is at least two cell
    // widths off, about 1.41 times the minimum distance.
    const int fromX = cx - 2 > 0 ? cx - 2 : 0;
    const int toX = cx + 3 < settings.GridWidth ? cx + 3 : settings.GridWidth;
    const int fromY = cy - 2 > 0 ? cy - 2 : 0;
    const int toY = cy + 3 < settings.GridHeight ? cy + 3 : settings.GridHeight;
    for (int i = fromX; i < toX; ++i) {
        for (int j = fromY; j < toY; ++j) {
            const std::optional<Vector2>& other = state.Grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            // A neighbour at exactly the minimum distance is accepted.
            if (other && Vector2::Distance(*other, q) < settings.MinimumDistance) {
                return false;
            }
        }
    }
    // The three records must stay together: the active list drives further growth, Points is the
    // result, and the grid slot lets later candidates see this point.
    state.ActivePoints.push_back(q);
    state.Points.push_back(q);
    state.Grid[static_cast<std::size_t>(cx)][static_cast<std::size_t>(cy)] = q;
    return true;
}

}  // namespace qm
