#pragma once
// Switches the entering pallbearer's team to a movement state.
#include "engine/core/Ref.h"
#include "game/play/triggers/PlayerTrigger.h"

namespace qm {

class MovementState;

class ChangeMovementStateTrigger final : public PlayerTrigger {
    QM_OBJECT(ChangeMovementStateTrigger, PlayerTrigger)
protected:
    void TriggerEnterAction(Pallbearer* pallbearer) override;

private:
    Ref<MovementState> _newMovementState;
};

}  // namespace qm
