#pragma once
// Allows (or forbids) the entering pallbearer's team to walk backwards, then switches its collider off.
#include "engine/core/Ref.h"
#include "game/play/triggers/PlayerTrigger.h"

namespace qm {

class EnableBackwardsMovementTrigger final : public PlayerTrigger {
    QM_OBJECT(EnableBackwardsMovementTrigger, PlayerTrigger)
protected:
    void TriggerEnterAction(Pallbearer* pallbearer) override;

private:
    bool _enable = true;
};

}  // namespace qm
