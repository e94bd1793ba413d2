#pragma once
// The phone edition's input state: per player slot the stick, the jump button
// and a running count of jump presses, and the flags Enabled and Blocked. The
// touch controls and, on a LAN host, the joiner's input messages write it; the
// game reads it while Enabled and falls back to its desktop input otherwise.
//
// Slots: 0 the left pallbearer, 1 the right one. A player index of 0 or less
// is slot 0 (so an unassigned -1 reads slot 0), any other index slot 1.
// Times are unscaled, so pausing by time scale 0 does not stop the jump hold
// window. Main thread only; the reads allocate nothing.
#include <array>
#include <cstdint>

#include "engine/math/Vector2.h"

namespace qm {

class MobileInput {
public:
    MobileInput() = delete;

    static constexpr float DeadZone = 0.18f;
    // A press reads as held at least this long.
    static constexpr float JUMP_HOLD_SECONDS = 0.13f;
    // The slowest return of the walking pace to its default, per second.
    static constexpr float MIN_CRUISE_RATE = 8.0f;

    // Set once by the phone runtime's start-up; nothing clears it.
    static inline bool Enabled = false;
    // A menu page covers the game: the reads return neutral values.
    static inline bool Blocked = false;
    // Stick deflection per slot: components in [-1, 1], length at most 1.
    static inline std::array<Vector2, 2> Move{};
    static inline std::array<bool, 2> Held{};
    // Jump presses per slot, wrapping from 65535 to 0; never reset.
    static inline std::array<uint16_t, 2> Serial{};

    // The stick rule of one axis: not finite reads 0; clamped to [-1, 1]; a
    // magnitude up to DeadZone reads 0, beyond it rescaled to reach 1 at full.
    static float Axis(float value);
    // Move of the slot as it stands; zero when not Enabled or Blocked.
    static Vector2 RawMove(int player);
    // RawMove with the stick rule on each axis (a square dead zone).
    static Vector2 ReadMove(int player);
    // The boost moved toward 0 by max(rate, 8) * delta; 0 once within that step.
    static float ReturnToCruise(float boost, float rate, float delta);
    // While held, or within the hold window after a press.
    static bool JumpHeld(int player);
    // True in the one frame in which BeginFrame saw a new press.
    static bool JumpDown(int player);

    static void Press(int player);
    static void Release(int player);
    // Slot 1: adopts the joiner's press counter without producing a jump.
    static void RemoteBaseline(uint16_t sequence);
    // Slot 1: the joiner's stick, button and press counter.
    static void Remote(Vector2 move, bool held, uint16_t sequence);
    // Called first thing each frame: a slot whose Serial moved gets its jump edge now.
    static void BeginFrame();
    // Every slot back to idle; Serial, Enabled and Blocked keep their values.
    // A press made before a clear never produces an edge after it.
    static void Clear();

private:
    static int Slot(int player) { return player <= 0 ? 0 : 1; }
    static bool Reading() { return Enabled && !Blocked; }

    // Unscaled time until which the slot's jump reads as held.
    static inline std::array<float, 2> _until{};
    // Serial as last seen by BeginFrame.
    static inline std::array<uint16_t, 2> _observed{};
    // The frame in which BeginFrame saw a new press; -1 none.
    static inline std::array<int32_t, 2> _downFrame{-1, -1};
};

}  // namespace qm
