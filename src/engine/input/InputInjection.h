#pragma once
// Scripted input for headless runs and tests: events queued now are applied in
// order at the next pump (InputSystem::Update), after SDL's own events, and
// read like real ones.
#include <array>
#include <cstdint>
#include <string>

#include "engine/input/InputDevices.h"
#include "engine/math/Vector2.h"

namespace qm {

// A whole gamepad state for scripted input.
struct GamepadState {
    std::array<bool, GAMEPAD_BUTTON_COUNT> buttons{};  // trigger buttons follow the trigger values
    Vector2 leftStick;
    Vector2 rightStick;
    float leftTrigger = 0.0f;
    float rightTrigger = 0.0f;
};

class InputInjection {
public:
    static void InjectKey(KeyCode key, bool down, KeyModifiers mods = KeyModifiers::None);
    static void InjectText(const std::string& utf8);
    // Positions in screen pixels (bottom-left origin).
    static void InjectMouseMove(Vector2 position);
    static void InjectMouseButton(MouseButton button, bool down);
    static void InjectScroll(Vector2 delta);
    // Touches by finger number, positions in pixels (bottom-left origin).
    static void InjectTouchDown(int finger, Vector2 position);
    static void InjectTouchMove(int finger, Vector2 position);
    static void InjectTouchUp(int finger, Vector2 position);
    static void InjectTouchCancel(int finger);
    // A gamepad without hardware, connected at once; returns its device id.
    static int32_t AddVirtualGamepad(const std::string& displayName);
    static void RemoveVirtualGamepad(int32_t deviceId);
    static void InjectGamepadButton(int32_t deviceId, GamepadButton button, bool down);
    static void InjectGamepadAxis(int32_t deviceId, GamepadAxis axis, float value);
    // Every button and axis of the pad set to the state at the next pump.
    static void InjectGamepadState(int32_t deviceId, const GamepadState& state);
    // The window's close request.
    static void InjectQuit();
};

}  // namespace qm
