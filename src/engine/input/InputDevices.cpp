/*
 * Holds the device state that input queries read: button edges, keyboard events, stick shaping and
 * touch lookup. Setters stamp a ButtonState with the current pump's frame number and queries
 * compare that stamp with InputSystem::frame(), so the "this frame" flags lapse by themselves when
 * the counter moves on. The pump drives the setters through InputSystemAccess one event at a time,
 * so several changes can land in one frame. Sticks are stored raw, and the dead zone is applied on
 * each read.
 */
#include "engine/input/InputDevices.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/input/InputSystem.h"

namespace qm {

QM_REGISTER_ENUM(KeyCode) {
    e.Name("Key")
        .Values(QM_ENUMERATORS(KeyCode, None, Backspace, Tab))
        .Value("Enter", KeyCode::Return)
        .Values(QM_ENUMERATORS(KeyCode, Escape, Space, Quote, Comma, Minus, Period, Slash))
        .Value("Digit0", KeyCode::Alpha0).Value("Digit1", KeyCode::Alpha1).Value("Digit2", KeyCode::Alpha2)
        .Value("Digit3", KeyCode::Alpha3).Value("Digit4", KeyCode::Alpha4).Value("Digit5", KeyCode::Alpha5)
        .Value("Digit6", KeyCode::Alpha6).Value("Digit7", KeyCode::Alpha7).Value("Digit8", KeyCode::Alpha8)
        .Value("Digit9", KeyCode::Alpha9)
        .Values(QM_ENUMERATORS(KeyCode, Semicolon, Equals, LeftBracket, Backslash, RightBracket))
        .Value("Backquote", KeyCode::BackQuote)
        .Values(QM_ENUMERATORS(KeyCode, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y,
                               Z, Delete, CapsLock, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, Insert, Home,
                               PageUp, End, PageDown, RightArrow, LeftArrow, DownArrow, UpArrow))
        .Value("NumpadEnter", KeyCode::KeypadEnter).Value("LeftCtrl", KeyCode::LeftControl)
        .Values(QM_ENUMERATORS(KeyCode, LeftShift, LeftAlt))
        .Value("LeftMeta", KeyCode::LeftCommand).Value("RightCtrl", KeyCode::RightControl)
        .Values(QM_ENUMERATORS(KeyCode, RightShift, RightAlt))
        .Value("RightMeta", KeyCode::RightCommand);
}

QM_REGISTER_ENUM(GamepadButton) {
    e.Name("GamepadButton")
        .Values(QM_ENUMERATORS(GamepadButton, South, East, West, North, Start, Select, LeftShoulder, RightShoulder,
                               LeftTrigger, RightTrigger))
        .Value("LeftStick", GamepadButton::LeftStickPress).Value("RightStick", GamepadButton::RightStickPress)
        .Values(QM_ENUMERATORS(GamepadButton, DpadUp, DpadDown, DpadLeft, DpadRight));
}

QM_REGISTER_ENUM(TouchPhase) {
    e.Name("TouchPhase").Values(QM_ENUMERATORS(TouchPhase, Began, Moved, Stationary, Ended, Canceled));
}

// Press and release can both be true: a tap inside frame 7 leaves downFrame and upFrame at 7 with
// held false.
bool ButtonState::wasPressedThisFrame() const { return downFrame == InputSystem::frame(); }
bool ButtonState::wasReleasedThisFrame() const { return upFrame == InputSystem::frame(); }

// Only a real change is stamped, so a second "down" for a held button does not look like a new
// press.
void ButtonState::Set(bool down) {
    if (down == held) return;
    held = down;
    (down ? downFrame : upFrame) = InputSystem::frame();
}

// A key with no entry yet yields a shared released state, so asking about keys does not grow the
// map.
const ButtonState& Keyboard::key(KeyCode k) const {
    static const ButtonState none;
    auto it = _keys.find(static_cast<int32_t>(k));
    return it == _keys.end() ? none : it->second;
}

bool Keyboard::anyKeyPressedThisFrame() const { return _lastDownFrame == InputSystem::frame(); }

KeyModifiers Keyboard::modifiers() const {
    KeyModifiers m = KeyModifiers::None;
    if (GetKey(KeyCode::LeftShift) || GetKey(KeyCode::RightShift)) m = m | KeyModifiers::Shift;
    if (GetKey(KeyCode::LeftControl) || GetKey(KeyCode::RightControl)) m = m | KeyModifiers::Control;
    if (GetKey(KeyCode::LeftAlt) || GetKey(KeyCode::RightAlt)) m = m | KeyModifiers::Alt;
    if (GetKey(KeyCode::LeftCommand) || GetKey(KeyCode::RightCommand)) m = m | KeyModifiers::Command;
    return m;
}

std::string Keyboard::text() const {
    std::string out;
    for (const auto& e : _events)
        if (e.kind == KeyboardEvent::Kind::Text) out += e.text;
    return out;
}

// Repeats are logged as key-down events for text fields but leave the held state and its stamps
// alone. Key-ups are not logged.
void Keyboard::SetKey(KeyCode k, bool down, bool repeat, KeyModifiers mods) {
    if (down) _events.push_back({KeyboardEvent::Kind::KeyDown, k, mods, repeat, {}});
    if (repeat) return;
    ButtonState& s = _keys[static_cast<int32_t>(k)];
    // Keeps _heldCount equal to the number of held keys, even when a down or an up arrives twice.
    if (s.held == down) return;
    s.Set(down);
    _heldCount += down ? 1 : -1;
    if (down) _lastDownFrame = InputSystem::frame();
}

// Keys already up are skipped inside Set, so only held ones get a release stamp.
void Keyboard::ReleaseAll() {
    for (auto& [code, s] : _keys) s.Set(false);
    _heldCount = 0;
}

// Opposite directions cancel out, and a diagonal is (1, 1), not normalized.
Vector2 Gamepad::dpad() const {
    float x = (button(GamepadButton::DpadRight).held ? 1.0f : 0.0f) - (button(GamepadButton::DpadLeft).held ? 1.0f : 0.0f);
    float y = (button(GamepadButton::DpadUp).held ? 1.0f : 0.0f) - (button(GamepadButton::DpadDown).held ? 1.0f : 0.0f);
    return {x, y};
}

// Rescales the length and keeps the direction: a length of 0.525 becomes (0.525 - 0.125) / 0.8 =
// 0.5. The negated test also sends a NaN length to zero.
Vector2 Gamepad::Deadzone(Vector2 v) {
    float m = v.magnitude();
    if (!(m >= STICK_DEADZONE_MIN)) return Vector2::zero;
    float scaled = std::min(1.0f, (m - STICK_DEADZONE_MIN) / (STICK_DEADZONE_MAX - STICK_DEADZONE_MIN));
    return v * (scaled / m);
}

void Gamepad::SetAxis(GamepadAxis axis, float value) {
    // std::clamp would let NaN through, and it would then stick in the stored axis.
    if (!std::isfinite(value)) value = 0.0f;
    switch (axis) {
        case GamepadAxis::LeftX: _leftStick.x = std::clamp(value, -1.0f, 1.0f); break;
        case GamepadAxis::LeftY: _leftStick.y = std::clamp(value, -1.0f, 1.0f); break;
        case GamepadAxis::RightX: _rightStick.x = std::clamp(value, -1.0f, 1.0f); break;
        case GamepadAxis::RightY: _rightStick.y = std::clamp(value, -1.0f, 1.0f); break;
        case GamepadAxis::LeftTrigger:
            _leftTrigger = std::clamp(value, 0.0f, 1.0f);
            SetButton(GamepadButton::LeftTrigger, _leftTrigger >= PRESS_POINT);
            break;
        case GamepadAxis::RightTrigger:
            _rightTrigger = std::clamp(value, 0.0f, 1.0f);
            SetButton(GamepadButton::RightTrigger, _rightTrigger >= PRESS_POINT);
            break;
    }
    // All four directions are worked out again because the dead zone is radial, so one axis
    // affects the other. Raw (0, 0.5) reads y = 0.47, not pressed, while raw (0.5, 0.5) reads y =
    // 0.51 and presses up.
    Vector2 s = leftStick();
    _stickDirections[0].Set(s.y >= PRESS_POINT);
    _stickDirections[1].Set(s.y <= -PRESS_POINT);
    _stickDirections[2].Set(s.x <= -PRESS_POINT);
    _stickDirections[3].Set(s.x >= PRESS_POINT);
}

// The sticks are zeroed without SetAxis, so the direction buttons must be released here as well.
void Gamepad::ReleaseAll() {
    for (auto& b : _buttons) b.Set(false);
    for (auto& b : _stickDirections) b.Set(false);
    _leftStick = _rightStick = Vector2::zero;
    _leftTrigger = _rightTrigger = 0.0f;
}

bool Touch::began() const { return beganFrame == InputSystem::frame(); }

// Also finds a touch that ended this frame, since it stays listed until the next pump.
const Touch* Touchscreen::FindTouch(int32_t touchId) const {
    for (const auto& t : _touches)
        if (t.touchId == touchId) return &t;
    return nullptr;
}

// Ended touches are skipped, so a finger that lifts and lands again in one frame gets a new Touch.
Touch* Touchscreen::FindByFinger(int64_t key) {
    for (auto& t : _touches)
        if (t.fingerKey == key && !t.ended()) return &t;
    return nullptr;
}

// Picks the lowest id not in the list: with 0 and 2 taken it returns 1. Finger checks MAX_TOUCHES
// first, so the result stays below 16.
int32_t Touchscreen::FreeId() const {
    for (int32_t id = 0;; ++id) {
        bool used = false;
        for (const auto& t : _touches) used = used || t.touchId == id;
        if (!used) return id;
    }
}

}  // namespace qm
