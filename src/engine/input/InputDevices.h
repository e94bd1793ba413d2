#pragma once
// Input devices: keyboard, mouse, gamepads and the touch screen. Their state
// changes only inside the input pump at frame start (InputSystem::Update), so
// every read in one frame sees the same values. "This frame" means since the
// last pump. Screen positions are pixels with the origin at the bottom-left.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace qm {

// One button's state with the frames it last went down and up.
struct ButtonState {
    bool held = false;
    int64_t downFrame = -1;
    int64_t upFrame = -1;

    bool isPressed() const { return held; }
    bool wasPressedThisFrame() const;
    bool wasReleasedThisFrame() const;
    void Set(bool down);  // stamps the current pump
};

enum class InputDeviceType { Keyboard, Mouse, Gamepad, Touchscreen };

class InputDevice {
public:
    virtual ~InputDevice() = default;
    int32_t deviceId() const { return _deviceId; }
    const std::string& displayName() const { return _displayName; }
    const std::string& name() const { return _displayName; }
    virtual InputDeviceType deviceType() const = 0;
    bool connected() const { return _connected; }

protected:
    friend class InputSystem;
    friend class InputSystemAccess;
    int32_t _deviceId = 0;
    std::string _displayName;
    bool _connected = true;
};

// One keyboard happening of a frame, in arrival order (typed text interleaves
// with key presses, so an input field replays them in order).
struct KeyboardEvent {
    enum class Kind { KeyDown, Text } kind = Kind::KeyDown;
    KeyCode key = KeyCode::None;
    KeyModifiers modifiers = KeyModifiers::None;
    bool repeat = false;
    std::string text;  // UTF-8, Text events
};

class Keyboard final : public InputDevice {
public:
    InputDeviceType deviceType() const override { return InputDeviceType::Keyboard; }
    const ButtonState& key(KeyCode k) const;
    bool GetKey(KeyCode k) const { return key(k).held; }
    bool GetKeyDown(KeyCode k) const { return key(k).wasPressedThisFrame(); }
    bool GetKeyUp(KeyCode k) const { return key(k).wasReleasedThisFrame(); }
    bool anyKey() const { return _heldCount > 0; }
    bool anyKeyPressedThisFrame() const;
    KeyModifiers modifiers() const;
    // Keys and text of this frame, in order.
    const std::vector<KeyboardEvent>& events() const { return _events; }
    // Text typed this frame (UTF-8).
    std::string text() const;
    // The input method's uncommitted text.
    const std::string& compositionString() const { return _composition; }

private:
    friend class InputSystem;
    friend class InputSystemAccess;
    void SetKey(KeyCode k, bool down, bool repeat, KeyModifiers mods);
    void ReleaseAll();
    std::unordered_map<int32_t, ButtonState> _keys;
    std::vector<KeyboardEvent> _events;
    std::string _composition;
    int _heldCount = 0;
    int64_t _lastDownFrame = -1;
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

class Mouse final : public InputDevice {
public:
    InputDeviceType deviceType() const override { return InputDeviceType::Mouse; }
    Vector2 position() const { return _position; }
    Vector2 previousPosition() const { return _previousPosition; }
    // Movement since the previous pump.
    Vector2 delta() const { return _position - _previousPosition; }
    // Wheel movement this frame; y > 0 is up.
    Vector2 scroll() const { return _scroll; }
    const ButtonState& button(MouseButton b) const { return _buttons[static_cast<size_t>(b)]; }
    const ButtonState& leftButton() const { return _buttons[0]; }
    const ButtonState& rightButton() const { return _buttons[1]; }
    const ButtonState& middleButton() const { return _buttons[2]; }
    // True once the mouse moved or clicked (a phone without a mouse never does).
    bool seen() const { return _seen; }

private:
    friend class InputSystem;
    friend class InputSystemAccess;
    Vector2 _position;
    Vector2 _previousPosition;
    Vector2 _scroll;
    std::array<ButtonState, 3> _buttons{};
    bool _seen = false;
};

enum class GamepadButton {
    South, East, West, North,
    Start, Select,
    LeftShoulder, RightShoulder,
    LeftTrigger, RightTrigger,
    LeftStickPress, RightStickPress,
    DpadUp, DpadDown, DpadLeft, DpadRight,
};
QM_DECLARE_ENUM(GamepadButton)
inline constexpr int GAMEPAD_BUTTON_COUNT = 16;

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr int GAMEPAD_AXIS_COUNT = 6;

class Gamepad final : public InputDevice {
public:
    // Stick values inside this radius read as zero; above the outer one as full.
    static constexpr float STICK_DEADZONE_MIN = 0.125f;
    static constexpr float STICK_DEADZONE_MAX = 0.925f;
    // Triggers and stick directions count as pressed from here.
    static constexpr float PRESS_POINT = 0.5f;

