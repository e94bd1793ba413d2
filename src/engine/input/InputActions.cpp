/*
 * Turns textual bindings such as "<Keyboard>/w" into Control records and evaluates actions from
 * them by polling. An action parses its bindings when first read and keeps the result until their
 * number changes; each read then walks those controls, skips devices its id list does not admit,
 * and yields zero or false while the action is disabled. Press and release edges come from
 * comparing frame numbers stored in the device state with the current frame, so no edge is
 * remembered here. Maps group actions and assets group maps, handing enabling and device limits
 * down to the actions. The last part builds the default assets from the same textual bindings.
 */
#include "engine/input/InputActions.h"

#include <algorithm>
#include <cctype>

#include "engine/base/Exceptions.h"
#include "engine/core/Ref.h"
#include "engine/input/InputSystem.h"

namespace qm {

QM_REGISTER_ENUM(InputActionType) {
    e.Name("InputActionType").Values(QM_ENUMERATORS(InputActionType, Button, Value, PassThrough));
}

QM_REGISTER(InputBinding) {
    t.Name("InputBinding")
        .Field<&InputBinding::path>("path")
        .Field<&InputBinding::composite>("composite")
        .Field<&InputBinding::part>("part")
        .Field<&InputBinding::groups>("groups");
}

// The enabled flag, the device ids and the parsed controls are not registered as fields. They are
// runtime state, and the controls can be rebuilt from the bindings.
QM_REGISTER(InputAction) {
    t.Name("InputAction")
        .Field<&InputAction::name>("name")
        .Field<&InputAction::type>("type")
        .Field<&InputAction::bindings>("bindings");
}

QM_REGISTER(InputActionMap) {
    t.Name("InputActionMap").Field<&InputActionMap::name>("name").Field<&InputActionMap::actions>("actions");
}

QM_REGISTER(InputActionAsset) { t.Name("InputActionAsset").Field<&InputActionAsset::maps>("maps"); }

// The head entry carries the composite name and no path; the four parts follow it directly. That
// order matters, because ReadValue<Vector2> gathers the run of parts that comes right after a
// head.
std::vector<InputBinding> InputBinding::Composite(const std::string& up, const std::string& down,
                                                  const std::string& left, const std::string& right) {
    return {{"", "2DVector", "", ""}, {up, "", "up", ""}, {down, "", "down", ""}, {left, "", "left", ""},
            {right, "", "right", ""}};
}

std::vector<InputBinding> InputBinding::WASD() {
    return Composite("<Keyboard>/w", "<Keyboard>/s", "<Keyboard>/a", "<Keyboard>/d");
}

std::vector<InputBinding> InputBinding::Arrows() {
    return Composite("<Keyboard>/upArrow", "<Keyboard>/downArrow", "<Keyboard>/leftArrow", "<Keyboard>/rightArrow");
}

namespace {

using Control = InputAction::Control;
using Kind = Control::Kind;

// Compares without regard to case, so "<keyboard>/W" and "<Keyboard>/w" name the same control. The
// cast to unsigned char is needed because std::tolower is undefined for negative values other than
// EOF, which a plain char above 127 can become.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The result is both the index into the dirs array of ReadValue<Vector2> and the code handed to
// leftStickDirection, so the order up, down, left, right must stay the same in all of these
// places. -1 means no direction, and on a Control it marks a binding that is not part of a
// composite.
int Direction(std::string_view s) {
    if (SameText(s, "up")) return 0;
    if (SameText(s, "down")) return 1;
    if (SameText(s, "left")) return 2;
    if (SameText(s, "right")) return 3;
    return -1;
}

Control ParseKeyboard(std::string_view rest) {
    static const std::pair<const char*, KeyCode> ALIASES[] = {
        {"enter", KeyCode::Return}, {"return", KeyCode::Return}, {"numpadEnter", KeyCode::KeypadEnter},
        {"upArrow", KeyCode::UpArrow}, {"downArrow", KeyCode::DownArrow}, {"leftArrow", KeyCode::LeftArrow},
        {"rightArrow", KeyCode::RightArrow}, {"escape", KeyCode::Escape}, {"back", KeyCode::Escape},
        {"leftCtrl", KeyCode::LeftControl}, {"rightCtrl", KeyCode::RightControl}};
    // The aliases go first because names such as "enter" or "leftCtrl" differ from the enumerator
    // names. Anything else is looked up among the KeyCode names without regard to case, so "w"
    // finds W. A name in neither gives a default Control.
    for (const auto& [n, k] : ALIASES)
        if (SameText(rest, n)) return {Kind::Key, static_cast<int>(k), -1};
    for (const auto& v : TypeOf<KeyCode>().EnumValues())
        if (SameText(rest, v.name)) return {Kind::Key, static_cast<int>(v.value), -1};
    return {};
}

// Buttons carry their GamepadButton in code; sticks, the whole d-pad and triggers are told apart
// by kind alone and leave code at 0. "dpad/up" is one button, while "dpad" is the two-axis
// control.
Control ParseGamepad(std::string_view rest) {
    static const std::pair<const char*, GamepadButton> BUTTONS[] = {
        {"buttonSouth", GamepadButton::South}, {"buttonEast", GamepadButton::East},
        {"buttonWest", GamepadButton::West}, {"buttonNorth", GamepadButton::North},
        {"start", GamepadButton::Start}, {"select", GamepadButton::Select},
        {"leftShoulder", GamepadButton::LeftShoulder}, {"rightShoulder", GamepadButton::RightShoulder},
        {"leftStickPress", GamepadButton::LeftStickPress}, {"rightStickPress", GamepadButton::RightStickPress},
        {"dpad/up", GamepadButton::DpadUp}, {"dpad/down", GamepadButton::DpadDown},
        {"dpad/left", GamepadButton::DpadLeft}, {"dpad/right", GamepadButton::DpadRight}};
    for (const auto& [n, b] : BUTTONS)
        if (SameText(rest, n)) return {Kind::PadButton, static_cast<int>(b), -1};
    if (SameText(rest, "leftStick")) return {Kind::PadLeftStick, 0, -1};
    if (SameText(rest, "rightStick")) return {Kind::PadRightStick, 0, -1};
    if (SameText(rest, "dpad")) return {Kind::PadDpad, 0, -1};
    if (SameText(rest, "leftTrigger")) return {Kind::PadLeftTrigger, 0, -1};
    if (SameText(rest, "rightTrigger")) return {Kind::PadRightTrigger, 0, -1};
    // "leftStick/" is 10 characters long, so "leftStick/up" leaves "up" and gives code 0. The
    // length test demands at least one character after the slash, and an unknown direction falls
    // through to the default Control.
    if (rest.size() > 10 && SameText(rest.substr(0, 10), "leftStick/")) {
        int d = Direction(rest.substr(10));
        if (d >= 0) return {Kind::PadStickDirection, d, -1};
    }
    return {};
}

// A composite name wins over any path, so a head never reads a device itself. An unrecognised
// device or control still returns a Control, which keeps the parsed list in step with the
// bindings, index for index.
Control Parse(const InputBinding& b) {
    if (!b.composite.empty()) return {Kind::CompositeHead, 0, -1};
    std::string_view p = b.path;
    Control c;
    auto slash = p.find('/');
    if (p.size() > 2 && p[0] == '<' && slash != std::string_view::npos) {
        // For "<Gamepad>/dpad/up" the '>' is at index 8, so the device is the 7 characters
        // "Gamepad". The rest starts after the first slash and keeps later ones: "dpad/up".
        std::string_view device = p.substr(1, p.find('>') - 1);
        std::string_view rest = p.substr(slash + 1);
        if (SameText(device, "Keyboard")) c = ParseKeyboard(rest);
        else if (SameText(device, "Gamepad")) c = ParseGamepad(rest);
        else if (SameText(device, "Mouse")) {
            if (SameText(rest, "leftButton")) c = {Kind::MouseButton, 0, -1};
            else if (SameText(rest, "rightButton")) c = {Kind::MouseButton, 1, -1};
            else if (SameText(rest, "middleButton")) c = {Kind::MouseButton, 2, -1};
            else if (SameText(rest, "position")) c = {Kind::MousePosition, 0, -1};
            else if (SameText(rest, "delta")) c = {Kind::MouseDelta, 0, -1};
            else if (SameText(rest, "scroll")) c = {Kind::MouseScroll, 0, -1};
        } else if (SameText(device, "Touchscreen") || SameText(device, "Pointer")) {
            if (SameText(rest, "primaryTouch/press") || SameText(rest, "press")) c = {Kind::TouchPress, 0, -1};
            else if (SameText(rest, "primaryTouch/position") || SameText(rest, "position")) c = {Kind::TouchPosition, 0, -1};
        }
    }
    // Set last because the assignments above replace the whole Control, including its part.
    c.part = Direction(b.part);
    return c;
}

// The first entry of the touch list counts as primary. It may already have ended, so a caller that
// needs a finger still down must also check ended().
const Touch* PrimaryTouch() {
    const auto& t = InputSystem::touchscreen().touches();
    return t.empty() ? nullptr : &t.front();
}

}  // namespace

// Resetting the count to the largest size_t, which no real list reaches, makes the next Controls()
// call parse again.
void InputAction::AddBinding(InputBinding b) { bindings.push_back(std::move(b)); _controlsFor = static_cast<size_t>(-1); }

void InputAction::AddBindings(const std::vector<InputBinding>& b) {
    bindings.insert(bindings.end(), b.begin(), b.end());
    _controlsFor = static_cast<size_t>(-1);
}

// Parses lazily: _controlsFor holds the number of bindings the list was built from, and a
// different size triggers a rebuild. The cache changes inside a const method, and the returned
// reference is to that cache, so it should not be kept across changes to the bindings.
const std::vector<InputAction::Control>& InputAction::Controls() const {
    if (_controlsFor != bindings.size()) {
        _controls.clear();
        for (const auto& b : bindings) _controls.push_back(Parse(b));
        _controlsFor = bindings.size();
    }
    return _controls;
}

// A null or disconnected device is refused even when no ids are set. An empty id list admits every
// connected device; otherwise the device's id must be in it.
bool InputAction::Allows(const InputDevice* d) const {
    if (!d || !d->connected()) return false;
    return _deviceIds.empty() || std::find(_deviceIds.begin(), _deviceIds.end(), d->deviceId()) != _deviceIds.end();
}

namespace {

// Visits the button-like states of one control on the devices the action may
// read. Stick and d-pad controls visit nothing (their actuation is analogue).
template <class F>
void VisitButtons(const Control& c, const std::vector<Gamepad*>& pads, F&& f, bool (*allow)(const InputDevice*, const void*),
                  const void* ctx) {
    // Each admitted pad is visited in turn, so f may run several times for one control, or not at
    // all. Callers therefore gather results across calls instead of expecting a single state.
    // Triggers are presented here as buttons; their analogue value is read separately in
    // ReadValue<float>.
    switch (c.kind) {
        case Kind::Key:
            if (allow(&InputSystem::keyboard(), ctx)) f(InputSystem::keyboard().key(static_cast<KeyCode>(c.code)));
            break;
        case Kind::MouseButton:
            if (allow(&InputSystem::mouse(), ctx)) f(InputSystem::mouse().button(static_cast<MouseButton>(c.code)));
            break;
        case Kind::PadButton:
        case Kind::PadLeftTrigger:
        case Kind::PadRightTrigger:
        case Kind::PadStickDirection:
            for (Gamepad* p : pads) {
                if (!allow(p, ctx)) continue;
                if (c.kind == Kind::PadButton) f(p->button(static_cast<GamepadButton>(c.code)));
                else if (c.kind == Kind::PadLeftTrigger) f(p->button(GamepadButton::LeftTrigger));
                else if (c.kind == Kind::PadRightTrigger) f(p->button(GamepadButton::RightTrigger));
                else f(p->leftStickDirection(c.code));
            }
            break;
        default: break;
    }
}

// VisitButtons takes a plain function pointer with a context pointer; this adapter turns the
// context back into the action. It is declared ahead of its definition because that needs
// InputActionEval.
bool AllowThunk(const InputDevice* d, const void* action);

}  // namespace

class InputActionEval {
public:
    static bool Allow(const InputAction* a, const InputDevice* d) { return a->Allows(d); }
};

namespace {
bool AllowThunk(const InputDevice* d, const void* action) {
    return InputActionEval::Allow(static_cast<const InputAction*>(action), d);
}
}  // namespace

// Every control outside a composite and every composite as a whole offers one vector, and the
// longest wins. Offers are not added up, so holding W and the up arrow together still gives length
// 1.
template <>
Vector2 InputAction::ReadValue<Vector2>() const {
    if (!_enabled) return Vector2::zero;
    const auto& controls = Controls();
    auto pads = InputSystem::gamepads();
    Vector2 best;
    // Starting below zero lets even a zero vector be accepted as the first offer. The strict
    // comparison in offer keeps the earlier binding when two are equally long.
    float bestMag = -1.0f;
    auto offer = [&](Vector2 v) {
        float m = v.sqrMagnitude();
        if (m > bestMag) {
            bestMag = m;
            best = v;
        }
    };
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        if (c.kind == Kind::CompositeHead) {
            float dirs[4] = {0, 0, 0, 0};
            size_t j = i + 1;
            // Consumes the parts after the head and stops at the next head or at a binding without
            // a part, so WASD followed by the arrows stays two composites. Several keys bound to
            // one direction set it to 1 and do not add up.
            for (; j < controls.size() && controls[j].part >= 0 && controls[j].kind != Kind::CompositeHead; ++j)
                VisitButtons(controls[j], pads, [&](const ButtonState& s) { if (s.held) dirs[controls[j].part] = 1.0f; },
                             &AllowThunk, this);
            // Right minus left and up minus down, so opposite keys cancel. W with D gives (1, 1),
            // whose squared length 2 exceeds 1, and it is normalised to about (0.71, 0.71) so that
            // diagonals are no stronger than straight moves.
            Vector2 v(dirs[3] - dirs[2], dirs[0] - dirs[1]);
            offer(v.sqrMagnitude() > 1.0f ? v.normalized() : v);
            // The loop's own increment then lands on j, the first control after the composite.
            i = j - 1;
            continue;
        }
        if (c.part >= 0) continue;  // a part outside a composite
        switch (c.kind) {
            case Kind::PadLeftStick: case Kind::PadRightStick: case Kind::PadDpad:
                for (Gamepad* p : pads)
                    if (Allows(p))
                        offer(c.kind == Kind::PadLeftStick ? p->leftStick() : c.kind == Kind::PadRightStick ? p->rightStick() : p->dpad());
                break;
            case Kind::MousePosition:
                if (Allows(&InputSystem::mouse())) offer(InputSystem::mouse().position());
                break;
            case Kind::MouseDelta:
                if (Allows(&InputSystem::mouse())) offer(InputSystem::mouse().delta());
                break;
            case Kind::MouseScroll:
                if (Allows(&InputSystem::mouse())) offer(InputSystem::mouse().scroll());
                break;
            case Kind::TouchPosition:
                if (Allows(&InputSystem::touchscreen()))
                    if (const Touch* t = PrimaryTouch()) offer(t->position);
                break;
            default: break;
        }
    }
    return bestMag < 0.0f ? Vector2::zero : best;
}

