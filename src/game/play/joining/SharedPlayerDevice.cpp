/*
 * Finds the live device for a stored id and passes it, with the seat's input actions, to the
 * pallbearers the seat steers. An assigned pallbearer starts on the whole device; if both sides
 * are filled when the game starts, OnGameStarted assigns them again with one half each. The seat
 * keeps an id instead of a device pointer, so a device that has gone shows up as a failed lookup.
 */
#include "game/play/joining/SharedPlayerDevice.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputActions.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "game/play/rig/Pallbearer.h"

namespace qm {

QM_REGISTER(SharedPlayerDevice) {
    t.Name("SharedPlayerDevice").Namespace("")
        .PrivateField<&SharedPlayerDevice::_playerInput>("_playerInput", SerializeField{});
}

void SharedPlayerDevice::Awake() {
    if (!_playerInput) _playerInput = GetComponent<PlayerInput>();
    if (!_playerInput) _playerInput = gameObject()->AddComponent<PlayerInput>();
    DontDestroyOnLoad(gameObject());
}

// Searches the current device list on every call, so the result should not be kept across frames.
const InputDevice* SharedPlayerDevice::GetInputDevice() const {
    for (InputDevice* d : InputSystem::devices())
        if (d->deviceId() == _inputDeviceId) return d;
    return nullptr;
}

void SharedPlayerDevice::SetInputDevice(const qm::InputDevice* device) {
    _inputDeviceId = device ? device->deviceId() : 0;
    if (_playerInput) _playerInput->PairWithDevice(device);
}

InputActionAsset* SharedPlayerDevice::Actions() const { return _playerInput ? _playerInput->actions() : nullptr; }

void SharedPlayerDevice::AssignPallbearer(Pallbearer* pallbearer, bool rightSide) {
    if (!pallbearer) return;
    if (rightSide) {
        _rightPallbearer = pallbearer;
        _hadRightPallbearerAssigned = true;
    } else {
        _leftPallbearer = pallbearer;
        _hadLeftPallbearerAssigned = true;
    }
    pallbearer->AssignInputActions(this, GetInputDevice(), Actions(), WHOLE_DEVICE);
    pallbearer->SetHasAssignedPlayer(true);
}

void SharedPlayerDevice::OnGameStarted() {
    // With a single pallbearer on the seat, the whole-device assignment stays in force.
    if (!IsSharedByTwoPlayers()) return;
    _leftPallbearer->AssignInputActions(this, GetInputDevice(), Actions(), LEFT_HALF);
    _rightPallbearer->AssignInputActions(this, GetInputDevice(), Actions(), RIGHT_HALF);
}

}  // namespace qm