    InputDeviceType deviceType() const override { return InputDeviceType::Gamepad; }
    const ButtonState& button(GamepadButton b) const { return _buttons[static_cast<size_t>(b)]; }
    const ButtonState& buttonSouth() const { return button(GamepadButton::South); }
    const ButtonState& startButton() const { return button(GamepadButton::Start); }
    const ButtonState& selectButton() const { return button(GamepadButton::Select); }
    const ButtonState& leftShoulder() const { return button(GamepadButton::LeftShoulder); }
    const ButtonState& rightShoulder() const { return button(GamepadButton::RightShoulder); }
    // Sticks with the radial dead zone applied; +y is up.
    Vector2 leftStick() const { return Deadzone(_leftStick); }
    Vector2 rightStick() const { return Deadzone(_rightStick); }
    Vector2 leftStickRaw() const { return _leftStick; }
    Vector2 rightStickRaw() const { return _rightStick; }
    Vector2 dpad() const;
    float leftTrigger() const { return _leftTrigger; }
    float rightTrigger() const { return _rightTrigger; }
    // Stick directions as buttons (navigation): 0 up, 1 down, 2 left, 3 right.
    const ButtonState& leftStickDirection(int direction) const { return _stickDirections[static_cast<size_t>(direction & 3)]; }

    static Vector2 Deadzone(Vector2 v);

private:
    friend class InputSystem;
    friend class InputSystemAccess;
    void SetButton(GamepadButton b, bool down) { _buttons[static_cast<size_t>(b)].Set(down); }
    void SetAxis(GamepadAxis axis, float value);
    void ReleaseAll();
    std::array<ButtonState, GAMEPAD_BUTTON_COUNT> _buttons{};
    std::array<ButtonState, 4> _stickDirections{};
    Vector2 _leftStick;
    Vector2 _rightStick;
    float _leftTrigger = 0.0f;
    float _rightTrigger = 0.0f;
    void* _controller = nullptr;  // SDL_GameController, null for injected pads
    bool _virtual = false;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
QM_DECLARE_ENUM(TouchPhase)

struct Touch {
    // Small, stable while the finger is down, never INT_MIN; reused after lift.
    int32_t touchId = 0;
    Vector2 position;       // pixels, bottom-left origin
    Vector2 startPosition;
    Vector2 delta;          // movement this frame
    TouchPhase phase = TouchPhase::Began;
    float pressure = 1.0f;
    int64_t beganFrame = -1;
    int64_t endedFrame = -1;
    int64_t fingerKey = 0;  // SDL touch device and finger
    bool began() const;
    bool ended() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
};

class Touchscreen final : public InputDevice {
public:
    static constexpr int MAX_TOUCHES = 16;
    InputDeviceType deviceType() const override { return InputDeviceType::Touchscreen; }
    // Fingers down this frame, plus those lifted this frame (phase Ended).
    const std::vector<Touch>& touches() const { return _touches; }
    int touchCount() const { return static_cast<int>(_touches.size()); }
    const Touch* FindTouch(int32_t touchId) const;

private:
    friend class InputSystem;
    friend class InputSystemAccess;
    Touch* FindByFinger(int64_t key);
    int32_t FreeId() const;
    std::vector<Touch> _touches;
};

}  // namespace qm
