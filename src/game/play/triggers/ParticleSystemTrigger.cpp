/*
 * Plays a child particle system on the first entry and stops it on exit.
 */
#include "game/play/triggers/ParticleSystemTrigger.h"

#include "engine/reflect/EngineValues.h"
#include "engine/render/ParticleSystem.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/triggers/TriggerTargets.h"

namespace qm {

QM_REGISTER(ParticleSystemTrigger) {
    t.Name("ParticleSystemTrigger").Namespace("")
        .PrivateField<&ParticleSystemTrigger::_particleSystem>("_particleSystem")
        .PrivateField<&ParticleSystemTrigger::_hasPlayed>("_hasPlayed");
}

void ParticleSystemTrigger::Awake() {
    _particleSystem = GetComponentInChildren<ParticleSystem>(true);
}

void ParticleSystemTrigger::TriggerEnterAction(Pallbearer*) {
    // The flag is never cleared here, so coming back after an exit does not restart the effect. It
    // is set even when no particle system was found.
    if (_hasPlayed) return;
    if (ParticleSystem* ps = _particleSystem.Get()) ps->Play();
    _hasPlayed = true;
}

void ParticleSystemTrigger::TriggerExitAction(Pallbearer*) {
    if (ParticleSystem* ps = _particleSystem.Get()) ps->Stop();
}

}  // namespace qm
