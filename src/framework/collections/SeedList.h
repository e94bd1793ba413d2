#pragma once
// A lazily grown list of random seeds with a read cursor. Each seed offsets a
// time-driven signal (sine, Perlin noise) so that several users of one kind of
// signal move independently. Reading beyond the end first draws fresh seeds,
// uniform in [0, seedRange], for every position up to the one read. Indices
// must lie in [0, MAX_COUNT); others throw ArgumentOutOfRangeException.
// Main thread only: seeds come from the engine's random state and the signals
// read game time.
#include <span>
#include <vector>

#include "engine/math/Vector2.h"

namespace qm {

class SeedList {
public:
    // Bounds what a single read may allocate.
    static constexpr int MAX_COUNT = 1 << 20;

    explicit SeedList(float seedRange = 1.0f) : _seedRange(seedRange) {}

    int Count() const { return static_cast<int>(_seeds.size()); }
    // Truncates, or appends fresh seeds up to the new count.
    void SetCount(int value);
    bool IsReadOnly() const { return false; }

    float operator[](int index) { return GetValue(index); }
    float GetValue(int index);
    void SetValue(int index, float value);

    // Each of the GetNext family takes exactly one seed and moves the cursor on.
    float GetNext();
    float GetNextTime(float multiplier = 1.0f);
    float GetNextSin(float speed, float magnitude = 1.0f);
    float GetNextNormalizedSin(float speed, float magnitude = 1.0f);
    float GetNextPerlin(float speed, float magnitude = 1.0f);
    float GetNextNormalizedPerlin(float speed, float magnitude = 1.0f);
    Vector2 GetNextPerlin2D(float speed, float magnitude = 1.0f);
    Vector2 GetNextNormalizedPerlin2D(float speed, float magnitude = 1.0f);
    // The same two noises as the 2D forms.
    Vector2 GetNextPerlin3D(float speed, float magnitude = 1.0f);
    Vector2 GetNextNormalizedPerlin3D(float speed, float magnitude = 1.0f);

    void ResetIndex() { _index = 0; }
    // A fresh seed for every existing one; the count stays.
    void Randomize();
    // Drops the seeds but keeps the cursor.
    void Clear() { _seeds.clear(); }
    void CopyTo(std::span<float> array, int arrayIndex) const;

    // The existing seeds; walking does not grow the list.
    auto begin() const { return _seeds.begin(); }
    auto end() const { return _seeds.end(); }

private:
    float FreshSeed() const;
    void EnsureCount(int count, const char* paramName);

    std::vector<float> _seeds;
    float _seedRange;
    int _index = 0;
};

// Perlin noise scrolling with game time, offset by a seed of its own list.
class ScrollingNoise {
public:
    explicit ScrollingNoise(bool normalized) : _seedList(1000.0f), _normalize(normalized) {}

    float GetValue(float scrollSpeed, float multiplier, int seedIndex = 0);

private:
    SeedList _seedList;
    bool _normalize;
};

}  // namespace qm
