#pragma once
// Stops the entering pallbearer's team, optionally with a state to take after the stop, fades the music and shields the corpse.
#include "engine/core/Ref.h"
#include "game/play/triggers/PlayerTrigger.h"

namespace qm {

class MovementState;

class StopMovementTrigger final : public PlayerTrigger {
    QM_OBJECT(StopMovementTrigger, PlayerTrigger)
protected:
    void TriggerEnterAction(Pallbearer* pallbearer) override;

private:
    float _stoppingSpeed = 1.0f;
    bool _fadeMusic = true;
    bool _makeCorpseImmuneToGroundDamage = false;
    bool _disableEditorLockBodyCheat = true;
    Ref<MovementState> _movementStateToChangeToAfterStop;
};

}  // namespace qm
