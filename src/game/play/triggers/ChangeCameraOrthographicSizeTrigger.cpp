/*
 * Gives the team camera a configured target size on entry and, if _resetOnExit is set, hands
 * control of the size back to the movement state on exit.
 */
#include "game/play/triggers/ChangeCameraOrthographicSizeTrigger.h"

#include "engine/reflect/EngineValues.h"
#include "game/play/camera/CameraController.h"
#include "game/play/rig/MovementState.h"
#include "game/play/rig/Pallbearer.h"
#include "game/play/triggers/TriggerTargets.h"

namespace qm {

QM_REGISTER(ChangeCameraOrthographicSizeTrigger) {
    t.Name("ChangeCameraOrthographicSizeTrigger").Namespace("")
        .PrivateField<&ChangeCameraOrthographicSizeTrigger::_targetOrthographicSize>("_targetOrthographicSize", SerializeField{})
        .PrivateField<&ChangeCameraOrthographicSizeTrigger::_resetOnExit>("_resetOnExit", SerializeField{});
}

void ChangeCameraOrthographicSizeTrigger::TriggerEnterAction(Pallbearer* pallbearer) {
    if (CameraController* camera = TeamCamera(pallbearer)) camera->SetTargetOrthographicSize(_targetOrthographicSize);
}

void ChangeCameraOrthographicSizeTrigger::TriggerExitAction(Pallbearer* pallbearer) {
    if (!_resetOnExit) return;
    // The size comes from the state held at the moment of leaving, not from a value saved on
    // entry. Without a state or a camera the size stays as it is.
    MovementState* state = pallbearer->CurrentMovementState();
    if (CameraController* camera = TeamCamera(pallbearer))
        if (state) camera->SetTargetOrthographicSize(state->CameraOrthograpicSize);
}

}  // namespace qm
