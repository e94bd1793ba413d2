#pragma once
// Action maps: an asset holds named maps, a map holds actions, an action reads
// its bindings from the devices. Actions are read, not pushed: every query
// looks at the device state of the current frame, so a disabled action reads
// zero and nothing is missed between queries.
//
// Binding paths: "<Keyboard>/space", "<Keyboard>/a", "<Keyboard>/leftArrow",
// "<Gamepad>/buttonSouth", "<Gamepad>/leftStick", "<Gamepad>/dpad",
// "<Gamepad>/leftStick/up", "<Gamepad>/leftTrigger", "<Mouse>/leftButton",
// "<Mouse>/position", "<Mouse>/scroll", "<Touchscreen>/primaryTouch/press",
// "<Touchscreen>/primaryTouch/position". A composite binding (composite
// "2DVector") is followed by its parts (part "up", "down", "left", "right").
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ScriptableObject.h"
#include "engine/input/InputDevices.h"
#include "engine/math/Vector2.h"

namespace qm {

enum class InputActionType { Button = 0, Value = 1, PassThrough = 2 };
QM_DECLARE_ENUM(InputActionType)

struct InputBinding {
    QM_TYPE(InputBinding, NoBase)
    std::string path;
    std::string composite;  // "2DVector" on the head of a composite
    std::string part;       // "up", "down", "left", "right" on its parts
    std::string groups;     // control scheme names, free text

    static InputBinding Path(std::string p) { return {std::move(p), {}, {}, {}}; }
    // A composite head and its four parts.
    static std::vector<InputBinding> Composite(const std::string& up, const std::string& down,
                                               const std::string& left, const std::string& right);
    static std::vector<InputBinding> WASD();
    static std::vector<InputBinding> Arrows();
};

class InputAction {
    QM_TYPE(InputAction, NoBase)
public:
    std::string name;
    InputActionType type = InputActionType::Button;
    std::vector<InputBinding> bindings;

    InputAction() = default;
    InputAction(std::string name_, InputActionType type_, std::vector<InputBinding> bindings_ = {})
        : name(std::move(name_)), type(type_), bindings(std::move(bindings_)) {}

    void Enable() { _enabled = true; }
    void Disable() { _enabled = false; }
    bool enabled() const { return _enabled; }
    void AddBinding(InputBinding b);
    void AddBindings(const std::vector<InputBinding>& b);

    template <class T>
    T ReadValue() const;
    // Held (buttons) or actuated past the press point (sticks).
    bool IsPressed() const;
    // Went from not pressed to pressed in this frame (a tap inside one frame counts).
    bool WasPressedThisFrame() const;
    // Went from pressed to not pressed in this frame.
    bool WasReleasedThisFrame() const;
    // The device ids this action may read; empty: every device.
    const std::vector<int32_t>& deviceIds() const { return _deviceIds; }
    void SetDeviceIds(std::vector<int32_t> ids) { _deviceIds = std::move(ids); }

    // One binding resolved to a control of a device kind.
    struct Control {
        enum class Kind : uint8_t {
            None, Key, PadButton, PadLeftStick, PadRightStick, PadDpad, PadStickDirection, PadLeftTrigger,
            PadRightTrigger, MouseButton, MousePosition, MouseDelta, MouseScroll, TouchPress, TouchPosition,
            CompositeHead
        } kind = Kind::None;
        int code = 0;
        int part = -1;  // composite part: 0 up, 1 down, 2 left, 3 right
    };

private:
    friend class InputActionEval;
    const std::vector<Control>& Controls() const;
    bool Allows(const InputDevice* d) const;

    bool _enabled = false;
    std::vector<int32_t> _deviceIds;
    mutable std::vector<Control> _controls;
    mutable size_t _controlsFor = static_cast<size_t>(-1);  // binding count the cache was made for
};

template <>
Vector2 InputAction::ReadValue<Vector2>() const;
template <>
float InputAction::ReadValue<float>() const;

class InputActionMap {
    QM_TYPE(InputActionMap, NoBase)
public:
    std::string name;
    std::vector<InputAction> actions;

    InputActionMap() = default;
    explicit InputActionMap(std::string name_) : name(std::move(name_)) {}
    InputAction* FindAction(std::string_view actionName);
    const InputAction* FindAction(std::string_view actionName) const;
    // Throws KeyNotFoundException naming the action.
    InputAction& operator[](std::string_view actionName);
    void Enable();
    void Disable();
    // True when every action is enabled (and there is one).
    bool enabled() const;
};

class InputActionAsset : public ScriptableObject {
    QM_OBJECT(InputActionAsset, ScriptableObject)
public:
    std::vector<InputActionMap> maps;

    InputActionMap* FindActionMap(std::string_view mapName);
    // "Map/Action", or an action name searched in every map.
    InputAction* FindAction(std::string_view path);
    void Enable();
    void Disable();
    // A copy of the maps (all disabled) restricted to the given devices.
    InputActionAsset* Clone() const;
    InputActionAsset* CloneForDevice(const InputDevice* device) const;
    void SetDevices(const std::vector<const InputDevice*>& devices);
    const std::vector<int32_t>& deviceIds() const { return _deviceIds; }

    // The project-wide actions, made from CreateProjectWideDefault on first
    // use. The handle is weak: the engine's shutdown destroys assets, and the
    // next use makes a new one.
    static InputActionAsset* projectWide();
    static void SetProjectWide(InputActionAsset* asset);
    // Maps "Player" and "UI" with the standard actions.
    static InputActionAsset* CreateProjectWideDefault();
    // Maps "Player", "Player Left" and "Player Right", each with "Move" and
    // "Jump"; the halves split one keyboard or gamepad between two players.
    static InputActionAsset* CreatePlayerDefault();

private:
    std::vector<int32_t> _deviceIds;
};

}  // namespace qm
