#pragma once
// A carrier of a team's coffin, as the session, the teams and the triggers
// call it. The rig implements it; an implementation registers with
// PlayerManager::RegisterPallbearer at its first frame and deregisters when
// destroyed while a PlayerManager exists.
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector3.h"
#include "game/play/rig/VelocityBoostData.h"

namespace qm {

class Animator;
class InputActionAsset;
class SharedPlayerDevice;
class MovementState;
class Rigidbody;
class Team;

class Pallbearer : public MonoBehaviour {
    QM_OBJECT(Pallbearer, MonoBehaviour)
public:
    // Right after it is created by the team builder; faceOverrideIndex -1: the shuffled face.
    virtual void Setup(int playerIndex, Team* team, int faceOverrideIndex) = 0;
    virtual void OnGameStarted() = 0;

    virtual Team* GetTeam() const = 0;
    virtual int PlayerIndex() const = 0;
    virtual Pallbearer* OtherPallbearer() const = 0;
    virtual void SetOtherPallbearer(Pallbearer* other) = 0;
    virtual bool HasAssignedPlayer() const = 0;
    virtual void SetHasAssignedPlayer(bool value) = 0;
    // Forgets the move and jump actions.
    virtual void ClearInputActions() = 0;
    // The seat's actions: mapSide 0 reads the map "Player", -1 "Player Left",
    // 1 "Player Right" (a shared device's halves).
    virtual void AssignInputActions(SharedPlayerDevice* seat, InputActionAsset* actions, int mapSide) = 0;

    virtual MovementState* CurrentMovementState() const = 0;
    virtual void SetCurrentMovementState(MovementState* state) = 0;
    virtual void SetMovementStateToChangeToAfterStop(MovementState* state) = 0;
    virtual void SetIsStopped(bool isStopped, float stoppingSpeed) = 0;
    virtual void SetTargetHeightOverride(float height) = 0;
    virtual void StartFalling() = 0;
    virtual void SetVelocityBoost(const VelocityBoostData& data) = 0;
    virtual void SetForceAllowBackwardsMovement(bool value) = 0;

    virtual bool HasHat() const = 0;
    virtual float GroundHeight() const = 0;
    virtual float SpeedBoost() const = 0;
    virtual bool IsCarryingCoffin() const = 0;
    virtual Rigidbody* Hips() const = 0;
    // Null when the rig has none.
    virtual Animator* GetAnimator() const = 0;
};

}  // namespace qm