// Takes the strongest of the triggers' analogue values, 1 for a held button or an unfinished
// primary touch, and the length of the vector value capped at 1. A stick at (0.3, 0.4) therefore
// reads as 0.5. The result does not go below 0.
template <>
float InputAction::ReadValue<float>() const {
    if (!_enabled) return 0.0f;
    const auto& controls = Controls();
    auto pads = InputSystem::gamepads();
    float best = 0.0f;
    for (const Control& c : controls) {
        // Composite parts are left out here because they count through the vector value at the
        // end. Otherwise opposite keys, which cancel there, would still read as 1.
        if (c.part >= 0) continue;
        if (c.kind == Kind::PadLeftTrigger || c.kind == Kind::PadRightTrigger) {
            for (Gamepad* p : pads)
                if (Allows(p)) best = std::max(best, c.kind == Kind::PadLeftTrigger ? p->leftTrigger() : p->rightTrigger());
            continue;
        }
        if (c.kind == Kind::TouchPress) {
            if (Allows(&InputSystem::touchscreen()) && PrimaryTouch() && !PrimaryTouch()->ended()) best = std::max(best, 1.0f);
            continue;
        }
        VisitButtons(c, pads, [&](const ButtonState& s) { if (s.held) best = std::max(best, 1.0f); }, &AllowThunk, this);
    }
    return std::max(best, std::min(1.0f, ReadValue<Vector2>().magnitude()));
}

