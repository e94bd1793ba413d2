#pragma once
// Drops the entering pallbearer's team into a free fall, with an optional velocity boost.
#include "engine/core/Ref.h"
#include "game/play/rig/VelocityBoostData.h"
#include "game/play/triggers/PlayerTrigger.h"

namespace qm {

class DropTrigger final : public PlayerTrigger {
    QM_OBJECT(DropTrigger, PlayerTrigger)
protected:
    void TriggerEnterAction(Pallbearer* pallbearer) override;

private:
    VelocityBoostData _velocityBoostData;
};

}  // namespace qm
