#pragma once
// Helpers on the input system: one action map enabled exclusively, mouse
// position, movement and scrolling, digit keys, and modifier keys and key
// combinations. Main thread only.
#include <cstdint>

#include "engine/input/InputActions.h"
#include "engine/input/InputDevices.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Plane.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace qm {

enum class ModifierKey : int32_t { Shift = 0, Control = 1, Alt = 2, Command = 3, ControlOrCommand = 4, Windows = 5 };
QM_DECLARE_ENUM(ModifierKey)

enum class ScrollWheelDirection : int32_t { Up = 0, Down = 1 };
QM_DECLARE_ENUM(ScrollWheelDirection)

class InputExtensions {
public:
    // Enables the project-wide map that is actionMap and disables every other
    // one (all of them when actionMap is not among them).
    static void EnableExclusive(const InputActionMap* actionMap);

    static Vector2 GetPosition(const Mouse& mouse) { return mouse.position(); }
    // Through the main camera (SceneUtils::MainCamera): the pointer at depth 0
    // in world space. ArgumentNullException without a main camera.
    static Vector3 GetWorldPosition(const Mouse& mouse);
    // The mouse ray through the main camera against the plane.
    static bool PlaneRaycast(const Mouse& mouse, const Plane& plane, Vector3& point);
    // The mouse ray through the main camera, unlimited in distance.
    static bool Raycast(const Mouse& mouse, int32_t layerMask);
    static bool Raycast(const Mouse& mouse, RaycastHit& hit, int32_t layerMask);
    static bool Raycast(const Mouse& mouse, RaycastHit& hit, float maxDistance, int32_t layerMask,
                        QueryTriggerInteraction queryTriggerInteraction);
    static Vector2 GetPositionDelta(const Mouse& mouse) { return mouse.position() - mouse.previousPosition(); }
    // Positive when scrolling up.
    static float GetScrollwheelDelta(const Mouse& mouse) { return mouse.scroll().y; }
    static bool HasScrolledUp(const Mouse& mouse) { return mouse.scroll().y > 0.0f; }
    static bool HasScrolledDown(const Mouse& mouse) { return mouse.scroll().y < 0.0f; }
    static bool HasScrolled(const Mouse& mouse, ScrollWheelDirection direction) {
        return direction == ScrollWheelDirection::Up ? HasScrolledUp(mouse) : HasScrolledDown(mouse);
    }

    // The key of a digit 0..9; with treatTenAsKeyZero, 10 is the 0 key and 0
    // is refused. ArgumentOutOfRangeException naming "digit" otherwise.
    static KeyCode FindDigitKey(const Keyboard& keyboard, int digit, bool treatTenAsKeyZero);
    // Either key of the modifier (left tested first); ArgumentOutOfRangeException
    // naming "modifier" for an unknown one.
    static bool IsModifierPressed(const Keyboard& keyboard, ModifierKey modifier);
    static bool WasModifierPressedThisFrame(const Keyboard& keyboard, ModifierKey modifier);
    static bool WasModifierReleasedThisFrame(const Keyboard& keyboard, ModifierKey modifier);
    static bool IsCombinationPressed(const Keyboard& keyboard, ModifierKey modifier, KeyCode key);
    // The modifier already held and the key pressed now (one order only).
    static bool WasCombinationPressedThisFrame(const Keyboard& keyboard, ModifierKey modifier, KeyCode key);
    // Either released first while the other is held.
    static bool WasCombinationReleasedThisFrame(const Keyboard& keyboard, ModifierKey modifier, KeyCode key);
};

}  // namespace qm
