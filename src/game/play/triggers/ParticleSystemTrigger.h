#pragma once
// Plays its particle system on the first accepted entry; stops it on every exit.
#include "engine/core/Ref.h"
#include "game/play/triggers/PlayerTrigger.h"

namespace qm {

class ParticleSystem;

class ParticleSystemTrigger final : public PlayerTrigger {
    QM_OBJECT(ParticleSystemTrigger, PlayerTrigger)
protected:
    void Awake() override;
    void TriggerEnterAction(Pallbearer* pallbearer) override;
    void TriggerExitAction(Pallbearer* pallbearer) override;

private:
    Ref<ParticleSystem> _particleSystem;
    bool _hasPlayed = false;
};

}  // namespace qm
