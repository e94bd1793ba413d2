#pragma once
// Sets the target hip height of the entering pallbearer, or of both pallbearers of its team.
#include "engine/core/Ref.h"
#include "game/play/triggers/PlayerTrigger.h"

namespace qm {

class AITrigger final : public PlayerTrigger {
    QM_OBJECT(AITrigger, PlayerTrigger)
protected:
    void TriggerEnterAction(Pallbearer* pallbearer) override;

private:
    bool _applyToBothPallbearers = false;
    int _playerIndexFilter = -1;
    float _targetHeightOverride = 0.0f;
};

}  // namespace qm
