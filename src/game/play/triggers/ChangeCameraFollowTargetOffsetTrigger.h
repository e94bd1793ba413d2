#pragma once
// Moves its team camera's follow offset while a pallbearer is inside; an exit within 1 s of the last accepted entry keeps it.
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/play/triggers/PlayerTrigger.h"

namespace qm {

class ChangeCameraFollowTargetOffsetTrigger final : public PlayerTrigger {
    QM_OBJECT(ChangeCameraFollowTargetOffsetTrigger, PlayerTrigger)
protected:
    void Update() override;
    void TriggerEnterAction(Pallbearer* pallbearer) override;
    void TriggerExitAction(Pallbearer* pallbearer) override;

private:
    Vector3 _followTargetOffset;
    bool _resetOnExit = true;
    float _resetCooldown = 0.0f;
};

}  // namespace qm
