/*
 * Sets the team's backwards-walking permission from one flag, so the same trigger type can grant
 * or withdraw it.
 */
#include "game/play/triggers/EnableBackwardsMovementTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/EngineValues.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/triggers/TriggerTargets.h"

namespace qm {

QM_REGISTER(EnableBackwardsMovementTrigger) {
    t.Name("EnableBackwardsMovementTrigger").Namespace("")
        .PrivateField<&EnableBackwardsMovementTrigger::_enable>("_enable", SerializeField{});
}

void EnableBackwardsMovementTrigger::TriggerEnterAction(Pallbearer* pallbearer) {
    for (Pallbearer* p : TeamPallbearers(pallbearer)) p->SetForceAllowBackwardsMovement(_enable);
    // Makes the trigger work once; only a collider on this same object is looked for.
    if (Collider* c = GetComponent<Collider>()) c->SetEnabled(false);
}

}  // namespace qm
