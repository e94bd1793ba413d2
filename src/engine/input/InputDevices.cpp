#include "engine/input/InputDevices.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/input/InputSystem.h"

namespace qm {

QM_REGISTER_ENUM(KeyCode) {
    e.Name("Key")
        .Value("None", KeyCode::None).Value("Backspace", KeyCode::Backspace).Value("Tab", KeyCode::Tab)
        .Value("Enter", KeyCode::Return).Value("Escape", KeyCode::Escape).Value("Space", KeyCode::Space)
        .Value("Quote", KeyCode::Quote).Value("Comma", KeyCode::Comma).Value("Minus", KeyCode::Minus)
        .Value("Period", KeyCode::Period).Value("Slash", KeyCode::Slash)
        .Value("Digit0", KeyCode::Alpha0).Value("Digit1", KeyCode::Alpha1).Value("Digit2", KeyCode::Alpha2)
        .Value("Digit3", KeyCode::Alpha3).Value("Digit4", KeyCode::Alpha4).Value("Digit5", KeyCode::Alpha5)
        .Value("Digit6", KeyCode::Alpha6).Value("Digit7", KeyCode::Alpha7).Value("Digit8", KeyCode::Alpha8)
        .Value("Digit9", KeyCode::Alpha9).Value("Semicolon", KeyCode::Semicolon).Value("Equals", KeyCode::Equals)
        .Value("LeftBracket", KeyCode::LeftBracket).Value("Backslash", KeyCode::Backslash)
        .Value("RightBracket", KeyCode::RightBracket).Value("Backquote", KeyCode::BackQuote)
        .Value("A", KeyCode::A).Value("B", KeyCode::B).Value("C", KeyCode::C).Value("D", KeyCode::D)
        .Value("E", KeyCode::E).Value("F", KeyCode::F).Value("G", KeyCode::G).Value("H", KeyCode::H)
        .Value("I", KeyCode::I).Value("J", KeyCode::J).Value("K", KeyCode::K).Value("L", KeyCode::L)
        .Value("M", KeyCode::M).Value("N", KeyCode::N).Value("O", KeyCode::O).Value("P", KeyCode::P)
        .Value("Q", KeyCode::Q).Value("R", KeyCode::R).Value("S", KeyCode::S).Value("T", KeyCode::T)
        .Value("U", KeyCode::U).Value("V", KeyCode::V).Value("W", KeyCode::W).Value("X", KeyCode::X)
        .Value("Y", KeyCode::Y).Value("Z", KeyCode::Z).Value("Delete", KeyCode::Delete)
        .Value("CapsLock", KeyCode::CapsLock)
        .Value("F1", KeyCode::F1).Value("F2", KeyCode::F2).Value("F3", KeyCode::F3).Value("F4", KeyCode::F4)
        .Value("F5", KeyCode::F5).Value("F6", KeyCode::F6).Value("F7", KeyCode::F7).Value("F8", KeyCode::F8)
        .Value("F9", KeyCode::F9).Value("F10", KeyCode::F10).Value("F11", KeyCode::F11).Value("F12", KeyCode::F12)
        .Value("Insert", KeyCode::Insert).Value("Home", KeyCode::Home).Value("PageUp", KeyCode::PageUp)
        .Value("End", KeyCode::End).Value("PageDown", KeyCode::PageDown)
        .Value("RightArrow", KeyCode::RightArrow).Value("LeftArrow", KeyCode::LeftArrow)
        .Value("DownArrow", KeyCode::DownArrow).Value("UpArrow", KeyCode::UpArrow)
        .Value("NumpadEnter", KeyCode::KeypadEnter)
        .Value("LeftCtrl", KeyCode::LeftControl).Value("LeftShift", KeyCode::LeftShift)
        .Value("LeftAlt", KeyCode::LeftAlt).Value("LeftMeta", KeyCode::LeftCommand)
        .Value("RightCtrl", KeyCode::RightControl).Value("RightShift", KeyCode::RightShift)
        .Value("RightAlt", KeyCode::RightAlt).Value("RightMeta", KeyCode::RightCommand);
}

QM_REGISTER_ENUM(GamepadButton) {
    e.Name("GamepadButton")
        .Value("South", GamepadButton::South).Value("East", GamepadButton::East)
        .Value("West", GamepadButton::West).Value("North", GamepadButton::North)
        .Value("Start", GamepadButton::Start).Value("Select", GamepadButton::Select)
        .Value("LeftShoulder", GamepadButton::LeftShoulder).Value("RightShoulder", GamepadButton::RightShoulder)
        .Value("LeftTrigger", GamepadButton::LeftTrigger).Value("RightTrigger", GamepadButton::RightTrigger)
        .Value("LeftStick", GamepadButton::LeftStickPress).Value("RightStick", GamepadButton::RightStickPress)
        .Value("DpadUp", GamepadButton::DpadUp).Value("DpadDown", GamepadButton::DpadDown)
        .Value("DpadLeft", GamepadButton::DpadLeft).Value("DpadRight", GamepadButton::DpadRight);
}

QM_REGISTER_ENUM(TouchPhase) {
    e.Name("TouchPhase")
        .Value("Began", TouchPhase::Began).Value("Moved", TouchPhase::Moved)
        .Value("Stationary", TouchPhase::Stationary).Value("Ended", TouchPhase::Ended)
        .Value("Canceled", TouchPhase::Canceled);
}

bool ButtonState::wasPressedThisFrame() const { return downFrame == InputSystem::frame(); }
bool ButtonState::wasReleasedThisFrame() const { return upFrame == InputSystem::frame(); }

void ButtonState::Set(bool down) {
    if (down == held) return;
    held = down;
    (down ? downFrame : upFrame) = InputSystem::frame();
}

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

void Keyboard::SetKey(KeyCode k, bool down, bool repeat, KeyModifiers mods) {
    if (down) _events.push_back({KeyboardEvent::Kind::KeyDown, k, mods, repeat, {}});
    if (repeat) return;
    ButtonState& s = _keys[static_cast<int32_t>(k)];
    if (s.held == down) return;
    s.Set(down);
    _heldCount += down ? 1 : -1;
    if (down) _lastDownFrame = InputSystem::frame();
}

void Keyboard::ReleaseAll() {
    for (auto& [code, s] : _keys) s.Set(false);
    _heldCount = 0;
}

Vector2 Gamepad::dpad() const {
    float x = (button(GamepadButton::DpadRight).held ? 1.0f : 0.0f) - (button(GamepadButton::DpadLeft).held ? 1.0f : 0.0f);
    float y = (button(GamepadButton::DpadUp).held ? 1.0f : 0.0f) - (button(GamepadButton::DpadDown).held ? 1.0f : 0.0f);
    return {x, y};
}

Vector2 Gamepad::Deadzone(Vector2 v) {
    float m = v.magnitude();
    if (!(m >= STICK_DEADZONE_MIN)) return Vector2::zero;
    float scaled = std::min(1.0f, (m - STICK_DEADZONE_MIN) / (STICK_DEADZONE_MAX - STICK_DEADZONE_MIN));
    return v * (scaled / m);
}

void Gamepad::SetAxis(GamepadAxis axis, float value) {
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
    Vector2 s = leftStick();
    _stickDirections[0].Set(s.y >= PRESS_POINT);
    _stickDirections[1].Set(s.y <= -PRESS_POINT);
    _stickDirections[2].Set(s.x <= -PRESS_POINT);
    _stickDirections[3].Set(s.x >= PRESS_POINT);
}

void Gamepad::ReleaseAll() {
    for (auto& b : _buttons) b.Set(false);
    for (auto& b : _stickDirections) b.Set(false);
    _leftStick = _rightStick = Vector2::zero;
    _leftTrigger = _rightTrigger = 0.0f;
}

bool Touch::began() const { return beganFrame == InputSystem::frame(); }

const Touch* Touchscreen::FindTouch(int32_t touchId) const {
    for (const auto& t : _touches)
        if (t.touchId == touchId) return &t;
    return nullptr;
}

Touch* Touchscreen::FindByFinger(int64_t key) {
    for (auto& t : _touches)
        if (t.fingerKey == key && !t.ended()) return &t;
    return nullptr;
}

int32_t Touchscreen::FreeId() const {
    for (int32_t id = 0;; ++id) {
        bool used = false;
        for (const auto& t : _touches) used = used || t.touchId == id;
        if (!used) return id;
    }
}

}  // namespace qm
