/*
 * Passes a configured height override to pallbearers on entry; nothing here takes it back when
 * they leave.
 */
#include "game/play/triggers/AITrigger.h"

#include "engine/reflect/EngineValues.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/triggers/TriggerTargets.h"

namespace qm {

QM_REGISTER(AITrigger) {
    t.Name("AITrigger").Namespace("")
        .PrivateField<&AITrigger::_applyToBothPallbearers>("_applyToBothPallbearers", SerializeField{})
        .PrivateField<&AITrigger::_playerIndexFilter>("_playerIndexFilter", SerializeField{})
        .PrivateField<&AITrigger::_targetHeightOverride>("_targetHeightOverride", SerializeField{});
}

void AITrigger::TriggerEnterAction(Pallbearer* pallbearer) {
    // Applying to both ignores the index filter. Otherwise a negative filter accepts any
    // pallbearer, while a filter of 1 lets index 1 through and ignores index 0.
    if (_applyToBothPallbearers) {
        for (Pallbearer* p : TeamPallbearers(pallbearer)) p->SetTargetHeightOverride(_targetHeightOverride);
    } else if (_playerIndexFilter < 0 || _playerIndexFilter == pallbearer->PlayerIndex()) {
        pallbearer->SetTargetHeightOverride(_targetHeightOverride);
    }
}

}  // namespace qm