// Goes through the float value, so analogue controls count as pressed once they reach the press
// point, and a held button always supplies 1.
bool InputAction::IsPressed() const {
    if (!_enabled) return false;
    return ReadValue<float>() >= Gamepad::PRESS_POINT;
}

bool InputAction::WasPressedThisFrame() const {
    if (!_enabled) return false;
    // Pressed now by a control that went down this frame while no other
    // bound control was already held before it.
    bool newPress = false, heldBefore = false;
    auto pads = InputSystem::gamepads();
    const int64_t frame = InputSystem::frame();
    for (const Control& c : Controls()) {
        if (c.kind == Kind::TouchPress) {
            if (Allows(&InputSystem::touchscreen())) {
                // Looks at all touches, not just the primary one: a second finger landing while
                // the first is still down counts as held before and gives no new press.
                for (const Touch& t : InputSystem::touchscreen().touches()) {
                    if (t.beganFrame == frame) newPress = true;
                    else if (!t.ended()) heldBefore = true;
                }
            }
            continue;
        }
        VisitButtons(c, pads, [&](const ButtonState& s) {
            // downFrame is tested first because a button that went down this frame may also be
            // held, and must not count as held before. Composite parts are included, so pressing D
            // while W is held is no new press of the action.
            if (s.downFrame == frame) newPress = true;
            else if (s.held) heldBefore = true;
        }, &AllowThunk, this);
    }
    return newPress && !heldBefore;
}

