/*
 * Answers pointer and keyboard questions and switches input action maps. Pointer queries turn the
 * mouse position into a world point or ray through the main camera, and the physics raycast forms
 * funnel into the one with the most parameters. Modifier queries expand a modifier into its
 * physical keys and ask the keyboard about each until one matches; the combination queries are
 * built on those.
 */
#include "framework/extensions/InputExtensions.h"

#include <string>

#include "engine/base/Exceptions.h"
#include "engine/render/Camera.h"
#include "framework/extensions/CameraExtensions.h"
#include "framework/math/MiscExtensions.h"
#include "framework/runtime/SceneUtils.h"

namespace qm {

QM_REGISTER_ENUM(ModifierKey) {
    e.Name("ModifierKey")
        .Values(QM_ENUMERATORS(ModifierKey, Shift, Control, Alt, Command, ControlOrCommand, Windows));
}

QM_REGISTER_ENUM(ScrollWheelDirection) {
    e.Name("ScrollWheelDirection").Values(QM_ENUMERATORS(ScrollWheelDirection, Up, Down));
}

namespace {

// The keys of a modifier, left before right; control before command for ControlOrCommand.
struct ModifierKeys {
    KeyCode keys[4];
    int count;
};

ModifierKeys KeysOf(ModifierKey modifier) {
    switch (modifier) {
        case ModifierKey::Shift: return {{KeyCode::LeftShift, KeyCode::RightShift}, 2};
        case ModifierKey::Control: return {{KeyCode::LeftControl, KeyCode::RightControl}, 2};
        case ModifierKey::Alt: return {{KeyCode::LeftAlt, KeyCode::RightAlt}, 2};
        // The command keys are the Windows keys on other keyboards.
        case ModifierKey::Command:
        case ModifierKey::Windows: return {{KeyCode::LeftCommand, KeyCode::RightCommand}, 2};
        case ModifierKey::ControlOrCommand:
            return {{KeyCode::LeftControl, KeyCode::RightControl, KeyCode::LeftCommand, KeyCode::RightCommand}, 4};
    }
    // Reached only by a value outside the enum. The combination queries evaluate the modifier
    // first, so they throw as well, whatever state the other key is in.
    throw ArgumentOutOfRangeException("modifier",
                                      "Not a modifier key: " + std::to_string(static_cast<int32_t>(modifier)));
}

template <class Test>
bool Any(ModifierKey modifier, Test test) {
    const ModifierKeys m = KeysOf(modifier);
    // The loop is bounded by count, not by the array size: a two-key modifier leaves the last two
    // entries zero-filled, and those must not be tested as keys.
    for (int i = 0; i < m.count; ++i)
        if (test(m.keys[i])) return true;
    return false;
}

}  // namespace

namespace {
// Turns a missing camera into an exception at one place, so the callers can use the result without
// a check.
Camera* MainCamera() {
    Camera* c = SceneUtils::MainCamera();
    if (!c) throw ArgumentNullException("camera", "There is no main camera.");
    return c;
}
}  // namespace

Vector3 InputExtensions::GetWorldPosition(const Mouse& mouse) {
    const Vector2 p = mouse.position();
    return MainCamera()->ScreenToWorldPoint(Vector3(p.x, p.y, 0.0f));
}

bool InputExtensions::PlaneRaycast(const Mouse& mouse, const Plane& plane, Vector3& point) {
    return MiscExtensions::Raycast(plane, CameraExtensions::GetMouseRay(MainCamera(), mouse), point);
}

bool InputExtensions::Raycast(const Mouse& mouse, int32_t layerMask) {
    RaycastHit hit;
    return Raycast(mouse, hit, layerMask);
}

bool InputExtensions::Raycast(const Mouse& mouse, RaycastHit& hit, int32_t layerMask) {
    // The third argument of this form is a layer mask, not a distance. A float passed there
    // converts silently, so 50.0f would become mask 50; a limited range needs the five-argument
    // form.
    return Raycast(mouse, hit, Physics::Infinity, layerMask, QueryTriggerInteraction::UseGlobal);
}

bool InputExtensions::Raycast(const Mouse& mouse, RaycastHit& hit, float maxDistance, int32_t layerMask,
                              QueryTriggerInteraction queryTriggerInteraction) {
    return Physics::Raycast(CameraExtensions::GetMouseRay(MainCamera(), mouse), hit, maxDistance, layerMask,
                            queryTriggerInteraction);
}

void InputExtensions::EnableExclusive(const InputActionMap* actionMap) {
    InputActionAsset* asset = InputActionAsset::projectWide();
    if (!asset) return;
    for (InputActionMap& map : asset->maps) {
        // Maps are matched by address, so a copy of a map, or null, matches none and every map
        // ends up disabled. The loop has to refer to the stored maps for the same reason.
        if (&map == actionMap)
            map.Enable();
        else
            map.Disable();
    }
}

KeyCode InputExtensions::FindDigitKey(const Keyboard&, int digit, bool treatTenAsKeyZero) {
    // Ten is handled before the range check, which would refuse it. Without the flag, 10 falls
    // through and throws.
    if (treatTenAsKeyZero && digit == 10) return KeyCode::Alpha0;
    const bool allowed = treatTenAsKeyZero ? digit >= 1 && digit <= 9 : digit >= 0 && digit <= 9;
    if (!allowed) throw ArgumentOutOfRangeException("digit", "Not a digit key: " + std::to_string(digit));
    // Relies on the digit key codes being consecutive from Alpha0, so digit 7 gives Alpha0 + 7.
    return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::Alpha0) + digit);
}

bool InputExtensions::IsModifierPressed(const Keyboard& keyboard, ModifierKey modifier) {
    return Any(modifier, [&](KeyCode k) { return keyboard.GetKey(k); });
}

bool InputExtensions::WasModifierPressedThisFrame(const Keyboard& keyboard, ModifierKey modifier) {
    return Any(modifier, [&](KeyCode k) { return keyboard.GetKeyDown(k); });
}

bool InputExtensions::WasModifierReleasedThisFrame(const Keyboard& keyboard, ModifierKey modifier) {
    return Any(modifier, [&](KeyCode k) { return keyboard.GetKeyUp(k); });
}

bool InputExtensions::IsCombinationPressed(const Keyboard& keyboard, ModifierKey modifier, KeyCode key) {
    return IsModifierPressed(keyboard, modifier) && keyboard.GetKey(key);
}

bool InputExtensions::WasCombinationPressedThisFrame(const Keyboard& keyboard, ModifierKey modifier, KeyCode key) {
    // The modifier is tested as held and the key as newly pressed. Holding Shift and then pressing
    // S answers true in the frame S goes down; holding S and then pressing Shift does not.
    return IsModifierPressed(keyboard, modifier) && keyboard.GetKeyDown(key);
}

bool InputExtensions::WasCombinationReleasedThisFrame(const Keyboard& keyboard, ModifierKey modifier, KeyCode key) {
    // Two ways to end a combination such as Shift and S: S is let go while Shift is down (first
    // half), or Shift is let go while S is down (second half).
    return (IsModifierPressed(keyboard, modifier) && keyboard.GetKeyUp(key)) ||
           (WasModifierReleasedThisFrame(keyboard, modifier) && keyboard.GetKey(key));
}

}  // namespace qm
