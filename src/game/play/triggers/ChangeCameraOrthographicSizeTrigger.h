#pragma once
// Sets its team camera's target size while a pallbearer is inside.
#include "engine/core/Ref.h"
#include "game/play/triggers/PlayerTrigger.h"

namespace qm {

class ChangeCameraOrthographicSizeTrigger final : public PlayerTrigger {
    QM_OBJECT(ChangeCameraOrthographicSizeTrigger, PlayerTrigger)
protected:
    void TriggerEnterAction(Pallbearer* pallbearer) override;
    void TriggerExitAction(Pallbearer* pallbearer) override;

private:
    float _targetOrthographicSize = 5.0f;
    bool _resetOnExit = true;
};

}  // namespace qm