// True when a control was let go this frame and no bound control is still down. With Space and a
// pad button both held, releasing Space alone reports nothing; the release comes when the pad
// button goes up.
bool InputAction::WasReleasedThisFrame() const {
    if (!_enabled) return false;
    bool released = false, stillHeld = false;
    auto pads = InputSystem::gamepads();
    const int64_t frame = InputSystem::frame();
    for (const Control& c : Controls()) {
        if (c.kind == Kind::TouchPress) {
            if (Allows(&InputSystem::touchscreen()))
                for (const Touch& t : InputSystem::touchscreen().touches()) {
                    if (t.endedFrame == frame) released = true;
                    else if (!t.ended()) stillHeld = true;
                }
            continue;
        }
        VisitButtons(c, pads, [&](const ButtonState& s) {
            // The two tests are independent, unlike in WasPressedThisFrame: a button released and
            // pressed again within one frame is still held, so it cancels the release.
            if (s.upFrame == frame) released = true;
            if (s.held) stillHeld = true;
        }, &AllowThunk, this);
    }
    return released && !stillHeld;
}

// Returns the first match in list order, ignoring case. The pointer refers to the element inside
// actions, so it is valid only while that element stays in place.
InputAction* InputActionMap::FindAction(std::string_view actionName) {
    for (auto& a : actions)
        if (SameText(a.name, actionName)) return &a;
    return nullptr;
}

