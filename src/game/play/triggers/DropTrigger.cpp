/*
 * Starts a fall for each pallbearer of the team and may add a boost.
 */
#include "game/play/triggers/DropTrigger.h"

#include "engine/reflect/EngineValues.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/triggers/TriggerTargets.h"

namespace qm {

QM_REGISTER(DropTrigger) {
    t.Name("DropTrigger").Namespace("")
        .PrivateField<&DropTrigger::_velocityBoostData>("_velocityBoostData", SerializeField{});
}

void DropTrigger::TriggerEnterAction(Pallbearer* pallbearer) {
    for (Pallbearer* p : TeamPallbearers(pallbearer)) {
        p->StartFalling();
        // One positive value is enough: duration 0 with amount 2 is passed on, both at 0 leave the
        // boost untouched.
        if (_velocityBoostData.Duration > 0.0f || _velocityBoostData.BoostAmount > 0.0f) p->SetVelocityBoost(_velocityBoostData);
    }
}

}  // namespace qm
