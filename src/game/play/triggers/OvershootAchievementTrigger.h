#pragma once
// Beyond the grave: a corpse that enters reports the overshoot achievement once.
#include "engine/core/MonoBehaviour.h"
#include "engine/physics/PhysicsMessages.h"

namespace qm {

class OvershootAchievementTrigger final : public MonoBehaviour, public PhysicsMessages {
    QM_OBJECT(OvershootAchievementTrigger, MonoBehaviour)
public:
    void OnTriggerEnter(Collider* other) override;
};

}  // namespace qm
