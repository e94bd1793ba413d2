#pragma once
// A count-down its owner steps by hand; it remembers the frame in which it
// reached zero. The remaining time is never clamped: it goes negative.
#include <cstdint>
#include <string>

#include "engine/reflect/Type.h"

namespace qm {

class Timer {
    QM_TYPE(Timer, NoBase)
public:
    Timer() = default;
    explicit Timer(float duration);
    // A new timer of that duration.
    static Timer FromFloat(float duration) { return Timer(duration); }

    bool HasFinished() const { return _timeRemaining <= 0.0f; }
    bool HasFinishedThisFrame() const;
    float TimeRemaining() const { return _timeRemaining; }
    float TimeElapsed() const { return _duration - _timeRemaining; }
    // A timer of duration 0 counts as wholly elapsed.
    float ProportionElapsed() const;
    float ProportionRemaining() const;
    float Duration() const { return _duration; }
    int32_t FrameFinished() const { return _frameFinished; }

    void Reset() { _timeRemaining = _duration; }
    void Reset(float duration);
    // Steps by the frame's scaled time step; true when finished.
    bool Update();
    bool Update(float elapsedTime);

    std::string ToString() const;
    explicit operator float() const { return _timeRemaining; }

private:
    float _timeRemaining = 0.0f;
    float _duration = 0.0f;
    int32_t _frameFinished = -1;
};

}  // namespace qm
