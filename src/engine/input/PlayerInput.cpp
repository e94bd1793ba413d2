/*
 * Gives each player a private action copy bound to one device, and hands out player numbers.
 * Pairing replaces the copy but joins once; destruction releases the copy and leaves, so the
 * manager's static count follows the joined players.
 */
#include "engine/input/PlayerInput.h"

#include "engine/input/InputActions.h"
#include "engine/input/InputDevices.h"

namespace qm {

QM_REGISTER(PlayerInput) {
    t.Name("PlayerInput").PrivateField<&PlayerInput::_actions>("actions", SerializeField{});
}

void PlayerInput::PairWithDevice(const InputDevice* device) {
    if (_own) Object::Destroy(_own.Get());
    InputActionAsset* source = _actions ? _actions.Get() : nullptr;
    InputActionAsset* made = nullptr;
    if (source) {
        made = source->CloneForDevice(device);
    } else {
        InputActionAsset* defaults = InputActionAsset::CreatePlayerDefault();
        made = defaults->CloneForDevice(device);
        Object::Destroy(defaults);
    }
    made->Enable();
    _own = made;
    _deviceId = device ? device->deviceId() : 0;
    if (_playerIndex < 0) _playerIndex = PlayerInputManager::Join(this);
}

void PlayerInput::OnDestroy() {
    if (_own) Object::Destroy(_own.Get());
    if (_playerIndex >= 0) PlayerInputManager::Leave(this);
    _playerIndex = -1;
}

int PlayerInputManager::Join(PlayerInput* player) {
    ++_count;
    const int index = _nextIndex++;
    // Set before the event, so listeners already see hasJoined() as true; PairWithDevice stores
    // the same index again.
    player->_playerIndex = index;
    onPlayerJoined.Invoke(player);
    return index;
}

void PlayerInputManager::Leave(PlayerInput* player) {
    if (_count > 0) --_count;
    // Numbers restart only once nobody is left: if 0 leaves while 1 stays, the next player gets 2.
    if (_count == 0) _nextIndex = 0;
    onPlayerLeft.Invoke(player);
}

void PlayerInputManager::Reset() {
    _count = 0;
    _nextIndex = 0;
}

}  // namespace qm
