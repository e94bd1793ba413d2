/*
 * Answers game code's polling calls from the state InputSystem holds at that moment, keeping none
 * of its own. The three mouse button calls share one range-checked lookup, so an unknown button
 * number reads as not pressed, while an unknown axis name or touch index throws.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Exceptions.h"

namespace qm {

namespace {
// Checks the range before the cast, so a number outside 0..2 never becomes a MouseButton; callers
// treat null as false.
const ButtonState* Button(int b) {
    if (b < 0 || b > 2) return nullptr;
    return &InputSystem::mouse().button(static_cast<MouseButton>(b));
}
}  // namespace

bool Input::GetMouseButton(int b) {
    const ButtonState* s = Button(b);
    return s && s->held;
}

bool Input::GetMouseButtonDown(int b) {
    const ButtonState* s = Button(b);
    return s && s->wasPressedThisFrame();
}

bool Input::GetMouseButtonUp(int b) {
    const ButtonState* s = Button(b);
    return s && s->wasReleasedThisFrame();
}

const Touch& Input::GetTouch(int index) {
    const auto& t = InputSystem::touchscreen().touches();
    if (index < 0 || index >= static_cast<int>(t.size())) throw IndexOutOfRangeException("Index out of bounds.");
    return t[static_cast<size_t>(index)];
}

float Input::GetAxisRaw(std::string_view name) {
    const Keyboard& k = InputSystem::keyboard();
    float v = 0.0f;
    if (name == "Horizontal") {
        v = (k.GetKey(KeyCode::D) || k.GetKey(KeyCode::RightArrow) ? 1.0f : 0.0f) -
            (k.GetKey(KeyCode::A) || k.GetKey(KeyCode::LeftArrow) ? 1.0f : 0.0f);
    } else if (name == "Vertical") {
        v = (k.GetKey(KeyCode::W) || k.GetKey(KeyCode::UpArrow) ? 1.0f : 0.0f) -
            (k.GetKey(KeyCode::S) || k.GetKey(KeyCode::DownArrow) ? 1.0f : 0.0f);
    } else {
        throw ArgumentException("Input axis " + std::string(name) + " is not set up.", "axisName");
    }
    auto pads = InputSystem::gamepads();
    // The first pad counts only when the keys give 0, which includes opposite keys held together.
    // The larger deflection wins and the stick takes ties: stick 0.3 with d-pad -1 gives -1.
    if (v == 0.0f && !pads.empty()) {
        Gamepad* p = pads.front();
        Vector2 s = p->leftStick();
        Vector2 d = p->dpad();
        float a = name == "Horizontal" ? s.x : s.y;
        float b = name == "Horizontal" ? d.x : d.y;
        v = std::fabs(a) >= std::fabs(b) ? a : b;
    }
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace qm
