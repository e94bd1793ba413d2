/*
 * Puts the whole team into one movement state on entry, and for one particular state also brings
 * up a tutorial prompt.
 */
#include "game/play/triggers/ChangeMovementStateTrigger.h"

#include "engine/reflect/EngineValues.h"
#include "game/play/rig/MovementState.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/teams/Team.h"
#include "game/play/triggers/TriggerTargets.h"

namespace qm {

QM_REGISTER(ChangeMovementStateTrigger) {
    t.Name("ChangeMovementStateTrigger").Namespace("")
        .PrivateField<&ChangeMovementStateTrigger::_newMovementState>("_newMovementState", SerializeField{});
}

void ChangeMovementStateTrigger::TriggerEnterAction(Pallbearer* pallbearer) {
    MovementState* state = _newMovementState.Get();
    for (Pallbearer* p : TeamPallbearers(pallbearer)) p->SetCurrentMovementState(state);
    // The state is recognised by its name, so renaming it without changing this string would
    // silently lose the prompt.
    if (state && state->name() == "Skiing Climbing")
        if (Team* team = pallbearer->GetTeam()) team->ShowTutorialPrompt(TutorialPromptType::MashingButtons);
}

}  // namespace qm
