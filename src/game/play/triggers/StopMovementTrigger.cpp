/*
 * Turns one accepted entry into a stop for the whole team. PlayerTrigger decides whether the entry
 * counts, TeamPallbearers supplies who is stopped, and the music and corpse steps follow once per
 * entry. The pallbearer passed in is not null, as PlayerTrigger checks that before calling.
 */
#include "game/play/triggers/StopMovementTrigger.h"

#include "engine/reflect/EngineValues.h"
#include "game/play/corpse/Corpse.h"
#include "game/play/rig/MovementState.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/session/PlayPresentation.h"
#include "game/play/teams/Team.h"
#include "game/play/triggers/TriggerTargets.h"

namespace qm {

QM_REGISTER(StopMovementTrigger) {
    t.Name("StopMovementTrigger").Namespace("")
        .PrivateField<&StopMovementTrigger::_stoppingSpeed>("_stoppingSpeed", SerializeField{})
        .PrivateField<&StopMovementTrigger::_fadeMusic>("_fadeMusic", SerializeField{})
        .PrivateField<&StopMovementTrigger::_makeCorpseImmuneToGroundDamage>("_makeCorpseImmuneToGroundDamage", SerializeField{})
        .PrivateField<&StopMovementTrigger::_disableEditorLockBodyCheat>("_disableEditorLockBodyCheat", SerializeField{})
        .PrivateField<&StopMovementTrigger::_movementStateToChangeToAfterStop>("_movementStateToChangeToAfterStop", SerializeField{});
}

void StopMovementTrigger::TriggerEnterAction(Pallbearer* pallbearer) {
    MovementState* after = _movementStateToChangeToAfterStop.Get();
    for (Pallbearer* p : TeamPallbearers(pallbearer)) {
        p->SetIsStopped(true, _stoppingSpeed);
        // A state named "Idle" is treated like an unset one: the pallbearers get the stop alone.
        if (after && after->name() != "Idle") p->SetMovementStateToChangeToAfterStop(after);
    }
    if (_fadeMusic)
        if (IGameMusic* music = PlayPresentation::Music()) music->FadeMusicOut(0.3f);
    if (_makeCorpseImmuneToGroundDamage)
        if (Team* team = pallbearer->GetTeam())
            if (Corpse* corpse = team->GetCorpse()) corpse->SetIsImmuneToGroundDamage(true);
}

}  // namespace qm
