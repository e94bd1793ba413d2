/*
 * Keeps two slots of stick and jump state between the code that writes input and the code that
 * polls it. Press and Remote change a slot's Serial, and BeginFrame turns that change into a jump
 * edge stamped with the frame number, so JumpDown answers correctly only after BeginFrame has run
 * in that frame. The held state is separate: it comes from Held or from a time limit set at the
 * press.
 */
#include "game/mobile/MobileInput.h"

#include <cmath>

#include "engine/core/Time.h"

namespace qm {

float MobileInput::Axis(float value) {
    if (!std::isfinite(value)) return 0.0f;
    float v = Mathf::Clamp(value, -1.0f, 1.0f);
    float magnitude = std::fabs(v);
    if (magnitude <= DeadZone) return 0.0f;
    // Subtracting the dead zone avoids a jump at its border: 0.59 gives (0.59 - 0.18) / 0.82 =
    // 0.5.
    float shaped = (magnitude - DeadZone) / (1.0f - DeadZone);
    return v < 0.0f ? -shaped : shaped;
}

Vector2 MobileInput::RawMove(int player) {
    if (!Reading()) return Vector2::zero;
    return Move[Slot(player)];
}

Vector2 MobileInput::ReadMove(int player) {
    Vector2 raw = RawMove(player);
    return {Axis(raw.x), Axis(raw.y)};
}

float MobileInput::ReturnToCruise(float boost, float rate, float delta) {
    float step = Mathf::Max(rate, MIN_CRUISE_RATE) * delta;
    if (std::fabs(boost) <= step) return 0.0f;
    return boost > 0.0f ? boost - step : boost + step;
}

bool MobileInput::JumpHeld(int player) {
    if (!Reading()) return false;
    int slot = Slot(player);
    return Held[slot] || Time::unscaledTime() < _until[slot];
}

bool MobileInput::JumpDown(int player) {
    if (!Reading()) return false;
    return _downFrame[Slot(player)] == Time::frameCount();
}

void MobileInput::Press(int player) {
    int slot = Slot(player);
    Held[slot] = true;
    Serial[slot] = static_cast<uint16_t>(Serial[slot] + 1);
    // Keeps a tap visible to JumpHeld even if Release follows before the next read.
    _until[slot] = Time::unscaledTime() + JUMP_HOLD_SECONDS;
}

void MobileInput::Release(int player) {
    Held[Slot(player)] = false;
}

void MobileInput::RemoteBaseline(uint16_t sequence) {
    Serial[1] = sequence;
    // Matching Serial here is what keeps BeginFrame from seeing a press.
    _observed[1] = sequence;
    Held[1] = false;
    _until[1] = 0.0f;
    _downFrame[1] = -1;
}

void MobileInput::Remote(Vector2 move, bool held, uint16_t sequence) {
    if (!std::isfinite(move.x) || !std::isfinite(move.y)) move = Vector2::zero;
    float squared = move.sqrMagnitude();
    if (squared > 1.0f) {
        float length = std::sqrt(squared);
        // Scaling both components keeps the direction: (3, 4) becomes (0.6, 0.8).
        move = {move.x / length, move.y / length};
    }
    Move[1] = move;
    Held[1] = held;
    // Tested for difference, not for greater, so the wrap from 65535 to 0 still counts as a press.
    if (sequence != Serial[1]) {
        Serial[1] = sequence;
        _until[1] = Time::unscaledTime() + JUMP_HOLD_SECONDS;
    }
}

void MobileInput::BeginFrame() {
    for (int slot = 0; slot < 2; ++slot) {
        if (_observed[slot] == Serial[slot]) continue;
        // Catching up in one step merges several presses since the last frame into one edge.
        _observed[slot] = Serial[slot];
        _downFrame[slot] = Time::frameCount();
    }
}

void MobileInput::Clear() {
    for (int slot = 0; slot < 2; ++slot) {
        Move[slot] = Vector2::zero;
        Held[slot] = false;
        _until[slot] = 0.0f;
        _observed[slot] = Serial[slot];
        _downFrame[slot] = -1;
    }
}

}  // namespace qm
