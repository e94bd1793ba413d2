/*
 * Registers the input enums and classes for reflection, then installs the input pump with its SDL
 * hints and engine hooks.
 */
#include "engine/input/InputActions.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "engine/reflect/Module.h"

QM_MODULE(engine_input) {
    RegisterTypes<KeyCode, GamepadButton, TouchPhase, TouchScreenKeyboardType, InputActionType>();
    RegisterTypes<InputBinding, InputAction, InputActionMap, InputActionAsset, PlayerInput>();
    InputSystem::Install();
}
