#pragma once
// Frame time. Unscaled time is constant within a frame; during fixed steps
// deltaTime is the fixed step and time is the fixed time.
#include <chrono>
#include <cstdint>

namespace qm {

class Time {
public:
    static constexpr float DEFAULT_FIXED_DELTA_TIME = 0.02f;
    static constexpr float DEFAULT_MAXIMUM_DELTA_TIME = 1.0f / 3.0f;

    static float deltaTime();
    static float unscaledDeltaTime() { return _unscaledDeltaTime; }
    static float fixedDeltaTime() { return _fixedDeltaTime; }
    // Values <= 0 (or not finite) are refused with ArgumentOutOfRangeException.
    static void SetFixedDeltaTime(float value);
    // The real time between fixed steps: the fixed step divided by the time scale.
    static float fixedUnscaledDeltaTime() { return _timeScale > 0.0f ? _fixedDeltaTime / _timeScale : _fixedDeltaTime; }
    static float maximumDeltaTime() { return _maximumDeltaTime; }
    static void SetMaximumDeltaTime(float value);
    static float time();
    static double timeAsDouble();
    static float unscaledTime() { return static_cast<float>(_unscaledTime); }
    static double unscaledTimeAsDouble() { return _unscaledTime; }
    static float fixedTime() { return static_cast<float>(_fixedTime); }
    static double fixedTimeAsDouble() { return _fixedTime; }
    static float realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
    static double realtimeSinceStartupAsDouble();
    static float timeSinceLevelLoad() { return static_cast<float>(_time - _levelLoadTime); }
    static int32_t frameCount() { return _frameCount; }
    static float timeScale() { return _timeScale; }
    // Negative or not finite values are refused with ArgumentOutOfRangeException.
    static void SetTimeScale(float value);
    static bool inFixedTimeStep() { return _inFixedStep; }

private:
    friend class FrameLoop;
    friend class Engine;
    friend class ObjectModel;
    static void ResetAll();

    static inline float _unscaledDeltaTime = 0.0f;
    static inline float _deltaTime = 0.0f;
    static inline float _fixedDeltaTime = DEFAULT_FIXED_DELTA_TIME;
    static inline float _maximumDeltaTime = DEFAULT_MAXIMUM_DELTA_TIME;
    static inline float _timeScale = 1.0f;
    static inline double _time = 0.0;
    static inline double _unscaledTime = 0.0;
    static inline double _fixedTime = 0.0;
    static inline double _levelLoadTime = 0.0;
    static inline int32_t _frameCount = 0;
    static inline bool _inFixedStep = false;
    static inline bool _simulatedClock = false;  // test host: real time follows unscaled time
    static inline double _simulatedRealtime = 0.0;
};

// A high-resolution stopwatch on the monotonic clock.
class Stopwatch {
public:
    void Start();
    void Stop();
    void Reset();
    void Restart();
    bool IsRunning() const { return _running; }
    double ElapsedSeconds() const;
    double ElapsedMilliseconds() const { return ElapsedSeconds() * 1000.0; }
    int64_t ElapsedTicks() const;  // nanoseconds
    static Stopwatch StartNew();

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point _start{};
    Clock::duration _accumulated{};
    bool _running = false;
};

}  // namespace qm
