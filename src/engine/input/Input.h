#pragma once
// Input: the short static form of the devices for game code (keys, mouse
// buttons, touches, the raw "Horizontal" and "Vertical" axes).
#include <string_view>

#include "engine/input/InputSystem.h"

namespace qm {

class Input {
public:
    static bool GetKey(KeyCode k) { return InputSystem::keyboard().GetKey(k); }
    static bool GetKeyDown(KeyCode k) { return InputSystem::keyboard().GetKeyDown(k); }
    static bool GetKeyUp(KeyCode k) { return InputSystem::keyboard().GetKeyUp(k); }
    // Any key held, or any key pressed this frame.
    static bool anyKey() { return InputSystem::keyboard().anyKey(); }
    static bool anyKeyDown() { return InputSystem::keyboard().anyKeyPressedThisFrame(); }
    // Buttons 0 left, 1 right, 2 middle; others read false.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition() { return InputSystem::mouse().position(); }
    static Vector2 mouseScrollDelta() { return InputSystem::mouse().scroll(); }
    static int touchCount() { return InputSystem::touchscreen().touchCount(); }
    // IndexOutOfRangeException outside 0..touchCount-1.
    static const Touch& GetTouch(int index);
    // "Horizontal" (A/D, left/right arrows, the first gamepad's left stick and
    // d-pad) and "Vertical" (W/S, up/down arrows, the same stick and d-pad),
    // -1..1 without smoothing; other names throw ArgumentException.
    static float GetAxisRaw(std::string_view axisName);
};

}  // namespace qm