// Casting const away only reuses the search above, which changes nothing; the result is const
// again.
const InputAction* InputActionMap::FindAction(std::string_view actionName) const {
    return const_cast<InputActionMap*>(this)->FindAction(actionName);
}

// The throwing form of FindAction, for names that must exist.
InputAction& InputActionMap::operator[](std::string_view actionName) {
    InputAction* a = FindAction(actionName);
    if (!a) throw KeyNotFoundException("Cannot find action '" + std::string(actionName) + "' in map '" + name + "'");
    return *a;
}

void InputActionMap::Enable() {
    for (auto& a : actions) a.Enable();
}

void InputActionMap::Disable() {
    for (auto& a : actions) a.Disable();
}

// True only when every action is enabled, so disabling a single one makes the map report false. An
// empty map reports false too, even after Enable().
bool InputActionMap::enabled() const {
    if (actions.empty()) return false;
    for (const auto& a : actions)
        if (!a.enabled()) return false;
    return true;
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view mapName) {
    for (auto& m : maps)
        if (SameText(m.name, mapName)) return &m;
    return nullptr;
}

// With a slash, as in "UI/Submit", only the named map is searched, and a missing map gives null.
// Without one, the maps are searched in order, so where several share an action name the earliest
// map wins.
InputAction* InputActionAsset::FindAction(std::string_view path) {
    auto slash = path.find('/');
    if (slash != std::string_view::npos) {
        InputActionMap* m = FindActionMap(path.substr(0, slash));
        return m ? m->FindAction(path.substr(slash + 1)) : nullptr;
    }
    for (auto& m : maps)
        if (InputAction* a = m.FindAction(path)) return a;
    return nullptr;
}

