#pragma once
// Seats for local players over the action layer:
//   PlayerInput         one player's component: its own copy of an action
//                       asset, read only from the device it was given
//   PlayerInputManager  numbers the players and tells who joined and left
#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/input/InputActions.h"

namespace qm {

class InputDevice;

class PlayerInput final : public ScriptBehaviour {
    QM_OBJECT(PlayerInput, ScriptBehaviour)
public:
    // The asset the copy is made from; null: the player default
    // ("Player", "Player Left", "Player Right").
    InputActionAsset* actionsTemplate() const { return _actions.Get(); }
    void SetActionsTemplate(InputActionAsset* asset) { _actions = asset; }

    // Gives the player its device: a fresh copy of the actions, enabled and
    // restricted to it, and a player index from the manager (which announces
    // the join). A second call moves the player to the new device.
    void PairWithDevice(const InputDevice* device);
    // The copy of this player; null before pairing.
    InputActionAsset* actions() const { return _own.Get(); }
    int32_t deviceId() const { return _deviceId; }
    int playerIndex() const { return _playerIndex; }
    bool hasJoined() const { return _playerIndex >= 0; }

protected:
    void OnDestroy() override;

private:
    Ref<InputActionAsset> _actions;
    Ref<InputActionAsset> _own;
    int32_t _deviceId = 0;
    int _playerIndex = -1;
    friend class PlayerInputManager;
};

class PlayerInputManager final {
public:
    PlayerInputManager() = delete;
    // The players joined and not destroyed.
    static int playerCount() { return _count; }
    // Raised when a player gets its first device and when it goes.
    static inline EngineEvent<PlayerInput*> onPlayerJoined;
    static inline EngineEvent<PlayerInput*> onPlayerLeft;
    // Forgets every player (between test runs).
    static void Reset();

private:
    friend class PlayerInput;
    static int Join(PlayerInput* player);
    static void Leave(PlayerInput* player);
    static inline int _count = 0;
    static inline int _nextIndex = 0;
};

}  // namespace qm
