/*
 * Turns scripted input into SDL events and queues them on InputSystem, whose next Update applies
 * them with the same code as real events. Positions, scroll amounts and axis values travel beside
 * the event as floats through QueueExact, which avoids SDL's window units and integer ranges.
 * Virtual gamepads are the exception: they are added and removed at once, so their id can be used
 * before the next pump.
 */
#include "engine/input/InputInjection.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/InputSystem.h"

namespace qm {

namespace {

// Touch device id of injected fingers (SDL's own ids are non-negative).
constexpr SDL_TouchID INJECTED_TOUCH = -77;
// Must differ from SDL_TOUCH_MOUSEID, because Apply drops mouse events that carry that id.
constexpr Uint32 INJECTED_MOUSE = 0x7fff0000u;

// One left-hand bit per modifier is enough, as ModsFromSdl tests masks that cover both sides.
Uint16 SdlFromMods(KeyModifiers m) {
    Uint16 out = 0;
    if (HasFlag(m, KeyModifiers::Shift)) out |= KMOD_LSHIFT;
    if (HasFlag(m, KeyModifiers::Control)) out |= KMOD_LCTRL;
    if (HasFlag(m, KeyModifiers::Alt)) out |= KMOD_LALT;
    if (HasFlag(m, KeyModifiers::Command)) out |= KMOD_LGUI;
    return out;
}

}  // namespace

// The cast relies on KeyCode sharing SDL's keycode values. The modifiers reach only the logged key
// event; Keyboard::modifiers() reads held keys, so a script that needs Shift there must inject the
// Shift key too.
void InputInjection::InjectKey(KeyCode key, bool down, KeyModifiers mods) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = static_cast<SDL_Keycode>(key);
    e.key.keysym.mod = SdlFromMods(mods);
    InputSystem::Queue(e);
}

void InputInjection::InjectText(const std::string& utf8) {
    // SDL splits long text into events of at most 31 bytes; keep whole characters.
    size_t i = 0;
    while (i < utf8.size()) {
        // Take up to 31 bytes, then step back while the next byte continues a character. With 30
        // ASCII letters and a two-byte character, n goes from 31 to 30 and the character moves
        // whole into the second event.
        size_t n = std::min<size_t>(SDL_TEXTINPUTEVENT_TEXT_SIZE - 1, utf8.size() - i);
        while (n > 0 && i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) --n;
        // A long run of stray continuation bytes can step n down to 0, and the loop would then
        // never advance.
        if (n == 0) n = 1;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::copy(utf8.begin() + static_cast<std::ptrdiff_t>(i), utf8.begin() + static_cast<std::ptrdiff_t>(i + n), e.text.text);
        e.text.text[n] = '\0';
        InputSystem::Queue(e);
        i += n;
    }
}

void InputInjection::InjectMouseMove(Vector2 position) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = INJECTED_MOUSE;
    InputSystem::QueueExact(e, position);
}

// Being exact keeps Apply from moving the pointer to the event's zero coordinates. The position
// passed here is not applied, so the click lands where earlier queued moves have left the mouse.
void InputInjection::InjectMouseButton(MouseButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = INJECTED_MOUSE;
    e.button.button = button == MouseButton::Left ? SDL_BUTTON_LEFT : button == MouseButton::Right ? SDL_BUTTON_RIGHT : SDL_BUTTON_MIDDLE;
    InputSystem::QueueExact(e, InputSystem::mouse().position());
}

// The position slot carries the scroll delta here.
void InputInjection::InjectScroll(Vector2 delta) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = INJECTED_MOUSE;
    InputSystem::QueueExact(e, delta);
}

namespace {
SDL_Event FingerEvent(Uint32 type, int finger) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = INJECTED_TOUCH;
    e.tfinger.fingerId = finger;
    e.tfinger.pressure = 1.0f;
    return e;
}
}  // namespace

void InputInjection::InjectTouchDown(int finger, Vector2 position) {
    InputSystem::QueueExact(FingerEvent(SDL_FINGERDOWN, finger), position);
}
void InputInjection::InjectTouchMove(int finger, Vector2 position) {
    InputSystem::QueueExact(FingerEvent(SDL_FINGERMOTION, finger), position);
}
void InputInjection::InjectTouchUp(int finger, Vector2 position) {
    InputSystem::QueueExact(FingerEvent(SDL_FINGERUP, finger), position);
}
// A negative value marks the cancel.
void InputInjection::InjectTouchCancel(int finger) { InputSystem::QueueExact(FingerEvent(SDL_FINGERUP, finger), {}, -1.0f); }

int32_t InputInjection::AddVirtualGamepad(const std::string& displayName) {
    return InputSystem::AddVirtualGamepad(displayName)->deviceId();
}

// Events still queued for this pad find no match at the pump and are dropped.
void InputInjection::RemoveVirtualGamepad(int32_t deviceId) { InputSystem::RemoveVirtualGamepad(deviceId); }

// Trigger buttons have no SDL button: the lookup gives -1, the cast makes it 255, and the pump
// ignores it. Use the trigger axes for them.
void InputInjection::InjectGamepadButton(int32_t deviceId, GamepadButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = deviceId;
    e.cbutton.button = static_cast<Uint8>(InputSystem::SdlFromGamepadButton(button));
    InputSystem::Queue(e);
}

void InputInjection::InjectGamepadAxis(int32_t deviceId, GamepadAxis axis, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = deviceId;
    // Indexed by GamepadAxis, so the order must follow that enum.
    static constexpr Uint8 AXES[] = {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_AXIS_RIGHTX,
                                     SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
    e.caxis.axis = AXES[static_cast<int>(axis)];
    InputSystem::QueueExact(e, {}, value);
}

void InputInjection::InjectGamepadState(int32_t deviceId, const GamepadState& state) {
    for (int b = 0; b < GAMEPAD_BUTTON_COUNT; ++b) {
        auto button = static_cast<GamepadButton>(b);
        // SetAxis derives these two from the trigger values queued below.
        if (button == GamepadButton::LeftTrigger || button == GamepadButton::RightTrigger) continue;
        InjectGamepadButton(deviceId, button, state.buttons[static_cast<size_t>(b)]);
    }
    InjectGamepadAxis(deviceId, GamepadAxis::LeftX, state.leftStick.x);
    InjectGamepadAxis(deviceId, GamepadAxis::LeftY, state.leftStick.y);
    InjectGamepadAxis(deviceId, GamepadAxis::RightX, state.rightStick.x);
    InjectGamepadAxis(deviceId, GamepadAxis::RightY, state.rightStick.y);
    InjectGamepadAxis(deviceId, GamepadAxis::LeftTrigger, state.leftTrigger);
    InjectGamepadAxis(deviceId, GamepadAxis::RightTrigger, state.rightTrigger);
}

void InputInjection::InjectQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    InputSystem::Queue(e);
}

}  // namespace qm