void InputActionAsset::Enable() {
    for (auto& m : maps) m.Enable();
}

void InputActionAsset::Disable() {
    for (auto& m : maps) m.Disable();
}

// Copies the maps by value, so enabling, rebinding or limiting the copy leaves this asset alone.
// The device limit is carried over.
InputActionAsset* InputActionAsset::Clone() const {
    auto* copy = ScriptableObject::CreateInstance<InputActionAsset>();
    copy->SetName(name());
    copy->maps = maps;
    copy->_deviceIds = _deviceIds;
    for (auto& m : copy->maps)
        for (auto& a : m.actions) {
            // The copied actions bring their enabled flags along; clearing them makes each clone
            // start disabled, whatever the source's state, and its user must call Enable().
            a.Disable();
            a.SetDeviceIds(_deviceIds);
        }
    return copy;
}

// A null device does not open the clone to all devices: the list passed on has one entry, so
// SetDevices still applies a restriction.
InputActionAsset* InputActionAsset::CloneForDevice(const InputDevice* device) const {
    InputActionAsset* copy = Clone();
    copy->SetDevices({device});
    return copy;
}

// Replaces the earlier limit and pushes the ids into each action, since the actions do the
// checking. An empty list lifts the limit. Actions added to the maps later do not receive the ids
// until this is called again.
void InputActionAsset::SetDevices(const std::vector<const InputDevice*>& devices) {
    _deviceIds.clear();
    for (const InputDevice* d : devices)
        if (d) _deviceIds.push_back(d->deviceId());
    // A restriction to devices that are all gone still restricts.
    if (_deviceIds.empty() && !devices.empty()) _deviceIds.push_back(0);
    for (auto& m : maps)
        for (auto& a : m.actions) a.SetDeviceIds(_deviceIds);
}

