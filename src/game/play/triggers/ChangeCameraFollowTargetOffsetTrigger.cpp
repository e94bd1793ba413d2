/*
 * Gives the team camera a configured follow offset on entry and, on exit, the offset of the
 * pallbearer's current movement state. A countdown started by each entry blocks exits that follow
 * too soon.
 */
#include "game/play/triggers/ChangeCameraFollowTargetOffsetTrigger.h"

#include "engine/core/Time.h"
#include "engine/reflect/EngineValues.h"
#include "game/play/camera/CameraController.h"
#include "game/play/rig/MovementState.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/triggers/TriggerTargets.h"

namespace qm {

QM_REGISTER(ChangeCameraFollowTargetOffsetTrigger) {
    t.Name("ChangeCameraFollowTargetOffsetTrigger").Namespace("")
        .PrivateField<&ChangeCameraFollowTargetOffsetTrigger::_followTargetOffset>("_followTargetOffset", SerializeField{})
        .PrivateField<&ChangeCameraFollowTargetOffsetTrigger::_resetOnExit>("_resetOnExit", SerializeField{})
        .PrivateField<&ChangeCameraFollowTargetOffsetTrigger::_resetCooldown>("_resetCooldown");
}

void ChangeCameraFollowTargetOffsetTrigger::Update() {
    if (_resetCooldown > 0.0f) _resetCooldown -= Time::deltaTime();
}

void ChangeCameraFollowTargetOffsetTrigger::TriggerEnterAction(Pallbearer* pallbearer) {
    if (CameraController* camera = TeamCamera(pallbearer)) camera->SetFollowTargetOffset(_followTargetOffset);
    // One second, counted down in Update: leaving 0.4 s after entry finds about 0.6 left and is
    // ignored, and that reset is not made up for later.
    _resetCooldown = 1.0f;
}

void ChangeCameraFollowTargetOffsetTrigger::TriggerExitAction(Pallbearer* pallbearer) {
    if (!_resetOnExit || _resetCooldown > 0.0f) return;
    // The state is read at exit, so a change of state inside the trigger decides which offset
    // comes back.
    MovementState* state = pallbearer->CurrentMovementState();
    if (CameraController* camera = TeamCamera(pallbearer))
        if (state) camera->SetFollowTargetOffset(state->CameraFollowTargetOffset);
}

}  // namespace qm
