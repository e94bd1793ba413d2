#pragma once
// Beyond the grave: a corpse that enters reports the overshoot achievement once.
#include "engine/core/ScriptBehaviour.h"
#include "engine/physics/PhysicsMessages.h"

namespace qm {

class OvershootAchievementTrigger final : public ScriptBehaviour, public PhysicsMessages {
    QM_OBJECT(OvershootAchievementTrigger, ScriptBehaviour)
public:
    void OnTriggerEnter(Collider* other) override;
};

}  // namespace qm