namespace {

InputAction Button(const char* name, std::vector<std::string> paths) {
    InputAction a(name, InputActionType::Button);
    for (auto& p : paths) a.AddBinding(InputBinding::Path(std::move(p)));
    return a;
}

InputAction Value(const char* name, std::vector<InputBinding> bindings) {
    return InputAction(name, InputActionType::Value, std::move(bindings));
}

// Keeps the order of the parts and of the bindings within them, which leaves every composite head
// directly in front of its own directions.
std::vector<InputBinding> Join(std::initializer_list<std::vector<InputBinding>> parts) {
    std::vector<InputBinding> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

namespace {
// A function-local static is built on first use, so it does not depend on the order in which
// globals of different source files are initialised.
Ref<InputActionAsset>& ProjectWide() {
    static Ref<InputActionAsset> asset;
    return asset;
}
}  // namespace

// Builds the default only if no asset is held at the time of the call, so an asset set beforehand
// is used as it is.
InputActionAsset* InputActionAsset::projectWide() {
    if (!ProjectWide()) ProjectWide() = CreateProjectWideDefault();
    return ProjectWide().Get();
}

void InputActionAsset::SetProjectWide(InputActionAsset* asset) { ProjectWide() = asset; }

InputActionAsset* InputActionAsset::CreateProjectWideDefault() {
    auto* a = ScriptableObject::CreateInstance<InputActionAsset>();
    a->SetName("Project Wide Actions");
    InputActionMap player("Player");
    // Two key composites, the stick and the d-pad compete in ReadValue<Vector2>, where the longest
    // vector is used. A resting stick therefore does not disturb the keys.
    player.actions.push_back(Value("Move", Join({InputBinding::WASD(), InputBinding::Arrows(),
                                                 {InputBinding::Path("<Gamepad>/leftStick"), InputBinding::Path("<Gamepad>/dpad")}})));
    player.actions.push_back(Value("Look", {InputBinding::Path("<Mouse>/delta"), InputBinding::Path("<Gamepad>/rightStick")}));
    player.actions.push_back(Button("Attack", {"<Mouse>/leftButton", "<Keyboard>/enter", "<Gamepad>/buttonWest"}));
    player.actions.push_back(Button("Interact", {"<Keyboard>/e", "<Gamepad>/buttonNorth"}));
    player.actions.push_back(Button("Crouch", {"<Keyboard>/c", "<Gamepad>/buttonEast"}));
    player.actions.push_back(Button("Jump", {"<Keyboard>/space", "<Gamepad>/buttonSouth"}));
    player.actions.push_back(Button("Previous", {"<Keyboard>/1", "<Gamepad>/dpad/left"}));
    player.actions.push_back(Button("Next", {"<Keyboard>/2", "<Gamepad>/dpad/right"}));
    player.actions.push_back(Button("Sprint", {"<Keyboard>/leftShift", "<Gamepad>/leftStickPress"}));
    a->maps.push_back(std::move(player));
    InputActionMap ui("UI");
    ui.actions.push_back(Value("Navigate", Join({InputBinding::WASD(), InputBinding::Arrows(),
                                                 {InputBinding::Path("<Gamepad>/leftStick"), InputBinding::Path("<Gamepad>/dpad")}})));
    ui.actions.push_back(Button("Submit", {"<Keyboard>/enter", "<Keyboard>/numpadEnter", "<Keyboard>/space", "<Gamepad>/buttonSouth"}));
    ui.actions.push_back(Button("Cancel", {"<Keyboard>/escape", "<Gamepad>/buttonEast"}));
    ui.actions.push_back(Value("Point", {InputBinding::Path("<Mouse>/position"), InputBinding::Path("<Touchscreen>/primaryTouch/position")}));
    ui.actions.push_back(Button("Click", {"<Mouse>/leftButton", "<Touchscreen>/primaryTouch/press"}));
    ui.actions.push_back(Button("RightClick", {"<Mouse>/rightButton"}));
    ui.actions.push_back(Button("MiddleClick", {"<Mouse>/middleButton"}));
    ui.actions.push_back(Value("ScrollWheel", {InputBinding::Path("<Mouse>/scroll")}));
    // These two have no bindings: they can be found by name, but read zero unless bindings are
    // added.
    ui.actions.push_back(Value("TrackedDevicePosition", {}));
    ui.actions.push_back(Value("TrackedDeviceOrientation", {}));
    a->maps.push_back(std::move(ui));
    return a;
}

// Offers one map for a player with a whole device and two for players sharing one. The maps use
// the same action names, so a plain "Jump" finds the one in "Player"; the others need their map
// name, as in "Player Left/Jump".
InputActionAsset* InputActionAsset::CreatePlayerDefault() {
    auto* a = ScriptableObject::CreateInstance<InputActionAsset>();
    a->SetName("Player Actions");
    InputActionMap whole("Player");
    whole.actions.push_back(Value("Move", Join({InputBinding::WASD(), InputBinding::Arrows(),
                                                {InputBinding::Path("<Gamepad>/leftStick"), InputBinding::Path("<Gamepad>/dpad")}})));
    whole.actions.push_back(Button("Jump", {"<Keyboard>/space", "<Keyboard>/enter", "<Keyboard>/numpadEnter",
                                            "<Gamepad>/buttonSouth", "<Gamepad>/leftShoulder", "<Gamepad>/rightShoulder",
                                            "<Gamepad>/leftTrigger", "<Gamepad>/rightTrigger"}));
    a->maps.push_back(std::move(whole));
    // The left and right maps have no control in common, so two players on one keyboard or one
    // gamepad do not trigger each other's actions. Keep them disjoint when adding bindings.
    InputActionMap left("Player Left");
    left.actions.push_back(Value("Move", Join({InputBinding::WASD(), {InputBinding::Path("<Gamepad>/leftStick")}})));
    left.actions.push_back(Button("Jump", {"<Keyboard>/space", "<Gamepad>/leftShoulder", "<Gamepad>/leftTrigger"}));
    a->maps.push_back(std::move(left));
    InputActionMap right("Player Right");
    right.actions.push_back(Value("Move", Join({InputBinding::Arrows(), {InputBinding::Path("<Gamepad>/rightStick")}})));
    right.actions.push_back(Button("Jump", {"<Keyboard>/enter", "<Keyboard>/numpadEnter", "<Gamepad>/buttonSouth",
                                            "<Gamepad>/rightShoulder", "<Gamepad>/rightTrigger"}));
    a->maps.push_back(std::move(right));
    return a;
}

}  // namespace qm
