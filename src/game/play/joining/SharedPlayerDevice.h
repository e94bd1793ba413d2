#pragma once
// A player's device seat, one per keyboard or gamepad that joined. It lives
// on a persistent object, so its seats come back after a scene reload: the
// "had" flags stay set when the pallbearers go with their scene, and the next
// team build hands it the new ones.
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"

namespace qm {

class InputActionAsset;
class InputDevice;
class Pallbearer;
class PlayerInput;

class SharedPlayerDevice final : public ScriptBehaviour {
    QM_OBJECT(SharedPlayerDevice, ScriptBehaviour)
public:
    // Map sides handed to a pallbearer: the whole "Player" map, or one half.
    static constexpr int WHOLE_DEVICE = 0;
    static constexpr int LEFT_HALF = -1;
    static constexpr int RIGHT_HALF = 1;

    // The device, or null once it is gone.
    const qm::InputDevice* GetInputDevice() const;
    int32_t InputDeviceId() const { return _inputDeviceId; }
    // Pairs the seat's player input with the device.
    void SetInputDevice(const qm::InputDevice* device);
    PlayerInput* GetPlayerInput() const { return _playerInput.Get(); }
    InputActionAsset* Actions() const;

    Pallbearer* LeftPallbearer() const { return _leftPallbearer.Get(); }
    Pallbearer* RightPallbearer() const { return _rightPallbearer.Get(); }
    bool HadLeftPallbearerAssigned() const { return _hadLeftPallbearerAssigned; }
    bool HadRightPallbearerAssigned() const { return _hadRightPallbearerAssigned; }
    bool IsSharedByTwoPlayers() const { return _leftPallbearer && _rightPallbearer; }
    // Whether the seat holds that side now (0 left, 1 right).
    bool Holds(bool rightSide) const { return rightSide ? static_cast<bool>(_rightPallbearer) : static_cast<bool>(_leftPallbearer); }

    void AssignPallbearer(Pallbearer* pallbearer, bool rightSide);
    // A shared device splits in two halves once the game starts.
    void OnGameStarted();

protected:
    void Awake() override;

private:
    int32_t _inputDeviceId = 0;
    Ref<PlayerInput> _playerInput;
    Ref<Pallbearer> _leftPallbearer;
    Ref<Pallbearer> _rightPallbearer;
    bool _hadLeftPallbearerAssigned = false;
    bool _hadRightPallbearerAssigned = false;
};

}  // namespace qm
